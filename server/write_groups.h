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
// take. The connections take turns at running a group's statements, and a group's commit waits
// outside the turn, so the next group runs while the last one's log is written. Only one
// group at a time runs statements, so two groups never wait for each other's rows: a group
// waits at most for the commit of one before it, never in a cycle.
#pragma once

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
  // failure is an answer too, so this does not throw.
  virtual void run(Backend& db) = 0;
  virtual void answer() = 0;                      // sends what run() worked out
  virtual void fail(const DbError& failure) = 0;  // sends `failure` instead
};

class WriteGroups {
 public:
  // `threads` connections of `factory`, taking turns at running a group's statements, each
  // committing its own; at most `maxGroup` requests a group. `bookmarks` (may be null) hears of
  // a group's writes only after its commit. `onThreadStart` runs first on each of the lane's
  // threads.
  WriteGroups(BackendFactory& factory, int threads, size_t maxQueued, PageBookmarks* bookmarks,
              std::function<void()> onThreadStart = {}, size_t maxGroup = kMaxGroup);
  ~WriteGroups();  // runs nothing more; requests still queued are dropped unanswered
  WriteGroups(const WriteGroups&) = delete;
  WriteGroups& operator=(const WriteGroups&) = delete;

  // False (and `write` is not kept) when maxQueued requests already wait.
  bool trySubmit(std::shared_ptr<GroupedWrite> write);

  static constexpr size_t kMaxGroup = 64;  // requests in one transaction at most, by default

 private:
  void loop(const std::function<void()>& onThreadStart);
  // Runs the group's statements while `turn` is held, releases it, then commits and answers.
  void runGroup(std::unique_ptr<Backend>& db, std::vector<std::shared_ptr<GroupedWrite>> group,
                std::unique_lock<std::mutex>& turn);

  BackendFactory& factory_;
  PageBookmarks* bookmarks_;
  size_t maxQueued_;
  size_t maxGroup_;
  std::mutex turn_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::shared_ptr<GroupedWrite>> queue_;  // guarded by mutex_
  bool stopping_ = false;                             // guarded by mutex_
  std::vector<std::thread> threads_;
};

}  // namespace jx::server
