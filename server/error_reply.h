// Every refusal and failure the HTTP endpoint answers: the status and the JSON error body
// {"error": ..., "kind": ...} of docs/protocol.md, in one place so each kind maps alike.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "server/backend.h"

namespace jx::server {

struct ErrorReply {
  int status;
  nlohmann::json body;  // {"error": message, "kind": kind[, "position": n][, "step": n]}
  std::string message() const { return body.value("error", std::string()); }
};

// An error message is cut to this many bytes in answers and log lines.
inline constexpr size_t kMaxErrorText = 1000;

int httpStatusOf(DbError::Kind kind);
const char* kindName(DbError::Kind kind);

ErrorReply errorReply(int status, const std::string& kind, const std::string& message);
// The reply for the exception being handled; call only inside a catch block.
ErrorReply replyForCurrentException();

// The JSON text of `body`; invalid UTF-8 (an error quoting raw input) becomes U+FFFD instead
// of throwing while an error is being answered.
std::string dumpJson(const nlohmann::json& body);

}  // namespace jx::server
