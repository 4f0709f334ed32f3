// A jx-server running inside the test process on loopback, for the client-side tests and
// benches that need the real HTTP endpoint: its own scratch directory and database, a port
// chosen by the system, and the credentials a connection needs.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "server/config.h"

namespace jx::server {
class JxServer;
}
namespace jx::remote {
class TSQLConnection;
}

namespace jx::test {

struct InProcessServerOptions {
  // SQLite file or "postgres:<conninfo>". Empty: jx.sqlite in a fresh scratch directory.
  std::string database;
  std::string user = "JXServer";
  std::string password = "s3cret";  // stored by the server only as its hash
  int threads = 2;
  std::string tlsCert = {}, tlsKey = {};  // both set: HTTPS, and configure() trusts tlsCert
  // Last word on the settings, for whatever else a test varies (dataDir, firstPassword, ...).
  std::function<void(jx::server::ServerSettings&)> adjust = {};
};

class InProcessServer {
 public:
  InProcessServer();
  // Starts at once with `options`; throws as start() does.
  explicit InProcessServer(const InProcessServerOptions& options);
  ~InProcessServer();  // stop(), then removes the scratch directory
  InProcessServer(const InProcessServer&) = delete;
  InProcessServer& operator=(const InProcessServer&) = delete;

  // Opens the database, binds 127.0.0.1 on a free port and serves on a thread of its own.
  // Starting again after stop() keeps the scratch directory (and so the default database).
  // Throws what the server throws (std::runtime_error on a bad database or a taken port).
  void start(const InProcessServerOptions& options = {});
  // Idempotent. Close kept-alive connections first: an open one holds the stop until it times out.
  // Throws std::runtime_error when the server had stopped serving on an exception of its own.
  void stop();
  bool running() const { return server_ != nullptr; }

  int port() const { return port_; }  // the last bound port, still readable after stop()
  // Made when the database is not given; removed with this object. Empty otherwise.
  const std::filesystem::path& directory() const { return dir_; }
  const std::string& databasePath() const { return settings_.database; }
  const std::string& user() const { return settings_.authUser; }
  const std::string& password() const { return password_; }
  const jx::server::ServerSettings& settings() const { return settings_; }

  // Points `c` at this server: host, port, credentials and, with TLS, the certificate to trust.
  void configure(jx::remote::TSQLConnection& c) const;
  void connect(jx::remote::TSQLConnection& c) const;  // configure(), then Open()
  // configure(), then Open() through `port` (a relay in front of this server).
  void connectVia(int port, jx::remote::TSQLConnection& c) const;

 private:
  std::filesystem::path dir_;                    // scratch directory, or empty
  jx::server::ServerSettings settings_;          // as the running server got them
  std::string password_;                         // the plain password the hash was made from
  int port_ = 0;
  std::unique_ptr<jx::server::JxServer> server_;  // null while stopped
  std::thread thread_;                           // runs server_->run()
  std::string failure_;                          // what ended run() early; read after the join
};

}  // namespace jx::test
