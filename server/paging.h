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
// stretch through the key's index and skips at most kStride rows. The marks of one list (its
// FROM, WHERE, parameters and direction) are valid until the server next writes anything:
// every write bumps the generation and stale marks are rebuilt on their next use.
class PageBookmarks {
 public:
  static constexpr int64_t kStride = 1000;
  static constexpr size_t kMaxLists = 64;

  void bumpGeneration() { generation_.fetch_add(1, std::memory_order_relaxed); }

  // Answers the page's rows through the marks when the request qualifies (ordered by the
  // paging key alone and deeper than one stretch); nullopt when the caller should run the
  // plain composed select.
  std::optional<std::pair<std::string, nlohmann::json>> seekSelect(Backend& db, const PageRequest& page,
                                                                   const nlohmann::json& params);

 private:
  struct Marks {
    uint64_t generation;
    std::vector<std::string> keys;  // key of row 0, kStride, 2*kStride, ...
  };
  std::atomic<uint64_t> generation_{1};
  std::mutex mutex_;
  std::unordered_map<std::string, std::shared_ptr<const Marks>> lists_;
};

}  // namespace jx::server
