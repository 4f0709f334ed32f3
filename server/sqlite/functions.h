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
//   jx_amount(x, sign)   x × sign as exact decimal text; '0' when x is empty or not a number
//   jx_bad_amount(x)     1 when x is neither empty nor a number, else 0
//   jx_amount_add(a, b)  exact a + b as text, empty counting as 0
//              The last three keep the journal's day totals (server/journal_totals.h); they
//              read numbers as jx_sum does.
//   jx_unescaped_like(p)  a LIKE pattern written with escape '\' as one without escapes
//              that matches at least the same texts (the trigram text table's LIKE).
//   the character index's tokenizer and query (sqlite/char_index.h).
// Throws std::runtime_error when SQLite refuses the registration.
void registerFunctions(sqlite3* db);

}  // namespace jx::sqlite
