// Postings through the client's remote layer against real servers, on SQLite and on
// PostgreSQL: an answer lost after the server committed is retried with the same request id
// and counts once; two postings with one document number both land; a used id with other
// content is refused; and two servers on one database keep exact totals under concurrent
// guarded transfers, because nothing a retry or a guard needs lives in one server's memory.
// The client's ids sort by the time they were made.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QRegularExpression>

#include <atomic>
#include <random>
#include <set>
#include <thread>

#include "common/money.h"
#include "platform/remote/batch.h"
#include "platform/remote/connection.h"
#include "platform/remote/dataset.h"
#include "platform/remote/request_id.h"
#include "platform/remote/server_methods.h"
#include "server/backend.h"
#include "tests/server/support/test_db.h"
#include "tests/support/in_process_server.h"
#include "tests/support/relayed_connection.h"

using namespace jx::remote;

namespace {

class RemotePostingsTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    db_ = std::make_unique<jx::test::TestDatabase>(GetParam());
    if (!db_->available()) GTEST_SKIP() << "JX_TEST_PG not set";
    options_.database = db_->database();
    options_.threads = 4;
  }
  std::string query(TSQLConnection& conn, const QString& sql, const TParams& params = {}) {
    TClientDataSet ds(conn, "SQL");
    ds.CommandText = sql;
    ds.Params = params;
    ds.Open();
    return ds.Fields(0).AsString().toStdString();
  }
  void addMember(TSQLConnection& conn, const QString& number, const QString& balance) {
    TBatch(conn)
        .execute("insert into KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao,KH_DangQianYuCun) values(:b,:y)",
                 TParams().set("b", number).set("y", balance), 1)
        .run();
  }
  std::string balance(TSQLConnection& conn, const QString& number) {
    return query(conn, "select top 1 KH_DangQianYuCun from KHZL_KeHuZiLiaoXiangXi_SJB where KH_BianHao=:b",
                 TParams().set("b", number));
  }
  // A recharge as a window posts it: the guarded balance and a journal row under `danHao`.
  static void addRecharge(TBatch& batch, const QString& member, const QString& from, const QString& to,
                          const QString& danHao) {
    batch
        .execute("update KHZL_KeHuZiLiaoXiangXi_SJB set KH_DangQianYuCun=:now where KH_BianHao=:b and "
                 "KH_DangQianYuCun=:old",
                 TParams().set("now", to).set("b", member).set("old", from), 1)
        .execute("insert into XTWH_GongSiLiuShuiXiangXi_SJB(LS_DanHao,LS_MingCheng) values(:d,:b)",
                 TParams().set("d", danHao).set("b", member), 1);
  }

  std::unique_ptr<jx::test::TestDatabase> db_;
  jx::test::InProcessServerOptions options_;
};

TEST_P(RemotePostingsTest, ALostAnswerIsRetriedWithTheSameIdAndPostsOnce) {
  jx::test::InProcessServer server(options_);
  jx::test::RelayedConnection via(server);
  auto& conn = via.connection;
  addMember(conn, "JX000001", "10.00");

  via.relay.dropAnswers(1);
  TBatch recharge(conn);
  addRecharge(recharge, "JX000001", "10.00", "60.00", "CZ20260101120000");
  recharge.run();  // the first answer is lost; the layer sends the attempt again by itself
  EXPECT_EQ(via.relay.dropped(), 1);
  EXPECT_EQ(balance(conn, "JX000001"), "60.00");
  EXPECT_EQ(query(conn, "select count(LS_ID) from XTWH_GongSiLiuShuiXiangXi_SJB"), "1");

  // A second till posts under the same document number in the same second: both land.
  addMember(conn, "JX000002", "0.00");
  TBatch other(conn);
  addRecharge(other, "JX000002", "0.00", "5.00", "CZ20260101120000");
  other.run();
  EXPECT_EQ(query(conn, "select count(LS_ID) from XTWH_GongSiLiuShuiXiangXi_SJB where LS_DanHao='CZ20260101120000'"),
            "2");

  // The operator retries an action whose answer was lost for good: the window passes the kept
  // id, and other content under it is refused.
  TBatch first(conn);
  addRecharge(first, "JX000002", "5.00", "7.00", "CZ20260101120001");
  via.relay.dropAnswers(2);
  EXPECT_THROW(first.run(), RemoteError);
  const QString kept = first.requestId();
  ASSERT_FALSE(kept.isEmpty());
  TBatch retry(conn);
  addRecharge(retry, "JX000002", "5.00", "7.00", "CZ20260101120001");
  retry.setRequestId(kept);
  retry.run();
  EXPECT_EQ(balance(conn, "JX000002"), "7.00");
  TBatch changed(conn);
  addRecharge(changed, "JX000002", "7.00", "9.00", "CZ20260101120001");
  changed.setRequestId(kept);
  try {
    changed.run();
    FAIL() << "other content under a used id was posted";
  } catch (const RemoteError& e) {
    EXPECT_EQ(e.status(), 409);
    EXPECT_EQ(e.kind(), RemoteError::Kind::Conflict);
  }
  EXPECT_EQ(balance(conn, "JX000002"), "7.00");

  // Server methods that post do the same: without its id the repeat would answer false.
  TServerMethods1Client proxy(conn);
  via.relay.dropAnswers(1);
  EXPECT_TRUE(proxy.SW_ChuShi("1"));
  EXPECT_EQ(via.relay.dropped(), 4);
  EXPECT_EQ(query(conn, "select count(CZY_ID) from CZY_CaoZuoYuanGong_SJB"), "1");
  TDSServerCommand again(conn);  // the same attempt sent again under its id
  again.CommandType = "DataSnap.ServerMethod";
  again.Text = "TServerMethods1.SW_ChuShi";
  EXPECT_EQ(again.ExecuteUpdate({"1"}, proxy.lastRequestId()), nlohmann::json(true));
  EXPECT_FALSE(proxy.SW_ChuShi("1"));  // a new attempt
}

// Several servers on one database: tills on both move money between three accounts with
// guarded two-update batches, re-reading on a conflict. Every cent is accounted for.
TEST_P(RemotePostingsTest, TwoServersOnOneDatabaseKeepExactTotals) {
  jx::test::InProcessServer a(options_), b(options_);
  TSQLConnection setup;
  a.connect(setup);
  const QStringList accounts{"JX000001", "JX000002", "JX000003"};
  for (const auto& acc : accounts) addMember(setup, acc, "1000.00");

  constexpr int kTills = 6, kTransfers = 15;
  std::atomic<int> posted{0}, conflicts{0};
  std::atomic<bool> failed{false};
  auto till = [&](int n) {
    TSQLConnection conn;
    (n % 2 ? b : a).connect(conn);
    std::mt19937 random(n);
    for (int t = 0; t < kTransfers && !failed; ++t) {
      int from = random() % 3, to = (from + 1 + random() % 2) % 3;
      auto amount = jx::Money::fromUnits((1 + random() % 999) * 100);  // 0.01 to 9.99
      QString danHao = QStringLiteral("ZZ2026010112%1%2").arg(n).arg(t, 2, 10, QLatin1Char('0'));
      for (int attempt = 0;; ++attempt) {
        if (attempt == 200) {
          failed = true;
          return;
        }
        std::string fromOld = balance(conn, accounts[from]), toOld = balance(conn, accounts[to]);
        jx::Money fromNew = *jx::Money::parse(fromOld) - amount, toNew = *jx::Money::parse(toOld) + amount;
        TBatch transfer(conn);
        transfer
            .execute("update KHZL_KeHuZiLiaoXiangXi_SJB set KH_DangQianYuCun=:now where KH_BianHao=:b and "
                     "KH_DangQianYuCun=:old",
                     TParams().set("now", QString::fromStdString(fromNew.format2())).set("b", accounts[from])
                         .set("old", QString::fromStdString(fromOld)), 1)
            .execute("update KHZL_KeHuZiLiaoXiangXi_SJB set KH_DangQianYuCun=:now where KH_BianHao=:b and "
                     "KH_DangQianYuCun=:old",
                     TParams().set("now", QString::fromStdString(toNew.format2())).set("b", accounts[to])
                         .set("old", QString::fromStdString(toOld)), 1)
            .execute("insert into XTWH_GongSiLiuShuiXiangXi_SJB(LS_DanHao,LS_ZhiChuJine) values(:d,:m)",
                     TParams().set("d", danHao).set("m", QString::fromStdString(amount.format2())), 1);
        try {
          transfer.run();
          ++posted;
          break;
        } catch (const RemoteError& e) {
          if (e.kind() != RemoteError::Kind::Conflict && e.kind() != RemoteError::Kind::Busy) {
            ADD_FAILURE() << e.what();
            failed = true;
            return;
          }
          ++conflicts;  // someone moved one of the balances since it was read: read again
        }
      }
    }
  };
  std::vector<std::thread> tills;
  for (int n = 0; n < kTills; ++n) tills.emplace_back(till, n);
  for (auto& t : tills) t.join();
  ASSERT_FALSE(failed);

  EXPECT_EQ(posted.load(), kTills * kTransfers);
  jx::Money total;
  for (const auto& acc : accounts) total = total + *jx::Money::parse(balance(setup, acc));
  EXPECT_EQ(total.format2(), "3000.00");
  EXPECT_EQ(query(setup, "select count(LS_ID) from XTWH_GongSiLiuShuiXiangXi_SJB"), std::to_string(kTills * kTransfers));
  RecordProperty("conflicts", conflicts.load());
  setup.Close();
}

// What one server remembers of the data must not answer for another's writes: a deep page read
// through one server after rows were deleted through the other shows the rows now there.
TEST_P(RemotePostingsTest, ServersSharingADatabaseAnswerDeepPagesFromIt) {
  {
    auto db = db_->connect();
    jx::server::inTransaction(*db, [&] {
      for (int i = 1; i <= 2500; ++i)
        db->execute("INSERT INTO CZY_CaoZuoYuanGongCaoZuoJiLu_SJB (JL_ShuoMing) VALUES (" + db->placeholder(1) + ")",
                    {jx::Value::text("行" + std::to_string(i))});
    });
  }
  options_.adjust = [](jx::server::ServerSettings& s) { s.sharedDatabase = true; };
  jx::test::InProcessServer a(options_), b(options_);
  TSQLConnection ca, cb;
  a.connect(ca);
  b.connect(cb);
  auto firstOfPage = [&](int page) {
    TClientDataSet ds(ca, "SQL");
    ds.CommandText =
        "Execute PageShowOne :@PageSize,:@PageCurrent,:@FdName,:@SelectStr,:@FromStr,:@WhereStr,:@OrderByStr";
    ds.Params.set("@PageSize", "20").set("@PageCurrent", QString::number(page)).set("@FdName", "JL_ID")
        .set("@SelectStr", "JL_ShuoMing").set("@FromStr", "CZY_CaoZuoYuanGongCaoZuoJiLu_SJB").set("@WhereStr", "")
        .set("@OrderByStr", "JL_ID asc");
    ds.Open();
    return ds.Fields(0).AsString().toStdString();
  };
  EXPECT_EQ(firstOfPage(61), "行1201");
  TBatch(cb).execute("delete from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB where JL_ID<=30", {}, 30).run();
  EXPECT_EQ(firstOfPage(61), "行1231");
}

// The server takes any unique id; the client's begin with the time so that ids made later sort
// later (the server's index of them then grows at its end) and are never made twice.
TEST(RequestIdTest, IdsAreThirtyTwoHexDigitsThatSortByTheTimeTheyWereMade) {
  const QRegularExpression form("^[0-9a-f]{32}$");
  const qint64 before = QDateTime::currentMSecsSinceEpoch();
  std::set<QString> made;
  for (int i = 0; i < 1000; ++i) made.insert(newRequestId());
  const qint64 after = QDateTime::currentMSecsSinceEpoch();
  EXPECT_EQ(made.size(), 1000u) << "an id made twice";
  for (const QString& id : made) {
    ASSERT_TRUE(form.match(id).hasMatch()) << id.toStdString();
    const qint64 ms = id.left(12).toLongLong(nullptr, 16);
    EXPECT_TRUE(ms >= before && ms <= after) << id.toStdString();
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_GT(newRequestId(), *made.rbegin());
}

INSTANTIATE_TEST_SUITE_P(Backends, RemotePostingsTest, ::testing::ValuesIn(jx::test::backendKinds()),
                         [](const auto& info) { return info.param; });

}  // namespace
