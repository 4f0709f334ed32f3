// Turns the client's SQL (the SQL Server dialect subset the windows write, with :name
// parameters) into one statement for SQLite or PostgreSQL. Rules and their reasons live in
// docs/sql-dialect.md; each rule is one place in sql_rewriter.cpp, but right joins in
// sql_join_turner.cpp and the text searches in sql_search_rule.cpp; the statement's tokens and
// shape come from sql_client_statement.cpp over sql_tokenizer.cpp.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "server/dialect.h"
#include "server/sql_error.h"

namespace jx::schema {
class Catalog;
}

namespace jx::sql {

enum class StatementKind { Select, Insert, Update, Delete, PageShowOne };

struct Rewritten {
  std::string text;                 // backend SQL; parameters as ?N (SQLite) or $N (PostgreSQL)
  std::vector<std::string> params;  // parameter names by slot: slot N is params[N-1], no ':'
  StatementKind kind = StatementKind::Select;
  std::string firstTable;  // first FROM table / INSERT, UPDATE, DELETE target, as written
};

constexpr size_t kMaxStatementBytes = 1 << 20;

// Bad input throws SqlError, with the position (0-based byte offset) and the offending token: a
// text longer than kMaxStatementBytes, more than one statement, unrecognized tokens,
// unterminated strings or comments, and statements other than SELECT/INSERT/UPDATE/DELETE/
// Execute PageShowOne.
Rewritten rewrite(std::string_view sql, Dialect dialect, const schema::Catalog& catalog);

// rewrite(), remembered per thread (no lock) for texts up to 4 KB: the windows send the same few
// hundred texts over and over, and a rewrite costs tens of microseconds, a search's condition
// more. A refused text throws each time and is not kept.
Rewritten rewriteOnce(const std::string& sql, Dialect dialect, const schema::Catalog& catalog);

}  // namespace jx::sql
