#include "server/http_server.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <condition_variable>
#include <iostream>
#include <mutex>
#include <nlohmann/json.hpp>

#include "server/auth.h"
#include "server/backend.h"
#include "server/methods.h"
#include "server/paging.h"
#include "server/provider.h"
#include "server/request_log.h"
#include "server/schema.h"
#include "server/sql_rewriter.h"

namespace jx::server {
namespace {

using json = nlohmann::json;

// How long a posting's request id is remembered: far longer than any client retries.
constexpr int kRequestLogDays = 30;

// Connections are expensive to open and bound to one thread at a time: handed out per request.
class Pool {
 public:
  explicit Pool(BackendFactory& factory) : factory_(factory) {}
  struct Lease {
    Pool* pool;
    std::unique_ptr<Backend> db;
    ~Lease() {
      if (db) pool->giveBack(std::move(db));
    }
  };
  Lease take() {
    {
      std::lock_guard lock(mutex_);
      if (!idle_.empty()) {
        auto db = std::move(idle_.back());
        idle_.pop_back();
        return Lease{this, std::move(db)};
      }
    }
    return Lease{this, factory_.connect()};
  }
  void discard(Lease& lease) { lease.db.reset(); }  // after a broken connection

 private:
  void giveBack(std::unique_ptr<Backend> db) {
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(db));
  }
  BackendFactory& factory_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Backend>> idle_;
};

int statusOf(DbError::Kind k) {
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

void reply(httplib::Response& res, int status, const json& body) {
  res.status = status;
  res.set_content(body.dump(), "application/json; charset=utf-8");
}

}  // namespace

struct JxServer::Impl {
  ServerSettings settings;
  std::unique_ptr<BackendFactory> factory;
  std::unique_ptr<Pool> pool;
  std::unique_ptr<Authenticator> auth;
  PageBookmarks bookmarks;
  std::unique_ptr<httplib::Server> http;
  int boundPort = 0;

  void log(const httplib::Request& req, const std::string& what, int status,
           std::chrono::steady_clock::time_point start) {
    auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
    char ms[32];
    snprintf(ms, sizeof ms, "%.3fms\n", us / 1000.0);
    // One write per line: lines of concurrent requests never interleave.
    std::string line = req.method + ' ' + req.path + ' ' + what + ' ' + std::to_string(status) + ' ' + ms;
    fwrite(line.data(), 1, line.size(), stderr);
  }

  // Authenticates, runs `body` with a pooled connection and maps every failure to a JSON error.
  template <typename Fn>
  void guarded(const httplib::Request& req, httplib::Response& res, const std::string& what, Fn&& body) {
    auto start = std::chrono::steady_clock::now();
    if (!auth->check(req.get_header_value("Authorization"))) {
      res.set_header("WWW-Authenticate", "Basic realm=\"jx-server\"");
      reply(res, 401, {{"error", "authentication failed"}, {"kind", "Unauthorized"}});
      log(req, what, 401, start);
      return;
    }
    int status = 200;
    std::string detail;
    try {
      auto lease = pool->take();
      try {
        reply(res, 200, body(*lease.db));
      } catch (const DbError& e) {
        if (e.kind() == DbError::Kind::IOError) pool->discard(lease);
        throw;
      }
    } catch (const sql::SqlError& e) {
      status = 400;
      reply(res, status, {{"error", e.what()}, {"kind", "InvalidArgument"}, {"position", e.position()}});
    } catch (const DbError& e) {
      status = statusOf(e.kind());
      reply(res, status, {{"error", e.what()}, {"kind", kindName(e.kind())}});
    } catch (const json::exception& e) {
      status = 400;
      reply(res, status, {{"error", std::string("malformed request: ") + e.what()}, {"kind", "InvalidArgument"}});
    } catch (const std::exception& e) {
      status = 500;
      reply(res, status, {{"error", e.what()}, {"kind", "IOError"}});
    }
    if (status != 200) detail = " (" + json::parse(res.body)["error"].get<std::string>() + ")";
    log(req, what + detail, status, start);
  }
};

JxServer::JxServer(ServerSettings settings) : impl_(std::make_unique<Impl>()) {
  auto& m = *impl_;
  m.settings = std::move(settings);
  m.factory = makeBackendFactory(m.settings.database, {m.settings.statementTimeoutMs});
  {
    auto db = m.factory->connect();
    db->createSchema(schema::Catalog::instance());
    forgetOldRequests(*db, kRequestLogDays);
  }
  m.pool = std::make_unique<Pool>(*m.factory);
  m.auth = std::make_unique<Authenticator>(m.settings.authUser, m.settings.authPasswordHash);
  if (!m.settings.tlsCert.empty() || !m.settings.tlsKey.empty()) {
    auto ssl = std::make_unique<httplib::SSLServer>(m.settings.tlsCert.c_str(), m.settings.tlsKey.c_str());
    if (!ssl->is_valid())
      throw std::runtime_error("cannot load TLS certificate \"" + m.settings.tlsCert + "\" and key \"" +
                               m.settings.tlsKey + "\"");
    m.http = std::move(ssl);
  } else {
    m.http = std::make_unique<httplib::Server>();
  }
  auto& http = *m.http;
  // Address reuse lets a restarted server bind at once, but never SO_REUSEPORT: a second
  // server on the same port must fail to bind, not share the port silently.
  http.set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&yes), sizeof yes);
  });
  http.set_tcp_nodelay(true);
  http.set_keep_alive_max_count(100000);
  http.set_keep_alive_timeout(5);  // idle clients reconnect by themselves; a stop waits this long at most
  http.set_payload_max_length(64 * 1024 * 1024);
  int threads = m.settings.threads;
  http.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };

  http.Post(R"(/datasnap/provider/(SQL|GOSQL))", [this](const httplib::Request& req, httplib::Response& res) {
    auto& m = *impl_;
    std::string what = std::string(req.matches[1]);
    m.guarded(req, res, what, [&](Backend& db) {
      json request = parseRequest(req.body);
      if (request.is_object() && request.contains("op") && request["op"].is_string())
        what += " " + request["op"].get<std::string>();
      return Provider(db, schema::Catalog::instance(), m.settings.sharedDatabase ? nullptr : &m.bookmarks)
          .handle(request);
    });
  });
  http.Post(R"(/datasnap/rest/TServerMethods1/([A-Za-z0-9_]+))", [this](const httplib::Request& req,
                                                                          httplib::Response& res) {
    auto& m = *impl_;
    std::string name = req.matches[1];
    m.guarded(req, res, name, [&](Backend& db) {
      json body = req.body.empty() ? json::object() : parseRequest(req.body);
      std::vector<std::string> args;
      if (body.contains("args")) {
        for (const auto& a : body.at("args")) {
          if (!a.is_string()) throw DbError(DbError::Kind::InvalidArgument, name + ": every argument is a string");
          args.push_back(a.get<std::string>());
        }
      }
      MethodContext ctx{db, schema::Catalog::instance(), m.settings,
                        m.settings.sharedDatabase ? nullptr : &m.bookmarks};
      std::string requestId = requestIdOf(body);
      try {
        return json{{"result", callMethod(name, args, ctx, requestId)}};
      } catch (const DbError& e) {
        throw DbError(e.kind(), name + ": " + e.what());
      }
    });
  });
}

JxServer::~JxServer() { stop(); }

void JxServer::bind() {
  auto& m = *impl_;
  if (m.settings.port == 0) {
    m.boundPort = m.http->bind_to_any_port(m.settings.address.c_str());
    if (m.boundPort <= 0) throw std::runtime_error("cannot bind to any port on " + m.settings.address);
  } else {
    if (!m.http->bind_to_port(m.settings.address.c_str(), m.settings.port))
      throw std::runtime_error("cannot bind " + m.settings.address + ":" + std::to_string(m.settings.port) +
                               " (in use, or a port below 1024 without the right to bind it)");
    m.boundPort = m.settings.port;
  }
}

int JxServer::port() const { return impl_->boundPort; }

void JxServer::run() { impl_->http->listen_after_bind(); }

void JxServer::stop() {
  if (impl_ && impl_->http) impl_->http->stop();
}

}  // namespace jx::server
