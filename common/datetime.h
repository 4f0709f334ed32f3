// Date texts as the system stores them: "yyyy-mm-dd" and "yyyy-mm-dd hh:nn:ss" (local time).
#pragma once

#include <chrono>
#include <string>

namespace jx {

std::string formatDate(std::chrono::system_clock::time_point t);
std::string formatDateTime(std::chrono::system_clock::time_point t);
std::string formatStamp(std::chrono::system_clock::time_point t);  // "yyyymmddhhnnss"

}  // namespace jx
