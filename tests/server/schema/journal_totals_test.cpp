// The journal's day totals on both databases: every insert, update and delete of journal rows
// moves them exactly, whoever writes and however many write at once; amounts that are not
// numbers are counted, not added; a database from before the totals gets them built once.
#include <gtest/gtest.h>

#include <map>
#include <thread>

#include "server/provider.h"
#include "server/schema.h"
#include "tests/server/support/test_db.h"
#include "tests/support/reporting_thread.h"

using json = nlohmann::json;

namespace {

class JournalTotalsTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    db_ = std::make_unique<jx::test::TestDatabase>(GetParam());
    if (!db_->available()) GTEST_SKIP() << "JX_TEST_PG not set";
    conn_ = db_->connect();
  }
  json handle(jx::server::Backend& c, const json& request) {
    return jx::server::Provider(c, jx::schema::Catalog::instance()).handle(request);
  }
  void exec(const std::string& sql, json params = json::object()) {
    handle(*conn_, {{"op", "execute"}, {"sql", sql}, {"params", params}});
  }
  void row(const std::string& day, const std::string& kind, const std::string& in, const std::string& out,
           const std::string& cost, const std::string& number, const std::string& company = "GS000001") {
    exec("insert into XTWH_GongSiLiuShuiXiangXi_SJB(LS_GongSiID,LS_DanHao,LS_LeiBie,LS_JSFangShi,LS_ShouRuJinE,"
         "LS_ZhiChuJine,LS_ChengBenJinE,LS_NianFen,LS_YueDu,LS_LRiQi,LS_RiQi) values(:g,:n,:k,'现金结算',:i,:o,:c,:y,:m,:d,:r)",
         {{"g", company}, {"n", number}, {"k", kind}, {"i", in}, {"o", out}, {"c", cost}, {"y", day.substr(0, 4)},
          {"m", day.substr(5, 2)}, {"d", day.substr(8, 2)}, {"r", day}});
  }
  // "company day kind" → "income expense cost rows bad", amounts as exact numbers (trailing
  // zeros dropped, so both databases' scales compare alike).
  std::map<std::string, std::string> totals() {
    json rows = handle(*conn_, {{"op", "open"},
                                {"sql", "select LS_GongSiID,LS_RiQi,LS_LeiBie,LS_ShouRuJinE,LS_ZhiChuJine,LS_ChengBenJinE,"
                                        "LS_RowCount,LS_BadAmounts from JX_JournalDayTotals"},
                                {"params", json::object()}})["rows"];
    auto plain = [](std::string v) {
      if (v.find('.') != std::string::npos) {
        while (v.back() == '0') v.pop_back();
        if (v.back() == '.') v.pop_back();
      }
      return v == "-0" ? std::string("0") : v;
    };
    std::map<std::string, std::string> out;
    for (const auto& r : rows) {
      std::string k = r[0].get<std::string>() + " " + r[1].get<std::string>() + " " + r[2].get<std::string>(), v;
      for (int i = 3; i < 8; ++i) v += (i > 3 ? " " : "") + plain(r[i].get<std::string>());
      out[k] = v;
    }
    return out;
  }

  std::unique_ptr<jx::test::TestDatabase> db_;
  std::unique_ptr<jx::server::Backend> conn_;
};

TEST_P(JournalTotalsTest, FollowEveryInsertUpdateAndDelete) {
  row("2024-02-10", "收入", "12.50", "0", "3.1", "A");
  row("2024-02-10", "收入", " 7.505 ", "", "1e1", "B");  // blanks around, empty, exponent
  row("2024-02-10", "支出", "0", "40.00", "0", "C");
  row("2024-02-11", "收入", "abc", "0", "-2.00", "D");  // counted as not a number, not added
  row("2024-02-10", "收入", "1.00", "0", "0", "E", "GS000002");
  using M = std::map<std::string, std::string>;
  EXPECT_EQ(totals(), (M{{"GS000001 2024-02-10 收入", "20.005 0 13.1 2 0"},
                         {"GS000001 2024-02-10 支出", "0 40 0 1 0"},
                         {"GS000001 2024-02-11 收入", "0 0 -2 1 1"},
                         {"GS000002 2024-02-10 收入", "1 0 0 1 0"}}));

  exec("update XTWH_GongSiLiuShuiXiangXi_SJB set LS_ShouRuJinE='2.50' where LS_DanHao='A'");     // amount
  exec("update XTWH_GongSiLiuShuiXiangXi_SJB set LS_ShouRuJinE='5' where LS_DanHao='D'");        // mended
  exec("update XTWH_GongSiLiuShuiXiangXi_SJB set LS_RiQi='2024-02-11' where LS_DanHao='C'");     // key
  exec("update XTWH_GongSiLiuShuiXiangXi_SJB set LS_ShuoMing='x' where LS_DanHao='B'");          // no total
  exec("delete from XTWH_GongSiLiuShuiXiangXi_SJB where LS_GongSiID='GS000002'");              // group empties
  EXPECT_EQ(totals(), (M{{"GS000001 2024-02-10 收入", "10.005 0 13.1 2 0"},
                         {"GS000001 2024-02-11 支出", "0 40 0 1 0"},
                         {"GS000001 2024-02-11 收入", "5 0 -2 1 0"}}));

  // A batch that fails half-way leaves the totals as they were.
  json steps = json::array({{{"op", "execute"},
                             {"sql", "delete from XTWH_GongSiLiuShuiXiangXi_SJB where LS_DanHao='A'"},
                             {"params", json::object()},
                             {"expect", 1}},
                            {{"op", "execute"},
                             {"sql", "delete from XTWH_GongSiLiuShuiXiangXi_SJB where LS_DanHao='none'"},
                             {"params", json::object()},
                             {"expect", 1}}});
  EXPECT_ANY_THROW(handle(*conn_, {{"op", "batch"}, {"steps", steps}}));
  EXPECT_EQ(totals().at("GS000001 2024-02-10 收入"), "10.005 0 13.1 2 0");
}

TEST_P(JournalTotalsTest, TillsWritingOneDayAtOnceLoseNothing) {
  constexpr int kTills = 4, kRows = 40;
  std::vector<std::thread> tills;
  for (int t = 0; t < kTills; ++t) {
    tills.emplace_back(jx::test::reporting([&] {
      auto c = db_->connect();
      for (int i = 0; i < kRows; ++i)
        handle(*c, {{"op", "execute"},
                    {"sql", "insert into XTWH_GongSiLiuShuiXiangXi_SJB(LS_GongSiID,LS_LeiBie,LS_ShouRuJinE,LS_RiQi) "
                            "values('GS000001','收入','0.01','2024-02-10')"},
                    {"params", json::object()}});
    }));
  }
  for (auto& t : tills) t.join();
  EXPECT_EQ(totals().at("GS000001 2024-02-10 收入"), "1.6 0 0 160 0");
}

// One statement of many rows (an import, a large return) adds them per group: on PostgreSQL each
// totals row is written once, not once per journal row (each write a new version of the same
// row that the next one walks past, which made such a statement take quadratic time).
TEST_P(JournalTotalsTest, AStatementOfManyRowsWritesEachTotalOnce) {
  const bool pg = GetParam() == "postgres";
  int64_t totalsWrites = -1;
  jx::server::inTransaction(*conn_, [&] {
    conn_->execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
                   "INSERT INTO XTWH_GongSiLiuShuiXiangXi_SJB (LS_GongSiID, LS_LeiBie, LS_ShouRuJinE, LS_RiQi) "
                   "SELECT 'GS000001', CASE WHEN i % 2 = 0 THEN '收入' ELSE '支出' END, '0.01', '2024-02-10' FROM n",
                   {});
    if (pg)
      totalsWrites = std::stoll(conn_->query("SELECT n_tup_ins + n_tup_upd FROM pg_stat_xact_user_tables "
                                             "WHERE relid = 'jx_journaldaytotals'::regclass",
                                             {})
                                    .rows.at(0)
                                    .at(0)
                                    .data);
  });
  if (pg) { EXPECT_EQ(totalsWrites, 2) << "the totals were written per row"; }
  exec("update XTWH_GongSiLiuShuiXiangXi_SJB set LS_ShouRuJinE='0.02' where LS_LeiBie='支出'");
  exec("delete from XTWH_GongSiLiuShuiXiangXi_SJB where LS_LeiBie='收入'");
  using M = std::map<std::string, std::string>;
  EXPECT_EQ(totals(), (M{{"GS000001 2024-02-10 支出", "50 0 0 2500 0"}}));
}

TEST_P(JournalTotalsTest, ADatabaseFromBeforeTheTotalsGetsThemBuiltOnce) {
  row("2024-02-10", "收入", "12.50", "0", "1", "A");
  row("2024-02-10", "收入", "x", "0", "1", "B");
  // What an older server left: the journal without totals, version 1.
  exec("delete from JX_SchemaVersion");
  conn_->execute("DROP TABLE JX_JournalDayTotals", {});
  conn_->execute("INSERT INTO JX_SchemaVersion (SV_Version) VALUES ('1')", {});
  db_->connect()->createSchema(jx::schema::Catalog::instance());
  EXPECT_EQ(totals().at("GS000001 2024-02-10 收入"), "12.5 0 2 2 1");
  db_->connect()->createSchema(jx::schema::Catalog::instance());  // the next start builds nothing again
  row("2024-02-10", "收入", "0.50", "0", "0", "C");                // and the triggers are back
  EXPECT_EQ(totals().at("GS000001 2024-02-10 收入"), "13 0 2 3 1");
}

INSTANTIATE_TEST_SUITE_P(Backends, JournalTotalsTest, ::testing::ValuesIn(jx::test::backendKinds()));

}  // namespace
