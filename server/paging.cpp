#include "server/paging.h"

#include <regex>

#include "server/backend.h"

namespace jx::server {
namespace {

[[noreturn]] void invalid(const std::string& msg) {
  throw DbError(DbError::Kind::InvalidArgument, "PageShowOne: " + msg);
}

std::string textOf(const nlohmann::json& params, const std::string& slot) {
  auto it = params.find(slot);
  if (it == params.end()) it = params.find(":" + slot);
  if (it == params.end()) invalid("parameter \"" + slot + "\" has no value");
  if (it->is_null()) return {};
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number_integer()) return std::to_string(it->get<int64_t>());
  invalid("parameter \"" + slot + "\" must be text");
}

int64_t integerOf(const nlohmann::json& params, const std::string& slot) {
  std::string t = textOf(params, slot);
  size_t b = t.find_first_not_of(' '), e = t.find_last_not_of(' ');
  t = b == std::string::npos ? "" : t.substr(b, e - b + 1);
  static const std::regex number(R"(-?\d{1,9})");
  if (!std::regex_match(t, number)) invalid("parameter \"" + slot + "\" must be a whole number, got \"" + t + "\"");
  return std::stoll(t);
}

const std::regex& identifier() {
  static const std::regex r(R"([A-Za-z_][A-Za-z0-9_]*(\.[A-Za-z_][A-Za-z0-9_]*)?)");
  return r;
}

}  // namespace

PageRequest pageRequestFromParams(const std::vector<std::string>& slots, const nlohmann::json& params) {
  if (slots.size() != 7) invalid("expects 7 parameters, got " + std::to_string(slots.size()));
  PageRequest p;
  p.pageSize = integerOf(params, slots[0]);
  p.pageCurrent = integerOf(params, slots[1]);
  p.fdName = textOf(params, slots[2]);
  p.selectStr = textOf(params, slots[3]);
  p.fromStr = textOf(params, slots[4]);
  p.whereStr = textOf(params, slots[5]);
  p.orderByStr = textOf(params, slots[6]);
  if (p.pageSize < 1) invalid("@PageSize must be at least 1, got " + std::to_string(p.pageSize));
  if (!std::regex_match(p.fdName, identifier())) invalid("@FdName is not an identifier: \"" + p.fdName + "\"");
  static const std::regex order(
      R"(\s*[A-Za-z_][A-Za-z0-9_]*(\.[A-Za-z_][A-Za-z0-9_]*)?(\s+(asc|desc))?\s*(,\s*[A-Za-z_][A-Za-z0-9_]*(\.[A-Za-z_][A-Za-z0-9_]*)?(\s+(asc|desc))?\s*)*)",
      std::regex::icase);
  if (!p.orderByStr.empty() && !std::regex_match(p.orderByStr, order))
    invalid("@OrderByStr is not a list of columns with asc/desc: \"" + p.orderByStr + "\"");
  if (p.selectStr.find_first_not_of(" \t\r\n") == std::string::npos) invalid("@SelectStr is empty");
  if (p.fromStr.find_first_not_of(" \t\r\n") == std::string::npos) invalid("@FromStr is empty");
  return p;
}

std::string composePageSelect(const PageRequest& p) {
  std::string order = p.orderByStr.find_first_not_of(" \t") == std::string::npos ? p.fdName : p.orderByStr;
  // The paging key breaks ties, so rows with equal sort values never repeat across pages.
  bool keyed = false;
  {
    std::string lowered = order, key = p.fdName;
    for (auto& c : lowered) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    for (auto& c : key) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    std::regex term("(^|[\\s,.])" + key + "(\\s|,|$)");
    keyed = std::regex_search(lowered, term);
  }
  if (!keyed) order += ", " + p.fdName;
  std::string sql = "SELECT " + p.selectStr + " FROM " + p.fromStr;
  if (p.whereStr.find_first_not_of(" \t\r\n") != std::string::npos) sql += " WHERE " + p.whereStr;
  sql += " ORDER BY " + order;
  int64_t limit = p.pageCurrent < 1 ? 0 : p.pageSize;
  int64_t offset = p.pageCurrent < 1 ? 0 : (p.pageCurrent - 1) * p.pageSize;
  sql += "\nLIMIT " + std::to_string(limit) + " OFFSET " + std::to_string(offset);
  return sql;
}

}  // namespace jx::server
