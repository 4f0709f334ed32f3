#include "server/worker_pool.h"

#include <pthread.h>

#include <string>

namespace jx::server {

WorkerPool::WorkerPool(int threads, size_t maxQueued, const char* name) : maxQueued_(maxQueued) {
  for (int i = 0; i < threads; ++i)
    threads_.emplace_back([this, name = std::string(name)] {
      pthread_setname_np(pthread_self(), name.c_str());
      loop();
    });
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
    ++pending_;
  }
  wake_.notify_one();
  return true;
}

void WorkerPool::submit(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;  // dropped here, by the caller
    queue_.push_back(std::move(job));
    ++pending_;
  }
  wake_.notify_one();
}

void WorkerPool::loop() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    try {
      job();
    } catch (...) {
      // A job answers its own failures; one that escapes must not take the thread with it.
    }
    --pending_;
  }
}

}  // namespace jx::server
