// SQL functions the SQLite backend adds to every connection so that rewritten statements give
// the same results as on PostgreSQL (see docs/sql-dialect.md).
#pragma once

struct sqlite3;

namespace jx::sqlite {

// Registers on `db`:
//   jx_sum(x)  aggregate; exact decimal sum of text amounts. Blanks around a value are
//              ignored, '' and NULL are skipped, the result is text with the largest scale of
//              the summed values ('12.50' + '1.25' → "13.75"), NULL when nothing was summed.
//              A value that is not a number fails the statement.
//   jx_unescaped_like(p)  a LIKE pattern written with escape '\' as one without escapes
//              that matches at least the same texts (the trigram text table's LIKE).
// Throws std::runtime_error when SQLite refuses the registration.
void registerFunctions(sqlite3* db);

}  // namespace jx::sqlite
