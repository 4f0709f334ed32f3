// The server methods of TServerMethods1: one table row per method with its arguments, whether
// it posts, and its handler. Each call runs in one transaction; false means nothing changed.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/posting_outcome.h"
#include "server/backend.h"
#include "server/config.h"

namespace jx::schema { class Catalog; }

namespace jx::server {

class PageBookmarks;

struct MethodContext {
  Backend& db;
  const schema::Catalog& catalog;
  const ServerSettings& settings;
  PageBookmarks* bookmarks = nullptr;  // told what the method wrote once it committed; may be null
};

// The method's result as JSON (true/false, a string, an integer, an array or null). Throws
// DbError NotFound for an unknown method, InvalidArgument for a wrong argument count, and
// IOError for methods this server does not carry out yet. With a `requestId` (the client's id
// of this posting attempt) the call runs once per id (request_log.h): a repeat answers the
// first result and writes nothing, other arguments under the same id are a Conflict; a false
// result is not recorded, since it changed nothing. A posting the method refuses answers
// false, and `refused` (when given) receives the refusal's reason.
nlohmann::json callMethod(const std::string& name, const std::vector<std::string>& args, MethodContext& ctx,
                          const std::string& requestId = {}, posting::Refusal* refused = nullptr);

// Every method the dispatcher knows, in declaration order, as its table has it.
struct MethodRow {
  std::string name;
  std::vector<std::string> args;  // in the order sent, the four leading ones of the business methods first
  bool posting;
};
std::vector<MethodRow> methodTable();

}  // namespace jx::server
