// Member charts: regions marked for statistics only, every level (also empty ones), a point per
// day of the growth range with empty days at 0, the growth range's two refusals, and a failed
// count.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include "members/charts/TJHuiYuanDengJiFenBu.h"
#include "members/charts/TJHuiYuanPaiHangFenXi.h"
#include "members/charts/TJHuiYuanZengZhangQuShi.h"
#include "members/charts/TJKeHuQuYuFenBu.h"
#include "tests/kit/kit_fixture.h"
#include "tests/support/relayed_connection.h"

namespace {

class MemberChartsTest : public jx::kit::testing::KitServerTest {
 protected:
  void SetUp() override {
    KitServerTest::SetUp();
    if (IsSkipped()) return;
    exec("insert into KHZL_KeHuQuYuXinangXi_SJB(PID,QY_GongSiID,QY_MingCheng,QY_TongJI) values('0','GS000002','东区','1')");
    exec("insert into KHZL_KeHuQuYuXinangXi_SJB(PID,QY_GongSiID,QY_MingCheng,QY_TongJI) values('0','GS000002','西区','0')");
    exec("insert into KHZL_KeHuQuYuXinangXi_SJB(PID,QY_GongSiID,QY_MingCheng,QY_TongJI) values('0','GS000009','别区','1')");
    exec("insert into KHZL_KeHuLeiBieXiangXi_SJB(PID,LB_GongSiID,LB_MingCheng) values('0','GS000002','金卡')");
    exec("insert into KHZL_KeHuLeiBieXiangXi_SJB(PID,LB_GongSiID,LB_MingCheng) values('0','GS000002','银卡')");
    const QString east = scalar("select ID from KHZL_KeHuQuYuXinangXi_SJB where QY_MingCheng='东区'");
    const QString gold = scalar("select ID from KHZL_KeHuLeiBieXiangXi_SJB where LB_MingCheng='金卡'");
    member("GS000002", east, gold, "2026-12-01");
    member("GS000002", east, gold, "2026-12-01");
    member("GS000002", "", gold, "2026-12-13");
    member("GS000009", east, "", "2026-12-01");  // filed under the region id: counted there
  }
  void member(const QString& company, const QString& region, const QString& level, const QString& day) {
    exec("insert into KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao,KH_GongSiID,KH_QuYuID,KH_LeiBieID,KH_RiQi) values(:b,:g,:q,:l,:d)",
         {{"b", QString("HY%1").arg(++members_)}, {"g", company}, {"q", region}, {"l", level}, {"d", day}});
  }
  int members_ = 0;  // member numbers are unique
};

std::vector<std::pair<QString, double>> drawn(const jx::kit::AnalysisChart* c) {
  std::vector<std::pair<QString, double>> out;
  for (const auto& p : c->points()) out.push_back({p.label, p.value});
  return out;
}

TEST_P(MemberChartsTest, RegionsAndLevels) {
  auto* r = new TJKeHuQuYuFenBu(ctx_);
  r->button("统计")->click();
  ctx_.clock.advance(100);
  EXPECT_EQ(r->Chart1->title(), "会员区域分布图");
  EXPECT_EQ(r->Chart1->seriesCount(), 1);
  EXPECT_EQ(drawn(r->Chart1), (std::vector<std::pair<QString, double>>{{"东区", 3}}));
  delete r;

  auto* l = new TJHuiYuanDengJiFenBu(ctx_);
  l->ComboBox1->setCurrentIndex(1);  // pie
  l->button("统计")->click();
  ctx_.clock.advance(100);
  EXPECT_EQ(l->Chart1->seriesCount(), 1);
  EXPECT_EQ(drawn(l->Chart1), (std::vector<std::pair<QString, double>>{{"金卡", 3}, {"银卡", 0}}));
  ctx_.jx.GongSiID = "GS000404";  // no levels: a chart without points
  l->button("统计")->click();
  ctx_.clock.advance(100);
  EXPECT_TRUE(l->Chart1->points().empty());
  delete l;
}

TEST_P(MemberChartsTest, GrowthPointPerDayAndItsLimits) {
  auto* g = new TJHuiYuanZengZhangQuShi(ctx_);
  EXPECT_EQ(g->CalendarPicker1->date(), QDate(2026, 12, 3));  // today (the fake clock) less 10 days
  g->CalendarPicker1->setDate(QDate(2026, 11, 30));
  g->button("分析")->click();
  ctx_.clock.advance(100);
  EXPECT_EQ(g->Chart1->title(), "2026-11-30日 到 2026-12-13日会员增长趋势图");
  ASSERT_EQ(g->Chart1->points().size(), 14u);
  EXPECT_EQ(drawn(g->Chart1)[0], (std::pair<QString, double>{"2026-11-30", 0}));
  EXPECT_EQ(drawn(g->Chart1)[1], (std::pair<QString, double>{"2026-12-01", 2}));
  EXPECT_EQ(drawn(g->Chart1)[13], (std::pair<QString, double>{"2026-12-13", 1}));

  struct Case { QDate from, to; QString refusal; size_t points; };
  const Case cases[] = {{QDate(2026, 12, 1), QDate(2026, 12, 1), "", 1},
                        {QDate(2026, 11, 1), QDate(2026, 12, 2), "", 32},
                        {QDate(2026, 11, 1), QDate(2026, 12, 3), "分析日期最多为31天", 32},
                        {QDate(2026, 12, 5), QDate(2026, 12, 1), "您输入的开始日期大于结束日期", 32}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from.toString().toStdString());
    ui_->shown.clear();
    g->CalendarPicker1->setDate(c.from);
    g->CalendarPicker2->setDate(c.to);
    g->button("分析")->click();
    ctx_.clock.advance(100);
    EXPECT_EQ(ui_->lastText(), c.refusal);
    EXPECT_EQ(g->Chart1->points().size(), c.points);  // a refusal keeps the last points
  }
  delete g;
}

// A count that fails ends the run with GengXin_Data and the chart as far as it was drawn:
// emptied under the run's title (the counts are read before any point), never the last run's
// points, nor a point of 0 for a region whose count never came.
TEST_P(MemberChartsTest, AFailedCountLeavesTheChartEmptiedUnderItsTitle) {
  jx::test::RelayedConnection via(server_, ctx_);
  auto* regions = new TJKeHuQuYuFenBu(ctx_);
  auto* levels = new TJHuiYuanDengJiFenBu(ctx_);
  auto* growth = new TJHuiYuanZengZhangQuShi(ctx_);
  growth->CalendarPicker1->setDate(QDate(2026, 11, 30));
  struct Case {
    jx::members::MemberChartWindow* window;
    const char* run;
    int passed;  // statements answered before the loss
    QString title;
  };
  const Case cases[] = {{regions, "统计", 1, "会员区域分布图"},  // the regions read, their counts lost
                        {levels, "统计", 0, "会员等级分布图"},
                        {growth, "分析", 0, "2026-12-01日 到 2026-12-13日会员增长趋势图"}};
  for (const Case& c : cases) {
    c.window->button(c.run)->click();
    ctx_.clock.advance(100);
    ASSERT_FALSE(c.window->Chart1->points().empty()) << c.run;
  }
  growth->CalendarPicker1->setDate(QDate(2026, 12, 1));
  int lost = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title.toStdString());
    const int failures = ctx_.failures;
    via.relay.passRequests(c.passed);
    via.relay.answerBusy(1);  // the next statement never reaches the server
    c.window->button(c.run)->click();
    ctx_.clock.advance(100);
    EXPECT_EQ(via.relay.refusedBusy(), ++lost);
    EXPECT_EQ(ctx_.failures, failures + 1);
    EXPECT_EQ(c.window->Chart1->title(), c.title);
    EXPECT_TRUE(c.window->Chart1->points().empty());
    EXPECT_FALSE(c.window->busy()->isVisibleTo(c.window));
    EXPECT_TRUE(c.window->body()->isEnabled());
  }
  delete regions;
  delete levels;
  delete growth;
  ctx_.setConnection(conn_);
}

TEST_P(MemberChartsTest, RankingAsksItsPermissionAndFillsNothing) {
  auto* w = new TJHuiYuanPaiHangFenXi(ctx_);
  w->SpeedButton1->click();
  EXPECT_EQ(ctx_.checks.back(), "会员排行分析/分析");
  EXPECT_EQ(w->ListView1->topLevelItemCount(), 0);
  delete w;
}

INSTANTIATE_TEST_SUITE_P(Backends, MemberChartsTest, ::testing::ValuesIn(jx::test::backendKinds()));

}  // namespace
