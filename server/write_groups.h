// The write lane on SQLite. The engine runs one write transaction at a time, and its commit
// (the WAL append of every page the transaction touched) costs about as much as a small
// posting's statements. So the writes that queue up while one group runs are run together on
// one connection: each request's own transaction becomes a savepoint inside the group's
// transaction, a failing request rolls back to its savepoint alone, and every request of the
// group is answered after the one commit, never before its rows are durable and visible.
//
// A request that only reads never opens the group's transaction: the write lock is taken at
// the first begin() of any request of the group. If the engine drops the group's transaction
// (an interrupted write, an I/O error), the requests that ran before in the group are run
// again in a fresh group; a failed commit answers each request of the group with that failure.
//
// PostgreSQL runs the same lane on a few connections, for its commit: on a durable cluster a
// commit waits for the log to reach the disk (1-3 ms here), as long as a group's statements
// take. A group's commit waits outside its turn at the statements, so the next group runs
// while the last one's log is written.
//
// Several groups may run statements at once there (`parallel`). Two such groups can wait for
// each other's rows, so each waits at most `lockWaitMs` for a row: a group whose request gives
// up a wait (or has it ended by the engine's deadlock check) rolls back and runs again alone,
// once every other group's statements are done, and for a second after that the lane runs one
// group at a time, as it then does whenever groups keep meeting on the same rows. A group
// running alone waits only for commits, never in a cycle; so do the statements a group sends
// with its COMMIT (Backend::executeAtCommit), which wait without that limit.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "server/backend.h"

namespace jx::server {

class PageBookmarks;

// One request waiting in the lane.
class GroupedWrite {
 public:
  virtual ~GroupedWrite() = default;
  // Works out the answer on `db` (which is inside a group), keeping it for answer(); a
  // failure is an answer too, so this does not throw. True when the answer is a success: such
  // a request in a group the engine then loses is run again, never answered.
  virtual bool run(Backend& db) = 0;
  virtual void answer() = 0;                      // sends what run() worked out
  virtual void fail(const DbError& failure) = 0;  // sends `failure` instead
};

// The PostgreSQL lane as the server runs it: four groups run statements at once while others
// wait for their commits; one group at a time left 200 tills waiting five times as long, more
// than four gained little in the shop's mix (docs/performance.md). A group gives up a wait for a row after 50 ms:
// far longer than a commit takes, so only a cycle or a long queue on one row reaches it.
inline constexpr int kPostgresLaneThreads = 6;
inline constexpr int kPostgresParallelGroups = 4;
inline constexpr int kPostgresGroupLockWaitMs = 50;

class WriteGroups {
 public:
  // `threads` connections of `factory`, each running a group's statements in its turn and
  // committing its own; at most `maxGroup` requests a group. Up to `parallel` groups run
  // statements at once (1: one at a time), each waiting at most `lockWaitMs` for a row while
  // another runs beside it. `bookmarks` (may be null) hears of a group's writes only after its
  // commit. `onThreadStart` runs first on each of the lane's threads.
  WriteGroups(BackendFactory& factory, int threads, size_t maxQueued, PageBookmarks* bookmarks,
              std::function<void()> onThreadStart = {}, size_t maxGroup = kMaxGroup, int parallel = 1,
              int lockWaitMs = 50);
  ~WriteGroups();  // runs nothing more; requests still queued are dropped unanswered
  WriteGroups(const WriteGroups&) = delete;
  WriteGroups& operator=(const WriteGroups&) = delete;

  // False (and `write` is not kept) when maxQueued requests already wait.
  bool trySubmit(std::shared_ptr<GroupedWrite> write);

  static constexpr size_t kMaxGroup = 64;  // requests in one transaction at most, by default

  // Groups that ran again alone after a lock wait given up beside another group, so far.
  uint64_t rerunsAlone() const { return rerunsAlone_.load(); }

 private:
  // The right to run a group's statements: one of `parallel` shared turns, or all of them.
  class Turn {
   public:
    Turn() = default;
    Turn(WriteGroups* owner, bool alone, bool beside) : owner_(owner), alone_(alone), beside_(beside) {}
    Turn(Turn&& o) noexcept { *this = std::move(o); }
    Turn& operator=(Turn&& o) noexcept;
    ~Turn() { release(); }
    void release();
    bool held() const { return owner_ != nullptr; }
    bool beside() const { return beside_; }  // other groups may run statements meanwhile

   private:
    WriteGroups* owner_ = nullptr;
    bool alone_ = false;
    bool beside_ = false;
  };
  Turn takeTurn(bool alone);  // blocks; an empty turn once stopping

  void loop(const std::function<void()>& onThreadStart);
  // Runs the group's statements while `turn` is held, releases it, then commits and answers.
  void runGroup(std::unique_ptr<Backend>& db, std::vector<std::shared_ptr<GroupedWrite>> group, Turn& turn);

  BackendFactory& factory_;
  PageBookmarks* bookmarks_;
  size_t maxQueued_;
  size_t maxGroup_;
  const int parallel_;
  const int lockWaitMs_;
  std::mutex turnMutex_;
  std::condition_variable turnFree_;
  int sharedTurns_ = 0;     // guarded by turnMutex_
  int waitingAlone_ = 0;    // guarded by turnMutex_
  bool aloneRunning_ = false;  // guarded by turnMutex_
  bool turnsStopping_ = false;  // guarded by turnMutex_
  std::chrono::steady_clock::time_point oneAtATimeUntil_;  // guarded by turnMutex_
  std::atomic<uint64_t> rerunsAlone_{0};
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::shared_ptr<GroupedWrite>> queue_;  // guarded by mutex_
  bool stopping_ = false;                             // guarded by mutex_
  std::vector<std::thread> threads_;
};

}  // namespace jx::server
