// What the rewriter's files share and nobody else needs: the token stream, the tokenizer, the
// word and error helpers, and the join turner's entry. Kept out of sql_rewriter.h so callers of
// rewrite() see only the interface.
#pragma once

#include <cstdint>
#include <string>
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

// Splits `sql` into `out`. Throws SqlError for unrecognized bytes, unterminated strings,
// identifiers and comments, and a lone ':'.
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

// Throws SqlError "what: "<token>" at byte <pos>" for the `len` bytes of `sql` at `pos`,
// quoting at most a short prefix of a long token.
[[noreturn]] void fail(std::string_view sql, const char* what, size_t pos, size_t len);

// The statement `sql` (tokenized as `tokens`) with each right join of its own FROM turned
// into a left join; empty when it has none at its own level.
std::string turnRightJoins(std::string_view sql, const std::vector<Token>& tokens);

}  // namespace jx::sql
