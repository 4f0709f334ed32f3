// PostgreSQL's text search (server/search_engine.h): a pg_trgm GIN index on each searched
// table's joined expression, a GIN index on its characters, and for a table with a scope the
// rows holding each character or pair per scope, kept by triggers. Its objects' names, which
// the backend asks about, and the statements that make them.
#pragma once

#include <string>
#include <vector>

#include "server/schema.h"

namespace jx::server::search {

// The GIN index on the joined expression.
std::string indexName(const schema::Table& t);
// The character index.
std::string charsIndexName(const schema::Table& t);
// The statistics on the search columns joined as a search writes them.
std::string statisticsName(const schema::Table& t);
// Per scope and token (each character and each two characters in a row within one column of a
// row's search columns, lower-cased), the rows holding it; kept by triggers.
std::string countsTableName(const schema::Table& t);
// The tables with counts (a search scope): the upgrade holds them while it makes the counts'
// triggers and fills them, so that no row is written between the two.
std::vector<std::string> countedTables(const schema::Catalog& catalog);

// Each copy's statistics from a tenfold sample. The planner chooses the page's plan (walk the
// company's rows newest first, or sort every row found) from the share of copies it believes
// hold the text, read off 101 histogram bounds taken at equal steps of the sorted copies; where
// texts repeat in step with those steps (codes and names generated alike) that share swings
// from draw to draw, and the page sorted 100,000 rows (74 ms) it could have walked (0.3 ms).
// ANALYZE of 500,000 stock rows takes 1.2 s instead of 0.3 s.
constexpr int kCopyStatistics = 1000;

// Creates each search table's indexes; `trgmSchema` is where pg_trgm lives (empty when the
// extension is missing: then no trigram index is made and route() cuts those prefilters).
// `scopeInCharacters`: btree_gin is in the database, so the character index of a table with a
// searchScope holds that column too (without it, the index of that name holds the characters
// alone).
std::vector<std::string> postgresSearchSchema(const schema::Catalog& catalog, const std::string& trgmSchema,
                                              bool scopeInCharacters);

}  // namespace jx::server::search
