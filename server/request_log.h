// Postings carried out once. The client names every posting attempt with a request id (a
// random 128-bit id, reused when it retries the same attempt after a lost answer) and sends
// it with a batch or a server-method call. The server records the id, a digest of the request
// and the answer in JX_RequestLog inside the posting's own transaction, so either both the
// posting and its record are written or neither is. The record lives in the database, not in
// a server's memory, so a retry that reaches another server behind the same database is
// recognised too. Document numbers are never the key: they are timestamps that several
// postings share.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace jx::server {

class Backend;

// The request id of a request body: "" when `requestId` is absent or null. Throws DbError
// InvalidArgument unless it is 16 to 64 characters of [0-9A-Za-z_-].
std::string requestIdOf(const nlohmann::json& body);

// A digest (BLAKE2b-256, hex) of the request's content; the caller passes a canonical text
// (nlohmann's dump() orders object keys, so equal requests give equal texts).
std::string requestDigest(std::string_view canonical);

// Runs `post` in one write transaction (joining the caller's, if any) and answers its result:
// - `requestId` empty: no record; the result as `post` answered it.
// - first time for `requestId`: claims the id, runs `post` and stores `digest` with the result
//   in the same transaction.
// - a repeat with the same digest: the stored result; `post` does not run, nothing is written.
// - a repeat with another digest: throws DbError Conflict; nothing runs.
// `kept(result)` false (a refusal that changed nothing, e.g. a method's false) rolls the
// transaction back and stores nothing, so a retry runs again; the result is still answered.
// A PostingRefused escaping `post` is such a refusal: rolled back, nothing stored, and thrown
// on with its reason. Any other exception rolls back and propagates. Two attempts with one id
// at once: the second waits for the first and answers its result. An id closed by
// settleRequest() is refused (DbError Conflict) and nothing runs.
nlohmann::json runOnce(Backend& db, const std::string& requestId, const std::string& digest,
                       const std::function<nlohmann::json()>& post,
                       const std::function<bool(const nlohmann::json&)>& kept);

// The outcome of the posting attempt `requestId`, for a client that lost its answer and must
// know before it posts anything else for the document:
//   {"state": "posted", "answer": <the stored answer>}  the attempt landed, once;
//   {"state": "none"}  it did not land, and now never will: the id is closed in the same
//                      transaction, so a copy of the attempt still on its way is refused.
// An attempt with this id still running is waited for. Throws DbError InvalidArgument for a
// malformed id (requestIdOf's rule).
nlohmann::json settleRequest(Backend& db, const std::string& requestId);

// Deletes records older than `days` days: a client retries within minutes, not weeks. False
// when the database stayed locked past the wait (the records are left for a later call); with
// nothing old, nothing is written and no lock taken.
bool forgetOldRequests(Backend& db, int days);

}  // namespace jx::server
