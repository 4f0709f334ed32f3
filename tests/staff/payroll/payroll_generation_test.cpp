// The month's generation against jx-server: every source (template items, debts keyed by staff
// id, rewards and fines, commissions) with the period's edges, one payslip per staff row, the
// run and its total, regeneration, the paid guard, no staff, a bad fraction, cancellation and
// two generations of one month at once.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "payroll_fixture.h"

namespace {

using namespace jx::staff::payroll;
using Kind = JobOutcome::Kind;

class GenerationTest : public fixture::PayrollServerTest {
 protected:
  QStringList slips(const QString& month) {
    return rows("select LS_YuanGongID,LS_XingMing,LS_FFQK,LS_GZZE,LS_JTZE,LS_BTZE,LS_KCXE,LS_KGZE,LS_JKZE,LS_JLZE,LS_FKZE,"
                "LS_YWTC1,LS_YWTC2,LS_YFGZ,LS_SFGZ,LS_RiQi from GSCW_YuanGongGongZiFaFangLinShi_SJB where LS_YueFen=:m "
                "order by LS_ID",
                {{"m", month}});
  }
  QStringList runs(const QString& month) {
    return rows("select SC_YueFen,SC_QingKuang,SC_ZongE,SC_ShiJian,SC_CaoZuoYuanID,SC_RiQi "
                "from GSCW_YuanGongGongZiShengChengQingKuang_SJB where SC_YueFen=:m",
                {{"m", month}});
  }
};

TEST_P(GenerationTest, EverySourceWithinTheMonthMakesThePayslip) {
  templ("MB1", "0.1");
  item("MB1", "工资项目", "3000");
  item("MB1", "工资项目", "500.50");
  item("MB1", "补贴项目", "200");
  item("MB1", "扣款项目", "100.25");
  templ("MB2", "0.5");  // items of another template never count for YG1
  item("MB2", "工资项目", "9999");
  staff("YG1", "张三", "MB1");
  staff("YG2", "李四", "");               // no template: zero items and zero commission
  staff("YG3", "王五", "MB9", "GS000002");  // names no template; another company still gets a slip
  // Rewards and fines: the first and last day count, the days around the month do not.
  rewardOrFine("YG1", "奖励", "10", "2024-02-01");
  rewardOrFine("YG1", "奖励", "5.5", "2024-02-29");
  rewardOrFine("YG1", "奖励", "1000", "2024-03-01");
  rewardOrFine("YG1", "奖励", "1000", "2024-01-31");
  rewardOrFine("YG1", "罚款", "20", "2024-02-15");
  rewardOrFine("YG1", "其他", "777", "2024-02-15");
  rewardOrFine("YG2", "奖励", "8", "2024-02-10");
  // Sales: only "商品销售" of the month, times the template's fraction.
  sale("YG1", "1000.00", "2024-02-01");
  sale("YG1", "234.55", "2024-02-29");
  sale("YG1", "5000", "2024-03-01");
  sale("YG1", "5000", "2024-02-10", "其他业务");
  sale("YG2", "100", "2024-02-10");
  sale("YG3", "100", "2024-02-10", "商品销售", "GS000002");
  // Debts keyed by the staff id count whatever their date; member debts (document numbers) never.
  debt("YG1", "30", "2019-05-05");
  debt("YG1", "20.10", "2024-02-02");
  debt("XF20240202101010", "500", "2024-02-02");

  const JobOutcome o = generate(2024, 2);
  ASSERT_EQ(o.kind, Kind::Done) << o.error.toStdString();
  EXPECT_EQ(o.slips, 3);
  // YG1: 3500.50 + 200 − 100.25 − 50.10 + 15.50 − 20 + 123.4550→123.46 = 3669.11
  EXPECT_EQ(slips("2024年02月"),
            QStringList({"YG1|张三|等待发放|   3500.50|      0.00|    200.00|    100.25|      0.00|     50.10|     15.50|"
                         "     20.00|    123.46|      0.00|   3669.11||2026-12-13",
                         "YG2|李四|等待发放|      0.00|      0.00|      0.00|      0.00|      0.00|      0.00|      8.00|"
                         "      0.00|      0.00|      0.00|      8.00||2026-12-13",
                         "YG3|王五|等待发放|      0.00|      0.00|      0.00|      0.00|      0.00|      0.00|      0.00|"
                         "      0.00|      0.00|      0.00|      0.00||2026-12-13"}));
  EXPECT_EQ(runs("2024年02月"),
            QStringList({"2024年02月|已生成工资，等待审核。|   3677.11|2026-12-13 09:30:00|CZ001|2026-12-13"}));
  EXPECT_EQ(scalar("select count(*) from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB where JL_CaoZuoQingKuang='自动生成员工工资'"), "1");
  // Seven lines per staff member, then the two closing lines.
  ASSERT_EQ(lines_.size(), 3 * 7 + 2);
  EXPECT_TRUE(lines_[0].startsWith("生成员工编号：YG1，姓名：张三，工资项目成功。合计金额：   3500.50元，生成时间："));
  EXPECT_TRUE(lines_[6].startsWith("生成员工编号：YG1，姓名：张三，销售金额(百分比)成功。合计金额：    123.46元"));
  EXPECT_TRUE(lines_.last().startsWith("统计员工总工资完成，共计总额：   3677.11完，统计时间："));
}

TEST_P(GenerationTest, RegenerationReplacesTheMonthWhileNothingIsPaid) {
  templ("MB1", "0");
  item("MB1", "工资项目", "100");
  staff("YG1", "张三", "MB1");
  staff("YG2", "李四", "MB1");
  ASSERT_EQ(generate(2026, 11).kind, Kind::Done);
  // Audited, and another month generated too: regeneration drops the audit, keeps other months.
  exec("update GSCW_YuanGongGongZiShengChengQingKuang_SJB set SC_QingKuang='已审核'");
  ASSERT_EQ(generate(2026, 10).kind, Kind::Done);
  item("MB1", "补贴项目", "1");
  ASSERT_EQ(generate(2026, 11).kind, Kind::Done);
  EXPECT_EQ(slips("2026年11月").size(), 2);
  EXPECT_TRUE(slips("2026年11月").first().contains("|    101.00||"));
  EXPECT_EQ(runs("2026年11月").size(), 1);
  EXPECT_TRUE(runs("2026年11月").first().contains("等待审核"));
  EXPECT_EQ(slips("2026年10月").size(), 2);
}

TEST_P(GenerationTest, RefusedOrFailedGenerationsLeaveTheMonthAsItWas) {
  templ("MB1", "0.1");
  item("MB1", "工资项目", "100");
  staff("YG1", "张三", "MB1");
  staff("YG2", "李四", "MB1");
  ASSERT_EQ(generate(2026, 11).kind, Kind::Done);
  const QStringList before = slips("2026年11月") + runs("2026年11月");

  // A paid payslip: the replacement is refused as a whole.
  exec("update GSCW_YuanGongGongZiFaFangLinShi_SJB set LS_FFQK='已发放' where LS_YuanGongID='YG2'");
  item("MB1", "工资项目", "50");
  EXPECT_EQ(generate(2026, 11).kind, Kind::PaidMeanwhile);
  QStringList paid = before;
  paid[1].replace("等待发放", "已发放");
  EXPECT_EQ(slips("2026年11月") + runs("2026年11月"), paid);
  exec("update GSCW_YuanGongGongZiFaFangLinShi_SJB set LS_FFQK='等待发放'");

  // A value the payroll cannot read (written by another program: the windows refuse it) fails
  // before anything is written, naming the staff member, the template and the value.
  exec("update GSCW_YuanGongGongZiMoBan_SJB set MB_JSFS1='0.1.2'");
  sale("YG1", "10", "2026-11-05");
  const JobOutcome bad = generate(2026, 11);
  EXPECT_EQ(bad.kind, Kind::Failed);
  EXPECT_TRUE(bad.error.contains("MB1")) << bad.error.toStdString();
  EXPECT_EQ(bad.reason, "员工：YG1（张三），工资模板：MB1，提成比例：0.1.2，不是数字");
  EXPECT_EQ(slips("2026年11月") + runs("2026年11月"), before);
  exec("update GSCW_YuanGongGongZiMoBan_SJB set MB_JSFS1='0.1'");
  item("MB1", "补贴项目", "0.12345");
  EXPECT_EQ(generate(2026, 11).reason, "员工：YG1（张三），工资模板：MB1，补贴项目：0.12345，超过四位小数");
  EXPECT_EQ(slips("2026年11月") + runs("2026年11月"), before);
  exec("delete from GSCW_GongZiMoBanPeiZhi_SJB where PZ_JinE='0.12345'");

  // A value the server's sum cannot add up: the generation names whose row it is, of which
  // kind, and the value, whichever staff member comes first.
  const struct {
    const char* what;
    std::function<void()> write;
    const char* reason;
  } sums[] = {
      {"a debt", [&] { debt("YG2", "12,50", "2026-11-02"); }, "员工：YG2（李四），欠款金额：12,50，不是数字"},
      {"a fine", [&] { rewardOrFine("YG2", "罚款", "1e", "2026-11-03"); }, "员工：YG2（李四），罚款金额：1e，不是数字"},
      {"a sale", [&] { sale("YG2", "999999999999999", "2026-11-04"); }, "员工：YG2（李四），销售金额：999999999999999，金额超出范围"},
  };
  for (const auto& c : sums) {
    SCOPED_TRACE(c.what);
    c.write();
    const JobOutcome o = generate(2026, 11);
    EXPECT_EQ(o.kind, Kind::Failed);
    EXPECT_EQ(o.reason, c.reason) << o.error.toStdString();
    EXPECT_EQ(slips("2026年11月") + runs("2026年11月"), before);
    exec("delete from GSCW_GongSiQianKuan_SJB");
    exec("delete from YGJBZL_YuanGongJiangFaXiangXi_SJB");
    exec("delete from YGJBZL_YuanGongYeWuDuiZhangXiangXi_SJB where DZ_ZongE<>'10'");
  }

  // Cancelled (the window closed) before the write: nothing.
  EXPECT_EQ(generate(2026, 11, true).kind, Kind::Cancelled);
  EXPECT_EQ(slips("2026年11月") + runs("2026年11月"), before);

  // No staff at all: the month is left as it was.
  exec("delete from YGJBZL_YuanGongJibenXinXi_SJB");
  EXPECT_EQ(generate(2026, 11).kind, Kind::NoStaff);
  EXPECT_EQ(slips("2026年11月") + runs("2026年11月"), before);
  EXPECT_EQ(scalar("select count(*) from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB"), "1");  // the one success
}

TEST_P(GenerationTest, TwoGenerationsOfOneMonthAtOnceLeaveOneRun) {
  templ("MB1", "0");
  item("MB1", "工资项目", "100");
  for (int i = 0; i < 300; ++i) staff(QString("YG%1").arg(i, 4, 10, QChar('0')), "员工", "MB1");
  QObject receiver;
  int finished = 0;
  std::vector<JobOutcome> outcomes;
  std::vector<std::unique_ptr<PayrollJob>> jobs;
  for (int i = 0; i < 2; ++i) {
    jobs.push_back(std::make_unique<PayrollJob>(
        conn_, 2026, 11, Stamp{"2026年11月", "CZ001", "2026-12-13", "2026-12-13 09:30:00"}, &receiver,
        PayrollJob::Callbacks{{}, [&](const JobOutcome& o) {
                                ++finished;
                                outcomes.push_back(o);
                              }}));
  }
  for (auto& j : jobs) j->start();
  QDeadlineTimer deadline(60000);
  while (finished < 2 && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_EQ(finished, 2);
  EXPECT_EQ(outcomes[0].kind, Kind::Done);
  EXPECT_EQ(outcomes[1].kind, Kind::Done);
  EXPECT_EQ(runs("2026年11月").size(), 1);
  EXPECT_EQ(slips("2026年11月").size(), 300);
}

TEST_P(GenerationTest, ClosingDuringARunLeavesAWholeMonthOrNone) {
  templ("MB1", "0");
  item("MB1", "工资项目", "100");
  for (int i = 0; i < 500; ++i) staff(QString("YG%1").arg(i, 4, 10, QChar('0')), "员工", "MB1");
  for (int wait : {0, 5, 30}) {
    exec("delete from GSCW_YuanGongGongZiFaFangLinShi_SJB");
    exec("delete from GSCW_YuanGongGongZiShengChengQingKuang_SJB");
    {
      QObject window;  // the job goes first, as the window's destructor ends it before the window
      PayrollJob job(conn_, 2026, 11, Stamp{"2026年11月", "CZ001", "2026-12-13", "2026-12-13 09:30:00"}, &window,
                     {[](const QStringList&) {}, [](const JobOutcome&) {}});
      job.start();
      std::this_thread::sleep_for(std::chrono::milliseconds(wait));
    }
    QCoreApplication::processEvents();
    const int n = slips("2026年11月").size();
    EXPECT_TRUE(n == 0 || n == 500) << n;
    EXPECT_EQ(runs("2026年11月").size(), n ? 1 : 0);
  }
}

TEST_P(GenerationTest, ProgressLinesAreHandedOverInBatches) {
  templ("MB1", "0");
  for (int i = 0; i < 50; ++i) staff(QString("YG%1").arg(i), "员工", "MB1");
  ASSERT_EQ(generate(2026, 11, false, 60000).kind, Kind::Done);
  EXPECT_EQ(lines_.size(), 50 * 7 + 2);
  EXPECT_LE(handOvers_, 2);  // the first line's hand-over waits its turn, then the end flushes
}

INSTANTIATE_TEST_SUITE_P(Backends, GenerationTest, ::testing::ValuesIn(jx::test::backendKinds()));

}  // namespace
