// Two servers on one database (shared_database = yes), as a shop that outgrew one machine runs
// them: one is restarted again and again, now and then over a schema one version older, while
// tills post through the other. Every start succeeds, no posting is refused, and the balances,
// journal, day totals and request log add up to exactly the postings answered.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <map>
#include <stop_token>
#include <thread>

#include <nlohmann/json.hpp>

#include "common/datetime.h"
#include "common/value.h"
#include "server/backend.h"
#include "server/schema.h"
#include "tests/server/support/test_db.h"
#include "tests/support/in_process_server.h"
#include "tests/support/reporting_thread.h"

using json = nlohmann::json;

namespace {

const char* const kSeed[] = {
    "insert into XTWH_GongSiJiBenXinXi_SJB(GS_GongSiID,GS_MingCheng,GS_XianJin) values('GS000001','总店','0.00')",
    "insert into CZY_CaoZuoYuanGong_SJB(CZY_GongSiID,CZY_CaoZuoYuanID,CZY_XingMing,CZY_JinE) "
    "values('GS000001','CZ001','甲','0.00')",
    "insert into KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao,KH_MingCheng,KH_DangQianYuCun,KH_DangQianJiFen,KH_ZongJiFen,"
    "KH_YouXiaoQiXian) values('HY000001','张三','0.00','0','0','2099-12-31')",
};

class TwoServersTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    db_ = std::make_unique<jx::test::TestDatabase>(GetParam());
    if (!db_->available()) GTEST_SKIP() << "JX_TEST_PG not set";
    auto c = db_->connect();
    for (const char* s : kSeed) c->execute(s, {});
  }
  jx::test::InProcessServerOptions options() {
    jx::test::InProcessServerOptions o;
    o.database = db_->database();
    o.threads = 4;
    o.adjust = [](jx::server::ServerSettings& s) { s.sharedDatabase = true; };
    return o;
  }
  std::string one(const std::string& sql) { return db_->connect()->query(sql, {}).rows.at(0).at(0).data; }
  // Whether `server` answers a read.
  // Whether the server answers at all: a loaded machine (a sanitizer build beside the peer's
  // twenty tills) may take longer than the client's default five seconds to answer.
  static ::testing::AssertionResult serves(jx::test::InProcessServer& server) {
    httplib::Client c("127.0.0.1", server.port());
    c.set_basic_auth(server.user(), server.password());
    c.set_read_timeout(60);
    auto res = c.Post("/datasnap/provider/SQL", R"({"op":"open","sql":"select count(KH_ID) from KHZL_KeHuZiLiaoXiangXi_SJB"})",
                      "application/json");
    if (!res) return ::testing::AssertionFailure() << httplib::to_string(res.error());
    if (res->status != 200) return ::testing::AssertionFailure() << res->status << " " << res->body;
    return ::testing::AssertionSuccess();
  }
  // Sets the stored version back beside the peer's tills. On SQLite this connection is not the
  // peer's and takes its turn at the write lock by SQLite's busy wait, which a loaded machine's
  // steady stream of the peer's groups can outlast: tried again until a minute has passed.
  void olderSchema() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    for (auto c = db_->connect();;) {
      try {
        c->execute("UPDATE JX_SchemaVersion SET SV_Version = '2'", {});
        return;
      } catch (const jx::server::DbError& e) {
        if (e.kind() != jx::server::DbError::Kind::Busy || std::chrono::steady_clock::now() > until) throw;
      }
    }
  }
  std::unique_ptr<jx::test::TestDatabase> db_;
};

TEST_P(TwoServersTest, ARestartBesideABusyPeerNeitherFailsNorRefusesItsPostings) {
  jx::test::InProcessServer peer(options());
  constexpr int kTills = 20, kRestarts = 20;
  std::atomic<int> accepted{0};
  std::mutex failuresMutex;
  std::map<std::string, int> failures;  // status and body → how often
  // Stopped and joined however the test body ends: a thread left running would abort the program.
  std::vector<std::jthread> tills;
  for (int t = 0; t < kTills; ++t) {
    tills.emplace_back(jx::test::reporting([&, t](std::stop_token stop) {
      httplib::Client c("127.0.0.1", peer.port());
      c.set_basic_auth(peer.user(), peer.password());
      c.set_read_timeout(60);
      for (int n = 0; !stop.stop_requested(); ++n) {
        std::string number = "T" + std::to_string(t) + "-" + std::to_string(n);
        json body{{"args", {"YP", "GS000001", "CZ001", "甲", number, "HY000001", "现金结算", "1", "0", "1.00", "1", ""}},
                  {"requestId", "till" + std::to_string(t) + "x" + std::to_string(n) + "0123456789"}};
        auto res = c.Post("/datasnap/rest/TServerMethods1/SW_HuiYuanChongZhi", body.dump(), "application/json");
        // A body that is no JSON object is a refusal too, told with the others.
        const json answer = res && res->status == 200 ? json::parse(res->body, nullptr, false) : json();
        if (answer.is_object() && answer.value("result", json()) == true) {
          ++accepted;
          continue;
        }
        std::lock_guard lock(failuresMutex);
        ++failures[res ? std::to_string(res->status) + " " + res->body : httplib::to_string(res.error())];
      }
    }));
  }
  jx::test::InProcessServer restarted;
  int startsFailed = 0;
  for (int i = 0; i < kRestarts; ++i) {
    try {
      // Every fifth start finds the schema a version older: it upgrades beside the peer.
      if (i % 5 == 4) olderSchema();
      restarted.start(options());
      EXPECT_TRUE(serves(restarted)) << "start " << i << " does not serve";
    } catch (const std::exception& e) {
      ++startsFailed;
      ADD_FAILURE() << "start " << i << ": " << e.what();
    }
    restarted.stop();
  }
  for (auto& t : tills) t.request_stop();
  for (auto& t : tills) t.join();
  EXPECT_EQ(startsFailed, 0);
  for (const auto& [what, times] : failures) ADD_FAILURE() << times << " postings refused: " << what;
  const int n = accepted.load();
  ASSERT_GT(n, 0);
  // Each accepted recharge moved 1.00 and wrote one journal row and one request record.
  auto c = db_->connect();
  EXPECT_EQ(std::stod(one("select KH_DangQianYuCun from KHZL_KeHuZiLiaoXiangXi_SJB")), n);
  EXPECT_EQ(one("select count(*) from XTWH_GongSiLiuShuiXiangXi_SJB"), std::to_string(n));
  EXPECT_EQ(one("select count(*) from JX_RequestLog"), std::to_string(n));
  EXPECT_EQ(std::stod(one("select sum(cast(LS_RowCount as integer)) from JX_JournalDayTotals")), n);
  EXPECT_EQ(std::stod(one("select sum(cast(LS_ShouRuJinE as numeric)) from JX_JournalDayTotals")), n);
  EXPECT_EQ(std::stoi(one("select max(cast(SV_Version as integer)) from JX_SchemaVersion")), jx::schema::kSchemaVersion);
}

// A start forgets request records past their 30 days; finding none, it writes nothing, so a
// peer holding the write lock (on SQLite, the whole database's) does not hold the start up.
TEST_P(TwoServersTest, AStartForgetsOnlyOldRecordsAndWaitsForNoPeerWhenThereAreNone) {
  auto c = db_->connect();
  const auto now = std::chrono::system_clock::now();
  const std::string insert = "insert into JX_RequestLog (RQ_Key, RQ_Digest, RQ_Result, RQ_ShiJian) values (" +
                             c->placeholder(1) + ", 'd', '{}', " + c->placeholder(2) + ")";
  c->execute(insert, {jx::Value::text("old"), jx::Value::text(jx::formatDateTime(now - std::chrono::hours(24 * 31)))});
  c->execute(insert, {jx::Value::text("recent"), jx::Value::text(jx::formatDateTime(now - std::chrono::hours(24 * 29)))});
  jx::test::InProcessServer server(options());
  server.stop();
  EXPECT_EQ(one("select count(*) from JX_RequestLog where RQ_Key = 'old'"), "0");
  EXPECT_EQ(one("select count(*) from JX_RequestLog where RQ_Key = 'recent'"), "1");

  auto peer = db_->connect();
  peer->begin();
  peer->execute("update KHZL_KeHuZiLiaoXiangXi_SJB set KH_DangQianJiFen = '1'", {});
  // One that waited would wait SQLite's 10 s for the lock and give up; a loaded machine's start
  // takes a second or two.
  const auto started = std::chrono::steady_clock::now();
  server.start(options());
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(9));
  EXPECT_TRUE(serves(server));
  peer->rollback();
  server.stop();
}

INSTANTIATE_TEST_SUITE_P(Backends, TwoServersTest, ::testing::ValuesIn(jx::test::backendKinds()));

}  // namespace
