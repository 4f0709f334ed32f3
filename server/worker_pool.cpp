#include "server/worker_pool.h"

#include <pthread.h>

#include <string>

namespace jx::server {

WorkerPool::WorkerPool(int threads, size_t maxQueued, const char* name) : maxQueued_(maxQueued) {
  for (int i = 0; i < threads; ++i) sleepers_.push_back(std::make_unique<Sleeper>());
  for (auto& s : sleepers_)
    threads_.emplace_back([this, name = std::string(name), self = s.get()] {
      pthread_setname_np(pthread_self(), name.c_str());
      loop(*self);
    });
}

WorkerPool::~WorkerPool() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    dropped.swap(queue_);
    for (auto& s : sleepers_) s->wake.notify_one();
  }
  for (auto& t : threads_) t.join();
}

bool WorkerPool::trySubmit(std::function<void()> job) {
  std::lock_guard lock(mutex_);
  if (stopping_ || queue_.size() >= maxQueued_) return false;
  queue(std::move(job));
  return true;
}

void WorkerPool::submit(std::function<void()> job) {
  std::lock_guard lock(mutex_);
  if (stopping_) return;  // dropped here, by the caller
  queue(std::move(job));
}

void WorkerPool::queue(std::function<void()> job) {
  queue_.push_back(std::move(job));
  ++pending_;
  if (idle_.empty()) return;  // every thread is at work: the first done takes it
  Sleeper* last = idle_.back();
  idle_.pop_back();
  last->woken = true;
  // Notified with the mutex held: the sleeper cannot be gone (it waits for the mutex to leave).
  last->wake.notify_one();
}

void WorkerPool::loop(Sleeper& self) {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (stopping_) return;
    if (queue_.empty()) {
      self.woken = false;
      idle_.push_back(&self);
      self.wake.wait(lock, [&] { return self.woken || stopping_; });
      continue;
    }
    std::function<void()> job = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    try {
      job();
    } catch (...) {
      // A job answers its own failures; one that escapes must not take the thread with it.
    }
    job = nullptr;  // what the job holds goes before the next one is taken
    --pending_;
    lock.lock();
  }
}

}  // namespace jx::server
