// The in-process jx-server of the client tests; see in_process_server.h.
#include "tests/support/in_process_server.h"

#include <stdlib.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "common/password.h"
#include "platform/remote/connection.h"
#include "server/http_server.h"

namespace jx::test {

namespace {

// Argon2id is slow on purpose; one hash per password serves every server of the process.
const std::string& hashFor(const std::string& password) {
  // Shared by every server and thread of the process; the lock also covers the slow hash, so two
  // servers starting together hash a password once, and the returned reference stays valid because
  // map nodes never move.
  static std::mutex mutex;
  static std::map<std::string, std::string> hashes;
  std::lock_guard lock(mutex);
  auto it = hashes.find(password);
  if (it == hashes.end()) it = hashes.emplace(password, jx::hashPassword(password)).first;
  return it->second;
}

std::filesystem::path makeScratchDirectory() {
  // mkdtemp rewrites the trailing XXXXXX in place, so `pattern` becomes the created directory's
  // path.
  std::string pattern = (std::filesystem::temp_directory_path() / "jxserver_XXXXXX").string();
  if (!::mkdtemp(pattern.data()))
    throw std::system_error(errno, std::generic_category(), "cannot create a scratch directory in " + pattern);
  return pattern;
}

}  // namespace

InProcessServer::InProcessServer() = default;

InProcessServer::InProcessServer(const InProcessServerOptions& options) { start(options); }

InProcessServer::~InProcessServer() {
  try {
    // stop() rethrows a failure of the serving thread.
    stop();
  } catch (const std::exception&) {
    // Said on stderr when it happened; a destructor cannot fail the test.
  }
  if (!dir_.empty()) {
    std::error_code ignored;
    // The error_code overload reports failures instead of throwing, which a destructor must not
    // do.
    std::filesystem::remove_all(dir_, ignored);
  }
}

void InProcessServer::start(const InProcessServerOptions& options) {
  if (server_) throw std::logic_error("InProcessServer::start: already running");
  jx::server::ServerSettings s;
  s.address = "127.0.0.1";
  // Port 0 lets the system pick a free port; the real one is read back after bind().
  s.port = 0;
  if (options.database.empty()) {
    // Kept across restarts, so a second start() reopens the same default database.
    if (dir_.empty()) dir_ = makeScratchDirectory();
    s.database = (dir_ / "jx.sqlite").string();
  } else {
    s.database = options.database;
  }
  s.authUser = options.user;
  s.authPasswordHash = hashFor(options.password);
  s.threads = options.threads;
  s.tlsCert = options.tlsCert;
  s.tlsKey = options.tlsKey;
  // Runs last, so it can override any setting filled in above.
  if (options.adjust) options.adjust(s);

  auto server = std::make_unique<jx::server::JxServer>(s);
  // If bind() throws, no member has changed yet: server_ stays null and running() stays false.
  server->bind();
  settings_ = std::move(s);
  password_ = options.password;
  port_ = server->port();
  server_ = std::move(server);
  // Written only by the serving thread and read only after the join in stop().
  failure_.clear();
  // An exception out of run() would end the test program without a word: it is kept, said at
  // once, and thrown by stop().
  thread_ = std::thread([this, server = server_.get()] {
    try {
      server->run();
    } catch (const std::exception& e) {
      failure_ = e.what();
    } catch (...) {
      failure_ = "an exception that is no std::exception";
    }
    if (!failure_.empty()) std::fprintf(stderr, "the in-process jx-server stopped serving: %s\n", failure_.c_str());
  });
}

void InProcessServer::stop() {
  if (!server_) return;
  // Stop, join, then reset: freeing the server before the join would pull it out from under run().
  server_->stop();
  thread_.join();
  server_.reset();
  // std::exchange empties failure_, so a later stop() or the destructor does not throw it again.
  if (!failure_.empty()) throw std::runtime_error("the in-process jx-server stopped serving: " + std::exchange(failure_, {}));
}

void InProcessServer::configure(jx::remote::TSQLConnection& c) const {
  c.HostName = "127.0.0.1";
  c.Port = port_;
  c.DSAuthenticationUser = QString::fromStdString(settings_.authUser);
  c.DSAuthenticationPassword = QString::fromStdString(password_);
  if (!settings_.tlsCert.empty() && !settings_.tlsKey.empty()) {
    c.UseTls = true;
    // The server's own certificate serves as the CA the client trusts.
    c.TlsCaFile = QString::fromStdString(settings_.tlsCert);
  }
}

void InProcessServer::connect(jx::remote::TSQLConnection& c) const {
  configure(c);
  c.Open();
}

void InProcessServer::connectVia(int port, jx::remote::TSQLConnection& c) const {
  configure(c);
  c.Port = port;
  c.Open();
}

}  // namespace jx::test
