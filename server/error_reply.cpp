/*
 * Maps a database error kind, or any other exception, to an HTTP status and a JSON error body, and
 * turns that body into text. replyForCurrentException rethrows the exception being handled and
 * picks the reply by its type. Every reply passes through errorReply, which cuts the message to
 * kMaxErrorText bytes.
 */
#include "server/error_reply.h"

#include "server/quoted.h"
#include "server/sql_error.h"

#include <exception>


namespace jx::server {

// The return after the switch covers a value outside the listed kinds, which then answers 500 like
// IOError.
int httpStatusOf(DbError::Kind k) {
  switch (k) {
    case DbError::Kind::InvalidArgument: return 400;
    case DbError::Kind::NotFound: return 404;
    case DbError::Kind::Conflict:
    case DbError::Kind::Constraint: return 409;
    case DbError::Kind::Busy:
    case DbError::Kind::Timeout:
    case DbError::Kind::Cancelled: return 503;
    case DbError::Kind::IOError: return 500;
  }
  return 500;
}

const char* kindName(DbError::Kind k) {
  switch (k) {
    case DbError::Kind::InvalidArgument: return "InvalidArgument";
    case DbError::Kind::NotFound: return "NotFound";
    case DbError::Kind::Conflict: return "Conflict";
    case DbError::Kind::Constraint: return "Constraint";
    case DbError::Kind::Busy: return "Busy";
    case DbError::Kind::Timeout: return "Timeout";
    case DbError::Kind::Cancelled: return "Cancelled";
    case DbError::Kind::IOError: return "IOError";
  }
  return "IOError";
}

ErrorReply errorReply(int status, const std::string& kind, const std::string& message) {
  // Messages quote input through quotedInput(); this holds for any that does not (an engine's).
  return {status, {{"error", cutText(message, kMaxErrorText)}, {"kind", kind}}};
}

ErrorReply replyForCurrentException() {
  try {
    // This rethrows the exception being handled; with none active, std::terminate is called. The
    // clauses below are tried in order, so the SqlError and BatchStepError clauses add their
    // "position" or "step" field ahead of the general DbError clause.
    throw;
  } catch (const sql::SqlError& e) {
    ErrorReply r = errorReply(400, "InvalidArgument", e.what());
    r.body["position"] = e.position();
    return r;
  } catch (const BatchStepError& e) {
    ErrorReply r = errorReply(httpStatusOf(e.kind()), kindName(e.kind()), e.what());
    r.body["step"] = e.step();
    return r;
  } catch (const DbError& e) {
    return errorReply(httpStatusOf(e.kind()), kindName(e.kind()), e.what());
  } catch (const nlohmann::json::exception& e) {
    return errorReply(400, "InvalidArgument", std::string("malformed request: ") + e.what());
  } catch (const std::invalid_argument& e) {
    return errorReply(400, "InvalidArgument", e.what());
  } catch (const std::bad_alloc&) {
    return errorReply(503, "Busy", "out of memory");
  } catch (const std::exception& e) {
    return errorReply(500, "IOError", e.what());
  } catch (...) {
    return errorReply(500, "IOError", "unknown failure");
  }
}

std::string dumpJson(const nlohmann::json& body) {
  // The body is dumped compact (indent -1) with ensure_ascii false, so non-ASCII text stays as
  // UTF-8. Any invalid byte is replaced, so dumping never throws.
  return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace jx::server
