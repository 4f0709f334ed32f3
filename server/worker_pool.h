// A fixed set of threads for blocking work (database statements, password hashing) with a
// bounded queue: when the queue is full the caller is told at once and answers "busy",
// instead of piling up work nobody waits for any more.
//
// A job goes to the thread that went idle last. One waking at random (a condition variable's
// way) hands a lone client's requests to each thread in turn: on a machine whose cores are all
// taken each such thread waited for one at its wake-up and ran slower on its cold core (a
// SQLite search of two characters through the server at twice the engine's time, 1.1 times
// with one thread). Under many clients every thread still works, as before.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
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
  struct Sleeper {
    std::condition_variable wake;
    bool woken = false;  // guarded by mutex_
  };
  void loop(Sleeper& self);
  void queue(std::function<void()> job);  // with mutex_ held; wakes the last idle thread

  size_t maxQueued_;
  std::mutex mutex_;
  std::deque<std::function<void()>> queue_;  // guarded by mutex_
  std::vector<Sleeper*> idle_;               // guarded by mutex_; the last went idle last
  bool stopping_ = false;                    // guarded by mutex_
  std::atomic<size_t> pending_{0};           // jobs queued or running
  std::vector<std::unique_ptr<Sleeper>> sleepers_;
  std::vector<std::thread> threads_;
};

}  // namespace jx::server
