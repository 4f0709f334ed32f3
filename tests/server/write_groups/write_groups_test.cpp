// The write lane on both engines: requests queued together share one transaction, each in its
// own savepoint; a failing request takes back only its own rows; nobody is answered before the
// rows are committed; a request that takes the whole transaction down leaves the others to run
// again instead of losing them. On PostgreSQL several groups run at once; groups that wait for
// each other's rows run again alone, so crossing writes all land, each once. On SQLite the log
// those commits fill is copied back by a thread of its own.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <thread>

#include "server/provider.h"
#include "server/sqlite/sqlite_backend.h"
#include "server/request_log.h"
#include "server/schema.h"
#include "server/write_groups.h"
#include "tests/server/support/test_db.h"
#include "tests/support/reporting_thread.h"

using jx::Value;
using jx::server::Backend;
using jx::server::DbError;
using jx::server::GroupedWrite;
using jx::server::WriteGroups;

namespace {

constexpr const char* kMembers = "KHZL_KeHuZiLiaoXiangXi_SJB";

// A request whose work is `body`; it remembers how it ended and what another connection saw
// when it was answered.
struct Request : GroupedWrite {
  std::function<void(Backend&)> body;
  std::function<std::string()> seenOnAnswer;  // read from another connection at answer time
  std::string outcome, seen;
  std::optional<DbError::Kind> failedAs;  // the kind fail() was given
  std::atomic<int> runs{0}, answers{0};

  bool run(Backend& db) override {
    ++runs;
    try {
      body(db);
      outcome = "ok";
    } catch (const DbError& e) {
      outcome = e.kind() == DbError::Kind::Timeout ? "timeout" : std::string("error: ") + e.what();
    }
    return outcome == "ok";
  }
  void answer() override {
    if (seenOnAnswer) seen = seenOnAnswer();
    ++answers;
  }
  void fail(const DbError& e) override {
    outcome = std::string("failed: ") + e.what();
    failedAs = e.kind();
    ++answers;
  }
};

void insertMember(Backend& db, const std::string& number) {
  jx::server::inTransaction(db, [&] {
    db.execute(std::string("insert into ") + kMembers + "(KH_BianHao) values(" + db.placeholder(1) + ")",
               {Value::text(number)});
  });
}

// The first request holds the lane until the rest are queued, so they run as one group.
struct Gate {
  std::mutex m;
  std::condition_variable cv;
  bool open = false;
  bool holding = false;  // the holder runs: what is queued from now on waits for the next group
  std::shared_ptr<Request> holder() {
    auto r = std::make_shared<Request>();
    r->body = [this](Backend&) {
      std::unique_lock lock(m);
      holding = true;
      cv.notify_all();
      cv.wait(lock, [this] { return open; });
    };
    return r;
  }
  void waitHolding() {
    std::unique_lock lock(m);
    cv.wait(lock, [this] { return holding; });
  }
  void release() {
    {
      std::lock_guard lock(m);
      open = true;
    }
    cv.notify_all();
  }
};

class WriteGroupsTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    db_ = std::make_unique<jx::test::TestDatabase>(GetParam());
    if (!db_->available()) {
      GTEST_SKIP() << "JX_TEST_PG is not set";
    }
    reader_ = db_->connect();
  }
  bool postgres() const { return GetParam() == "postgres"; }
  // One group at a time, so requests queued together form one group: SQLite on one connection,
  // PostgreSQL on three taking turns.
  int threads() const { return postgres() ? 3 : 1; }
  // As the server runs the lane (server/write_groups.h).
  std::unique_ptr<WriteGroups> serverLane(size_t queue, int lockWaitMs = jx::server::kPostgresGroupLockWaitMs) {
    if (!postgres()) return std::make_unique<WriteGroups>(db_->factory(), 1, queue, nullptr);
    return std::make_unique<WriteGroups>(db_->factory(), jx::server::kPostgresLaneThreads, queue, nullptr,
                                         std::function<void()>{}, size_t{48}, jx::server::kPostgresParallelGroups,
                                         lockWaitMs);
  }
  int members(const std::string& number) {
    return std::stoi(reader_->query(std::string("select count(*) from ") + kMembers + " where KH_BianHao=" +
                                        reader_->placeholder(1),
                                    {Value::text(number)}).rows.at(0).at(0).data);
  }
  std::shared_ptr<Request> inserting(const std::string& number) {
    auto r = std::make_shared<Request>();
    r->body = [number](Backend& db) { insertMember(db, number); };
    r->seenOnAnswer = [this, number] { return std::to_string(members(number)); };
    return r;
  }
  // Queues everything after the gate's holder behind it, opens the gate, waits for every answer.
  static void runAsOneGroup(WriteGroups& lane, Gate& gate, const std::vector<std::shared_ptr<Request>>& all) {
    gate.waitHolding();  // else the holder's group could take the first of them along
    for (size_t i = 1; i < all.size(); ++i) ASSERT_TRUE(lane.trySubmit(all[i]));
    gate.release();
    waitAnswered(all);
  }
  // Bounded only against a lane that never answers: the checks after it say what is missing.
  static void waitAnswered(const std::vector<std::shared_ptr<Request>>& requests) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    for (const auto& r : requests)
      while (r->answers == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  // 300 requests adding a point to rows `a` and `b`, half of them in the other order.
  void runCrossingWrites(std::unique_ptr<WriteGroups> lane, const std::string& a, const std::string& b);

  std::unique_ptr<jx::test::TestDatabase> db_;
  std::unique_ptr<Backend> reader_;
};


TEST_P(WriteGroupsTest, EachRequestStandsAloneAndIsAnsweredAfterTheCommit) {
  WriteGroups lane(db_->factory(), threads(), 100, nullptr);
  Gate gate;
  auto holder = gate.holder();
  ASSERT_TRUE(lane.trySubmit(holder));

  auto first = inserting("G1"), second = inserting("G2");
  auto failing = std::make_shared<Request>();  // writes, then fails: its row goes, the others stay
  failing->body = [](Backend& db) {
    jx::server::inTransaction(db, [&] {
      db.execute(std::string("insert into ") + kMembers + "(KH_BianHao) values('GX')", {});
      throw DbError(DbError::Kind::Conflict, "refused after writing");
    });
  };
  auto broken = std::make_shared<Request>();  // a statement the engine refuses, outside a transaction
  broken->body = [](Backend& db) { db.execute(std::string("insert into ") + kMembers + "(KH_NoSuchColumn) values('GY')", {}); };
  auto reading = std::make_shared<Request>();  // sees the rows of the group's earlier requests
  reading->body = [](Backend& db) {
    auto rs = db.query(std::string("select count(*) from ") + kMembers + " where KH_BianHao in ('G1','G2','GX')", {});
    if (rs.rows.at(0).at(0).data != "2") throw DbError(DbError::Kind::NotFound, "saw " + rs.rows.at(0).at(0).data);
  };
  std::vector<std::shared_ptr<Request>> all{holder, first, failing, broken, second, reading};
  // PostgreSQL: every request of the group runs in one transaction of the engine.
  std::set<std::string> transactions;
  std::mutex seenMutex;
  if (postgres())
    for (auto& r : {first, second})
      r->body = [&transactions, &seenMutex, number = r == first ? "G1" : "G2"](Backend& db) {  // not r: a cycle
        insertMember(db, number);
        std::lock_guard lock(seenMutex);
        transactions.insert(db.query("select pg_current_xact_id()::text", {}).rows.at(0).at(0).data);
      };
  runAsOneGroup(lane, gate, all);

  EXPECT_EQ(first->outcome, "ok");
  EXPECT_EQ(second->outcome, "ok");
  EXPECT_EQ(reading->outcome, "ok");
  EXPECT_NE(failing->outcome.find("refused after writing"), std::string::npos) << failing->outcome;
  EXPECT_NE(broken->outcome.find("error:"), std::string::npos) << broken->outcome;
  // Answered only once committed: another connection already saw each row.
  EXPECT_EQ(first->seen, "1");
  EXPECT_EQ(second->seen, "1");
  EXPECT_EQ(members("GX"), 0);
  for (const auto& r : all) EXPECT_EQ(r->answers, 1);
  for (const auto& r : all) EXPECT_EQ(r->runs, 1);
  if (postgres()) {
    EXPECT_EQ(transactions.size(), 1u);
  }
}

TEST_P(WriteGroupsTest, ARequestThatEndsTheTransactionLeavesTheOthersToRunAgain) {
  // SQLite rolls the whole transaction back when a write is interrupted (here by its time
  // limit); PostgreSQL loses it with its connection (here the request ends its own session).
  auto factory = jx::server::makeBackendFactory(db_->database(), {/*statementTimeoutMs=*/200});
  WriteGroups lane(*factory, threads(), 100, nullptr);
  Gate gate;
  auto holder = gate.holder();
  ASSERT_TRUE(lane.trySubmit(holder));

  auto before = inserting("L1"), after = inserting("L2");
  auto ending = std::make_shared<Request>();
  ending->body = [this](Backend& db) {
    jx::server::inTransaction(db, [&] {
      db.execute(std::string("insert into ") + kMembers + "(KH_BianHao) values('S0')", {});
      if (postgres()) {
        db.query("select pg_terminate_backend(pg_backend_pid())", {});
        return;
      }
      db.execute(std::string("insert into ") + kMembers +
                     "(KH_BianHao) with recursive n(i) as (select 1 union all select i + 1 from n where i < 50000000) "
                     "select 'S' || i from n",
                 {});
    });
  };
  std::vector<std::shared_ptr<Request>> all{holder, before, ending, after};
  runAsOneGroup(lane, gate, all);

  if (!postgres()) {
    EXPECT_EQ(ending->outcome, "timeout");
  }
  EXPECT_NE(ending->outcome, "ok");
  EXPECT_EQ(before->outcome, "ok");
  EXPECT_EQ(after->outcome, "ok");
  EXPECT_EQ(before->runs, 2);  // its first run was rolled back with the group
  EXPECT_EQ(before->seen, "1");
  EXPECT_EQ(members("L1"), 1);
  EXPECT_EQ(members("L2"), 1);
  EXPECT_EQ(std::stoi(reader_->query(std::string("select count(*) from ") + kMembers + " where KH_BianHao like 'S%'", {})
                          .rows.at(0).at(0).data),
            0);
  for (const auto& r : all) EXPECT_EQ(r->answers, 1);
}

// Batches of several statements in one group, as the server runs a till's posting: one that fails
// at its third statement takes back its first two alone, and the next runs the same statements.
TEST_P(WriteGroupsTest, ABatchFailingPartWayTakesBackOnlyItsOwnSteps) {
  insertMember(*reader_, "B0");
  WriteGroups lane(db_->factory(), threads(), 100, nullptr);
  Gate gate;
  auto holder = gate.holder();
  ASSERT_TRUE(lane.trySubmit(holder));
  auto batch = [](std::vector<std::string> numbers) {
    auto r = std::make_shared<Request>();
    r->body = [numbers](Backend& db) {
      nlohmann::json steps = nlohmann::json::array();
      for (const auto& n : numbers)
        steps.push_back({{"op", "execute"},
                         {"sql", std::string("insert into ") + kMembers + "(KH_BianHao) values(:n)"},
                         {"params", {{"n", n}}},
                         {"expect", 1}});
      jx::server::Provider(db, jx::schema::Catalog::instance(), nullptr).handle({{"op", "batch"}, {"steps", steps}});
    };
    return r;
  };
  auto first = batch({"B1", "B2"}), failing = batch({"B3", "B4", "B0", "B5"}), again = batch({"B3", "B4", "B5"});
  runAsOneGroup(lane, gate, {holder, first, failing, again});
  EXPECT_EQ(first->outcome, "ok");
  EXPECT_NE(failing->outcome.find("error:"), std::string::npos) << failing->outcome;
  EXPECT_EQ(again->outcome, "ok") << again->outcome;
  for (const char* n : {"B0", "B1", "B2", "B3", "B4", "B5"}) EXPECT_EQ(members(n), 1) << n;
}

// Postings under request ids in one group: each id's record is committed with the group (another
// connection reads it when the request is answered), a repeat later in the group answers the first
// answer without posting again, and an attempt its request rolled back leaves its id free for a
// later one. A record that cannot be written fails the posting and nothing of it lands.
TEST_P(WriteGroupsTest, RequestIdsInOneGroupPostOnceWithTheirRecordsCommitted) {
  WriteGroups lane(db_->factory(), threads(), 100, nullptr);
  Gate gate;
  auto holder = gate.holder();
  ASSERT_TRUE(lane.trySubmit(holder));
  auto recorded = [this](const std::string& id) {
    auto rs = reader_->query("select RQ_Result from JX_RequestLog where RQ_Key = " + reader_->placeholder(1),
                             {Value::text(id)});
    return rs.rows.empty() ? std::string("none") : rs.rows[0][0].data;
  };
  // Posts member `number` under `id`, answering how many such members it then saw; `thenFail`
  // fails the request after the posting returned, rolling back its savepoint.
  auto posting = [&](const std::string& id, const std::string& number, bool thenFail = false) {
    auto r = std::make_shared<Request>();
    r->body = [=](Backend& db) {
      jx::server::inTransaction(db, [&] {
        auto answer = jx::server::runOnce(
            db, id, "digest " + number,
            [&] {
              insertMember(db, number);
              return nlohmann::json{{"seen", db.query(std::string("select count(*) from ") + kMembers +
                                                           " where KH_BianHao = " + db.placeholder(1),
                                                       {Value::text(number)})
                                                 .rows.at(0)
                                                 .at(0)
                                                 .data}};
            },
            [](const nlohmann::json&) { return true; });
        if (thenFail) throw DbError(DbError::Kind::Conflict, "failed after posting");
        if (answer != nlohmann::json{{"seen", "1"}}) throw DbError(DbError::Kind::Conflict, "answered " + answer.dump());
      });
    };
    r->seenOnAnswer = [=] { return recorded(id); };
    return r;
  };
  const std::string x = "00000000000000000000000000000001", y = "00000000000000000000000000000002";
  auto first = posting(x, "I1"), repeat = posting(x, "I1"), undone = posting(y, "I2", true), later = posting(y, "I2");
  runAsOneGroup(lane, gate, {holder, first, repeat, undone, later});
  EXPECT_EQ(first->outcome, "ok");
  EXPECT_EQ(repeat->outcome, "ok");  // answered {"seen":"1"}, not a second row's count
  EXPECT_NE(undone->outcome.find("failed after posting"), std::string::npos) << undone->outcome;
  EXPECT_EQ(later->outcome, "ok");
  EXPECT_EQ(first->seen, R"({"seen":"1"})");  // committed with the rows
  EXPECT_EQ(later->seen, R"({"seen":"1"})");
  EXPECT_EQ(members("I1"), 1);
  EXPECT_EQ(members("I2"), 1);

  // A record the engine refuses: the posting is answered with the failure, nothing lands.
  if (postgres()) {
    reader_->execute("CREATE FUNCTION jx_no_record() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                     "RAISE EXCEPTION 'no record'; END $$",
                     {});
    reader_->execute("CREATE TRIGGER no_record BEFORE UPDATE ON JX_RequestLog FOR EACH ROW "
                     "EXECUTE FUNCTION jx_no_record()",
                     {});
  } else {
    reader_->execute("CREATE TRIGGER no_record BEFORE UPDATE ON JX_RequestLog BEGIN SELECT RAISE(ABORT, 'no record'); END",
                     {});
  }
  auto refused = posting("00000000000000000000000000000003", "I3");
  ASSERT_TRUE(lane.trySubmit(refused));
  waitAnswered({refused});
  EXPECT_NE(refused->outcome.find("no record"), std::string::npos) << refused->outcome;
  EXPECT_EQ(members("I3"), 0);
  EXPECT_EQ(recorded("00000000000000000000000000000003"), "none");
}

// Requests that update the same two rows in opposite orders, many at once: groups running side
// by side each hold one row and wait for the other's. The engine would break such a cycle only
// after a second, by failing a request; the lane gives up the wait first and runs that group
// again alone. Every request lands once, whether the lane runs one group at a time or several.
TEST_P(WriteGroupsTest, CrossingWritesAllLandOnce) {
  for (const bool asTheServer : {false, true}) {
    SCOPED_TRACE(asTheServer ? "as the server runs the lane" : "one group at a time");
    const std::string prefix = asTheServer ? "Y" : "X";
    runCrossingWrites(asTheServer ? serverLane(1000) : std::make_unique<WriteGroups>(db_->factory(), threads(), 1000, nullptr),
                      prefix + "A", prefix + "B");
  }
}

// Two groups side by side that each take one row and then want the other's: one gives up its
// wait (or both do), is rolled back and runs again alone. Both postings land once, under their
// request ids, each answered once. The same when the engine's deadlock check ends a wait before
// the lane's limit does (a cluster whose deadlock_timeout is shorter, or a machine so loaded
// that the check runs late): such a request was answered "deadlock detected", 503.
TEST_P(WriteGroupsTest, GroupsThatWaitForEachOtherRunAgainAlone) {
  if (!postgres()) GTEST_SKIP() << "SQLite runs one group at a time";
  struct Case {
    const char* name;
    int lockWaitMs;
  };
  int n = 0;
  for (const Case& c : {Case{"the lane gives the wait up", jx::server::kPostgresGroupLockWaitMs},
                        Case{"the engine finds the deadlock first (after its second)", 10000}}) {
    SCOPED_TRACE(c.name);
    const std::string a = "D" + std::to_string(++n) + "A", b = "D" + std::to_string(n) + "B";
    insertMember(*reader_, a);
    insertMember(*reader_, b);
    reader_->execute(std::string("update ") + kMembers + " set KH_DangQianJiFen = '0' where KH_BianHao in ('" + a +
                         "','" + b + "')",
                     {});
    auto lane = serverLane(100, c.lockWaitMs);
    std::atomic<int> started{0};
    auto crossing = [&](const std::string& id, const std::string& first, const std::string& second) {
      auto r = std::make_shared<Request>();
      r->body = [&, id, first, second](Backend& db) {
        jx::server::inTransaction(db, [&] {
          jx::server::runOnce(
              db, id, "digest " + id,
              [&] {
                const std::string add = std::string("update ") + kMembers +
                                        " set KH_DangQianJiFen = CAST(CAST(KH_DangQianJiFen AS integer) + 1 AS text) "
                                        "where KH_BianHao = ";
                db.execute(add + "'" + first + "'", {});
                ++started;
                // Each holds its first row before either asks for its second: a cycle for sure.
                const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
                while (started < 2 && std::chrono::steady_clock::now() < until)
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
                db.execute(add + "'" + second + "'", {});
                return nlohmann::json{{"done", true}};
              },
              [](const nlohmann::json&) { return true; });
        });
      };
      return r;
    };
    const std::string ids = "0000000000000000000000000000" + std::to_string(10 + n);
    auto one = crossing(ids + "01", a, b);
    auto other = crossing(ids + "02", b, a);
    ASSERT_TRUE(lane->trySubmit(one));
    while (started == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(lane->trySubmit(other));  // a group of its own, beside the first
    waitAnswered({one, other});
    EXPECT_EQ(one->outcome, "ok");
    EXPECT_EQ(other->outcome, "ok");
    EXPECT_EQ(one->answers, 1);
    EXPECT_EQ(other->answers, 1);
    // One of them gave up its wait, or both at once: each that did ran twice, its first run rolled back.
    EXPECT_GE(lane->rerunsAlone(), 1u);
    EXPECT_EQ(static_cast<uint64_t>(one->runs + other->runs), 2 + lane->rerunsAlone());
    auto points = reader_->query(std::string("select KH_DangQianJiFen from ") + kMembers + " where KH_BianHao in ('" +
                                     a + "','" + b + "') order by KH_BianHao",
                                 {});
    ASSERT_EQ(points.rows.size(), 2u);
    EXPECT_EQ(points.rows[0][0].data, "2");
    EXPECT_EQ(points.rows[1][0].data, "2");
    EXPECT_EQ(reader_->query("select count(*) from JX_RequestLog where RQ_Key like '" + ids + "%'", {}).rows.at(0).at(0).data,
              "2");
  }
}

// A group beside others sends its statements for the commit (the request records) with its
// COMMIT, after its turn. They write the group's own rows and wait in no cycle, so what they
// wait for is waited for as a group alone waits: once, every request of such a group was
// answered 503 "lock timeout" after 50 ms, though nothing had gone wrong (23 requests of 200
// tills' on a freshly generated database).
TEST_P(WriteGroupsTest, AGroupBesideOthersWaitsAtItsCommitAsAGroupAlone) {
  if (!postgres()) GTEST_SKIP() << "SQLite writes nothing at the commit but the commit";
  insertMember(*reader_, "CW");
  auto lane = serverLane(100);
  auto r = std::make_shared<Request>();
  r->body = [](Backend& db) {
    jx::server::inTransaction(db, [&] {
      insertMember(db, "CW2");
      db.executeAtCommit(std::string("update ") + kMembers + " set KH_BeiZhu = 'at the commit' where KH_BianHao = 'CW'",
                         {});
    });
  };
  // Another connection holds the row the commit's statement writes, from before the group runs
  // until 300 ms after the statement was seen waiting for it: six times the group's wait, far
  // from the connection's own limit.
  const std::string holder = reader_->query("select pg_backend_pid()::text", {}).rows.at(0).at(0).data;
  auto watcher = db_->connect();
  reader_->begin();
  reader_->query(std::string("select KH_ID from ") + kMembers + " where KH_BianHao = 'CW' for update", {});
  ASSERT_TRUE(lane->trySubmit(r));
  const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (watcher->query("select count(*) from pg_stat_activity where " + holder + " = any(pg_blocking_pids(pid))", {})
                 .rows.at(0).at(0).data == "0" &&
         r->answers == 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  reader_->rollback();
  waitAnswered({r});
  EXPECT_EQ(r->outcome, "ok");
  EXPECT_FALSE(r->failedAs.has_value()) << r->outcome;
  EXPECT_EQ(r->answers, 1);
  EXPECT_EQ(members("CW2"), 1);
  EXPECT_EQ(reader_->query(std::string("select KH_BeiZhu from ") + kMembers + " where KH_BianHao = 'CW'", {})
                .rows.at(0).at(0).data,
            "at the commit");
}

// Groups run side by side: each of two requests, in groups of their own, waits inside its
// transaction until it sees the other running.
TEST_P(WriteGroupsTest, GroupsRunSideBySide) {
  if (!postgres()) GTEST_SKIP() << "SQLite runs one group at a time";
  auto lane = serverLane(100);
  std::atomic<int> started{0};
  std::vector<std::shared_ptr<Request>> all;
  for (int i = 0; i < 2; ++i) {
    auto r = std::make_shared<Request>();
    r->body = [&started](Backend& db) {
      jx::server::inTransaction(db, [&] {
        db.query("select 1", {});
        ++started;
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (started < 2 && std::chrono::steady_clock::now() < until)
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (started < 2) throw DbError(DbError::Kind::Busy, "ran alone");
      });
    };
    all.push_back(r);
  }
  ASSERT_TRUE(lane->trySubmit(all[0]));
  while (started == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(lane->trySubmit(all[1]));
  waitAnswered(all);
  for (const auto& r : all) EXPECT_EQ(r->outcome, "ok");
}

// The connection ends after a group's last statement and before its COMMIT (an administrator's
// terminate, a restart, a fail-over): nothing of the group is committed and no request is
// answered as done, whether the group left its request records for the commit or nothing; the
// till's resend under the same request id then lands once.
TEST_P(WriteGroupsTest, AConnectionLostBeforeTheCommitAnswersNoRequestAsDone) {
  if (!postgres()) GTEST_SKIP() << "the connection is the process's own file on SQLite";
  struct Case {
    const char* name;
    bool requestIds;  // the records' writes wait for the COMMIT
  };
  for (const Case& c : {Case{"under request ids", true}, Case{"without request ids", false}}) {
    SCOPED_TRACE(c.name);
    const std::string prefix = c.requestIds ? "LK" : "LN";
    auto posting = [&](const std::string& number) {
      auto r = std::make_shared<Request>();
      const std::string id = c.requestIds ? "lost-at-commit-" + number : "";
      r->body = [id, number](Backend& db) {
        jx::server::inTransaction(db, [&] {
          jx::server::runOnce(
              db, id, "digest " + number,
              [&] {
                insertMember(db, number);
                return nlohmann::json{{"posted", number}};
              },
              [](const nlohmann::json&) { return true; });
        });
      };
      return r;
    };
    // The group's last request ends its own connection's server process from another connection,
    // after its statement: the lane finds out only at the COMMIT.
    auto ending = std::make_shared<Request>();
    ending->body = [this](Backend& db) {
      const std::string pid = db.query("select pg_backend_pid()::text", {}).rows.at(0).at(0).data;
      reader_->query("select pg_terminate_backend(" + pid + ", 10000)", {});
    };
    WriteGroups lane(db_->factory(), threads(), 100, nullptr);
    Gate gate;
    auto holder = gate.holder();
    ASSERT_TRUE(lane.trySubmit(holder));
    auto first = posting(prefix + "1"), second = posting(prefix + "2");
    runAsOneGroup(lane, gate, {holder, first, second, ending});
    for (const auto& r : {first, second, ending}) {
      EXPECT_EQ(r->answers, 1);
      EXPECT_EQ(r->failedAs, DbError::Kind::IOError) << r->outcome;
    }
    EXPECT_EQ(members(prefix + "1"), 0);
    EXPECT_EQ(members(prefix + "2"), 0);

    // Sent again, on the lane's next group: each lands once.
    auto again = posting(prefix + "1"), againSecond = posting(prefix + "2");
    ASSERT_TRUE(lane.trySubmit(again));
    ASSERT_TRUE(lane.trySubmit(againSecond));
    waitAnswered({again, againSecond});
    EXPECT_EQ(again->outcome, "ok");
    EXPECT_EQ(againSecond->outcome, "ok");
    EXPECT_EQ(members(prefix + "1"), 1);
    EXPECT_EQ(members(prefix + "2"), 1);
  }
}

void WriteGroupsTest::runCrossingWrites(std::unique_ptr<WriteGroups> lanePtr, const std::string& a, const std::string& b) {
  insertMember(*reader_, a);
  insertMember(*reader_, b);
  reader_->execute(std::string("update ") + kMembers + " set KH_DangQianJiFen = '0' where KH_BianHao in ('" + a + "','" + b + "')", {});
  WriteGroups& lane = *lanePtr;
  const std::string add = std::string("update ") + kMembers + " set KH_DangQianJiFen = " +
                          (postgres() ? "CAST(CAST(KH_DangQianJiFen AS integer) + 1 AS text)" : "KH_DangQianJiFen + 1") +
                          " where KH_BianHao = ";
  std::vector<std::shared_ptr<Request>> all;
  for (int i = 0; i < 300; ++i) {
    auto r = std::make_shared<Request>();
    r->body = [&add, i, a, b](Backend& db) {
      jx::server::inTransaction(db, [&] {
        std::string order[] = {"'" + a + "'", "'" + b + "'"};
        if (i % 2) std::swap(order[0], order[1]);
        for (const auto& m : order)
          if (db.execute(add + m, {}) != 1) throw DbError(DbError::Kind::NotFound, "no row");
      });
    };
    all.push_back(r);
  }
  for (size_t i = 0; i < all.size(); ++i) {  // in bursts, so groups of many sizes form
    ASSERT_TRUE(lane.trySubmit(all[i]));
    if (i % 7 == 0) std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
  waitAnswered(all);
  for (const auto& r : all) EXPECT_EQ(r->outcome, "ok");
  for (const auto& r : all) EXPECT_EQ(r->answers, 1);
  auto points = reader_->query(std::string("select KH_DangQianJiFen from ") + kMembers +
                                   " where KH_BianHao in ('" + a + "','" + b + "') order by KH_BianHao", {});
  ASSERT_EQ(points.rows.size(), 2u);
  EXPECT_EQ(points.rows[0][0].data, "300");
  EXPECT_EQ(points.rows[1][0].data, "300");
}

INSTANTIATE_TEST_SUITE_P(Backends, WriteGroupsTest, ::testing::ValuesIn(jx::test::backendKinds()),
                         [](const auto& info) { return info.param; });

}  // namespace

// The lane's server processes ended every 50-200 ms each for 30 s, while 20 tills post with
// request ids as the server runs the lane, each sending again what was not answered as done.
// Safety, however busy the machine: every posting answered as done is in the database once, and
// none is there that was not. Liveness once the terminations stop: every posting is answered as
// done, the tills giving up only when no posting of any till was answered as done for a minute
// (the lane stopped making progress; a loaded machine only makes it slower). While they go on,
// a loaded machine's groups take longer than the terminations leave them, and a till may see
// none of its attempts done.
TEST(WriteGroupsUnderTerminations, EveryPostingAnsweredAsDoneIsCommittedOnce) {
  jx::test::TestDatabase db("postgres");
  if (!db.available()) GTEST_SKIP() << "JX_TEST_PG is not set";
  const std::string app = "jx_terminations_" + std::to_string(getpid());
  auto factory = jx::server::makeBackendFactory(db.database() + " application_name=" + app);
  WriteGroups lane(*factory, jx::server::kPostgresLaneThreads, 1000, nullptr, std::function<void()>{}, size_t{48},
                   jx::server::kPostgresParallelGroups, jx::server::kPostgresGroupLockWaitMs);
  constexpr int kTills = 20;
  constexpr const char* kRights = "CZY_CaoZuoYuanGongQuanXian_SJB";
  using Clock = std::chrono::steady_clock;
  const auto terminationsFor = std::chrono::seconds(30);
  const auto stalledAfter = std::chrono::minutes(1);

  // As many terminators as the lane has connections, each ending one of them every 50-200 ms,
  // one idle inside a transaction (between a group's statements, or before its COMMIT) first.
  std::atomic<bool> terminating{true};
  std::atomic<int> terminated{0};
  // When a posting was last answered as done, or the terminations stopped (clock ticks).
  std::atomic<Clock::rep> lastDone{Clock::now().time_since_epoch().count()};
  // Once the terminations stopped, no posting was answered as done for `stalledAfter`.
  const auto stalled = [&] {
    return !terminating &&
           Clock::now() - Clock::time_point(Clock::duration(lastDone.load())) > stalledAfter;
  };
  std::vector<std::jthread> terminators;
  for (int k = 0; k < jx::server::kPostgresLaneThreads; ++k)
    terminators.emplace_back(jx::test::reporting([&, k] {
      auto admin = db.connect();
      std::mt19937 random(static_cast<unsigned>(getpid() + k));
      while (terminating) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50 + random() % 151));
        auto rs = admin->query("select count(pg_terminate_backend(pid)) from (select pid from pg_stat_activity "
                               "where application_name = " + admin->placeholder(1) +
                               " order by state = 'idle in transaction' desc, random() limit 1) t",
                               {Value::text(app)});
        terminated += std::stoi(rs.rows.at(0).at(0).data);
      }
    }));

  struct Till {
    std::vector<std::string> done;  // member numbers posted and answered as done
    std::vector<std::string> notDone;
    int failures = 0;
  };
  std::vector<Till> tills(kTills);
  std::vector<std::jthread> threads;
  const auto newPostingsUntil = Clock::now() + terminationsFor;
  for (int t = 0; t < kTills; ++t) {
    threads.emplace_back(jx::test::reporting([&, t] {
      Till& till = tills[static_cast<size_t>(t)];
      // A posting is sent again until answered as done; given up only once the lane stalled.
      for (int n = 0; Clock::now() < newPostingsUntil; ++n) {
        const std::string number = "T" + std::to_string(t) + "-" + std::to_string(n);
        // A row under the posting's number in a table without a unique key (a posting committed
        // twice leaves two), finished by a second statement.
        const nlohmann::json batch{
            {"op", "batch"},
            {"requestId", "terminations-" + number},
            {"steps",
             {{{"op", "execute"},
               {"sql", std::string("insert into ") + kRights + "(QX_CaoZuoYuanID, QX_QuanXianMingCheng) values(:n, 'half')"},
               {"params", {{"n", number}}},
               {"expect", 1}},
              {{"op", "execute"},
               {"sql", std::string("update ") + kRights +
                           " set QX_QuanXianMingCheng = :t where QX_CaoZuoYuanID = :n and QX_QuanXianMingCheng = 'half'"},
               {"params", {{"n", number}, {"t", "till " + std::to_string(t)}}},
               {"expect", 1}}}}};
        bool done = false;
        while (!done && !stalled()) {
          auto r = std::make_shared<Request>();
          r->body = [batch](Backend& db) {
            jx::server::Provider(db, jx::schema::Catalog::instance(), nullptr).handle(batch);
          };
          if (lane.trySubmit(r)) {
            while (r->answers == 0 && !stalled()) std::this_thread::sleep_for(std::chrono::microseconds(200));
            done = r->answers > 0 && r->outcome == "ok";
          }
          if (done) lastDone = Clock::now().time_since_epoch().count();
          if (!done) {
            ++till.failures;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
          }
        }
        (done ? till.done : till.notDone).push_back(number);
      }
    }));
  }
  std::this_thread::sleep_for(terminationsFor);
  // Set before the stop too: a loaded machine may have answered none as done for a minute.
  lastDone = Clock::now().time_since_epoch().count();
  terminating = false;
  for (auto& th : terminators) th.join();  // each may end one more process after its pause
  lastDone = Clock::now().time_since_epoch().count();
  for (auto& th : threads) th.join();

  auto reader = db.connect();
  std::map<std::string, int> stored;
  for (const auto& row : reader->query(std::string("select QX_CaoZuoYuanID, QX_QuanXianMingCheng from ") + kRights +
                                           " where QX_CaoZuoYuanID like 'T%-%'", {}).rows) {
    ++stored[row[0].data];
    EXPECT_NE(row[1].data, "half") << "half a posting landed: " << row[0].data;
  }
  size_t done = 0, failures = 0;
  for (const Till& till : tills) {
    done += till.done.size();
    failures += static_cast<size_t>(till.failures);
    EXPECT_TRUE(till.notDone.empty()) << till.notDone.front()
                                      << " was not answered as done: no posting was for a minute after the terminations stopped";
    for (const auto& number : till.done) EXPECT_EQ(stored[number], 1) << number << " was answered as done";
  }
  EXPECT_EQ(stored.size(), done) << "a posting never answered as done is in the database";
  // The terminations did meet postings (how many processes they end follows the machine's load:
  // 1,084 in 30 s at 8-16, 243 at 30).
  EXPECT_GT(terminated.load(), 0);
  EXPECT_GT(failures, 0u);
  std::cout << done << " postings, " << failures << " attempts not answered as done, " << terminated.load()
            << " server processes ended\n";
}

// Every commit leaves its pages in the write-ahead log; the log is copied back into the
// database file by a thread of its own, not by the committing request, and never left to grow.
TEST(SqliteCheckpoints, TheLogIsCopiedBackWhileConnectionsStayOpen) {
  jx::test::TestDatabase db("sqlite");
  auto writer = db.connect();
  const std::filesystem::path file = db.database();
  const auto before = std::filesystem::file_size(file);
  const std::string memo(3000, 'x');  // about a page per commit
  for (int i = 0; i < 3000; ++i)
    jx::server::inTransaction(*writer, [&] {
      writer->execute(std::string("insert into ") + kMembers + "(KH_BianHao,KH_BeiZhu) values(?1,?2)",
                      {Value::text("C" + std::to_string(i)), Value::text(memo)});
    });
  const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (std::filesystem::file_size(file) < before + 3000 * 3000 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_GE(std::filesystem::file_size(file), before + 3000 * 3000) << "the rows never left the log";

  bool checkpointThread = false;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    checkpointThread = checkpointThread || name == "jx-checkpoint";
  }
  EXPECT_TRUE(checkpointThread);
}

// A log that grew while a reader kept it from starting over (searches overlapping without a
// pause under postings) goes back under its limit once nothing reads it, though nothing is
// written any more: it kept its 1.5 GB until the server ended.
TEST(SqliteCheckpoints, ALogPastItsLimitIsCutBackOnceNoReaderHoldsIt) {
  jx::test::TestDatabase db("sqlite");
  auto writer = db.connect();
  const std::filesystem::path log = db.database() + "-wal";
  sqlite3* reader = nullptr;
  ASSERT_EQ(sqlite3_open(db.database().c_str(), &reader), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM JX_RequestLog", nullptr, nullptr, nullptr), SQLITE_OK);
  const std::string result(3000, 'x');  // about a page a row
  const int rows = (static_cast<int>(jx::server::kSqliteLogLimitBytes / 4096) / 500 + 8) * 500;
  for (int i = 0; i < rows; i += 500)
    jx::server::inTransaction(*writer, [&] {
      for (int k = i; k < i + 500; ++k)
        writer->execute("insert into JX_RequestLog (RQ_Key, RQ_Digest, RQ_Result, RQ_ShiJian) values (?1, 'd', ?2, "
                        "'2026-12-17 00:00:00')",
                        {Value::text("log-" + std::to_string(k)), Value::text(result)});
    });
  ASSERT_GT(std::filesystem::file_size(log), static_cast<uintmax_t>(jx::server::kSqliteLogLimitBytes));
  sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(reader);
  const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (std::filesystem::file_size(log) > static_cast<uintmax_t>(jx::server::kSqliteLogLimitBytes) &&
         std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_LE(std::filesystem::file_size(log), static_cast<uintmax_t>(jx::server::kSqliteLogLimitBytes))
      << "the log kept its size with no reader on it";
  EXPECT_EQ(writer->query("select count(*) from JX_RequestLog", {}).rows.at(0).at(0).data, std::to_string(rows));
}
