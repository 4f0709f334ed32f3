// Numbers that name one record or one document, on both databases: eight tills sending one
// number at once leave one row, whatever guard their statement carries; a database whose rows
// already repeat such a number refuses to start, naming the table; and document numbers are
// handed out once, a second asked for twice bumped to the next free one.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <latch>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "server/config.h"
#include "server/methods.h"
#include "server/provider.h"
#include "server/schema.h"
#include "tests/server/support/test_db.h"
#include "tests/support/reporting_thread.h"

namespace {

using json = nlohmann::json;
using jx::server::DbError;

// Every number the windows treat as naming one record (left) or one document (right).
struct Unique {
  const char* table;
  const char* column;
  const char* also = "";  // ", column" and ", 'value'" a row of this kind needs besides its number
  const char* alsoValue = "";
};
constexpr Unique kUnique[] = {
    {"CZY_CaoZuoYuanGong_SJB", "CZY_CaoZuoYuanID"},    {"KHZL_KeHuZiLiaoXiangXi_SJB", "KH_BianHao"},
    {"XTWH_GongSiJiBenXinXi_SJB", "GS_GongSiID"},       {"SJZL_ShangJiaJiBenXianXi_SJB", "SJ_BianHao"},
    {"XSYW_ChanPinjiBenZiLiaoXiangXi_SJB", "CP_BianHao"}, {"YGJBZL_YuanGongJibenXinXi_SJB", "YG_YuanGongID"},
    {"GSCW_YuanGongGongZiMoBan_SJB", "MB_BianHao"},     {"GSCW_GongSiQianKuan_SJB", "QK_BianHao", ", QK_LeiBie", ", '商品消费'"},
    {"XSYW_XiaoFeiGuaDan_SJB", "GD_DanHao"},            {"XSYW_KuCunBianDing_SJB", "BD_DanHao"},
    {"XSYW_ChanPinDiaoBo_SJB", "DB_DanHao"},            {"YGJBZL_YuanGongJiangFaXiangXi_SJB", "JF_BianHao"},
};

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

class NumbersTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    db_ = std::make_unique<jx::test::TestDatabase>(GetParam());
    if (!db_->available()) GTEST_SKIP() << "JX_TEST_PG not set";
    conn_ = db_->connect();
  }
  json handle(jx::server::Backend& db, const json& request) {
    return jx::server::Provider(db, jx::schema::Catalog::instance()).handle(request);
  }
  std::string count(const std::string& table, const std::string& column, const std::string& number) {
    return handle(*conn_, {{"op", "open"},
                           {"sql", "select count(*) from " + table + " where " + column + "=:n"},
                           {"params", {{"n", number}}}})["rows"][0][0];
  }

  std::unique_ptr<jx::test::TestDatabase> db_;
  std::unique_ptr<jx::server::Backend> conn_;
  jx::server::ServerSettings settings_;
};

TEST_P(NumbersTest, EightTillsSendingOneNumberLeaveOneRow) {
  constexpr int kTills = 8, kRounds = 3;
  for (const Unique& u : kUnique) {
    for (int round = 0; round < kRounds; ++round) {
      const std::string number = "N" + std::to_string(round) + "0000001";
      // The "insert only while the number is free" each till's posting carries; on PostgreSQL
      // every till's snapshot finds the number free, so only the index keeps it once.
      const json insert{{"op", "batch"},
                        {"steps", json::array({{{"op", "execute"},
                                                {"sql", std::string("insert into ") + u.table + "(" + u.column + u.also +
                                                            ") select :n" + u.alsoValue + " where not exists(select 1 from " +
                                                            u.table + " where " + u.column + "=:n)"},
                                                {"params", {{"n", number}}}}})}};
      std::atomic<int> failed{0};
      std::latch start(kTills);
      std::vector<std::thread> tills;
      for (int t = 0; t < kTills; ++t)
        tills.emplace_back(jx::test::reporting([&] {
          auto db = db_->connect();
          start.arrive_and_wait();
          try {
            handle(*db, insert);
          } catch (const DbError& e) {
            if (e.kind() != DbError::Kind::Constraint) ADD_FAILURE() << u.table << ": " << e.what();
            ++failed;
          }
        }));
      for (auto& t : tills) t.join();
      EXPECT_EQ(count(u.table, u.column, number), "1") << u.table;
    }
    // A second row of the number is refused outright, not only when racing.
    EXPECT_THROW(handle(*conn_, {{"op", "execute"},
                                 {"sql", std::string("insert into ") + u.table + "(" + u.column + u.also + ") values(:n" +
                                             u.alsoValue + ")"},
                                 {"params", {{"n", "N00000001"}}}}),
                 DbError)
        << u.table;
  }
}

TEST_P(NumbersTest, ADatabaseRepeatingANumberRefusesToStartNamingTheTable) {
  for (const Unique& u : kUnique) {
    const std::string index = lower(std::string("ux_") + u.table + "_" + u.column);
    // What an older server left: the number plain, and two rows holding one.
    conn_->execute("UPDATE JX_SchemaVersion SET SV_Version = '" + std::to_string(jx::schema::kSchemaVersion - 1) + "'", {});
    conn_->execute("DROP INDEX " + index, {});
    for (int i = 0; i < 2; ++i)
      conn_->execute(std::string("INSERT INTO ") + u.table + " (" + u.column + u.also + ") VALUES ('X0001'" + u.alsoValue + ")", {});
    try {
      db_->connect()->createSchema(jx::schema::Catalog::instance());
      ADD_FAILURE() << "started with two rows numbered X0001 in " << u.table;
    } catch (const DbError& e) {
      EXPECT_NE(lower(e.what()).find(lower(u.table)), std::string::npos) << e.what();
    }
    conn_->execute(std::string("DELETE FROM ") + u.table, {});
    db_->connect()->createSchema(jx::schema::Catalog::instance());
    EXPECT_THROW(conn_->execute(std::string("INSERT INTO ") + u.table + " (" + u.column + u.also + ") VALUES ('X0002'" +
                                    u.alsoValue + "), ('X0002'" + u.alsoValue + ")",
                                {}),
                 DbError)
        << u.table;
  }
  // Debts another program books for a staff member, keyed by the staff number, may be several.
  for (int i = 0; i < 2; ++i)
    EXPECT_NO_THROW(conn_->execute("INSERT INTO GSCW_GongSiQianKuan_SJB (QK_BianHao, QK_QianKuanJinE) VALUES ('YG000001', '10')", {}));
}

TEST_P(NumbersTest, ADocumentNumberIsHandedOutOnceAndASecondTakenIsBumped) {
  auto reserve = [&](jx::server::Backend& db, const std::string& proposal) {
    jx::server::MethodContext ctx{db, jx::schema::Catalog::instance(), settings_};
    return jx::server::callMethod("JX_DocumentNumber", {proposal}, ctx).get<std::string>();
  };
  // Eight tills (two pages, two companies, ...) starting a sale in the same second.
  constexpr int kTills = 8;
  std::vector<std::string> got(kTills);
  std::latch start(kTills);
  std::vector<std::thread> tills;
  for (int t = 0; t < kTills; ++t)
    tills.emplace_back(jx::test::reporting([&, t] {
      auto db = db_->connect();
      start.arrive_and_wait();
      got[t] = reserve(*db, "XF20261231235957");
    }));
  for (auto& t : tills) t.join();
  std::set<std::string> distinct(got.begin(), got.end());
  EXPECT_EQ(distinct, (std::set<std::string>{"XF20261231235957", "XF20261231235958", "XF20261231235959", "XF20270101000000",
                                             "XF20270101000001", "XF20270101000002", "XF20270101000003",
                                             "XF20270101000004"}));
  // Another prefix is another number; a later second still free is taken as it is.
  EXPECT_EQ(reserve(*conn_, "RK20261231235957"), "RK20261231235957");
  EXPECT_EQ(reserve(*conn_, "XF20270101000010"), "XF20270101000010");
  EXPECT_EQ(reserve(*conn_, "XF20270101000004"), "XF20270101000005");
  EXPECT_EQ(reserve(*conn_, "20270101000004"), "20270101000004");  // no prefix at all
  EXPECT_EQ(reserve(*conn_, "XF20240228235959"), "XF20240228235959");
  EXPECT_EQ(reserve(*conn_, "XF20240228235959"), "XF20240229000000");  // a leap year

  for (const char* bad : {"XF2026123123595", "xf20261231235959", "XFABC20261231235959", "XF20260230120000",
                          "XF20261231240000", "XF20261301000000", "XF2026-12-31 23:59", "", "XF20261231235959 "}) {
    try {
      reserve(*conn_, bad);
      ADD_FAILURE() << "took \"" << bad << "\"";
    } catch (const DbError& e) {
      EXPECT_EQ(e.kind(), DbError::Kind::InvalidArgument) << bad;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, NumbersTest, ::testing::ValuesIn(jx::test::backendKinds()));

}  // namespace
