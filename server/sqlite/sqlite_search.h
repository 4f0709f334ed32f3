// SQLite's text search (server/search_engine.h): per searched table a trigram FTS5 table and a
// character FTS5 table (tokenizer: sqlite/char_index.h), each with its vocabulary and kept in
// step by triggers. Their names, which the backend asks about, and the statements that make them.
#pragma once

#include <string>
#include <vector>

#include "server/schema.h"

namespace jx::server::search {

// The FTS5 table holding each row's joined search text under the row's identity.
std::string textTableName(const schema::Table& t);
// The character table (with "_vocab", its vocabulary).
std::string charsTableName(const schema::Table& t);

// Creates each search table's text tables, their vocabularies and their triggers where missing,
// and fills a table made for a database that had rows before it.
std::vector<std::string> sqliteSearchSchema(const schema::Catalog& catalog);

}  // namespace jx::server::search
