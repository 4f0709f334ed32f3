// Substring search through a trigram index. A table may name its search columns (the joined
// text a `%text%` look-up runs over); the rewriter then puts a prefilter in front of such a
// LIKE that the index can answer: SQLite a trigram FTS5 table kept in step by triggers,
// PostgreSQL a pg_trgm GIN index on the joined expression. The statement's own LIKE stays
// behind the prefilter as the exact test, so results are what they were without the index.
//
// Whether the index helps depends on the bound text (fewer than three characters in a row give
// no trigram), which the rewriter cannot see: it wraps each prefilter in markers, and the
// backend cuts the prefilter out before it prepares the statement when the index cannot help.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/value.h"
#include "server/dialect.h"

namespace jx::schema {
class Catalog;
struct Table;
}  // namespace jx::schema

namespace jx::server::search {

// SQLite: the FTS5 table holding each row's joined search text under the row's identity.
std::string textTableName(const schema::Table& t);
// PostgreSQL: the GIN index on the joined expression.
std::string indexName(const schema::Table& t);

// The joined search text with NULL as empty, each column after `qualifier.` when one is given:
// "coalesce(a,'')||coalesce(b,'')". PostgreSQL's index is built on exactly this expression, so
// the prefilter writes it the same way.
std::string joinedText(const schema::Table& t, std::string_view qualifier = {});

// True when the LIKE pattern (escape '\') is "%...%" around three literal characters in a row,
// the least a trigram index can look up. An escaped '%' or '_' counts as a break (SQLite's
// index pattern turns it into '_'). Only a pattern open at both ends lets the joined text stand
// in for each of its columns.
bool hasTrigramRun(std::string_view pattern);

// The pattern (escape '\') as a pattern without escapes that matches at least the same texts:
// an escaped '%' or '_' becomes '_', any other escaped character itself. The FTS5 table takes
// LIKE only without ESCAPE.
std::string unescapedSuperset(std::string_view pattern);

// The prefilter for `t` (its identity or columns after `qualifier.`) testing parameter `slot`
// (counted from 1), between its markers, followed by " AND ". The caller puts the statement's
// own test after it, in parentheses.
std::string prefilter(const schema::Table& t, const sql::DialectRules& rules, std::string_view qualifier, size_t slot);

// `sql` with every prefilter cut out whose slot holds no trigram run or whose index
// `indexReady` denies; `sql` itself when nothing is cut (the common case costs one search for
// the marker). `scratch` holds a changed text.
const std::string& route(const std::string& sql, const std::vector<Value>& params,
                         const std::function<bool(const std::string& index)>& indexReady, std::string& scratch);

// Creates each search table's index; `trgmSchema` is where pg_trgm lives (PostgreSQL; empty
// when the extension is missing, then no index is made and route() cuts every prefilter).
std::vector<std::string> schemaStatements(const schema::Catalog& catalog, sql::Dialect d,
                                          const std::string& trgmSchema);

}  // namespace jx::server::search
