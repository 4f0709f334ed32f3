// Texts as clients send them and as the tables hold them.
#pragma once

#include <string>

namespace jx::server {

// `s` without the blanks around it (spaces, tabs, line ends): codes, numbers and names are
// compared and stored this way, whatever the window or the row carried.
inline std::string trimmed(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

}  // namespace jx::server
