#include "server/worker_pool.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define JX_CPU_RELAX() _mm_pause()
#else
#define JX_CPU_RELAX() std::this_thread::yield()
#endif

namespace jx::server {

WorkerPool::WorkerPool(int threads, size_t maxQueued, std::chrono::microseconds spin)
    : maxQueued_(maxQueued), spin_(spin) {
  for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { loop(); });
}

WorkerPool::~WorkerPool() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    dropped.swap(queue_);
  }
  wake_.notify_all();
  for (auto& t : threads_) t.join();
}

bool WorkerPool::trySubmit(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_ || queue_.size() >= maxQueued_) return false;
    queue_.push_back(std::move(job));
    queued_.store(queue_.size(), std::memory_order_relaxed);
  }
  // A spinning thread takes the job without being woken; it checks the queue under the lock
  // before it sleeps, so a job queued as it gives up is not left waiting.
  if (spinning_.load() == 0) wake_.notify_one();
  return true;
}

bool WorkerPool::spinForWork() {
  if (spin_.count() <= 0) return false;
  int none = 0;
  if (!spinning_.compare_exchange_strong(none, 1)) return false;
  auto until = std::chrono::steady_clock::now() + spin_;
  bool found = false;
  for (int i = 0;; ++i) {
    if (queued_.load(std::memory_order_relaxed) > 0) {
      found = true;
      break;
    }
    JX_CPU_RELAX();
    if ((i & 63) == 63 && std::chrono::steady_clock::now() >= until) break;
  }
  spinning_.store(0);
  return found;
}

void WorkerPool::loop() {
  for (;;) {
    std::function<void()> job;
    spinForWork();
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      job = std::move(queue_.front());
      queue_.pop_front();
      queued_.store(queue_.size(), std::memory_order_relaxed);
    }
    try {
      job();
    } catch (...) {
      // A job answers its own failures; one that escapes must not take the thread with it.
    }
  }
}

}  // namespace jx::server
