#include "server/connection_pool.h"

namespace jx::server {

ConnectionPool::ConnectionPool(BackendFactory& factory, size_t maxIdle) : factory_(factory), maxIdle_(maxIdle) {}

ConnectionPool::Lease::~Lease() {
  if (db_) pool_->giveBack(std::move(db_), failed_);
}

ConnectionPool::Lease ConnectionPool::take() {
  for (;;) {
    Idle idle;
    {
      std::lock_guard lock(mutex_);
      if (idle_.empty()) break;
      idle = std::move(idle_.back());
      idle_.pop_back();
    }
    if (!idle.failed) return Lease(this, std::move(idle.db));
    // An error may have left the connection broken or inside a transaction: a trivial
    // statement shows whether it still serves; otherwise it is closed and the next one tried.
    try {
      idle.db->rollback();
      idle.db->query("SELECT 1", {});
      return Lease(this, std::move(idle.db));
    } catch (const std::exception&) {
    }
  }
  return Lease(this, factory_.connect());
}

void ConnectionPool::giveBack(std::unique_ptr<Backend> db, bool failed) {
  std::lock_guard lock(mutex_);
  if (idle_.size() < maxIdle_) idle_.push_back({std::move(db), failed});
  // else `db` closes here; closing is quick next to opening
}

}  // namespace jx::server
