// The HTTP/JSON endpoint: authentication, the two providers, the server methods, request
// logging, and a pool of database connections shared by the worker threads.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "server/config.h"

namespace jx::server {

class BackendFactory;

class JxServer {
 public:
  // Opens the database and creates the schema; throws with a clear message on failure.
  explicit JxServer(ServerSettings settings);
  ~JxServer();
  JxServer(const JxServer&) = delete;
  JxServer& operator=(const JxServer&) = delete;

  // Binds the address and port (port 0: any free port). Throws std::runtime_error naming the
  // address and port when they cannot be bound.
  void bind();
  int port() const;  // the bound port
  void run();        // serves until stop()
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace jx::server
