#include "server/write_groups.h"

#include <pthread.h>

#include <algorithm>

#include "server/paging.h"

namespace jx::server {

WriteGroups::WriteGroups(BackendFactory& factory, int threads, size_t maxQueued, PageBookmarks* bookmarks,
                         std::function<void()> onThreadStart, size_t maxGroup)
    : factory_(factory), bookmarks_(bookmarks), maxQueued_(maxQueued), maxGroup_(std::max<size_t>(1, maxGroup)) {
  for (int i = 0; i < threads; ++i) threads_.emplace_back([this, onThreadStart] { loop(onThreadStart); });
}

WriteGroups::~WriteGroups() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  wake_.notify_all();
  for (auto& t : threads_) t.join();
}

bool WriteGroups::trySubmit(std::shared_ptr<GroupedWrite> write) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_ || queue_.size() >= maxQueued_) return false;
    queue_.push_back(std::move(write));
  }
  wake_.notify_one();
  return true;
}

void WriteGroups::loop(const std::function<void()>& onThreadStart) {
  pthread_setname_np(pthread_self(), "jx-write");
  if (onThreadStart) onThreadStart();
  std::unique_ptr<Backend> db;  // this thread's own: its page cache stays warm between groups
  for (;;) {
    std::unique_lock turn(turn_);
    std::vector<std::shared_ptr<GroupedWrite>> group;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      while (!queue_.empty() && group.size() < maxGroup_) {
        group.push_back(std::move(queue_.front()));
        queue_.pop_front();
      }
    }
    runGroup(db, std::move(group), turn);
  }
}

void WriteGroups::runGroup(std::unique_ptr<Backend>& db, std::vector<std::shared_ptr<GroupedWrite>> group,
                           std::unique_lock<std::mutex>& turn) {
  try {
    if (!db) db = factory_.connect();
  } catch (const DbError& e) {
    turn.unlock();
    for (auto& w : group) w->fail(e);
    return;
  } catch (const std::exception& e) {
    turn.unlock();
    for (auto& w : group) w->fail(DbError(DbError::Kind::IOError, e.what()));
    return;
  }
  PageBookmarks::Hold hold(bookmarks_);
  std::deque<std::shared_ptr<GroupedWrite>> waiting(group.begin(), group.end());
  std::vector<std::shared_ptr<GroupedWrite>> ran;
  // A group is run again once: should that one be lost too, the requests whose writes it took
  // are answered "busy" (their clients send them again) rather than run a third time.
  bool rerun = false;
  db->openGroup();
  while (!waiting.empty()) {
    auto w = std::move(waiting.front());
    waiting.pop_front();
    w->run(*db);
    if (!db->groupLost()) {
      ran.push_back(std::move(w));
      continue;
    }
    // This request's failure took the group's transaction with it: its own answer stands;
    // the requests before it lost their writes and run again in a fresh group.
    w->answer();
    db->rollbackGroup();
    hold.discard();
    if (rerun) {
      const DbError gone(DbError::Kind::Busy, "the write group was rolled back; try again");
      for (auto& r : ran) r->fail(gone);
    } else {
      waiting.insert(waiting.begin(), ran.begin(), ran.end());
    }
    ran.clear();
    rerun = true;
    db->openGroup();
  }
  turn.unlock();  // the next group runs while this one's commit waits for the disk
  try {
    db->commitGroup();
  } catch (const DbError& e) {
    db.reset();  // whatever broke the commit, the next group starts on a fresh connection
    hold.discard();
    for (auto& w : ran) w->fail(e);
    return;
  }
  hold.release();
  for (auto& w : ran) w->answer();
}

}  // namespace jx::server
