/*
 * Formats a time point as local-time text through one strftime helper; each public function only
 * supplies its pattern.
 */
#include "common/datetime.h"

#include <ctime>

namespace jx {
namespace {

std::string format(std::chrono::system_clock::time_point t, const char* pattern) {
  std::time_t tt = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  localtime_r(&tt, &tm);
  // 32 bytes hold the longest pattern's 19 characters; strftime returns 0 when text would not fit,
  // which yields an empty string.
  char buf[32];
  size_t n = std::strftime(buf, sizeof buf, pattern, &tm);
  return std::string(buf, n);
}

}  // namespace

std::string formatDate(std::chrono::system_clock::time_point t) { return format(t, "%Y-%m-%d"); }
std::string formatDateTime(std::chrono::system_clock::time_point t) { return format(t, "%Y-%m-%d %H:%M:%S"); }
std::string formatStamp(std::chrono::system_clock::time_point t) { return format(t, "%Y%m%d%H%M%S"); }

}  // namespace jx
