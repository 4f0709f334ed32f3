// A client statement as the rewriter's rules read it: its tokens, and its shape found in one
// scan (its kind, TOP, the clauses at its own level, the tables of its own FROM). Its own file
// because two writers read the same statement: the rewriter (sql_rewriter.cpp) and its text
// search rule (sql_search_rule.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "server/sql_rewriter.h"
#include "server/sql_tokenizer.h"

namespace jx::schema {
class Catalog;
struct Table;
}  // namespace jx::schema

namespace jx::sql {

// A column, bare or "q.column".
struct ColumnRef {
  std::string_view qualifier, column;  // qualifier empty when the column is bare
};

class ClientStatement {
 public:
  // Tokenizes `sql` into `tokens` and scans it. Throws SqlError for more than one statement, a
  // kind of statement the client does not send, and what the tokenizer refuses. `sql`,
  // `catalog` and `tokens` must outlive the statement.
  ClientStatement(std::string_view sql, const schema::Catalog& catalog, std::vector<Token>& tokens);
  ClientStatement(const ClientStatement&) = delete;
  ClientStatement& operator=(const ClientStatement&) = delete;

  std::string_view sql() const { return sql_; }
  const std::vector<Token>& tokens() const { return t_; }
  const schema::Catalog& catalog() const { return catalog_; }

  std::string_view text(size_t i) const { return sql_.substr(t_[i].start, t_[i].len); }
  bool significant(size_t i) const { return t_[i].type != Tk::Space && t_[i].type != Tk::Comment; }
  size_t nextSig(size_t i) const {
    for (++i; i < t_.size() && !significant(i); ++i) {
    }
    return i;
  }
  // The significant token before i; tokens().size() when there is none.
  size_t prevSig(size_t i) const {
    while (i > 0) {
      if (significant(--i)) return i;
    }
    return t_.size();
  }
  bool isWord(size_t i, std::string_view w) const {
    return i < t_.size() && t_[i].type == Tk::Ident && equalNoCase(text(i), w);
  }
  bool isOp(size_t i, std::string_view op) const { return i < t_.size() && t_[i].type == Tk::Op && text(i) == op; }
  [[noreturn]] void failAt(const char* what, size_t i) const;
  // A quoted identifier's name without its delimiters (doubled closers are left doubled).
  std::string_view name(size_t i) const {
    std::string_view w = text(i);
    return t_[i].type == Tk::QuotedIdent ? w.substr(1, w.size() - 2) : w;
  }
  // A column, bare or "q.column", at token k; `after` is the significant token after it.
  bool readColumn(size_t k, ColumnRef& c, size_t& after) const;

  // Tables of the statement's own FROM, for rule 9: a column can be NULL only on the outer
  // side of a join (schema columns default to the empty text).
  struct FromTable {
    const schema::Table* table;
    std::string_view alias;  // the name the statement calls it by
    bool nullable;           // on the outer side of a LEFT, RIGHT or FULL join
  };
  // Rules 12 and 13: the statement's FROM when it is "A LEFT JOIN B ON a.c = b.d" and no more,
  // with d a unique key of B: every row of A once, with its one row of B or NULLs.
  struct KeyJoin {
    const FromTable* outer = nullptr;   // A
    const FromTable* joined = nullptr;  // B; null: the FROM is not of this shape
    std::string_view outerColumn, joinedColumn;
    size_t first = 0, end = 0;  // its tokens from the blank before LEFT to one past the ON's last
  };

  // Rule 9: true when token `column` is a plain ORDER BY term naming a schema column that no
  // outer join can leave NULL and no select alias hides.
  bool neverNull(size_t column) const;

  // Found by the scan.
  StatementKind kind = StatementKind::Select;
  std::string firstTable;                             // first FROM table / write target, as written
  std::string_view firstAlias;                        // what the first table is called in the statement
  std::vector<std::string> pageShowOneArguments;      // PageShowOne's parameter names, no ':'
  size_t end = 0;                                     // one past the last token of the statement (before ';')
  size_t lastSig = 0;                                 // last significant token; the tail goes after it
  size_t topFirst = 0, topEnd = 0;                    // TOP n and the blanks after it, dropped
  size_t topCount = SIZE_MAX;                         // token of n
  size_t setFirst = SIZE_MAX, setEnd = SIZE_MAX;      // UPDATE's SET list: assignments, not comparisons
  size_t whereFirst = SIZE_MAX, whereEnd = SIZE_MAX;  // the statement's own WHERE
  bool hasOrderBy = false;
  bool severalTables = false;
  std::vector<FromTable> fromTables;
  KeyJoin keyJoin;

 private:
  void scan();
  void scanPageShowOne(size_t i);
  void noteFromTable(size_t i, bool nullable);
  void noteKeyJoin(size_t from, size_t fromEnd);
  bool filteredInWhere(const FromTable& f) const;

  std::string_view sql_;
  const schema::Catalog& catalog_;
  std::vector<Token>& t_;
};

}  // namespace jx::sql
