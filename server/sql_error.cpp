// The one way bad client SQL is reported (sql_error.h): the message quotes the token, cut short
// where it is long (a whole unterminated string, say).
#include "server/sql_error.h"

namespace jx::sql {

namespace {

// An error quotes at most this much of a long token.
constexpr size_t kQuoteLimit = 40;

}  // namespace

SqlError::SqlError(const std::string& message, size_t position, std::string token)
    : std::runtime_error(message), position_(position), token_(std::move(token)) {}

[[noreturn]] void fail(std::string_view sql, const char* what, size_t pos, size_t len) {
  std::string token(sql.substr(pos, len));
  std::string shown = token;
  if (shown.size() > kQuoteLimit) {
    size_t cut = kQuoteLimit;
    while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) --cut;  // whole UTF-8
    shown.resize(cut);
    shown += "...";
  }
  throw SqlError(std::string(what) + ": \"" + shown + "\" at byte " + std::to_string(pos), pos, std::move(token));
}

}  // namespace jx::sql
