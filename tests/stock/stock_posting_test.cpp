// The stock service against jx-server in-process (SQLite; PostgreSQL when JX_TEST_PG is set):
// what each kind of document does to the stock rows, the voucher it leaves, all-or-nothing
// batches, and tills racing on one row.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/remote/batch.h"
#include "stock/public/stock_posting.h"
#include "tests/kit/kit_fixture.h"

namespace {

using jx::stock::PostingOutcome;
using jx::stock::StockEffect;
using jx::stock::StockPosting;

TEST(StockRowChange, QuantitiesAsTypedOrExactSums) {
  struct Case {
    StockEffect effect;
    bool plus;
    std::optional<QString> stored;
    const char* quantity;
    std::optional<QString> want;
    bool create;
  };
  const Case cases[] = {
      {StockEffect::Add, true, std::nullopt, " 3 ", "3", true},       // a new row keeps what was typed
      {StockEffect::Add, true, QString("3"), "2", "5.00", false},
      {StockEffect::Add, true, QString("0.1"), "0.2", "0.30", false},  // no float drift
      {StockEffect::Set, true, QString("9.00"), "4", "4", false},       // counted as typed
      {StockEffect::Set, true, std::nullopt, "4", std::nullopt, false},  // no row: nothing
      {StockEffect::Lower, false, QString("5"), "7", "-2.00", false},   // the sale checks before posting
      {StockEffect::Lower, false, std::nullopt, "1", std::nullopt, false},
      {StockEffect::Move, false, QString("10"), "2.5", "7.50", false},
      {StockEffect::Move, true, QString(""), "2.5", "2.50", false},     // an empty stored quantity is 0
      {StockEffect::Move, true, std::nullopt, "2.5", std::nullopt, false},
  };
  for (const auto& c : cases) {
    const auto r = jx::stock::stockRowChange(c.effect, c.plus, c.stored, c.quantity);
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_EQ(r.newQuantity, c.want) << int(c.effect) << " " << c.quantity;
    EXPECT_EQ(r.create, c.create);
  }
  EXPECT_FALSE(jx::stock::stockRowChange(StockEffect::Add, true, QString("5"), "两个").error.isEmpty());
  EXPECT_FALSE(jx::stock::stockRowChange(StockEffect::Add, true, QString("五"), "1").error.isEmpty());
  // Beyond the range of quantities: refused, never wrapped.
  EXPECT_EQ(jx::stock::stockRowChange(StockEffect::Add, true, QString("99999999999999.99"), "0.01").error,
            "库存数量超出范围：99999999999999.99");
}

class StockPostingTest : public jx::kit::testing::KitServerTest {
 protected:
  void stock(const QString& company, const QString& code, const QString& qty) {
    exec("insert into XSYW_ChanPinKuCunQingKuang_SJB (KC_GongSiID,KC_BianHaoID,KC_ShuLiang,KC_ShuoMing) values (:g,:b,:q,'old')",
         {{"g", company}, {"b", code}, {"q", qty}});
  }
  QString qty(const QString& company, const QString& code) {
    return scalar("select KC_ShuLiang from XSYW_ChanPinKuCunQingKuang_SJB where KC_GongSiID=:g and KC_BianHaoID=:b",
                  {{"g", company}, {"b", code}});
  }
  static StockPosting document(StockEffect e, const QString& number, std::vector<jx::stock::VoucherLine> lines) {
    StockPosting p;
    p.effect = e;
    p.company = "GS000002";
    p.toCompany = "GS000003";
    p.header.GongSiID = "GS000002";
    p.header.DanHao = number;
    p.header.CaoZuoYuanID = "CZ001";
    p.header.LeiXing = "产品入库";
    p.header.HeJiShuLiAng = "5";
    p.header.HeJiJinE = "10.00";
    p.header.ShiJian = "2026-12-13 09:30:00";
    p.header.RiQi = "2026-12-13";
    p.lines = std::move(lines);
    p.now = "2026-12-13 09:30:00";
    p.today = "2026-12-13";
    return p;
  }
  int count(const QString& sql, const QVariantMap& params = {}) { return scalar(sql, params).toInt(); }
};

TEST_P(StockPostingTest, EachDocumentKindChangesOnlyTheRowsItMayAndLeavesOneVoucher) {
  struct Case {
    const char* name;
    StockEffect effect;
    std::vector<std::pair<QString, QString>> before;  // code → quantity in GS000002 ("@" prefix: GS000003)
    std::vector<jx::stock::VoucherLine> lines;
    std::vector<std::pair<QString, QString>> after;   // same notation; "" = no row
  };
  const Case cases[] = {
      {"stock-in adds and creates", StockEffect::Add, {{"CP1", "3"}, {"@CP2", "4"}},
       {{"CP1", "2", "1", "2.00", "新"}, {"CP2", "5", "1", "5.00", ""}},
       {{"CP1", "5.00"}, {"CP2", "5"}, {"@CP2", "4"}}},
      {"stock-taking sets, skips missing rows", StockEffect::Set, {{"CP1", "3"}},
       {{"CP1", "1.5", "2", "3.00", ""}, {"CP2", "8", "2", "16.00", ""}},
       {{"CP1", "1.5"}, {"CP2", ""}}},
      {"sale lowers where a row exists", StockEffect::Lower, {{"CP1", "3"}, {"@CP2", "4"}},
       {{"CP1", "1", "9", "9.00", ""}, {"CP2", "1", "9", "9.00", ""}},
       {{"CP1", "2.00"}, {"CP2", ""}, {"@CP2", "4"}}},
      {"transfer moves between existing rows only", StockEffect::Move, {{"CP1", "3"}, {"@CP1", "1"}, {"CP2", "6"}},
       {{"CP1", "2", "1", "2.00", ""}, {"CP2", "1", "1", "1.00", ""}},
       {{"CP1", "1.00"}, {"@CP1", "3.00"}, {"CP2", "5.00"}, {"@CP2", ""}}},
      {"one product on two lines chains", StockEffect::Add, {},
       {{"CP9", "2", "1", "2.00", ""}, {"CP9", "3", "1", "3.00", ""}},
       {{"CP9", "5.00"}}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exec("delete from XSYW_ChanPinKuCunQingKuang_SJB");
    for (const auto& [code, q] : c.before)
      stock(code.startsWith('@') ? "GS000003" : "GS000002", code.startsWith('@') ? code.mid(1) : code, q);
    const QString number = "RK2026121309300" + QString::number(n++);
    const auto out = jx::stock::postStock(conn_, document(c.effect, number, c.lines));
    ASSERT_EQ(out.kind, PostingOutcome::Kind::Posted) << out.message.toStdString();
    for (const auto& [code, q] : c.after)
      EXPECT_EQ(qty(code.startsWith('@') ? "GS000003" : "GS000002", code.startsWith('@') ? code.mid(1) : code), q) << code.toStdString();
    EXPECT_EQ(count("select count(BD_ID) from XSYW_KuCunBianDing_SJB where BD_DanHao=:n", {{"n", number}}), 1);
    EXPECT_EQ(count("select count(BD_ID) from XSYW_ChanPinKuCunBianDingXiangXi_SJB where BD_DanHao=:n", {{"n", number}}),
              int(c.lines.size()));
    EXPECT_EQ(count("select count(KC_ID) from XSYW_ChanPinKuCunQingKuang_SJB where KC_GongSiID='GS000002' and KC_BianHaoID=:b",
                    {{"b", c.lines.front().code}}) <= 1, true);
  }
  // A stock-in stamps the row with the line's remark and the time; the header keeps its columns.
  EXPECT_EQ(rows("select BD_GongSiID,BD_DanHao,BD_CaoZuoYuanID,BD_HeJiShuLiAng,BD_HeJiJinE,BD_LeiXing,BD_RiQi from XSYW_KuCunBianDing_SJB "
                 "where BD_DanHao='RK20261213093000'"),
            QStringList{"GS000002|RK20261213093000|CZ001|5|10.00|产品入库|2026-12-13"});
  EXPECT_EQ(rows("select BD_BianHaoID,BD_ShuLiang,BD_DanJia,BD_HeJi,BD_ShuoMing from XSYW_ChanPinKuCunBianDingXiangXi_SJB "
                 "where BD_DanHao='RK20261213093000' order by BD_ID"),
            (QStringList{"CP1|2|1|2.00|新", "CP2|5|1|5.00|"}));
}

TEST_P(StockPostingTest, AFailingStepWritesNothingAndANonNumberIsRefusedBeforeSending) {
  stock("GS000002", "CP1", "3");
  auto p = document(StockEffect::Add, "RK1", {{"CP1", "2", "1", "2.00", ""}, {"CP2", "1", "1", "1.00", ""}});
  p.extraSteps = [](jx::remote::TBatch& b) {
    b.execute("update XSYW_ChanPinDiaoBo_SJB set DB_ShuoMing='x' where DB_DanHao='none'", {}, 1);  // fails: no row
  };
  // A step that misses its row count looks like a lost race: re-read and tried again, then refused.
  EXPECT_EQ(jx::stock::postStock(conn_, p).kind, PostingOutcome::Kind::Conflict);
  EXPECT_EQ(qty("GS000002", "CP1"), "3");
  EXPECT_EQ(qty("GS000002", "CP2"), "");
  EXPECT_EQ(count("select count(BD_ID) from XSYW_KuCunBianDing_SJB"), 0);
  EXPECT_EQ(count("select count(BD_ID) from XSYW_ChanPinKuCunBianDingXiangXi_SJB"), 0);

  auto bad = document(StockEffect::Add, "RK2", {{"CP1", "2个", "1", "", ""}});
  EXPECT_EQ(jx::stock::postStock(conn_, bad).kind, PostingOutcome::Kind::NotANumber);
  EXPECT_EQ(qty("GS000002", "CP1"), "3");

  // Quantities move by exactly what was typed and are rounded once: 1.255 + 1.255 is 2.51.
  for (const char* number : {"RK3", "RK4"})
    EXPECT_EQ(jx::stock::postStock(conn_, document(StockEffect::Add, number, {{"CP3", "1.255", "1", "1.26", ""}})).kind,
              PostingOutcome::Kind::Posted);
  EXPECT_EQ(qty("GS000002", "CP3"), "2.51");
  // A number another voucher holds is refused at once, nothing written.
  EXPECT_EQ(jx::stock::postStock(conn_, document(StockEffect::Add, "RK3", {{"CP3", "1", "1", "1.00", ""}})).kind,
            PostingOutcome::Kind::NumberExists);
  EXPECT_EQ(qty("GS000002", "CP3"), "2.51");

  // The sale's number is posted once.
  auto sale = document(StockEffect::Lower, "XF1", {{"CP1", "1", "5", "5.00", ""}});
  sale.refuseExistingNumber = true;
  EXPECT_EQ(jx::stock::postStock(conn_, sale).kind, PostingOutcome::Kind::Posted);
  EXPECT_EQ(jx::stock::postStock(conn_, sale).kind, PostingOutcome::Kind::NumberExists);
  EXPECT_EQ(qty("GS000002", "CP1"), "2.00");
}

TEST_P(StockPostingTest, TillsRacingOnOneRowLoseNoUpdate) {
  stock("GS000002", "CP1", "100");
  constexpr int kTills = 6, kEach = 5;
  std::atomic<int> failed{0};
  std::vector<std::thread> tills;
  for (int t = 0; t < kTills; ++t) {
    tills.emplace_back([&, t] {
      jx::remote::TSQLConnection c;
      server_.connect(c);
      for (int i = 0; i < kEach; ++i) {
        // Half add, half take: the end quantity shows every posting exactly once.
        const bool adds = t % 2;
        std::vector<jx::stock::VoucherLine> lines{{"CP1", adds ? "3" : "1", "1", "", ""}};
        if (adds) lines.push_back({"CP2", "1", "1", "", ""});
        auto p = document(adds ? StockEffect::Add : StockEffect::Lower, QString("T%1-%2").arg(t).arg(i), lines);
        try {
          const auto out = jx::stock::postStock(c, p);
          if (out.kind != PostingOutcome::Kind::Posted) {
            ++failed;
            fprintf(stderr, "kind %d %s\n", int(out.kind), qPrintable(out.message));
          }
        } catch (const std::exception& e) {
          fprintf(stderr, "threw %s\n", e.what());
          ++failed;
        }
      }
      c.Close();
    });
  }
  for (auto& t : tills) t.join();
  ASSERT_EQ(failed.load(), 0);
  // Three tills add 3 five times, three take 1 five times; CP2 is created once, then added to.
  EXPECT_EQ(qty("GS000002", "CP1"), "130.00");
  EXPECT_EQ(count("select count(KC_ID) from XSYW_ChanPinKuCunQingKuang_SJB where KC_BianHaoID='CP2'"), 1);
  EXPECT_EQ(qty("GS000002", "CP2"), "15.00");
  EXPECT_EQ(count("select count(BD_ID) from XSYW_KuCunBianDing_SJB"), kTills * kEach);
  EXPECT_EQ(count("select count(BD_ID) from XSYW_ChanPinKuCunBianDingXiangXi_SJB"), 3 * kTills * kEach / 2);
}

INSTANTIATE_TEST_SUITE_P(Backends, StockPostingTest, ::testing::ValuesIn(jx::test::backendKinds()));

}  // namespace
