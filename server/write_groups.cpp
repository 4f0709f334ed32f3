#include "server/write_groups.h"

#include <pthread.h>

#include <algorithm>
#include <utility>

#include "server/paging.h"

namespace jx::server {

namespace {

// After groups met on a row, the lane runs one group at a time for this long.
constexpr auto kOneAtATime = std::chrono::seconds(1);

// The statements of `group`, each request in its savepoint; the requests kept go to `ran`.
// `lockWaitMs` above 0: the group runs beside others and waits so long at most for a row. When
// a request gives up such a wait, the group is rolled back, nothing is answered, `ran` is
// empty and the answer is false.
bool runStatements(Backend& db, const std::vector<std::shared_ptr<GroupedWrite>>& group,
                   std::vector<std::shared_ptr<GroupedWrite>>& ran, int lockWaitMs, PageBookmarks::Hold& hold) {
  std::deque<std::shared_ptr<GroupedWrite>> waiting(group.begin(), group.end());
  // A group is run again once: should that one be lost too, the requests whose writes it took
  // are answered "busy" (their clients send them again) rather than run a third time.
  bool rerun = false;
  db.setGroupLockWait(lockWaitMs);
  db.openGroup();
  while (!waiting.empty()) {
    auto w = std::move(waiting.front());
    waiting.pop_front();
    const uint64_t givenUp = db.lockWaitsGivenUp();
    const bool succeeded = w->run(db);
    if (lockWaitMs > 0 && (db.lockWaitsGivenUp() != givenUp || db.groupLost())) {
      // Perhaps a cycle with a group beside: every write of this group is undone, to run again
      // alone (a group lost beside others runs again alone too, so no request is answered twice).
      db.rollbackGroup();
      hold.discard();
      ran.clear();
      return false;
    }
    if (!db.groupLost()) {
      ran.push_back(std::move(w));
      continue;
    }
    // The group's transaction is gone. A request that failed with it keeps its failure as its
    // answer (it may have ended the transaction itself); one that succeeded (the connection was
    // found lost only after its last statement) lost its writes with the requests before it, and
    // they run again in a fresh group.
    if (succeeded) ran.push_back(std::move(w));
    else w->answer();
    db.rollbackGroup();
    hold.discard();
    if (rerun) {
      const DbError gone(DbError::Kind::Busy, "the write group was rolled back; try again");
      for (auto& r : ran) r->fail(gone);
    } else {
      waiting.insert(waiting.begin(), ran.begin(), ran.end());
    }
    ran.clear();
    rerun = true;
    db.openGroup();
  }
  return true;
}

}  // namespace

WriteGroups::WriteGroups(BackendFactory& factory, int threads, size_t maxQueued, PageBookmarks* bookmarks,
                         std::function<void()> onThreadStart, size_t maxGroup, int parallel, int lockWaitMs)
    : factory_(factory),
      bookmarks_(bookmarks),
      maxQueued_(maxQueued),
      maxGroup_(std::max<size_t>(1, maxGroup)),
      parallel_(std::max(1, parallel)),
      lockWaitMs_(std::max(1, lockWaitMs)) {
  for (int i = 0; i < threads; ++i) threads_.emplace_back([this, onThreadStart] { loop(onThreadStart); });
}

WriteGroups::~WriteGroups() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  {
    std::lock_guard lock(turnMutex_);
    turnsStopping_ = true;
  }
  wake_.notify_all();
  turnFree_.notify_all();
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

WriteGroups::Turn& WriteGroups::Turn::operator=(Turn&& o) noexcept {
  if (this != &o) {
    release();
    owner_ = std::exchange(o.owner_, nullptr);
    alone_ = o.alone_;
    beside_ = o.beside_;
  }
  return *this;
}

void WriteGroups::Turn::release() {
  WriteGroups* owner = std::exchange(owner_, nullptr);
  if (!owner) return;
  {
    std::lock_guard lock(owner->turnMutex_);
    if (alone_) owner->aloneRunning_ = false;
    else --owner->sharedTurns_;
  }
  owner->turnFree_.notify_all();
}

WriteGroups::Turn WriteGroups::takeTurn(bool alone) {
  std::unique_lock lock(turnMutex_);
  if (alone) {
    // Ahead of every shared turn not yet taken, so it is not kept waiting by a stream of them.
    ++waitingAlone_;
    turnFree_.wait(lock, [this] { return turnsStopping_ || (sharedTurns_ == 0 && !aloneRunning_); });
    --waitingAlone_;
    if (turnsStopping_) return {};
    aloneRunning_ = true;
    return Turn(this, true, false);
  }
  const auto limit = [this] { return std::chrono::steady_clock::now() < oneAtATimeUntil_ ? 1 : parallel_; };
  turnFree_.wait(lock, [&] {
    return turnsStopping_ || (waitingAlone_ == 0 && !aloneRunning_ && sharedTurns_ < limit());
  });
  if (turnsStopping_) return {};
  ++sharedTurns_;
  return Turn(this, false, limit() > 1);
}

void WriteGroups::loop(const std::function<void()>& onThreadStart) {
  pthread_setname_np(pthread_self(), "jx-write");
  if (onThreadStart) onThreadStart();
  std::unique_ptr<Backend> db;  // this thread's own: its page cache stays warm between groups
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
    }
    // The turn first, then the requests: a group takes everything that queued while it waited.
    Turn turn = takeTurn(false);
    if (!turn.held()) return;
    std::vector<std::shared_ptr<GroupedWrite>> group;
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      while (!queue_.empty() && group.size() < maxGroup_) {
        group.push_back(std::move(queue_.front()));
        queue_.pop_front();
      }
    }
    if (group.empty()) continue;  // another thread took them
    runGroup(db, std::move(group), turn);
  }
}

void WriteGroups::runGroup(std::unique_ptr<Backend>& db, std::vector<std::shared_ptr<GroupedWrite>> group,
                           Turn& turn) {
  try {
    if (!db) db = factory_.connect();
  } catch (const DbError& e) {
    turn.release();
    for (auto& w : group) w->fail(e);
    return;
  } catch (const std::exception& e) {
    turn.release();
    for (auto& w : group) w->fail(DbError(DbError::Kind::IOError, e.what()));
    return;
  }
  PageBookmarks::Hold hold(bookmarks_);
  std::vector<std::shared_ptr<GroupedWrite>> ran;
  if (!runStatements(*db, group, ran, turn.beside() ? lockWaitMs_ : 0, hold)) {
    // Groups met on a row: this one runs again alone, once the others' statements are done,
    // and the lane keeps to one group at a time for a while.
    ++rerunsAlone_;
    turn.release();
    {
      std::lock_guard lock(turnMutex_);
      oneAtATimeUntil_ = std::chrono::steady_clock::now() + kOneAtATime;
    }
    turn = takeTurn(true);
    if (!turn.held()) return;  // stopping: the requests go unanswered, as those still queued
    runStatements(*db, group, ran, 0, hold);
  }
  turn.release();  // the next group runs while this one's commit waits for the disk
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
