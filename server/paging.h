// `PageShowOne`: one page of a filtered, ordered list, composed from the seven values the
// paged lists send. The composed text goes through the rewriter like any other statement.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

namespace jx::server {

struct PageRequest {
  int64_t pageSize = 20;
  int64_t pageCurrent = 1;  // 1 is the first page; 0 or less answers no rows
  std::string fdName;       // paging key, an identifier
  std::string selectStr, fromStr, whereStr, orderByStr;
};

// `slots` are the parameter names of "Execute PageShowOne :@PageSize,...", in call order; the
// values are read from `params` by those names. Throws DbError(InvalidArgument) when a value
// is missing, a number is not a number, or @FdName / @OrderByStr are not identifiers.
PageRequest pageRequestFromParams(const std::vector<std::string>& slots, const nlohmann::json& params);

// SELECT ... FROM ... [WHERE ...] ORDER BY ... LIMIT n OFFSET m, in the client's dialect.
std::string composePageSelect(const PageRequest& page);

// Binds :jx_limit and :jx_offset of the composed select into `params`.
void bindPageWindow(const PageRequest& page, nlohmann::json& params);

// "KH_ID desc" ordered by the paging key alone: true, and `descending` set.
bool orderedByKeyAlone(const PageRequest& page, bool* descending);

}  // namespace jx::server

namespace jx::server {

class Backend;

// Deep pages without deep scans. A list ordered by its paging key alone is cut into stretches
// of kStride rows; the key at the start of each stretch is remembered, so page N seeks to its
// stretch through the key's index and skips at most kStride rows.
//
// Marks stay exact while the tables of the list only receive inserts: identities only grow,
// so new rows all sit before the first mark of a descending list (the marks' positions move
// down by their count, one small range count) and after the last mark of an ascending one.
// An update or delete of one of the list's tables, or a server method (whose writes are not
// known here), makes the marks stale; they are rebuilt on their next use.
class PageBookmarks {
 public:
  static constexpr int64_t kStride = 1000;
  static constexpr size_t kMaxLists = 64;

  // Called after a write committed. `table` as written in the statement; `insertOnly` when the
  // write only added rows.
  void noteWrite(const std::string& table, bool insertOnly);
  void noteUnknownWrite();  // a server method: any table may have changed in any way

  // The select (and its parameters) that answers the page through the marks when the request
  // qualifies (ordered by the paging key alone and deeper than one stretch); nullopt when the
  // caller should run the plain composed select.
  std::optional<std::pair<std::string, nlohmann::json>> seekSelect(Backend& db, const PageRequest& page,
                                                                   const nlohmann::json& params);

 private:
  struct Marks {
    std::vector<std::pair<std::string, uint64_t>> tables;  // each table of the list, its change count
    uint64_t unknownWrites;
    std::vector<std::string> keys;  // key of row 0, kStride, 2*kStride, ... at build time
  };
  std::shared_ptr<const Marks> build(Backend& db, const PageRequest& page, const nlohmann::json& params,
                                     bool desc, std::vector<std::pair<std::string, uint64_t>> tables,
                                     uint64_t unknownWrites);
  bool fresh(const Marks& m) const;  // mutex_ held
  std::vector<std::string> tablesOf(const std::string& fromStr) const;

  std::mutex mutex_;
  uint64_t unknownWrites_ = 0;
  std::unordered_map<std::string, uint64_t> changes_;  // lower-case table → updates and deletes seen
  std::unordered_map<std::string, std::shared_ptr<const Marks>> lists_;
};

}  // namespace jx::server
