/*
 * Shortens client input for messages: cutText trims it to a byte limit without splitting a UTF-8
 * character, and quotedInput quotes the result and adds its length.
 */
#include "server/quoted.h"

namespace jx::server {

std::string cutText(std::string_view text, size_t max) {
  if (text.size() <= max) return std::string(text);
  size_t cut = max;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // a continuation byte
  return std::string(text.substr(0, cut)) + "...";
}

std::string quotedInput(std::string_view input) {
  if (input.size() <= kQuotedMax) return "\"" + std::string(input) + "\"";
  return "\"" + cutText(input, kQuotedMax) + "\" (" + std::to_string(input.size()) + " bytes)";
}

}  // namespace jx::server
