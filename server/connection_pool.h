// Database connections shared by the worker threads. A connection is expensive to open and is
// used by one thread at a time, so a request leases one and gives it back; one that saw an
// error is tested before anyone uses it again.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "server/backend.h"

namespace jx::server {

class ConnectionPool {
 public:
  // `factory` must outlive the pool. At most `maxIdle` connections are kept between requests.
  ConnectionPool(BackendFactory& factory, size_t maxIdle);
  ConnectionPool(const ConnectionPool&) = delete;
  ConnectionPool& operator=(const ConnectionPool&) = delete;

  class Lease {
   public:
    Lease(Lease&& other) noexcept : pool_(other.pool_), db_(std::move(other.db_)), failed_(other.failed_) {}
    Lease(const Lease&) = delete;
    ~Lease();
    Backend& db() { return *db_; }
    // The connection saw an error: it is tested before its next use.
    void markFailed() { failed_ = true; }
    void discard() { db_.reset(); }  // broken: closed instead of given back

   private:
    friend class ConnectionPool;
    Lease(ConnectionPool* pool, std::unique_ptr<Backend> db) : pool_(pool), db_(std::move(db)) {}
    ConnectionPool* pool_;
    std::unique_ptr<Backend> db_;
    bool failed_ = false;
  };

  // An idle connection (tested first when it saw an error), or a new one. Throws DbError when
  // no connection can be opened.
  Lease take();
  // Runs `fn(Backend&)` on a leased connection. A failure that never reached the engine (the
  // connection was lost while it sat in the pool) is run once more on a fresh connection.
  template <typename Fn>
  auto run(Fn&& fn) {
    for (int attempt = 0;; ++attempt) {
      Lease lease = take();
      try {
        return fn(lease.db());
      } catch (const DbError& e) {
        lease.markFailed();
        if (e.unsent()) lease.discard();
        if (e.unsent() && attempt == 0) continue;
        throw;
      } catch (...) {
        lease.markFailed();
        throw;
      }
    }
  }

 private:
  void giveBack(std::unique_ptr<Backend> db, bool failed);

  BackendFactory& factory_;
  size_t maxIdle_;
  std::mutex mutex_;
  struct Idle {
    std::unique_ptr<Backend> db;
    bool failed;
  };
  std::vector<Idle> idle_;  // last in, first out: the warmest connection serves next
};

}  // namespace jx::server
