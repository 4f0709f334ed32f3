// Finance figures and windows against a hand-computed February 2024 (a leap year): a credit
// sale settled later, a return, a recharge and the spending of that stored value, a transfer,
// rows of other periods and another company, and month and day texts with and without a
// leading zero (they compare as numbers).
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "sales/analysis/TJJinRiCaiWuFenxi.h"
#include "sales/analysis/TJNianDuCaiWuFenXi.h"
#include "sales/analysis/TJYueDuCaiWuFenXi.h"
#include "sales/analysis/finance_figures.h"
#include "tests/kit/kit_fixture.h"
#include "tests/support/pickers.h"
#include "tests/support/type_text.h"
#include "tests/support/relayed_connection.h"

namespace {

using jx::Money;
using jx::test::chooseItem;
using jx::test::typeDate;

Money m(const char* s) { return *Money::parse(s); }

QPushButton* pageButton(TJJinRiCaiWuFenxi* w, int page, const QString& text) {
  for (auto* b : w->PageControl1->widget(page)->findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

// The page's tab clicked.
void openPage(TJJinRiCaiWuFenxi* w, int page) {
  QTabBar* tabs = w->PageControl1->tabBar();
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
  ASSERT_EQ(w->PageControl1->currentIndex(), page);
}

class FinanceTest : public jx::kit::testing::KitServerTest {
 protected:
  void SetUp() override {
    KitServerTest::SetUp();
    if (IsSkipped()) return;
    // kind, method, income, expense, cost, year, month, day (as stored), company
    row("收入", "欠款挂单", "300.00", "0", "120.00", "2024", "02", "03");  // credit sale: counted at settlement
    row("收入", "微信结算", "1000.00", "0", "0", "2024", "2", "05");       // recharge; month without the zero
    row("收入", "账户结算", "200.00", "0", "80.00", "2024", "02", "6");    // spending stored value
    row("收入", "现金结算", "300.00", "0", "", "2024", "02", "10");        // the settlement (cost left empty)
    row("支出", "现金结算", "0", "50.00", "0", "2024", "02", "10");        // a return paid out
    row("转账", "现金结算", "0", "70.00", "0", "2024", "02", "10");        // money that stays in the business
    row("收入", "现金结算", "99.99", "0", "33.33", "2024", "02", "29");    // leap day
    row("收入", "现金结算", "10.00", "0", "0", "2024", "03", "01");        // next month
    row("收入", "现金结算", "5.00", "0", "0", "2023", "02", "10");         // last year
    row("收入", "现金结算", "7.00", "0", "0", "2024", "02", "10", "GS000009");  // another company
    exec("insert into XTWH_GongSiJiBenXinXi_SJB(GS_GongSiID,GS_XianJin,GS_YinLian,GS_WeiXin,GS_ZhiFuBao,GS_QiTa) "
         "values('GS000002','1200.50','0','33.10','','2')");
  }
  void row(const QString& kind, const QString& method, const QString& in, const QString& out, const QString& cost,
           const QString& y, const QString& mo, const QString& d, const QString& company = "GS000002",
           QString day = {}) {
    if (day.isEmpty())
      day = QString("%1-%2-%3").arg(y).arg(mo.toInt(), 2, 10, QChar('0')).arg(d.toInt(), 2, 10, QChar('0'));
    exec("insert into XTWH_GongSiLiuShuiXiangXi_SJB(LS_GongSiID,LS_LeiBie,LS_JSFangShi,LS_ShouRuJinE,LS_ZhiChuJine,"
         "LS_ChengBenJinE,LS_NianFen,LS_YueDu,LS_LRiQi,LS_RiQi) values(:g,:k,:f,:i,:o,:c,:y,:m,:d,:r)",
         {{"g", company}, {"k", kind}, {"f", method}, {"i", in}, {"o", out}, {"c", cost}, {"y", y}, {"m", mo},
          {"d", d}, {"r", day}});
  }
};

TEST_P(FinanceTest, MonthCountsEachSumOnceAndEveryDayOfTheLeapFebruary) {
  const auto days = jx::sales::monthFigures(conn_, "GS000002", 2024, 2);
  ASSERT_EQ(days.size(), 29u);
  struct Want { int day; const char *income, *expense, *cost, *profit; };
  const Want want[] = {{3, "0", "0", "120", "-120"},      {5, "1000", "0", "0", "1000"},
                       {6, "0", "0", "80", "-80"},        {10, "300", "50", "0", "250"},
                       {29, "99.99", "0", "33.33", "66.66"}, {1, "0", "0", "0", "0"},
                       {28, "0", "0", "0", "0"}};
  for (const auto& w : want) {
    SCOPED_TRACE(w.day);
    const auto& f = days[w.day - 1];
    EXPECT_EQ(f.income, m(w.income));
    EXPECT_EQ(f.expense, m(w.expense));
    EXPECT_EQ(f.cost, m(w.cost));
    EXPECT_EQ(f.profit(), m(w.profit));
  }
  Money total;
  for (const auto& f : days) total = total + f.income;
  EXPECT_EQ(total, m("1399.99"));  // 1899.99 if the credit sale and the stored-value spend counted too
  EXPECT_EQ(jx::sales::monthFigures(conn_, "GS000002", 2023, 2).size(), 28u);
  EXPECT_EQ(jx::sales::monthFigures(conn_, "GS000002", 2024, 4).size(), 30u);
}

TEST_P(FinanceTest, YearAndDayFigures) {
  const auto months = jx::sales::yearFigures(conn_, "GS000002", 2024);
  ASSERT_EQ(months.size(), 12u);
  EXPECT_EQ(months[1].income, m("1399.99"));
  EXPECT_EQ(months[1].expense, m("50"));
  EXPECT_EQ(months[1].profitWithoutCost(), m("1349.99"));
  EXPECT_EQ(months[2].income, m("10"));
  EXPECT_EQ(months[0].income, Money());

  const auto d = jx::sales::dayFigures(conn_, "GS000002", QDate(2024, 2, 10));
  EXPECT_EQ(d.byMethod[0], m("300"));
  EXPECT_EQ(d.total.income, m("300"));
  EXPECT_EQ(d.total.expense, m("50"));
  EXPECT_EQ(d.total.profit(), m("250"));
  const auto credit = jx::sales::dayFigures(conn_, "GS000002", QDate(2024, 2, 3));
  EXPECT_EQ(credit.total.income, Money());
  EXPECT_EQ(credit.total.profit(), m("-120"));

  const auto b = jx::sales::accountBalances(conn_, "GS000002");
  EXPECT_EQ(b.cash, m("1200.50"));
  EXPECT_EQ(b.weChat, m("33.10"));
  EXPECT_EQ(b.alipay, Money());
  EXPECT_EQ(jx::sales::accountBalances(conn_, "GS000404").cash, Money());
}

// The month and year charts take a row by its year, month and day columns; the date text is the
// daily chart's. A row whose date text says another month still counts where its numbers say.
TEST_P(FinanceTest, MonthAndYearCountARowByItsNumbersNotItsDateText) {
  row("收入", "现金结算", "40.00", "0", "0", "2024", "02", "12", "GS000003", "2023-12-31");
  EXPECT_EQ(jx::sales::monthFigures(conn_, "GS000003", 2024, 2)[11].income, m("40"));
  EXPECT_EQ(jx::sales::yearFigures(conn_, "GS000003", 2024)[1].income, m("40"));
  EXPECT_EQ(jx::sales::yearFigures(conn_, "GS000003", 2023)[11].income, Money());
  EXPECT_EQ(jx::sales::dayFigures(conn_, "GS000003", QDate(2023, 12, 31)).total.income, m("40"));
}

TEST_P(FinanceTest, DailyWindowDrawsNinePointsInTheChosenKind) {
  ctx_.jx.GongSiID = "GS000002";
  auto* w = new TJJinRiCaiWuFenxi(ctx_);
  w->show();
  openPage(w, 1);
  typeDate(w->CalendarPicker1, QDate(2024, 2, 10));
  pageButton(w, 1, "分析")->click();
  EXPECT_TRUE(w->busy()->isVisibleTo(w));
  EXPECT_FALSE(w->body()->isEnabled());
  ctx_.clock.advance(100);
  EXPECT_FALSE(w->busy()->isVisibleTo(w));
  EXPECT_TRUE(w->body()->isEnabled());
  EXPECT_EQ(w->Chart2->title(), "2024-02-10日财务收入分析图");
  EXPECT_EQ(w->Chart2->seriesCount(), 1);
  ASSERT_EQ(w->Chart2->points().size(), 9u);
  EXPECT_EQ(w->Chart2->points()[5].label, "共计收入");
  EXPECT_DOUBLE_EQ(w->Chart2->points()[8].value, 250.0);
  for (int kind = 1; kind < w->ComboBox3->count(); ++kind) {  // a new kind redraws at once
    SCOPED_TRACE(kind);
    chooseItem(w->ComboBox3, w->ComboBox3->itemText(kind));
    ctx_.clock.advance(100);
    EXPECT_EQ(w->Chart2->seriesCount(), 1);
    EXPECT_EQ(w->Chart2->points().size(), 9u);
  }
  // The pie labels its slices that have a width; the empty ones would pile up on one spot.
  chooseItem(w->ComboBox3, "饼型图");
  ctx_.clock.advance(100);
  auto* pie = qobject_cast<QPieSeries*>(w->Chart2->chart()->series().value(0));
  ASSERT_NE(pie, nullptr);
  int labelled = 0, empty = 0;
  for (QPieSlice* slice : pie->slices()) {
    EXPECT_EQ(slice->isLabelVisible(), slice->value() > 0) << slice->label().toStdString();
    labelled += slice->isLabelVisible();
    empty += slice->value() == 0;
  }
  EXPECT_GT(labelled, 0);
  EXPECT_GT(empty, 0);
  openPage(w, 0);
  pageButton(w, 0, "分析")->click();
  ctx_.clock.advance(100);
  ASSERT_EQ(w->Chart1->points().size(), 5u);
  EXPECT_DOUBLE_EQ(w->Chart1->points()[0].value, 1200.5);

  ctx_.jx.GongSiID = "GS000404";  // no journal at all: the day chart stays empty
  openPage(w, 1);
  pageButton(w, 1, "分析")->click();
  ctx_.clock.advance(100);
  EXPECT_TRUE(w->Chart2->points().empty());
  delete w;
}

TEST_P(FinanceTest, MonthAndYearWindowsChartEveryDayAndMonth) {
  auto* mw = new TJYueDuCaiWuFenXi(ctx_);
  typeDate(mw->DateTimePicker1, QDate(2024, 1, 1));
  typeDate(mw->DateTimePicker2, QDate(2024, 2, 1));
  mw->button("统计")->click();
  ctx_.clock.advance(999);
  EXPECT_TRUE(mw->Chart1->points().empty());  // the run waits its second
  ctx_.clock.advance(1);
  EXPECT_EQ(mw->Chart1->title(), "2024年02月收入财务分析图");
  for (auto* c : {mw->Chart1, mw->Chart2, mw->Chart3}) {
    EXPECT_EQ(c->seriesCount(), 1);
    EXPECT_EQ(c->points().size(), 29u);
  }
  EXPECT_EQ(mw->Chart1->points()[28].label, "29号");
  EXPECT_DOUBLE_EQ(mw->Chart3->points()[2].value, -120.0);
  delete mw;

  auto* yw = new TJNianDuCaiWuFenXi(ctx_);
  typeDate(yw->DateTimePicker1, QDate(2024, 6, 1));
  yw->button("统计")->click();
  ctx_.clock.advance(1000);
  EXPECT_EQ(yw->Chart1->title(), "2024年度收支财务分析图");
  ASSERT_EQ(yw->Chart1->points().size(), 24u);
  EXPECT_EQ(yw->Chart1->points()[2].label, "2月收入");
  EXPECT_DOUBLE_EQ(yw->Chart1->points()[2].value, 1399.99);
  EXPECT_DOUBLE_EQ(yw->Chart1->points()[3].value, 50.0);
  ASSERT_EQ(yw->Chart2->points().size(), 12u);
  EXPECT_DOUBLE_EQ(yw->Chart2->points()[1].value, 1349.99);
  delete yw;
}

TEST_P(FinanceTest, AStoredAmountThatIsNoNumberEndsTheRunAsAFailure) {
  row("收入", "现金结算", "abc", "0", "0", "2024", "02", "11");
  auto* mw = new TJYueDuCaiWuFenXi(ctx_);
  typeDate(mw->DateTimePicker1, QDate(2024, 1, 1));
  typeDate(mw->DateTimePicker2, QDate(2024, 2, 1));
  mw->button("统计")->click();
  ctx_.clock.advance(1000);
  EXPECT_EQ(ctx_.failures, 1);
  EXPECT_FALSE(mw->busy()->isVisibleTo(mw));
  EXPECT_TRUE(mw->body()->isEnabled());
  delete mw;
}

// A run that fails ends with GengXin_Data and its charts as far as it drew them: emptied under
// the run's own titles, since the points come from figures read before any is drawn. The last
// run's points never stand under the new titles. The panel goes and the page comes back.
TEST_P(FinanceTest, AFailedRunLeavesItsChartsEmptiedUnderItsOwnTitles) {
  jx::test::RelayedConnection via(server_, ctx_);
  auto* dw = new TJJinRiCaiWuFenxi(ctx_);
  auto* mw = new TJYueDuCaiWuFenXi(ctx_);
  auto* yw = new TJNianDuCaiWuFenXi(ctx_);
  QPushButton* accounts = pageButton(dw, 0, "分析");
  QPushButton* day = pageButton(dw, 1, "分析");
  ASSERT_TRUE(accounts && day);
  typeDate(dw->CalendarPicker1, QDate(2024, 2, 10));
  typeDate(mw->DateTimePicker1, QDate(2024, 1, 1));
  typeDate(mw->DateTimePicker2, QDate(2024, 2, 1));
  typeDate(yw->DateTimePicker1, QDate(2024, 6, 1));
  const std::vector<QAbstractButton*> runs{accounts, day, mw->button("统计"), yw->button("统计")};
  for (QAbstractButton* run : runs) {
    run->click();
    ctx_.clock.advance(1000);
  }
  for (auto* c : {dw->Chart1, dw->Chart2, mw->Chart1, mw->Chart2, mw->Chart3, yw->Chart1, yw->Chart2})
    ASSERT_FALSE(c->points().empty());

  typeDate(dw->CalendarPicker1, QDate(2024, 2, 11));
  typeDate(mw->DateTimePicker2, QDate(2024, 3, 1));
  typeDate(yw->DateTimePicker1, QDate(2023, 6, 1));
  struct Case {
    QAbstractButton* run;
    int passed;  // statements answered before the loss
    jx::kit::ChartWindow* window;
    std::vector<std::pair<jx::kit::AnalysisChart*, QString>> charts;
  };
  const Case cases[] = {
      {day, 1, dw, {{dw->Chart2, "2024-02-11日财务收入分析图"}}},  // lost after its journal test
      {accounts, 0, dw, {{dw->Chart1, "公司账户财务分析图"}}},
      {mw->button("统计"), 0, mw,
       {{mw->Chart1, "2024年03月收入财务分析图"}, {mw->Chart2, "2024年03月支出财务分析图"}, {mw->Chart3, "2024年03月利润财务分析图"}}},
      {yw->button("统计"), 0, yw, {{yw->Chart1, "2023年度收支财务分析图"}, {yw->Chart2, "2023年度利润财务分析图"}}}};
  int lost = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.charts.front().second.toStdString());
    const int failures = ctx_.failures;
    via.relay.passRequests(c.passed);
    via.relay.answerBusy(1);  // the next statement never reaches the server
    c.run->click();
    ctx_.clock.advance(1000);
    EXPECT_EQ(via.relay.refusedBusy(), ++lost);
    EXPECT_EQ(ctx_.failures, failures + 1);
    EXPECT_FALSE(c.window->busy()->isVisibleTo(c.window));
    EXPECT_TRUE(c.window->body()->isEnabled());
    for (const auto& [chart, title] : c.charts) {
      EXPECT_EQ(chart->title(), title);
      EXPECT_TRUE(chart->points().empty());
    }
  }
  delete dw;
  delete mw;
  delete yw;
  ctx_.setConnection(conn_);
}

INSTANTIATE_TEST_SUITE_P(Backends, FinanceTest, ::testing::ValuesIn(jx::test::backendKinds()));

}  // namespace
