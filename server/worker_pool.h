// A fixed set of threads for blocking work (database statements, password hashing) with a
// bounded queue: when the queue is full the caller is told at once and answers "busy",
// instead of piling up work nobody waits for any more.
//
// One idle thread at a time keeps looking for work for a short while before it sleeps: waking a
// sleeping thread takes longer than a look-up itself, so a till's next request finds a worker
// awake. The others sleep, so an idle server burns no more than that moment.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace jx::server {

class WorkerPool {
 public:
  static constexpr std::chrono::microseconds kDefaultSpin{200};
  WorkerPool(int threads, size_t maxQueued, std::chrono::microseconds spin = kDefaultSpin);
  ~WorkerPool();  // runs nothing more; jobs still queued are dropped unrun
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // False (and `job` is not kept) when maxQueued jobs already wait.
  bool trySubmit(std::function<void()> job);
  size_t threads() const { return threads_.size(); }

 private:
  void loop();
  bool spinForWork();  // true when a job was queued while spinning


  size_t maxQueued_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;  // guarded by mutex_
  bool stopping_ = false;                    // guarded by mutex_
  std::chrono::microseconds spin_;
  std::atomic<size_t> queued_{0};  // queue_.size(), readable without the lock
  std::atomic<int> spinning_{0};   // threads looking for work without sleeping (0 or 1)
  std::vector<std::thread> threads_;
};

}  // namespace jx::server
