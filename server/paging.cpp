#include "server/paging.h"

#include <regex>

#include "server/backend.h"
#include "server/schema.h"
#include "server/sql_rewriter.h"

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
  // The limit and offset are bound, so every page of a list shares one prepared statement.
  sql += "\nLIMIT :jx_limit OFFSET :jx_offset";
  return sql;
}

}  // namespace jx::server

namespace jx::server {

bool orderedByKeyAlone(const PageRequest& p, bool* descending) {
  static const std::regex single(R"(\s*([A-Za-z_][A-Za-z0-9_]*\.)?([A-Za-z_][A-Za-z0-9_]*)(\s+(asc|desc))?\s*)",
                                 std::regex::icase);
  std::smatch m;
  if (!std::regex_match(p.orderByStr, m, single)) return false;
  std::string key = p.fdName.substr(p.fdName.find('.') == std::string::npos ? 0 : p.fdName.find('.') + 1);
  if (!std::equal(key.begin(), key.end(), m[2].first, m[2].second,
                  [](char a, char b) { return tolower(static_cast<unsigned char>(a)) == tolower(static_cast<unsigned char>(b)); }) ||
      key.size() != static_cast<size_t>(m[2].length()))
    return false;
  *descending = m[4].matched && (m[4].str()[0] == 'd' || m[4].str()[0] == 'D');
  return true;
}

void bindPageWindow(const PageRequest& p, nlohmann::json& params) {
  params["jx_limit"] = std::to_string(p.pageCurrent < 1 ? 0 : p.pageSize);
  params["jx_offset"] = std::to_string(p.pageCurrent < 1 ? 0 : (p.pageCurrent - 1) * p.pageSize);
}

std::optional<std::pair<std::string, nlohmann::json>> PageBookmarks::seekSelect(Backend& db, const PageRequest& p,
                                                                              const nlohmann::json& params) {
  bool desc = false;
  if (p.pageCurrent < 1 || !orderedByKeyAlone(p, &desc)) return std::nullopt;
  int64_t offset = (p.pageCurrent - 1) * p.pageSize;
  if (offset < kStride) return std::nullopt;

  bool hasWhere = p.whereStr.find_first_not_of(" \t\r\n") != std::string::npos;
  std::string dir = desc ? " DESC" : " ASC";
  std::string id = p.fromStr + '\x1f' + p.whereStr + '\x1f' + p.fdName + dir + '\x1f' + params.dump();
  uint64_t generation = generation_.load(std::memory_order_relaxed);
  std::shared_ptr<const Marks> marks;
  {
    std::lock_guard lock(mutex_);
    auto it = lists_.find(id);
    if (it != lists_.end() && it->second->generation == generation) marks = it->second;
  }
  if (!marks) {
    std::string keysSql = "SELECT " + p.fdName + " FROM " + p.fromStr + (hasWhere ? " WHERE " + p.whereStr : "") +
                          " ORDER BY " + p.fdName + dir;
    sql::Rewritten rw = sql::rewrite(keysSql, db.dialect(), schema::Catalog::instance());
    std::vector<Value> bind;
    for (const auto& name : rw.params) {
      auto it = params.find(name);
      if (it == params.end()) it = params.find(":" + name);
      if (it == params.end()) throw DbError(DbError::Kind::InvalidArgument, "parameter \"" + name + "\" has no value");
      bind.push_back(valueFromJson(*it));
    }
    auto fresh = std::make_shared<Marks>();
    fresh->generation = generation;
    fresh->keys = db.sampleFirstColumn(rw.text, bind, kStride);
    marks = fresh;
    std::lock_guard lock(mutex_);
    if (lists_.size() >= kMaxLists) lists_.clear();
    lists_[id] = marks;
  }
  size_t stretch = static_cast<size_t>(offset / kStride);
  nlohmann::json bound = params;
  std::string sql = "SELECT " + p.selectStr + " FROM " + p.fromStr + " WHERE ";
  if (stretch >= marks->keys.size()) {
    sql += "1=0";  // past the last row
  } else {
    sql += (hasWhere ? "(" + p.whereStr + ") AND " : "") + p.fdName + (desc ? " <= " : " >= ") + ":jx_mark";
    bound["jx_mark"] = marks->keys[stretch];
  }
  sql += " ORDER BY " + p.fdName + dir + "\nLIMIT :jx_limit OFFSET :jx_offset";
  bound["jx_limit"] = std::to_string(p.pageSize);
  bound["jx_offset"] = std::to_string(offset - static_cast<int64_t>(stretch) * kStride);
  return std::make_pair(sql, bound);
}

}  // namespace jx::server
