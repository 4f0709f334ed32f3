#include "server/http_server.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <iostream>
#include <optional>
#include <thread>
#include <unordered_map>
#include <nlohmann/json.hpp>

#include "server/auth.h"
#include "server/backend.h"
#include "server/connection_pool.h"
#include "server/error_reply.h"
#include "server/http_transport.h"
#include "server/document_shape.h"
#include "server/methods.h"
#include "server/paging.h"
#include "server/provider.h"
#include "server/quoted.h"
#include "server/request_log.h"
#include "server/schema.h"
#include "server/worker_pool.h"
#include "server/write_groups.h"

namespace jx::server {
namespace {

using json = nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr int kWorkersPerCore = 2;  // database workers beyond this many per core are not made

// How long a posting's request id is remembered: far longer than any client retries.
constexpr int kRequestLogDays = 30;

constexpr size_t kAuthQueue = 64;          // hash checks waiting at most
constexpr const char* kRetryAfter = "1";   // seconds, with every "busy" answer
// Bodies up to this size are parsed where they arrive (an I/O thread, a hash check's thread);
// larger ones on the parse thread. None is parsed on a database worker.
constexpr size_t kParseEarly = 64 * 1024;
constexpr size_t kParseQueue = 64;  // large bodies waiting for the parse thread at most
// A read whose statement last ran within this time may run on the I/O thread that received it.
// Searches of a few ms are meant too: with every core taken by other programs, one handed to a
// worker took twice the engine's time, and here about the engine's time (the scheduler gave the
// woken worker a smaller share of its core; docs/performance.md, "SQLite: two-character names
// through the server"). The standby I/O thread serves the other connections meanwhile.
constexpr auto kInlineBudget = std::chrono::milliseconds(50);

const std::string kProviderPrefix = "/datasnap/provider/";
const std::string kMethodPrefix = "/datasnap/rest/TServerMethods1/";

// Byte offset of the first byte that is not part of well-formed UTF-8, or npos.
size_t invalidUtf8At(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) { ++i; continue; }
    int len = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (len == 0 || i + len > s.size()) return i;
    auto c1 = static_cast<unsigned char>(s[i + 1]);
    // The second byte's range excludes overlong forms, surrogates and code points past U+10FFFF.
    unsigned lo = c == 0xE0 ? 0xA0 : c == 0xF0 ? 0x90 : 0x80;
    unsigned hi = c == 0xED ? 0x9F : c == 0xF4 ? 0x8F : 0xBF;
    if (c1 < lo || c1 > hi) return i;
    for (int k = 2; k < len; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return i;
    i += len;
  }
  return std::string_view::npos;
}

// The body as JSON; bytes that are not UTF-8 are refused before parsing, so no error message
// quotes them.
json parseBody(const std::string& body) {
  if (size_t at = invalidUtf8At(body); at != std::string_view::npos)
    throw DbError(DbError::Kind::InvalidArgument, "request body is not valid UTF-8 (byte " + std::to_string(at) + ")");
  return parseRequest(body);
}

// One log line holds one request: control characters are escaped, and a database's detail
// lines (which quote row values) are left out.
std::string forLog(std::string_view s) {
  if (auto detail = s.find("\nDETAIL:"); detail != std::string_view::npos) s = s.substr(0, detail);
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.remove_suffix(1);
  std::string out;
  out.reserve(s.size());
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else if (c == '\\') out += "\\\\";
    else if (c < 0x20 || c == 0x7F) {
      char buf[8];
      snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += ch;
    }
  }
  return out;
}

// Lets a hung-up client's running statement be cancelled while `db` is leased to it.
class CancelOnHangUp {
 public:
  CancelOnHangUp(Exchange& exchange, Backend& db) : exchange_(exchange) {
    exchange_.setOnGone([&db] { db.cancel(); });
    if (exchange_.gone()) db.cancel();
  }
  ~CancelOnHangUp() { exchange_.setOnGone({}); }
  CancelOnHangUp(const CancelOnHangUp&) = delete;
  CancelOnHangUp& operator=(const CancelOnHangUp&) = delete;

 private:
  Exchange& exchange_;
};

// Which reads run on the I/O thread that received them instead of a worker. Handing a request
// to a worker and its answer back wakes two threads, which on an idle machine costs more than a
// look-up itself; a statement text whose last run took less than kInlineBudget skips that.
// At most `slots` run at once (one, when a standby I/O thread can serve the other connections
// meanwhile: HttpTransport::run), and only while no worker has a read; a text that ran slow
// goes back to the workers until it runs fast there again. Hang-ups are not watched during such a run; the statement time limit holds.
class InlineReads {
 public:
  explicit InlineReads(int slots) : free_(std::max(0, slots)) {}
  InlineReads(const InlineReads&) = delete;
  InlineReads& operator=(const InlineReads&) = delete;

  // True when `sql` may run on this thread now; release() follows its run.
  bool tryTake(const std::string& sql) {
    if (sql.empty() || sql.size() > kMaxText) return false;
    {
      std::lock_guard lock(mutex_);
      auto it = lastRun_.find(sql);
      if (it == lastRun_.end() || it->second >= kInlineBudget) return false;
    }
    for (int n = free_.load(); n > 0;)
      if (free_.compare_exchange_weak(n, n - 1)) return true;
    return false;
  }
  void release() { ++free_; }

  // How long `sql` took, wherever it ran.
  void note(const std::string& sql, Clock::duration took) {
    if (sql.empty() || sql.size() > kMaxText) return;
    std::lock_guard lock(mutex_);
    if (lastRun_.size() >= kMaxTexts && !lastRun_.count(sql)) lastRun_.clear();
    lastRun_[sql] = took;
  }

 private:
  static constexpr size_t kMaxText = 4096;   // longer texts always go to a worker
  static constexpr size_t kMaxTexts = 4096;  // forgotten all at once past this many
  std::atomic<int> free_;
  std::mutex mutex_;
  std::unordered_map<std::string, Clock::duration> lastRun_;  // guarded by mutex_
};

enum class Route { Provider, Method };

// A request on its way from the I/O thread through the hash check to a database worker.
struct Call {
  HttpRequest req;
  std::shared_ptr<Exchange> exchange;
  Route route = Route::Provider;
  std::string name;  // provider or method
  Credentials credentials;
  Clock::time_point start = Clock::now();
  std::optional<nlohmann::json> body;  // parsed and checked before a database worker sees it
  bool parsedAside = false;            // a large body, parsed on the parse thread (and freed aside)
  std::string readText;                // a provider read's statement, timed for InlineReads
};

}  // namespace

struct JxServer::Impl {
  ServerSettings settings;
  // JX_SERVER_LOG=failures: only failed requests (4xx, 5xx or with a detail) get a line. A
  // server run inside a bench answers 100,000 requests a run, whose lines buried its table.
  bool logEveryRequest = true;
  std::unique_ptr<BackendFactory> factory;
  std::unique_ptr<ConnectionPool> pool;
  std::unique_ptr<Authenticator> auth;
  FailureThrottle throttle;
  PageBookmarks bookmarks;
  std::unique_ptr<InlineReads> inlineReads;
  std::unique_ptr<HttpTransport> transport;
  // Declared after the transport: what holds a request goes first, so no connection outlives
  // the transport it belongs to, and no worker answers into a closed one.
  std::mutex checksMutex;
  std::unordered_map<std::string, std::vector<std::shared_ptr<Call>>> checks;  // credential digest → waiting
  // Frees large parsed bodies once answered: on the lane, freeing the millions of values of one
  // held every posting behind it for seconds. Declared first, so it outlives every line.
  std::unique_ptr<WorkerPool> disposer;
  std::unique_ptr<WorkerPool> authWorkers;
  std::unique_ptr<WorkerPool> parseWorkers;  // bodies over kParseEarly, one at a time
  std::unique_ptr<WorkerPool> dbWorkers;     // reads
  std::unique_ptr<WriteGroups> writeGroups;  // everything that may write, run in groups

  void log(const std::string& method, const std::string& path, const std::string& what, int status,
           Clock::time_point start, const std::string& detail = {}) {
    if (!logEveryRequest && status < 400 && detail.empty()) return;
    auto us = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
    char ms[32];
    snprintf(ms, sizeof ms, "%.3fms", us / 1000.0);
    // One write per line: lines of concurrent requests never interleave.
    std::string line = forLog(method) + ' ' + forLog(path) + ' ' + what + ' ' + std::to_string(status) + ' ' + ms;
    if (!detail.empty()) line += " (" + forLog(cutText(detail, kMaxErrorText)) + ")";
    line += '\n';
    fwrite(line.data(), 1, line.size(), stderr);
  }

  HttpResponse jsonResponse(int status, const json& body) { return textResponse(status, dumpJson(body)); }
  // `body` is JSON text already.
  HttpResponse textResponse(int status, std::string body) {
    HttpResponse r;
    r.status = status;
    r.body = std::move(body);
    if (status == 401) r.headers.emplace_back("WWW-Authenticate", "Basic realm=\"jx-server\"");
    if (status == 503 || status == 429) r.headers.emplace_back("Retry-After", kRetryAfter);
    if (status == 405) r.headers.emplace_back("Allow", "POST");
    return r;
  }

  void answer(Call& call, const std::string& what, int status, const json& body, const std::string& detail = {}) {
    answerText(call, what, status, dumpJson(body), detail);
  }
  void answerText(Call& call, const std::string& what, int status, std::string body, const std::string& detail = {}) {
    bool gone = call.exchange->gone();
    log(call.req.method, call.req.path, what, status, call.start, !gone ? detail : detail.empty() ? "client gone" : detail + "; client gone");
    call.exchange->respond(textResponse(status, std::move(body)));
  }
  void refuse(Call& call, const std::string& what, const ErrorReply& e) { answer(call, what, e.status, e.body, e.message()); }

  // The route of a request, or why there is none. No credentials are checked for these
  // answers: they tell nothing that docs/protocol.md does not.
  std::optional<ErrorReply> route(Call& call) {
    const std::string& path = call.req.path;
    bool post = call.req.method == "POST";
    auto notAllowed = [&] {
      return errorReply(405, "InvalidArgument", call.req.method + " is not allowed here; requests are POSTed");
    };
    if (path.rfind(kProviderPrefix, 0) == 0) {
      call.name = path.substr(kProviderPrefix.size());
      if (call.name != "SQL" && call.name != "GOSQL") return errorReply(404, "NotFound", "no such provider");
      if (!post) return notAllowed();
      call.route = Route::Provider;
      return std::nullopt;
    }
    if (path.rfind(kMethodPrefix, 0) == 0) {
      call.name = path.substr(kMethodPrefix.size());
      if (call.name.empty() || call.name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                                           "0123456789_") != std::string::npos)
        return errorReply(404, "NotFound", "no such server method");
      if (!post) return notAllowed();
      call.route = Route::Method;
      return std::nullopt;
    }
    return errorReply(404, "NotFound", "no such path");
  }

  void onRequest(HttpRequest&& req, std::shared_ptr<Exchange> exchange) {
    auto call = std::make_shared<Call>();
    call->req = std::move(req);
    call->exchange = std::move(exchange);
    if (auto refusal = route(*call)) return refuse(*call, "-", *refusal);
    switch (auth->quickCheck(call->req.authorization, call->credentials)) {
      case Authenticator::Quick::Verified: return submitDb(call, /*onIoThread=*/true);
      case Authenticator::Quick::Refused: return unauthorized(*call);
      case Authenticator::Quick::NeedsHash: break;
    }
    // Tills that start together send the same credential at once: one check answers them all.
    {
      std::lock_guard lock(checksMutex);
      auto [it, first] = checks.try_emplace(call->credentials.digest);
      it->second.push_back(call);
      if (!first) return;
    }
    // An address that keeps failing waits on a timer first; no thread waits with it.
    auto delay = throttle.admit(call->req.peer);
    if (!delay) return finishCheck(*call, Check::TooMany);
    if (delay->count() > 0) transport->after(*delay, [this, call] { submitAuth(call); });
    else submitAuth(call);
  }

  // Answers every request waiting for the check of `checked`'s credential.
  enum class Check { Passed, Failed, TooMany, Busy };
  void finishCheck(const Call& checked, Check outcome) {
    std::vector<std::shared_ptr<Call>> waiting;
    {
      std::lock_guard lock(checksMutex);
      auto it = checks.find(checked.credentials.digest);
      if (it == checks.end()) return;
      waiting.swap(it->second);
      checks.erase(it);
    }
    for (auto& call : waiting) {
      call->credentials = {};
      switch (outcome) {
        case Check::Passed: submitDb(call, /*onIoThread=*/false); break;
        case Check::Failed: unauthorized(*call); break;
        case Check::Busy: busy(*call); break;
        case Check::TooMany:
          refuse(*call, call->name, errorReply(429, "Busy", "too many failed sign-ins; try again later"));
          break;
      }
    }
  }

  void unauthorized(Call& call) {
    answer(call, call.name, 401, {{"error", "authentication failed"}, {"kind", "Unauthorized"}});
  }
  void busy(Call& call) {
    refuse(call, call.name, errorReply(503, "Busy", "the server is busy; try again shortly"));
  }

  void submitAuth(const std::shared_ptr<Call>& call) {
    if (!authWorkers->trySubmit([this, call] { verify(*call); })) finishCheck(*call, Check::Busy);
  }
  void verify(const Call& call) {
    bool ok = auth->verify(call.credentials);
    if (ok) throttle.noteSuccess(call.req.peer);
    else throttle.noteFailure(call.req.peer);
    finishCheck(call, ok ? Check::Passed : Check::Failed);
  }

  // The body parsed and its outline checked (checkRequest; a method's arguments an array of
  // strings, its documents of their shape), or the request answered. The raw text goes once
  // parsed.
  bool parseAndCheck(Call& call) {
    try {
      call.body = call.req.body.empty() && call.route == Route::Method ? json::object() : parseBody(call.req.body);
      std::string().swap(call.req.body);
      const json& body = *call.body;
      const std::string& name = call.name;
      if (!body.is_object()) throw DbError(DbError::Kind::InvalidArgument, name + ": the body must be a JSON object");
      if (call.route == Route::Provider) {
        checkRequest(body);
      } else if (auto args = body.find("args"); args != body.end()) {
        if (!args->is_array()) throw DbError(DbError::Kind::InvalidArgument, name + ": \"args\" must be an array");
        std::vector<std::string_view> texts;
        for (const auto& a : *args) {
          if (!a.is_string()) throw DbError(DbError::Kind::InvalidArgument, name + ": every argument is a string");
          texts.push_back(a.get_ref<const std::string&>());
        }
        // A document whose shape the method would refuse is refused here, as the method would
        // answer it: it never waits in the write lane, nor makes the postings behind it wait.
        requestIdOf(body);  // a malformed id first, as the lane would answer it
        if (auto refusal = documentArgsRefusal(name, texts)) {
          answer(call, name, 200, json{{"result", false}, {"refusal", refusal->toJson()}},
                 std::string("refused: ") + posting::reasonName(refusal->reason) + ": " + refusal->detail);
          return false;
        }
      }
      return true;
    } catch (...) {
      refuse(call, call.name, replyForCurrentException());
      return false;
    }
  }

  // Reads and writes wait in separate lines: on SQLite writes take turns anyway, and a worker
  // waiting for its turn to write would otherwise keep a look-up from running. The body is
  // parsed first to tell which it is: here when small, else on the parse thread, so neither an
  // I/O thread (which serves every connection) nor a database worker (on SQLite the one writer,
  // with every posting behind it) spends its time on megabytes. A read known to be fast runs
  // right here when `onIoThread` (InlineReads).
  void submitDb(const std::shared_ptr<Call>& call, bool onIoThread) {
    if (!call->body) {
      if (call->req.body.size() > kParseEarly) {
        call->parsedAside = true;
        if (!parseWorkers->trySubmit([this, call] {
              if (parseAndCheck(*call)) submitDb(call, /*onIoThread=*/false);
            }))
          busy(*call);
        return;
      }
      if (!parseAndCheck(*call)) return;
    }
    bool read = false;
    if (call->route == Route::Provider) {
      const json& body = *call->body;
      read = body.at("op") == "open";
      if (auto sql = read ? body.find("sql") : body.end(); sql != body.end() && sql->is_string())
        call->readText = sql->get<std::string>();
    }
    // Only while no other read runs: under load the workers run reads side by side, and the I/O
    // thread's time goes to the connections.
    if (read && onIoThread && dbWorkers->idle() && inlineReads->tryTake(call->readText)) {
      struct Release {
        InlineReads& reads;
        ~Release() { reads.release(); }
      } release{*inlineReads};
      return serve(*call);
    }
    if (!read) {
      if (!writeGroups->trySubmit(std::make_shared<GroupedCall>(*this, call))) busy(*call);
      return;
    }
    if (!dbWorkers->trySubmit([this, call] { serve(*call); })) busy(*call);
  }

  // What a request is answered with, worked out before it is sent.
  struct Reply {
    std::string what;
    int status = 200;
    std::string body;  // JSON text
    std::string detail;
  };

  void serve(Call& call) {
    if (call.exchange->gone()) log(call.req.method, call.req.path, call.name, 503, call.start, "client gone");
    else deliver(call, compute(call, nullptr));
    dispose(call);
  }
  // A database worker is done with `call`: a large body is freed on the disposer's thread.
  void dispose(Call& call) {
    if (!call.parsedAside || !call.body) return;
    auto body = std::make_shared<json>(std::move(*call.body));
    call.body.reset();
    disposer->submit([body]() mutable { body.reset(); });
  }
  void deliver(Call& call, Reply r) { answerText(call, r.what, r.status, std::move(r.body), r.detail); }

  // `groupDb`: the write group's connection the request runs on; null: a leased one. A request
  // may run twice in a group (docs in server/write_groups.h), so its body is kept.
  Reply compute(Call& call, Backend* groupDb) {
    std::string what = call.name;
    try {
      const json& request = call.body.value();  // parsed by submitDb
      std::string result;  // the answer's JSON text
      std::string detail;  // for the log: a posting's refusal
      if (call.route == Route::Provider) {
        if (request.is_object() && request.contains("op") && request["op"].is_string()) {
          std::string op = request["op"].get<std::string>();
          if (op == "open" || op == "execute" || op == "apply" || op == "batch" || op == "outcome") what += " " + op;
        }
        struct Timed {
          InlineReads& reads;
          const std::string& text;
          Clock::time_point start = Clock::now();
          ~Timed() { reads.note(text, Clock::now() - start); }
        } timed{*inlineReads, call.readText};
        auto handle = [&](Backend& db) {
          return Provider(db, schema::Catalog::instance(), &bookmarks).reply(request);
        };
        // A grouped write is not cancelled on hang-up: the cancel would end the whole group.
        result = groupDb ? handle(*groupDb) : pool->run([&](Backend& db) {
          CancelOnHangUp guard(*call.exchange, db);
          return handle(db);
        });
      } else {
        result = dumpJson(callServerMethod(call.name, request, groupDb, detail));
      }
      return {what, 200, std::move(result), std::move(detail)};
    } catch (...) {
      ErrorReply e = replyForCurrentException();
      return {what, e.status, dumpJson(e.body), e.message()};
    }
  }

  // A request in the write lane.
  class GroupedCall final : public GroupedWrite {
   public:
    GroupedCall(Impl& server, std::shared_ptr<Call> call) : server_(server), call_(std::move(call)) {}
    bool run(Backend& db) override {
      gone_ = call_->exchange->gone();
      if (!gone_) reply_ = server_.compute(*call_, &db);
      return !gone_ && reply_.status == 200;
    }
    void answer() override {
      if (gone_) server_.log(call_->req.method, call_->req.path, call_->name, 503, call_->start, "client gone");
      else server_.deliver(*call_, std::move(reply_));
      server_.dispose(*call_);
    }
    void fail(const DbError& failure) override {
      try {
        throw failure;
      } catch (...) {
        server_.refuse(*call_, call_->name, replyForCurrentException());
      }
      server_.dispose(*call_);
    }

   private:
    Impl& server_;
    std::shared_ptr<Call> call_;
    bool gone_ = false;
    Reply reply_;
  };

  // A posting the method refuses answers {"result": false, "refusal": {...}}; `refused` then
  // holds the refusal's text for the log line.
  json callServerMethod(const std::string& name, const json& body, Backend* groupDb, std::string& refused) {
    std::vector<std::string> args;  // checked by parseAndCheck
    if (auto given = body.find("args"); given != body.end())
      for (const auto& a : *given) args.push_back(a.get<std::string>());
    auto run = [&](Backend& db) {
      MethodContext ctx{db, schema::Catalog::instance(), settings, &bookmarks};
      try {
        posting::Refusal refusal;
        json result = callMethod(name, args, ctx, requestIdOf(body), &refusal);
        if (result != json(false) || refusal.detail.empty()) return json{{"result", std::move(result)}};
        refused = std::string("refused: ") + posting::reasonName(refusal.reason) + ": " + refusal.detail;
        return json{{"result", false}, {"refusal", refusal.toJson()}};
      } catch (const DbError& e) {
        throw DbError(e.kind(), name + ": " + e.what(), e.unsent());
      }
    };
    return groupDb ? run(*groupDb) : pool->run(run);
  }
};

JxServer::JxServer(ServerSettings settings) : impl_(std::make_unique<Impl>()) {
  auto& m = *impl_;
  m.settings = std::move(settings);
  if (const char* v = std::getenv("JX_SERVER_LOG"); v && std::string_view(v) == "failures") m.logEveryRequest = false;
  // Workers past two a core only contend for the database: on 8 cores 64 of them served 3,344
  // requests/s on SQLite where 8 served 8,221 (docs/protocol.md).
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  if (m.settings.threads > kWorkersPerCore * cores) {
    std::cerr << "jx-server: threads = " << m.settings.threads << " capped at " << kWorkersPerCore * cores << " ("
              << kWorkersPerCore << " per core on " << cores << " cores); more serve less\n";
    m.settings.threads = kWorkersPerCore * cores;
  }
  // Servers sharing the database learn each other's writes from it (server/paging.h).
  if (m.settings.sharedDatabase) m.bookmarks.shareThroughDatabase();
  m.factory = makeBackendFactory(m.settings.database, {m.settings.statementTimeoutMs});
  bool oneWriter = false;
  {
    auto db = m.factory->connect();
    db->createSchema(schema::Catalog::instance());
    // Housekeeping never fails a start: a peer server busy writing keeps the records a while.
    if (!forgetOldRequests(*db, kRequestLogDays))
      std::cerr << "jx-server: the database stayed locked; request records older than " << kRequestLogDays
                << " days are left for the next start\n";
    oneWriter = db->rules().oneWriterAtATime;
  }
  const int inlineSlots = m.settings.ioThreads > 1 ? 1 : 0;
  m.pool = std::make_unique<ConnectionPool>(*m.factory, static_cast<size_t>(m.settings.threads + inlineSlots));
  m.auth = std::make_unique<Authenticator>(m.settings.authUser, m.settings.authPasswordHash);

  TransportLimits limits;
  limits.ioThreads = m.settings.ioThreads;
  limits.headerTimeout = std::chrono::milliseconds(m.settings.headerTimeoutMs);
  limits.bodyTimeout = std::chrono::milliseconds(m.settings.bodyTimeoutMs);
  limits.idleTimeout = std::chrono::milliseconds(m.settings.idleTimeoutMs);
  limits.maxConnectionsPerAddress = m.settings.maxConnectionsPerAddress;
  limits.maxBodyBytes = static_cast<size_t>(m.settings.bodyLimitMb) * 1024 * 1024;
  auto onRequest = [this](HttpRequest&& req, std::shared_ptr<Exchange> ex) { impl_->onRequest(std::move(req), std::move(ex)); };
  auto onRefusal = [this](const std::string& method, const std::string& path, const TransportRefusal& r) {
    impl_->log(method.empty() ? "-" : method, path.empty() ? "-" : path, "-", r.status, Clock::now(), r.message);
    return impl_->jsonResponse(r.status, errorReply(r.status, r.kind, r.message).body);
  };
  m.transport = std::make_unique<HttpTransport>(limits, onRequest, onRefusal, m.settings.tlsCert, m.settings.tlsKey);
  m.disposer = std::make_unique<WorkerPool>(1, 0, "jx-free");
  m.authWorkers = std::make_unique<WorkerPool>(m.settings.authThreads, kAuthQueue, "jx-auth");
  // One thread: a parse of megabytes takes memory several times their size, so they take turns.
  m.parseWorkers = std::make_unique<WorkerPool>(1, kParseQueue, "jx-parse");
  m.dbWorkers = std::make_unique<WorkerPool>(m.settings.threads, static_cast<size_t>(m.settings.queueLimit), "jx-read");
  m.inlineReads = std::make_unique<InlineReads>(inlineSlots);
  // Writes run in groups, one commit for every write that queued while the last group ran
  // (server/write_groups.h): SQLite on its one connection, since it writes one transaction at a
  // time; PostgreSQL on a few, several groups running statements at once while others commit.
  // A PostgreSQL group keeps to 48 requests: past 64 savepoints that wrote, a transaction's
  // subtransactions no longer fit in the engine's shared cache and every other session's
  // snapshot checks get slower.
  // The lane's time is its throughput: the I/O threads write its answers.
  m.writeGroups = std::make_unique<WriteGroups>(*m.factory, oneWriter ? 1 : kPostgresLaneThreads,
                                                static_cast<size_t>(m.settings.queueLimit),
                                                &m.bookmarks,
                                                [] { HttpTransport::leaveWritesToIoThreads(); },
                                                oneWriter ? WriteGroups::kMaxGroup : 48,
                                                oneWriter ? 1 : kPostgresParallelGroups, kPostgresGroupLockWaitMs);
}

JxServer::~JxServer() {
  stop();
  // Each line hands its requests on to the next: the first goes first.
  impl_->authWorkers.reset();
  impl_->parseWorkers.reset();
  impl_->dbWorkers.reset();
  impl_->writeGroups.reset();
  impl_->checks.clear();
}

void JxServer::bind() { impl_->transport->bind(impl_->settings.address, impl_->settings.port); }

int JxServer::port() const { return impl_->transport->port(); }

void JxServer::run() { impl_->transport->run(); }

void JxServer::stop() {
  if (impl_ && impl_->transport) impl_->transport->stop();
}

}  // namespace jx::server
