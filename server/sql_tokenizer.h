// The tokenizer of client SQL, and the word tests every reader of its tokens shares: the
// rewriter, the join turner and the single-table reader all start from these tokens.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace jx::sql {

enum class Tk : uint8_t {
  Space,        // blanks and line ends
  Comment,      // -- to end of line, /* ... */
  String,       // '...' with '' for a quote
  Ident,        // bare identifier or keyword
  QuotedIdent,  // "..." or [...]
  Number,       // 12, 1.5, .5, 1e3
  Param,        // :name or :@name
  Op,           // operators and punctuation, one to two bytes
  Semi,         // ;
};

struct Token {
  uint32_t start;
  uint32_t len;
  Tk type;
};

// Splits `sql` into `out`. Throws SqlError (sql_error.h) for unrecognized bytes, unterminated
// strings, identifiers and comments, and a lone ':'.
void tokenize(std::string_view sql, std::vector<Token>& out);

// A byte that may start a bare identifier (a letter, '_' or any byte of a UTF-8 sequence).
bool isIdentStart(unsigned char c);
// A byte that may continue one (those and digits).
bool isIdentChar(unsigned char c);

inline bool equalNoCase(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Words that are never a column reference in a comparison.
bool isKeyword(std::string_view w);

// A comparison operator (=, ==, <>, !=, <, >, <=, >=).
bool isComparison(std::string_view op);
// An operator that binds tighter than a comparison: a side next to one is part of a larger
// expression, which the type rules leave alone.
bool bindsTighter(std::string_view op);

}  // namespace jx::sql
