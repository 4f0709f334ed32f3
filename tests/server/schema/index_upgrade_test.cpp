// An older database's indexes at start, on both databases: the ones later versions replaced
// are dropped once their successors exist, and the stock table's index, plain before, is made
// unique — refusing to start while two stock rows of one company and product remain.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

#include "server/schema.h"
#include "tests/server/support/test_db.h"

namespace {

using jx::server::DbError;

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

class IndexUpgradeTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    db_ = std::make_unique<jx::test::TestDatabase>(GetParam());
    if (!db_->available()) GTEST_SKIP() << "JX_TEST_PG not set";
    conn_ = db_->connect();
  }
  std::set<std::string> indexes() {
    auto rs = conn_->query(GetParam() == "postgres"
                               ? "SELECT indexname FROM pg_indexes WHERE schemaname = current_schema()"
                               : "SELECT name FROM sqlite_master WHERE type = 'index'",
                           {});
    std::set<std::string> out;
    for (const auto& r : rs.rows) out.insert(lower(r[0].data));
    return out;
  }
  void stockRow(const std::string& company, const std::string& product) {
    conn_->execute("INSERT INTO XSYW_ChanPinKuCunQingKuang_SJB (KC_GongSiID, KC_BianHaoID, KC_ShuLiang) VALUES ('" +
                       company + "', '" + product + "', '1')",
                   {});
  }
  void start() { db_->connect()->createSchema(jx::schema::Catalog::instance()); }

  std::unique_ptr<jx::test::TestDatabase> db_;
  std::unique_ptr<jx::server::Backend> conn_;
};

TEST_P(IndexUpgradeTest, ReplacedIndexesGoAndTheStockRowBecomesUnique) {
  const std::string stock = "xsyw_chanpinkucunqingkuang_sjb";
  const std::string oldStock = "ix_" + stock + "_kc_gongsiid_kc_bianhaoid", newStock = "ux_" + stock + "_kc_gongsiid_kc_bianhaoid";
  const std::string oldName = "ix_khzl_kehuziliaoxiangxi_sjb_kh_mingcheng";
  const std::string oldLog = "ix_jx_requestlog_rq_key", newLog = "ux_jx_requestlog_rq_key";
  auto made = indexes();
  ASSERT_TRUE(made.count(newStock) && made.count(newLog));
  EXPECT_FALSE(made.count(oldStock) || made.count(oldName) || made.count(oldLog));

  // What an older server left: version 2, the stock index plain, the member name index without
  // the key, the request log's unique index under the plain prefix; and two rows for one product.
  conn_->execute("UPDATE JX_SchemaVersion SET SV_Version = '2'", {});
  conn_->execute("DROP INDEX " + newStock, {});
  conn_->execute("DROP INDEX " + newLog, {});
  conn_->execute("CREATE INDEX " + oldStock + " ON XSYW_ChanPinKuCunQingKuang_SJB (KC_GongSiID, KC_BianHaoID)", {});
  conn_->execute("CREATE INDEX " + oldName + " ON KHZL_KeHuZiLiaoXiangXi_SJB (KH_MingCheng)", {});
  conn_->execute("CREATE UNIQUE INDEX " + oldLog + " ON JX_RequestLog (RQ_Key)", {});
  stockRow("GS000001", "7");
  stockRow("GS000001", "7");
  stockRow("GS000002", "7");

  try {
    start();
    FAIL() << "started with two stock rows for one company and product";
  } catch (const DbError& e) {
    EXPECT_NE(lower(e.what()).find(stock), std::string::npos) << e.what();  // says which table
  }
  EXPECT_EQ(indexes(), [&] {  // nothing of the failed start stays
    auto old = made;
    old.erase(newStock);
    old.erase(newLog);
    old.insert({oldStock, oldName, oldLog});
    return old;
  }());

  conn_->execute("DELETE FROM XSYW_ChanPinKuCunQingKuang_SJB WHERE KC_ID = (SELECT MAX(KC_ID) FROM "
                 "XSYW_ChanPinKuCunQingKuang_SJB WHERE KC_GongSiID = 'GS000001')",
                 {});
  start();
  EXPECT_EQ(indexes(), made);
  EXPECT_THROW(stockRow("GS000002", "7"), DbError);
  start();  // the next start changes nothing
  EXPECT_EQ(indexes(), made);
}

INSTANTIATE_TEST_SUITE_P(Backends, IndexUpgradeTest, ::testing::ValuesIn(jx::test::backendKinds()));

}  // namespace
