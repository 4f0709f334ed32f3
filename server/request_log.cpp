// Once-only postings: the claim, the stored answer and the repeat, in the posting's own
// transaction (contract in request_log.h).
#include "server/request_log.h"

#include <sodium.h>

#include <chrono>
#include <optional>

#include "common/datetime.h"
#include "server/backend.h"
#include "server/posting.h"

namespace jx::server {
namespace {

using json = nlohmann::json;

// Leaves the transaction without keeping anything, carrying the answer (or the refusal) out.
struct NotKept {
  json result = {};
  std::optional<PostingRefused> refused = {};
};

// The digest an id closed by settleRequest() carries: no request's digest is ever this.
constexpr const char* kClosed = "closed: not posted";

// The claim found the id taken by an attempt that committed after this one began.
struct ClaimTaken {};

// Joined to a caller's transaction the failed claim spoilt, or taken again at the retry: the
// client retries later.
DbError beingPosted(const std::string& id) {
  return DbError(DbError::Kind::Busy, "request id " + id + " is being posted");
}

// Runs `attempt` once more after a ClaimTaken: the attempt that held the claim has committed by
// then (the unique index made this one wait for it), and the retry answers from its row. An id
// taken again at the retry is answered as one still being posted, not as the server's failure.
json retriedOnce(Backend& db, const std::string& id, const std::function<json()>& attempt) {
  try {
    return attempt();
  } catch (const ClaimTaken&) {
    if (db.inWriteTransaction()) throw beingPosted(id);
  }
  try {
    return attempt();
  } catch (const ClaimTaken&) {
    throw beingPosted(id);
  }
}

struct Stored {
  std::string digest;
  std::string result;
};

std::optional<Stored> lookUp(Backend& db, const std::string& id) {
  const std::string sql = "SELECT RQ_Digest, RQ_Result FROM JX_RequestLog WHERE RQ_Key = " + db.placeholder(1);
  ResultSet rs = db.query(sql, {Value::text(id)});
  if (rs.rows.empty()) return std::nullopt;
  if (rs.rows[0][1].data.empty() && rs.rows[0][0].data != kClosed) {
    // Claimed earlier in this transaction (a write group's), its answer's record waiting for
    // the commit: another transaction sees no row until both are written.
    db.flushAtCommit();
    rs = db.query(sql, {Value::text(id)});
    if (rs.rows.empty()) return std::nullopt;
  }
  return Stored{rs.rows[0][0].data, rs.rows[0][1].data};
}

// Claims `id` for this attempt, or finds it taken: false when a row has it (committed, or
// claimed earlier in this transaction). An attempt with this id still running holds its row;
// the claim waits for it to end (PostgreSQL's unique index; SQLite's one writer).
bool claim(Backend& db, const std::string& id, const std::string& digest) {
  try {
    return db.execute("INSERT INTO JX_RequestLog (RQ_Key, RQ_Digest, RQ_Result, RQ_ShiJian) VALUES (" +
                          db.placeholder(1) + ", " + db.placeholder(2) + ", '', " + db.placeholder(3) +
                          ") ON CONFLICT (RQ_Key) DO NOTHING",
                      {Value::text(id), Value::text(digest),
                       Value::text(formatDateTime(std::chrono::system_clock::now()))}) == 1;
  } catch (const DbError& e) {
    if (e.kind() == DbError::Kind::Constraint) throw ClaimTaken{};
    throw;
  }
}

json answerStored(const Stored& stored, const std::string& id, const std::string& digest) {
  if (stored.digest == kClosed)
    throw DbError(DbError::Kind::Conflict,
                  "request id " + id + " was settled as not posted; a new posting needs a new id");
  if (stored.digest != digest)
    throw DbError(DbError::Kind::Conflict,
                  "request id " + id + " was already used for a different request; a new posting needs a new id");
  json result = json::parse(stored.result, nullptr, false);
  if (result.is_discarded()) throw DbError(DbError::Kind::IOError, "request id " + id + ": stored result unreadable");
  return result;
}

}  // namespace

std::string requestIdOf(const json& body) {
  if (!body.is_object()) return {};
  auto it = body.find("requestId");
  if (it == body.end() || it->is_null()) return {};
  if (!it->is_string()) throw DbError(DbError::Kind::InvalidArgument, "request: \"requestId\" must be a string");
  const std::string& id = it->get_ref<const std::string&>();
  bool ok = id.size() >= 16 && id.size() <= 64;
  for (char c : id) ok = ok && (isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_');
  if (!ok) throw DbError(DbError::Kind::InvalidArgument, "request: \"requestId\" must be 16 to 64 of 0-9 A-Z a-z - _");
  return id;
}

std::string requestDigest(std::string_view canonical) {
  unsigned char hash[crypto_generichash_BYTES];
  crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(canonical.data()), canonical.size(),
                     nullptr, 0);
  char hex[sizeof hash * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, hash, sizeof hash);
  return hex;
}

json runOnce(Backend& db, const std::string& requestId, const std::string& digest, const std::function<json()>& post,
             const std::function<bool(const json&)>& kept) {
  auto attempt = [&]() -> json {
    try {
      return inTransaction(db, [&]() -> json {
        // Claimed before the posting runs, in the statement that looks for an earlier attempt: a
        // second attempt with this id that arrives while this one is still running (an answer
        // lost in transit, retried at once) waits for it instead of running the posting again.
        if (!requestId.empty() && !claim(db, requestId, digest)) {
          if (auto stored = lookUp(db, requestId)) return answerStored(*stored, requestId, digest);
          throw ClaimTaken{};  // the row went between the two (forgotten): once more
        }
        json result;
        try {
          result = post();
        } catch (const PostingRefused& refused) {
          throw NotKept{false, refused};
        }
        if (!kept(result)) throw NotKept{std::move(result)};
        // Nothing reads the record before the commit but a repeat in the same transaction, which
        // asks for it (lookUp): on PostgreSQL it travels with the write group's COMMIT.
        if (!requestId.empty())
          db.executeAtCommit("UPDATE JX_RequestLog SET RQ_Result = " + db.placeholder(1) + " WHERE RQ_Key = " +
                                 db.placeholder(2),
                             {Value::text(result.dump()), Value::text(requestId)});
        return result;
      });
    } catch (NotKept& notKept) {
      if (notKept.refused) throw *notKept.refused;  // rolled back here, or by the outer owner
      if (db.inWriteTransaction()) throw PostingRefused("request refused");  // the outer owner undoes it
      return std::move(notKept.result);
    }
  };
  return retriedOnce(db, requestId, attempt);
}

json settleRequest(Backend& db, const std::string& requestId) {
  if (requestId.empty()) throw DbError(DbError::Kind::InvalidArgument, "outcome: \"requestId\" is required");
  auto settle = [&] {
    return inTransaction(db, [&]() -> json {
      if (auto stored = lookUp(db, requestId)) {
        if (stored->digest == kClosed) return json{{"state", "none"}};
        json answer = json::parse(stored->result, nullptr, false);
        if (answer.is_discarded())
          throw DbError(DbError::Kind::IOError, "request id " + requestId + ": stored result unreadable");
        return json{{"state", "posted"}, {"answer", std::move(answer)}};
      }
      // Closed by a row of its own: an attempt with this id that is still running holds the
      // claim, and this insert waits for it (PostgreSQL's unique index; SQLite's one writer).
      try {
        db.execute("INSERT INTO JX_RequestLog (RQ_Key, RQ_Digest, RQ_Result, RQ_ShiJian) VALUES (" +
                       db.placeholder(1) + ", " + db.placeholder(2) + ", '', " + db.placeholder(3) + ")",
                   {Value::text(requestId), Value::text(kClosed),
                    Value::text(formatDateTime(std::chrono::system_clock::now()))});
      } catch (const DbError& e) {
        if (e.kind() == DbError::Kind::Constraint) throw ClaimTaken{};
        throw;
      }
      return json{{"state", "none"}};
    });
  };
  return retriedOnce(db, requestId, settle);
}

bool forgetOldRequests(Backend& db, int days) {
  auto cutoff = std::chrono::system_clock::now() - std::chrono::hours(24) * days;
  const std::string old = " FROM JX_RequestLog WHERE RQ_ShiJian < " + db.placeholder(1);
  const std::vector<Value> params{Value::text(formatDateTime(cutoff))};
  // Looked for first: on SQLite a DELETE takes the database's write lock even when it finds
  // nothing, and a peer server's writes would keep this start waiting for it.
  if (db.query("SELECT 1" + old + " LIMIT 1", params).rows.empty()) return true;
  try {
    db.execute("DELETE" + old, params);
  } catch (const DbError& e) {
    if (e.kind() != DbError::Kind::Busy && e.kind() != DbError::Kind::Timeout) throw;
    return false;
  }
  return true;
}

}  // namespace jx::server
