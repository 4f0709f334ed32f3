// Client SQL the server will not read. Every reader of it (the tokenizer, the rewriter, the join
// turner) reports bad input as one SqlError carrying the position and the token as written, so
// the error reply says which bytes were refused whoever found them.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace jx::sql {

class SqlError : public std::runtime_error {
 public:
  SqlError(const std::string& message, size_t position, std::string token);
  size_t position() const { return position_; }
  const std::string& token() const { return token_; }

 private:
  size_t position_;    // byte offset into the input
  std::string token_;  // the token as written
};

// Throws SqlError "what: "<token>" at byte <pos>" for the `len` bytes of `sql` at `pos`,
// quoting at most a short prefix of a long token.
[[noreturn]] void fail(std::string_view sql, const char* what, size_t pos, size_t len);

}  // namespace jx::sql
