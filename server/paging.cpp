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
  // std::regex recurses once per character: bound what it reads before it reads it.
  if (p.fdName.size() > 128) invalid("@FdName is longer than 128 bytes");
  if (p.orderByStr.size() > 1024) invalid("@OrderByStr is longer than 1024 bytes");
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

namespace {

std::string lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return s;
}

std::vector<Value> bindSlots(const std::vector<std::string>& slots, const nlohmann::json& params) {
  std::vector<Value> bind;
  for (const auto& name : slots) {
    auto it = params.find(name);
    if (it == params.end()) it = params.find(":" + name);
    if (it == params.end()) throw DbError(DbError::Kind::InvalidArgument, "parameter \"" + name + "\" has no value");
    bind.push_back(valueFromJson(*it));
  }
  return bind;
}

}  // namespace

void PageBookmarks::noteWrite(const std::string& table, bool insertOnly) {
  if (insertOnly) return;
  std::lock_guard lock(mutex_);
  ++changes_[lower(table)];
}

void PageBookmarks::noteUnknownWrite() {
  std::lock_guard lock(mutex_);
  ++unknownWrites_;
}

std::vector<std::string> PageBookmarks::tablesOf(const std::string& fromStr) const {
  // Words by hand: the text is unbounded, and std::regex recurses once per character.
  auto isWordChar = [](char c) { return isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  std::vector<std::string> out;
  const auto& catalog = schema::Catalog::instance();
  for (size_t i = 0; i < fromStr.size();) {
    if (!isWordChar(fromStr[i])) { ++i; continue; }
    size_t end = i;
    while (end < fromStr.size() && isWordChar(fromStr[end])) ++end;
    std::string w = fromStr.substr(i, end - i);
    if (!isdigit(static_cast<unsigned char>(w[0])) && catalog.findTable(w)) out.push_back(lower(w));
    i = end;
  }
  return out;
}

bool PageBookmarks::fresh(const Marks& m) const {
  if (m.unknownWrites != unknownWrites_) return false;
  for (const auto& [table, seen] : m.tables) {
    auto it = changes_.find(table);
    if ((it == changes_.end() ? 0 : it->second) != seen) return false;
  }
  return true;
}

std::shared_ptr<const PageBookmarks::Marks> PageBookmarks::build(Backend& db, const PageRequest& p,
                                                                const nlohmann::json& params, bool desc,
                                                                std::vector<std::pair<std::string, uint64_t>> tables,
                                                                uint64_t unknownWrites) {
  bool hasWhere = p.whereStr.find_first_not_of(" \t\r\n") != std::string::npos;
  std::string keysSql = "SELECT " + p.fdName + " FROM " + p.fromStr + (hasWhere ? " WHERE " + p.whereStr : "") +
                        " ORDER BY " + p.fdName + (desc ? " DESC" : " ASC");
  sql::Rewritten rw = sql::rewrite(keysSql, db.dialect(), schema::Catalog::instance());
  auto marks = std::make_shared<Marks>();
  marks->tables = std::move(tables);
  marks->unknownWrites = unknownWrites;
  marks->keys = db.sampleFirstColumn(rw.text, bindSlots(rw.params, params), kStride);
  return marks;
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
  std::shared_ptr<const Marks> marks;
  std::vector<std::pair<std::string, uint64_t>> tables;
  uint64_t unknownWrites;
  {
    std::lock_guard lock(mutex_);
    auto it = lists_.find(id);
    if (it != lists_.end() && fresh(*it->second)) marks = it->second;
    for (auto& t : tablesOf(p.fromStr)) {
      auto c = changes_.find(t);
      tables.emplace_back(t, c == changes_.end() ? 0 : c->second);
    }
    unknownWrites = unknownWrites_;
  }
  if (!marks) {
    marks = build(db, p, params, desc, std::move(tables), unknownWrites);
    std::lock_guard lock(mutex_);
    if (lists_.size() >= kMaxLists) lists_.clear();
    lists_[id] = marks;
  }
  if (marks->keys.empty()) return std::nullopt;

  // Rows inserted since the marks were taken precede the first mark of a descending list.
  if (desc) {
    std::string countSql = "SELECT count(" + p.fdName + ") FROM " + p.fromStr + " WHERE " +
                           (hasWhere ? "(" + p.whereStr + ") AND " : "") + p.fdName + " > :jx_head";
    nlohmann::json bound = params;
    bound["jx_head"] = marks->keys.front();
    sql::Rewritten rw = sql::rewrite(countSql, db.dialect(), schema::Catalog::instance());
    ResultSet rs = db.query(rw.text, bindSlots(rw.params, bound));
    offset -= std::stoll(rs.rows.at(0).at(0).data);
    if (offset < kStride) return std::nullopt;
  }

  size_t stretch = static_cast<size_t>(offset / kStride);
  nlohmann::json bound = params;
  std::string sql = "SELECT " + p.selectStr + " FROM " + p.fromStr + " WHERE ";
  // Rows appended to an ascending list lie past its last mark: seek from that mark.
  if (!desc && stretch >= marks->keys.size()) stretch = marks->keys.size() - 1;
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
