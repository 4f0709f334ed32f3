// `PageShowOne`: one page of a filtered, ordered list, composed from the seven values the
// paged lists send. The composed text goes through the rewriter like any other statement.
#pragma once

#include <cstdint>
#include <string>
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

}  // namespace jx::server
