// A fixed set of threads for blocking work (database statements, password hashing) with a
// bounded queue: when the queue is full the caller is told at once and answers "busy",
// instead of piling up work nobody waits for any more.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace jx::server {

class WorkerPool {
 public:
  // `name` (at most 15 characters) names the threads, for top -H and profilers.
  WorkerPool(int threads, size_t maxQueued, const char* name);
  ~WorkerPool();  // runs nothing more; jobs still queued are dropped unrun
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // False (and `job` is not kept) when maxQueued jobs already wait.
  bool trySubmit(std::function<void()> job);
  // Queued whatever waits already: for work that must not be refused (nor run by the caller).
  void submit(std::function<void()> job);
  size_t threads() const { return threads_.size(); }
  // No job queued or running (a hint: it may change at once).
  bool idle() const { return pending_.load(std::memory_order_relaxed) == 0; }

 private:
  void loop();

  size_t maxQueued_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;  // guarded by mutex_
  bool stopping_ = false;                    // guarded by mutex_
  std::atomic<size_t> pending_{0};           // jobs queued or running
  std::vector<std::thread> threads_;
};

}  // namespace jx::server
