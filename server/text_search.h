// Substring search through a trigram index. A table may name its search columns (the joined
// text a `%text%` look-up runs over); the rewriter then puts a prefilter in front of such a
// LIKE that the index can answer: SQLite a trigram FTS5 table kept in step by triggers,
// PostgreSQL a pg_trgm GIN index on the joined expression. Each engine writes its own SQL
// (server/search_engine.h: sqlite/sqlite_search.cpp, postgres/pg_search.cpp); this part is the
// same for both: the patterns, the prefilters' markers and the backends' cut. The statement's own LIKE stays
// behind the prefilter as the exact test, so results are what they were without the index.
//
// Whether the index helps depends on the bound text (fewer than three characters in a row give
// no trigram), which the rewriter cannot see: it wraps each prefilter in markers, and the
// backend cuts the prefilter out before it prepares the statement when the index cannot help.
//
// A text of one or two characters (a Chinese surname, two digits of a mobile) goes through a
// second index, of single characters: each row's search text as its set of characters
// (PostgreSQL: a GIN index on that set; SQLite: an FTS5 table whose tokens are characters). Its
// prefilter keeps the rows holding every character of the text, the LIKE behind it decides.
// Where even the rarest of those characters is in most rows ("1", "会员" in a file of members
// numbered and named alike), looking them up costs more than the plain scan: the backend asks
// how many rows hold each character (PostgreSQL's statistics, SQLite's vocabulary of the index)
// and cuts that prefilter too. The same holds for a text whose every trigram is in most rows
// ("会员0"): SQLite's trigram vocabulary says so, PostgreSQL's sample of the indexed text (and,
// for a trigram that sample calls rare, a count through the index stopped where it is common).
//
// On PostgreSQL a LIKE is ILIKE, whose lower-casing of every row costs three times the test
// itself. For a text without letters (digits, Chinese) both answer the same: the backend turns
// such a test's ILIKE into LIKE.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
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

// Rows above which a character is too common for its index to pay: the plain scan of a
// company's rows is cheaper than looking them up.
constexpr int64_t kCommonCharacterRows = 50000;
// A row looked up through an index costs about five rows of the plain scan (the product list
// over 100,000 products: "7", in 41,000 of them, 30 ms looked up against 12 ms scanned), and a
// company holds a share of the table's rows: past a tenth of the table, the scan is cheaper.
constexpr int64_t kCommonShare = 10;
// Looked up for the stock rows that copy the products' text, a product found costs a probe of
// its stock rows (about 7 µs, against 0.2 µs for a copy tested in the company's index): past a
// thirtieth of the products, testing every copy of the company is cheaper.
constexpr int64_t kCommonShareThroughCopy = 30;
// A page reads the first rows of its order only (a page, after at most a stretch of the page
// marks): once a text is in more than this part of the index's rows, walking the order's index
// and testing each row finds a page sooner than looking up every row holding the text and
// sorting them all ("明" in 25,000 of 1,000,000 members: 4,900 rows walked in 3.6 ms, against
// 125 ms for the 25,000 looked up). A page's statement carries pageHint() for route().
constexpr int64_t kCommonSharePage = 200;
// A comment that tells route() the statement is a page: paging puts it before the LIMIT.
std::string pageHint();

// True when `rows` of the `indexRows` an index covers (0: unknown) hold a gram too common to
// look up: more than `rowsLine` (0: no such line), or more than the `share`th part of them.
// PostgreSQL's character look-ups draw no line at a number of rows: the scan they spare reads
// the company's rows from the table, whose pages the postings keep changing (an index-only scan
// reads them too), and "王" in 71,000 of 1,000,000 members counts 14,400 of a company's 200,000
// in 55-68 ms through the index against 107-178 ms scanned.
inline bool commonGram(double rows, double indexRows, int64_t share = kCommonShare,
                       int64_t rowsLine = kCommonCharacterRows) {
  return (rowsLine > 0 && rows > static_cast<double>(rowsLine)) ||
         (indexRows > 0 && rows * static_cast<double>(share) > indexRows);
}

// A text's characters all common in a character index (commonGram of the rows holding every one
// of them): `rows` holds each character's rows of the `indexRows`. The two characters of a short
// text typed for a name fall apart from one another (王 a surname, 明 a given name), so the rows
// holding both are taken as the product of their shares (more characters: the rarest's rows): "王明" is in 1,700 of 1,000,000 members, though 王 is in 71,000
// and 明 in 25,000, and looking those few up beats walking a page's order past 20,000 rows.
// With `scopeRows` (the rows of the scope the statement asks for, a company's), the rows holding
// them in that scope are taken as its share of them, and weighed against the scope's rows.
bool commonTogether(const std::vector<double>& rows, double indexRows, int64_t share, int64_t rowsLine,
                    double scopeRows = 0);

// Reading the scope's entries in SQLite's character table to intersect them with a text's
// holders costs about as much per 80 entries as one row looked up (a company's 200,000 entries
// about 8 ms, against 3.5 µs a row looked up): the scope pays where the rows of other scopes it
// spares, looked up, would cost more ("明", 25,000 of 1,000,000 members: 46 ms with the company
// against 82 ms without; "璇", 360 of them: 9 ms against 2 ms).
constexpr int64_t kScopeEntriesPerRow = 80;
bool scopePays(const std::vector<double>& rows, double indexRows, double scopeRows);

// SQLite's character table holds a scoped row's scope (schema::Table::searchScope) as one token:
// the mark, then the value as it is (a company's number compares as written, so "gs1" is not
// "GS1"): longer than any character's token (the mark alone, a row's empty scope, is read as the
// character it is).
constexpr char kScopeMark = '\x01';
// Between two search columns in that table's text: each two characters in a row within one
// column are a token beside the characters (a count of two characters), none across a bound.
constexpr char kColumnBound = '\x02';
std::string scopeToken(std::string_view scope);
bool isScopeToken(std::string_view token);
// A character of a row with a (non-empty) scope is a token with the scope too: the scope's token,
// the mark, the character (folded). A count of one character in one scope reads that scope's
// holders only ("1", in every member: the company's 200,000, not the 1,000,000 of every company).
std::string scopedCharacterToken(std::string_view scope, std::string_view character);

// The joined search text with NULL as empty, each column after `qualifier.` when one is given:
// "coalesce(a,'')||coalesce(b,'')". PostgreSQL's index is built on exactly this expression, so
// the prefilter writes it the same way.
std::string joinedText(const schema::Table& t, std::string_view qualifier = {});

// True when the LIKE pattern (escape '\') is "%...%" around three literal characters in a row,
// the least a trigram index can look up. An escaped '%' or '_' counts as a break (SQLite's
// index pattern turns it into '_'). Only a pattern open at both ends lets the joined text stand
// in for each of its columns.
bool hasTrigramRun(std::string_view pattern);

// The literal characters of a LIKE pattern (escape '\'), ASCII letters folded to lower case as
// the indexes hold them; empty when the pattern has none.
std::set<std::string> likeCharacters(std::string_view pattern);
// The same pattern's trigrams: every three characters in a row of its literal runs, folded so.
std::set<std::string> likeTrigrams(std::string_view pattern);
std::string foldAscii(std::string_view text);

// True when the pattern has no character that lower-casing changes or that another character
// lower-cases to: ASCII other than letters, CJK ideographs and symbols, kana, full-width digits
// and signs. Such a pattern matches the same texts with LIKE as with ILIKE.
bool caseless(std::string_view pattern);

// The pattern (escape '\') as a pattern without escapes that matches at least the same texts:
// an escaped '%' or '_' becomes '_', any other escaped character itself. The FTS5 table takes
// LIKE only without ESCAPE.
std::string unescapedSuperset(std::string_view pattern);

// The prefilters for `t` (its identity or columns after `qualifier.`) testing parameter `slot`
// (counted from 1), each between its markers and followed by " AND ": the trigram one, then the
// character one. The caller puts the statement's own test after them, in parentheses, its LIKE
// written by likeOperator().
// `scopeSlot` (0: none) is a parameter every row the statement answers has in the table's
// searchScope column (a top-level "scope = :p" of its WHERE): SQLite's character prefilter then
// looks up that scope's rows only.
std::string prefilter(const schema::Table& t, const sql::DialectRules& rules, std::string_view qualifier, size_t slot,
                      size_t scopeSlot = 0);
// The same prefilters for the rows of another table that keep a copy of `t`'s search text
// (schema::Table::searchCopy): "<outerKey> IN (SELECT <t's key> FROM t WHERE <prefilter>)" (on
// PostgreSQL "= ANY(ARRAY(SELECT ...))", the keys got before the rows are read), which
// names no column of the statement's own `t`, so a statement that reads nothing else of `t`
// need not join it.
std::string prefilterThrough(const schema::Table& t, const sql::DialectRules& rules, std::string_view outerKey,
                             std::string_view key, size_t slot);

// The search columns joined as a statement's "a+b+c" is written, NULL when one is NULL:
// "q.a||q.b||q.c" (no qualifier: bare columns). What a search copy holds.
std::string concatenated(const schema::Table& t, std::string_view qualifier = {});

// The search copies (schema::Table::searchCopy): the tables they change or read (each copy's
// table and the table it copies), their one-time fill from the rows there, and the triggers
// that keep each copy exact whoever writes either table: a row inserted or its key or copy
// written, the copied row inserted, its key or search columns changed, or deleted.
std::vector<std::string> copyTables(const schema::Catalog& catalog);
std::vector<std::string> copyFill(const schema::Catalog& catalog);
std::vector<std::string> copyTriggers(const schema::Catalog& catalog, sql::Dialect d);
// Each copy's statistics from a larger sample where the engine has such a setting (PostgreSQL:
// kCopyStatistics, postgres/pg_search.h).
std::vector<std::string> copyStatistics(const schema::Catalog& catalog, sql::Dialect d);
// The test's LIKE operator against parameter `slot`: where LIKE is written ILIKE, marked so that
// route() may write it LIKE for a caseless text.
std::string likeOperator(const sql::DialectRules& rules, std::string_view written, size_t slot);

// What route() asks the backend.
struct Routing {
  // The index exists (and, on PostgreSQL, its extension).
  std::function<bool(const std::string& index)> indexReady;
  // Even the rarest of `grams` (the text's characters, or its trigrams) is common in `index`
  // (commonGram with `share`), as far as the engine knows; null or false: look up. A scoped
  // character prefilter's grams hold the scope's token too (isScopeToken): true also where the
  // scope does not pay (scopePays), and the characters alone are asked about next.
  std::function<bool(const std::string& index, const std::set<std::string>& grams, int64_t share)> common;
  bool caselessLike = true;  // false keeps every ILIKE (the bench's "before")
  // Rows of `index` holding `gram` (for no gram, the rows it holds), as far as the engine knows;
  // null: unknown. A count answered from the character table (countAlternative) reads the
  // company's entries there, which a text in few rows does not repay (scopePays).
  std::function<double(const std::string& index, const std::string& gram)> rows = nullptr;
};

// A count of the rows holding one or two characters answered without reading a row. The
// rewriter puts countAlternative() in front of a statement of the form
// "SELECT count(*) FROM t WHERE [scope = :p AND] (a LIKE :t ... OR ...)" whose LIKEs test each of
// `t`'s search columns alone (so NULL columns and column bounds are as the table holds them), and
// route() keeps that alternative instead of the statement where the bound text is "%c%" or
// "%cd%": the rows holding c (or c then d) in one of the columns, as the engine counts them
// (Engine::count; PostgreSQL only with a scope). `label` is the count's column label.
std::string countAlternative(const schema::Table& t, const sql::DialectRules& rules, std::string_view label,
                             size_t slot, size_t scopeSlot);
// The one or two characters of a LIKE pattern "%c%" or "%cd%" (escape '\'; an escaped '%', '_'
// or '\' is a character) as the character table's token, ASCII letters folded; empty for any
// other pattern, for a control character, and for a letter beyond ASCII (lower-casing one may
// change its length, so no token of one or two characters stands for it).
std::string countedToken(std::string_view pattern);
// SQLite, version 10: the character tables, whose scope tokens were folded and which held no
// pairs, dropped to be made and filled anew. Empty on PostgreSQL.
std::vector<std::string> charactersRefill(const schema::Catalog& catalog, sql::Dialect d);

// True when `sql` holds a marker of this process: a search statement of the rewriter's.
bool hasMarkers(const std::string& sql);

// `sql` with every prefilter cut out that cannot help with the bound text (a trigram one without
// a trigram run, a character one after a kept trigram one or without characters, either whose
// grams are all common or whose index is not ready; in a page, characters are common from
// kCommonSharePage of the index's rows on), and each marked ILIKE written LIKE where its text
// is caseless; `sql` itself when nothing changes (the common case costs one search for the marker).
// `scratch` holds a changed text.
const std::string& route(const std::string& sql, const std::vector<Value>& params, const Routing& routing,
                         std::string& scratch);

}  // namespace jx::server::search
