// Input quoted back in an answer or a log line. A client may send megabytes where a name or an
// amount belongs; the message then names a short prefix of it and its length, never all of it.
#pragma once

#include <string>
#include <string_view>

namespace jx::server {

inline constexpr size_t kQuotedMax = 40;  // bytes of a bad value an error message shows

// `input` in double quotes; past kQuotedMax bytes cut on a whole UTF-8 character, followed by
// "..." and its length: "abc..." (45000000 bytes).
std::string quotedInput(std::string_view input);

// `text` cut to at most `max` bytes on a whole UTF-8 character, "..." marking a cut.
std::string cutText(std::string_view text, size_t max);

}  // namespace jx::server
