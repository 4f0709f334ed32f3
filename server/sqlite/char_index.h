// SQLite's character index for searches of one or two characters (server/text_search.h).
#pragma once

struct sqlite3;

namespace jx::sqlite {

// Registers on `db` the FTS5 tokenizer "jx_chars" (each character of a text one token, ASCII
// letters folded as SQLite's LIKE folds them) and jx_chars_match(pattern), the FTS5 query for
// the literal characters of a LIKE pattern written with escape '\' (NULL when it has none).
// Throws std::runtime_error when SQLite refuses either.
void registerCharIndex(sqlite3* db);

}  // namespace jx::sqlite
