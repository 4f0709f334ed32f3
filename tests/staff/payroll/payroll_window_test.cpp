// The payroll window driven as an operator would: generate a month on the worker, audit, pay
// one payslip through the payout dialog, refuse a regeneration once paid, pay the rest in a
// batch, void; payouts never pay twice; a failed generation naming what the payroll could not
// read; closing the window during a run; the lists' popups.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QColorDialog>
#include <QFile>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QTreeWidget>

#include <QTemporaryDir>
#include <QTest>

#include "payroll_fixture.h"
#include "tests/support/list_rows.h"
#include "tests/support/relayed_connection.h"
#include "tests/support/type_text.h"
#include "platform/localdb/local_database.h"
#include "platform/report/report_data.h"
#include "kit/close_holds.h"
#include "kit/print_staging.h"
#include "tests/support/temp_staging.h"
#include "platform/remote/connection.h"
#include "kit/colour_box.h"
#include "kit/data_call.h"
#include "kit/postings/window_posting.h"
#include "kit/postings/posting_attempt.h"
#include "kit/lists/paged_list.h"
#include "kit/analysis_chart.h"
#include "staff/payroll/TJGongZiFaFangGuanLi.h"
#include "staff/payroll/TJGongZiFaFangXiangXi.h"
#include "staff/payroll/generation_run.h"
#include "staff/payroll/payslip_page.h"
#include "staff/payroll/run_controls.h"

namespace {

using namespace jx::staff::payroll;
using jx::test::clickTick;
using jx::test::unselectRow;
using fixture::waitFor;
using fixture::whenModal;

class PayrollWindowTest : public fixture::PayrollServerTest {
 protected:
  void SetUp() override {
    PayrollServerTest::SetUp();
    if (IsSkipped()) return;
    ctx_.jx.GongSiID = "GS000001";
    ctx_.jx.CaoZuoYuanID = "CZ001";
    templ("MB1", "0.1");
    item("MB1", "工资项目", "1000");
    staff("YG1", "张三", "MB1");
    staff("YG2", "李四", "MB1");
    staff("YG3", "王五", "", "GS000002");
    sale("YG1", "200", "2026-11-30");
  }
  TJGongZiFaFangGuanLi* open() {
    auto* w = new TJGongZiFaFangGuanLi(ctx_);
    w->show();
    jx::test::retype(w->controls()->DateTimePicker3, "2026");
    jx::test::retype(w->controls()->DateTimePicker4, "11");
    return w;
  }
  void generate(TJGongZiFaFangGuanLi* w) {
    w->controls()->SpeedButton1->click();
    ctx_.clock.advance(1000);
    ASSERT_TRUE(waitFor([w] { return !w->generating(); }));
  }
  void selectRun(TJGongZiFaFangGuanLi* w, int row = 0) {
    jx::test::clickRow(w->runs()->view(), row);
    ctx_.clock.advance(258);
  }
  void selectSlip(TJGongZiFaFangGuanLi* w, const QString& staffId) {
    for (int i = 0; i < w->payslips()->slips->rowCount(); ++i)
      if (w->payslips()->slips->cell(i, "LS_YuanGongID") == staffId)
        jx::test::clickRow(w->payslips()->slips->view(), i);
  }
  // A month generated and audited, its three payslips listed and all ticked.
  TJGongZiFaFangGuanLi* auditedAndTicked();
  TJGongZiFaFangGuanLi* auditedWithTheServerGone();
  QString slip(const QString& staffId) {
    return scalar("select LS_FFQK||'|'||LS_SFGZ||'|'||LS_QSRQ||'|'||LS_ShuoMing from GSCW_YuanGongGongZiFaFangLinShi_SJB "
                  "where LS_YuanGongID=:s",
                  {{"s", staffId}});
  }
};

TEST_P(PayrollWindowTest, AMonthFromGenerationToPayoutAndVoid) {
  QPointer<TJGongZiFaFangGuanLi> w = open();
  generate(w);
  EXPECT_EQ(ui_->lastText(), "系统自动生成工资单成功");
  EXPECT_TRUE(w->generation()->memo()->isVisibleTo(w));
  EXPECT_EQ(w->generation()->memo()->toPlainText().count("生成员工编号："), 3 * 7);
  ASSERT_EQ(w->runs()->rowCount(), 1);
  EXPECT_EQ(w->runs()->cell(0, "SC_ZongE"), "2020.00");  // 1020 + 1000 + 0

  selectRun(w);
  EXPECT_EQ(w->selectedMonth(), "2026年11月");
  ASSERT_EQ(w->payslips()->slips->rowCount(), 3);
  EXPECT_EQ(w->payslips()->slips->exportHeader(),
            QStringList({"发放情况", "员工编号", "员工姓名", "工资月份", "应发工资", "实发工资", "签收时间", "工资总额", "津贴总额",
                         "补贴总额", "扣除总额", "旷工扣额", "欠款总额", "奖励总额", "罚款总额", "销售提成", "说明"}));
  selectSlip(w, "YG1");
  EXPECT_FALSE(w->payslips()->ToolButton10->isEnabled());  // not audited: no payout

  // Audit, once.
  w->controls()->SpeedButton2->click();
  EXPECT_EQ(ui_->lastText(), "当月工资审核成功");
  EXPECT_EQ(scalar("select SC_QingKuang||'|'||SC_ShiJian from GSCW_YuanGongGongZiShengChengQingKuang_SJB"),
            "已审核|2026-12-13 09:30:00");
  selectRun(w);
  w->controls()->SpeedButton2->click();
  EXPECT_EQ(ui_->lastText(), "当前月份工资已审核完成，不需要再审核。");

  // The list print: header from the run, one line per ticked payslip, 实发工资 blank while unpaid.
  {
    jx::test::TempStaging staging(ctx_);
    clickTick(w->payslips()->slips->view(), 0);
    clickTick(w->payslips()->slips->view(), 2);
    w->controls()->SpeedButton5->click();
    ctx_.staging = nullptr;
    EXPECT_EQ(ctx_.jx.MoBan, "工资批量发放详细表");
    EXPECT_EQ(ctx_.printed.value(0), "2026年11月");  // the request names the month, not a number
    const jx::report::ReportData r = jx::kit::readStaging(staging.db);
    EXPECT_EQ(r.NeiRong.at("内容1"), "2026年11月");
    EXPECT_EQ(r.NeiRong.at("内容3"), "2020.00元");
    EXPECT_EQ(r.NeiRong.at("内容4"), "已审核");
    ASSERT_EQ(r.XiangXi.size(), 2u);
    EXPECT_EQ(r.XiangXi[0].at("内容2"), "YG1");
    EXPECT_EQ(r.XiangXi[0].at("内容5"), "1020.00");
    EXPECT_EQ(r.XiangXi[0].at("内容6"), "");
    EXPECT_EQ(r.XiangXi[1].at("内容3"), "王五");
    // The export of the same rows closes with the payroll's own question.
    ui_->nextSaveFile = staging.dir.filePath("工资");
    ui_->answers = {jx::ui::Answer::No};
    w->controls()->SpeedButton4->click();
    EXPECT_TRUE(QFile::exists(staging.dir.filePath("工资.xlsx")));
    EXPECT_EQ(ui_->lastText(), "数据导出成功，是否打开当前数据，");
    clickTick(w->payslips()->slips->view(), 0);
    clickTick(w->payslips()->slips->view(), 2);
  }

  // Single payout: "0" is refused, then 88.50 is paid without the print.
  selectSlip(w, "YG1");
  ASSERT_TRUE(w->payslips()->ToolButton10->isEnabled());
  QStringList dialogTexts;
  bool noteFocused = false;
  whenModal<TJGongZiFaFangXiangXi>([&](TJGongZiFaFangXiangXi* d) {
    dialogTexts << d->Edit1->text() << d->HeJi->text() << d->Edit12->text();
    // Offscreen, qWaitForWindowActive only waits for the dialog to be shown; the focus lands
    // once the dialog is the active window, after the window behind it.
    noteFocused = QTest::qWaitFor([d] { return d->isActiveWindow(); }) && d->focusWidget() == d->Memo1;
    jx::test::retype(d->Edit12, "0");
    d->SpeedButton1->click();
    dialogTexts << ui_->lastText();
    jx::test::retype(d->Edit12, "88.5元");  // stored as typed, so it must be an amount
    ui_->shown.clear();
    d->SpeedButton1->click();
    dialogTexts << (ui_->shown.size() == 1 ? ui_->lastText() : QString("%1 boxes").arg(ui_->shown.size()));
    jx::test::retype(d->Edit12, "88.50");
    EXPECT_TRUE(d->CheckBox1->isChecked());  // the print is ticked at first
    d->CheckBox1->click();
    d->SpeedButton1->click();
  });
  w->payslips()->ToolButton10->click();
  EXPECT_EQ(dialogTexts, QStringList({"YG1", "1020.00 元", "1020.00", "请输入实发工资", "请输入实发工资"}));
  EXPECT_TRUE(noteFocused) << "the first input open to the operator has the focus, not the print tick";
  EXPECT_EQ(ui_->lastText(), "工资发放成功");
  EXPECT_EQ(slip("YG1"), "已发放|88.50|2026-12-13|");

  // Paid: the month cannot be generated again, and nothing changed.
  generate(w);
  EXPECT_EQ(ui_->lastText(), "当前月份工资已开始发放，不能再次生成工资单");
  EXPECT_EQ(slip("YG1"), "已发放|88.50|2026-12-13|");

  // Batch over every row: pays the two others with their due pay, leaves YG1 as it was.
  ctx_.clock.advance(258);
  ASSERT_EQ(w->payslips()->slips->rowCount(), 3);
  w->payslips()->slips->tickAllBox()->click();
  selectSlip(w, "YG2");
  w->payslips()->ToolButton9->click();
  EXPECT_EQ(ui_->lastText(), "批量工资发放完成");
  EXPECT_EQ(slip("YG1"), "已发放|88.50|2026-12-13|");
  EXPECT_EQ(slip("YG2"), "已发放|1000.00||批量发放工资");
  EXPECT_EQ(slip("YG3"), "已发放|0.00||批量发放工资");

  // Void removes the month, paid payslips included.
  w->controls()->SpeedButton3->click();
  EXPECT_EQ(ui_->lastText(), "工资单作废成功");
  EXPECT_EQ(scalar("select count(*) from GSCW_YuanGongGongZiFaFangLinShi_SJB"), "0");
  EXPECT_EQ(scalar("select count(*) from GSCW_YuanGongGongZiShengChengQingKuang_SJB"), "0");
  EXPECT_EQ(rows("select JL_CaoZuoQingKuang from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB order by JL_ID"),
            QStringList({"自动生成员工工资", "工资发放审核", "工资发放", "批量发放工资", "工资作废"}));
  EXPECT_EQ(ctx_.checks.filter("工资发放管理/").size(), 9);  // 生成 twice, 审核 twice, 打印, 导出, 发放, 批量, 作废
  delete w;
}

// A payslip paid at another till while the list still shows it waiting: the batch pays the
// other ticked ones and leaves that payout as it was.
TEST_P(PayrollWindowTest, ABatchPaysTheOthersWhenOneWasPaidMeanwhile) {
  QPointer<TJGongZiFaFangGuanLi> w = auditedAndTicked();
  ASSERT_EQ(ui_->lastText(), "当月工资审核成功");
  ASSERT_EQ(w->payslips()->slips->rowCount(), 3);
  selectSlip(w, "YG2");
  exec("update GSCW_YuanGongGongZiFaFangLinShi_SJB set LS_FFQK='已发放',LS_SFGZ='5.00',LS_ShuoMing='柜台' "
       "where LS_YuanGongID='YG2'");
  w->payslips()->ToolButton9->click();
  EXPECT_EQ(ui_->lastText(), "批量工资发放完成");
  EXPECT_EQ(slip("YG1"), "已发放|1020.00||批量发放工资");
  EXPECT_EQ(slip("YG2"), "已发放|5.00||柜台");
  EXPECT_EQ(slip("YG3"), "已发放|0.00||批量发放工资");
  delete w;
}

// Paid payslips take the legend's "发放完成颜色", the others its "等待发放颜色"; a colour the
// operator picks in a box repaints the rows at once.
TEST_P(PayrollWindowTest, TheLegendsColoursPaintThePayslipsAndTheOperatorMayChangeThem) {
  ctx_.jx.XianShi = "True";  // the runs take column colours; the payslips keep the legend's
  QPointer<TJGongZiFaFangGuanLi> w = open();
  generate(w);
  // The runs: columns 1 (序号) to 8 (说明) each in its colour.
  const auto* runs = w->runs()->model();
  ASSERT_EQ(runs->columnCount(), 9);
  EXPECT_EQ(jx::test::background(runs, 0, 1), QColor(250, 240, 230));
  EXPECT_EQ(jx::test::background(runs, 0, 3), QColor(255, 160, 122));
  EXPECT_EQ(jx::test::background(runs, 0, 8), QColor(230, 230, 250));
  exec("update GSCW_YuanGongGongZiFaFangLinShi_SJB set LS_FFQK='已发放' where LS_YuanGongID='YG2'");
  selectRun(w);
  ASSERT_EQ(w->payslips()->slips->rowCount(), 3);
  auto shade = [&](const char* staffId) {
    jx::kit::PagedList* slips = w->payslips()->slips;
    for (int i = 0; i < slips->rowCount(); ++i)
      if (slips->cell(i, "LS_YuanGongID") == staffId) return jx::test::background(slips->model(), i, 2);
    return QColor();
  };
  EXPECT_EQ(shade("YG2"), QColor(0, 255, 0));
  EXPECT_EQ(shade("YG1"), QColor(255, 255, 0));
  struct Pick {
    jx::kit::ColourBox* box;
    QColor colour;
  } picks[] = {{w->payslips()->ColorBox1, QColor(10, 20, 30)}, {w->payslips()->ColorBox2, QColor(200, 100, 50)}};
  for (const Pick& p : picks) {
    whenModal<QColorDialog>([&](QColorDialog* d) {
      d->setCurrentColor(p.colour);
      d->accept();
    });
    QTest::mouseClick(p.box, Qt::LeftButton);
    EXPECT_EQ(p.box->colour(), p.colour);
  }
  EXPECT_EQ(shade("YG2"), QColor(10, 20, 30));
  EXPECT_EQ(shade("YG1"), QColor(200, 100, 50));
  EXPECT_EQ(shade("YG3"), QColor(200, 100, 50));
  // A picker left with Cancel keeps the colour.
  whenModal<QColorDialog>([](QColorDialog* d) { d->reject(); });
  QTest::mouseClick(w->payslips()->ColorBox1, Qt::LeftButton);
  EXPECT_EQ(shade("YG2"), QColor(10, 20, 30));
  delete w;
}

TEST_P(PayrollWindowTest, APayoutPaysOnlyAnUnpaidPayslipOfAnAuditedRun) {
  QPointer<TJGongZiFaFangGuanLi> w = open();
  generate(w);
  delete w;
  const QString id = scalar("select LS_ID from GSCW_YuanGongGongZiFaFangLinShi_SJB where LS_YuanGongID='YG1'");
  const auto pay = [&] {
    jx::remote::TBatch b(conn_, "SQL");
    addPayout(b, id, "10.00", "note", "2026-12-13");
    try {
      b.run();
      return QString("paid");
    } catch (const jx::remote::RemoteError& e) {
      return e.kindName();
    }
  };
  EXPECT_EQ(pay(), "Conflict");  // not audited
  exec("update GSCW_YuanGongGongZiShengChengQingKuang_SJB set SC_QingKuang='已审核'");
  EXPECT_EQ(pay(), "paid");
  EXPECT_EQ(pay(), "Conflict");  // never twice
  EXPECT_EQ(slip("YG1"), "已发放|10.00|2026-12-13|note");
}

TEST_P(PayrollWindowTest, AFailedGenerationSaysWhichStaffTemplateAndValue) {
  item("MB1", "补贴项目", "0.12345");  // written by another program: the item dialog refuses it
  QPointer<TJGongZiFaFangGuanLi> w = open();
  generate(w);
  EXPECT_EQ(ui_->lastText(), "工资自动生成出错，请从新生成\n员工：YG1（张三），工资模板：MB1，补贴项目：0.12345，超过四位小数");
  EXPECT_EQ(scalar("select count(*) from GSCW_YuanGongGongZiFaFangLinShi_SJB"), "0");
  delete w;
}

TEST_P(PayrollWindowTest, ClosingTheWindowDuringARunLeavesAWholeMonthOrNone) {
  for (int i = 0; i < 400; ++i) staff(QString("YX%1").arg(i), "员工", "MB1");
  auto* w = open();
  w->controls()->SpeedButton1->click();
  ctx_.clock.advance(1000);
  ASSERT_TRUE(w->generating());
  // 生成 stays usable during the run and starts no second one.
  ASSERT_TRUE(w->controls()->SpeedButton1->isEnabled());
  w->controls()->SpeedButton1->click();
  EXPECT_EQ(ui_->lastText(), "系统正在生成工资中，请等待......");
  // Closing waits for the run: refused (no wait for the request in flight), and the main
  // window's tab and the program's end read the same refusal.
  ui_->shown.clear();
  EXPECT_FALSE(w->close());
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(ui_->lastText(), "系统正在生成工资中，请等待......");
  EXPECT_EQ(jx::kit::anyCloseRefusal(), "系统正在生成工资中，请等待......");
  delete w;  // the program made to end while the worker runs
  QCoreApplication::processEvents();
  const QString n = scalar("select count(*) from GSCW_YuanGongGongZiFaFangLinShi_SJB");
  EXPECT_TRUE(n == "0" || n == "403") << n.toStdString();
  EXPECT_EQ(scalar("select count(*) from GSCW_YuanGongGongZiShengChengQingKuang_SJB"), n == "0" ? "0" : "1");
}

// A month generated and audited, its run and payslips shown, every payslip ticked; then the
// server gone and the messages so far forgotten.
TJGongZiFaFangGuanLi* PayrollWindowTest::auditedAndTicked() {
  auto* w = open();
  generate(w);
  selectRun(w);
  w->controls()->SpeedButton2->click();  // its answer stays the last text: reselecting and ticking ask nothing
  selectRun(w);
  w->payslips()->slips->tickAllBox()->click();
  return w;
}

TJGongZiFaFangGuanLi* PayrollWindowTest::auditedWithTheServerGone() {
  auto* w = auditedAndTicked();
  EXPECT_EQ(ui_->lastText(), "当月工资审核成功");
  EXPECT_EQ(w->payslips()->slips->rowCount(), 3);
  conn_.Close();
  server_.stop();
  ui_->shown.clear();
  return w;
}

// With the server gone every button tells its failure as a warning, once per read it made:
// the run list's loads in their own words, every other read as the general failure. Nothing
// reconnects, no worker starts and the lists keep what they showed.
TEST_P(PayrollWindowTest, ReadsLostOnTheConnectionAreToldWithoutReconnecting) {
  QPointer<TJGongZiFaFangGuanLi> w = auditedWithTheServerGone();
  const int goData = ctx_.goDataCalls;
  const QString general = jx::kit::kGeneralFailureText;
  const QString readFailed = "数据读取失败，请确定数据连接或更新数据连接";
  TJGongZiFaFangGuanLi* another = nullptr;
  struct Case {
    const char* what;
    std::function<void()> act;
    QStringList told;
  };
  const Case cases[] = {
      {"another window opened", [&] { another = open(); }, {readFailed}},
      {"更新", [&] { w->controls()->SpeedButton8->click(); }, {readFailed}},
      {"查询", [&] { w->controls()->SpeedButton7->click(); }, {"查询失败，请确定数据连接或更新数据连接"}},
      // The failed look-up ends 生成 before anything is asked or the worker is started.
      {"生成",
       [&] {
         w->controls()->SpeedButton1->click();
         ctx_.clock.advance(1000);
       },
       {general}},
      {"the payslips' 更新",
       [&] {
         w->payslips()->ToolButton13->click();
         ctx_.clock.advance(258);
       },
       {general}},
      {"the payslips' 查询",
       [&] {
         jx::test::retype(w->payslips()->ComboBox1->lineEdit(), "YG1");
         w->payslips()->ToolButton7->click();
       },
       {general}},
      {"审核", [&] { w->controls()->SpeedButton2->click(); }, {general}},
      {"作废", [&] { w->controls()->SpeedButton3->click(); }, {general}},
      {"打印", [&] { w->controls()->SpeedButton5->click(); }, {general}},
      // The dialog cannot read its payslip and closes; the reload after it fails too.
      {"发放",
       [&] {
         selectSlip(w, "YG1");
         ASSERT_TRUE(w->payslips()->ToolButton10->isEnabled());
         whenModal<TJGongZiFaFangXiangXi>([&](TJGongZiFaFangXiangXi*) { ctx_.clock.advance(0); });
         w->payslips()->ToolButton10->click();
         ctx_.clock.advance(258);
       },
       {general, general}},
      {"a run selected again",
       [&] {
         unselectRow(w->runs()->view(), w->runs()->selectedRow());
         selectRun(w);
       },
       {general}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui_->shown.clear();
    c.act();
    QStringList told;
    for (const auto& m : ui_->shown) {
      told << m.text;
      EXPECT_EQ(m.icon, jx::ui::Icon::Warning) << m.text.toStdString();
    }
    EXPECT_EQ(told, c.told);
    EXPECT_EQ(ctx_.failures, 0);  // no GengXin_Data
    EXPECT_EQ(ctx_.goDataCalls, goData);
  }
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_FALSE(w->generating());
  EXPECT_FALSE(w->generation()->busyPanel()->isVisibleTo(w));
  EXPECT_TRUE(w->PageControl1->isEnabled());
  EXPECT_TRUE(ctx_.printed.isEmpty());
  EXPECT_EQ(w->runs()->rowCount(), 1);
  EXPECT_EQ(another->runs()->rowCount(), 0);
  delete another;
  delete w;
}

// Whether the window may close has one source. An audit whose answer was lost (it landed) holds
// the window while a generation of another month starts and ends: every way out still names the
// audit (its 退出 before the question, its frame, and what the main window's tab and the
// program's end ask); once the audit is found booked, the window may go.
TEST_P(PayrollWindowTest, AnAuditWhoseAnswerIsLostHoldsTheWindowThroughAnotherMonthsGeneration) {
  QPointer<TJGongZiFaFangGuanLi> w = open();
  generate(w);
  selectRun(w);
  jx::test::RelayedConnection via(server_, ctx_);
  via.relay.passAnswers(2);  // the run's state and whether it exists, read first
  via.relay.dropAnswers(2);  // the answer and that of the attempt's own resend at once
  w->controls()->SpeedButton2->click();
  ASSERT_TRUE(ui_->lastText().startsWith("当月工资审核结果未知")) << ui_->lastText().toStdString();
  EXPECT_EQ(scalar("select SC_QingKuang from GSCW_YuanGongGongZiShengChengQingKuang_SJB"), kRunAudited);
  const QString refused = "当月工资审核（2026年11月）结果未知，请先再次提交，确认结果后再关闭";

  jx::test::retype(w->controls()->DateTimePicker4, "10");
  w->controls()->SpeedButton1->click();
  via.relay.dropAnswers(2);  // the audit's deferred resend, due with the generation's start, lost too
  ctx_.clock.advance(1000);
  ASSERT_TRUE(waitFor([&] { return !w->generating(); }));
  ASSERT_EQ(scalar("select count(*) from GSCW_YuanGongGongZiShengChengQingKuang_SJB"), "2");
  EXPECT_EQ(jx::kit::closeRefusal(w), refused);
  EXPECT_EQ(jx::kit::anyCloseRefusal(), refused);
  ui_->shown.clear();
  w->controls()->SpeedButton6->click();
  ASSERT_EQ(ui_->shown.size(), 1) << "asked whether to leave before saying why it may not";
  EXPECT_EQ(ui_->lastText(), refused);
  EXPECT_FALSE(w->close());
  ASSERT_TRUE(w);

  // The runs reloaded after the generation, none chosen: the clock's next resend settles it.
  ui_->shown.clear();
  ctx_.clock.advance(2000);
  EXPECT_TRUE(jx::kit::closeRefusal(w).isEmpty());
  QStringList told;
  for (const auto& m : ui_->shown) told << m.text;
  EXPECT_EQ(told, (QStringList{"当月工资审核已入账：2026年11月", "当月工资审核成功"})) << told.join("|").toStdString();
  ctx_.setConnection(conn_);
  EXPECT_TRUE(w->close());
}

// A batch payout sent while the server is gone may have landed for all the window knows: it
// says so rather than "failed", and nothing reconnects.
TEST_P(PayrollWindowTest, ABatchPayoutLostOnTheConnectionIsNotYetKnown) {
  QPointer<TJGongZiFaFangGuanLi> w = auditedWithTheServerGone();
  selectSlip(w, "YG1");
  ASSERT_TRUE(w->payslips()->ToolButton9->isEnabled());
  w->payslips()->ToolButton9->click();
  ASSERT_EQ(ui_->shown.size(), 2);  // the question, then the outcome
  EXPECT_EQ(ui_->lastText(), jx::kit::unknownOutcomeText("批量工资发放"));
  EXPECT_EQ(ctx_.failures, 0);
  delete w;
}

// The payout dialog: 确定 whose payslip cannot be read again is the general failure and keeps
// the dialog open as typed; a payout whose payslip print cannot be prepared is paid, and the
// print's failure is the general failure too.
TEST_P(PayrollWindowTest, ThePayoutDialogsFailuresAreTheGeneralFailure) {
  QPointer<TJGongZiFaFangGuanLi> w = open();
  generate(w);
  exec("update GSCW_YuanGongGongZiShengChengQingKuang_SJB set SC_QingKuang='已审核'");
  w->controls()->SpeedButton8->click();
  selectRun(w);
  selectSlip(w, "YG1");
  ASSERT_TRUE(w->payslips()->ToolButton10->isEnabled());
  // A payslip gone meanwhile is said so, and the dialog closes.
  exec("delete from GSCW_YuanGongGongZiFaFangLinShi_SJB where LS_YuanGongID='YG3'");
  selectSlip(w, "YG3");
  ui_->shown.clear();
  whenModal<TJGongZiFaFangXiangXi>([&](TJGongZiFaFangXiangXi*) { ctx_.clock.advance(0); });
  w->payslips()->ToolButton10->click();
  EXPECT_EQ(ui_->lastText(), "当前员工工资不存在或已处理");
  EXPECT_EQ(ui_->shown.size(), 1);

  // No print staging: the payslip's print fails after the payout.
  selectSlip(w, "YG1");
  QStringList told;
  whenModal<TJGongZiFaFangXiangXi>([&](TJGongZiFaFangXiangXi* d) {
    ui_->shown.clear();
    jx::test::retype(d->Edit12, "900.00");
    d->SpeedButton1->click();
    for (const auto& m : ui_->shown) told << m.text;
  });
  w->payslips()->ToolButton10->click();
  EXPECT_EQ(told, QStringList({"是否确定发放编号：《YG1》姓名:《张三》员工工资", jx::kit::kGeneralFailureText}));
  EXPECT_EQ(slip("YG1"), "已发放|900.00|2026-12-13|");
  EXPECT_TRUE(ctx_.printed.isEmpty());

  // 确定 after the server went away while the dialog was open.
  ctx_.clock.advance(258);
  selectSlip(w, "YG2");
  QPointer<TJGongZiFaFangXiangXi> dialog;
  told.clear();
  whenModal<TJGongZiFaFangXiangXi>([&](TJGongZiFaFangXiangXi* d) {
    dialog = d;
    conn_.Close();
    server_.stop();
    ui_->shown.clear();
    jx::test::retype(d->Edit12, "950.00");
    d->SpeedButton1->click();
    for (const auto& m : ui_->shown) told << m.text;
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->Edit12->text(), "950.00");
    d->SpeedButton2->click();
  });
  w->payslips()->ToolButton10->click();
  EXPECT_EQ(told, QStringList({"是否确定发放编号：《YG2》姓名:《李四》员工工资", jx::kit::kGeneralFailureText}));
  EXPECT_EQ(ctx_.failures, 0);
  EXPECT_EQ(ctx_.goDataCalls, 0);
  delete w;
}

// Under the shipped style, which gives every single-line box its height, the payout dialog's
// note still shows several lines as the dialog opens, not one.
TEST_P(PayrollWindowTest, ThePayoutNoteShowsSeveralLinesUnderTheShippedStyle) {
  QFile qss(JX_STYLE_FILE);
  ASSERT_TRUE(qss.open(QIODevice::ReadOnly));
  qApp->setStyleSheet(QString::fromUtf8(qss.readAll()));
  const auto plain = qScopeGuard([] { qApp->setStyleSheet(QString()); });
  QPointer<TJGongZiFaFangGuanLi> w = auditedAndTicked();
  selectSlip(w, "YG1");
  int height = 0, line = 0;
  whenModal<TJGongZiFaFangXiangXi>([&](TJGongZiFaFangXiangXi* d) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
    height = d->Memo1->viewport()->height();
    line = d->Memo1->fontMetrics().lineSpacing();
    d->SpeedButton2->click();
  });
  w->payslips()->ToolButton10->click();
  EXPECT_GE(height, 3 * line) << "the note is " << height << " px high, a line " << line << " px";
  delete w;
}

// A payout's note of several lines keeps every payslip one line high: after "更新" all the
// month's payslips still fit the list as before.
TEST_P(PayrollWindowTest, APayslipNoteOfSeveralLinesKeepsEveryRowOneLineHigh) {
  QPointer<TJGongZiFaFangGuanLi> w = auditedAndTicked();
  auto* view = w->payslips()->slips->view();
  ASSERT_EQ(w->payslips()->slips->rowCount(), 3);
  const int oneLine = view->visualRect(view->model()->index(0, 1)).height();
  exec("update GSCW_YuanGongGongZiFaFangLinShi_SJB set LS_ShuoMing='第一行\n第二行\n第三行'");
  w->payslips()->ToolButton13->click();  // 更新
  ctx_.clock.advance(258);
  ASSERT_EQ(w->payslips()->slips->cell(0, "LS_ShuoMing"), "第一行\n第二行\n第三行");  // kept whole for the export and print
  for (int r = 0; r < 3; ++r) EXPECT_EQ(view->visualRect(view->model()->index(r, 1)).height(), oneLine) << r;
  delete w;
}

// The worker that loses the server tells the generation's own failure and gives the window
// back; 生成's look-ups before it had the server.
TEST_P(PayrollWindowTest, AWorkerLostOnTheConnectionTellsTheGenerationsFailure) {
  QPointer<TJGongZiFaFangGuanLi> w = open();
  w->controls()->SpeedButton1->click();
  EXPECT_EQ(ui_->lastText(), "是否生成当前月份工资单");
  w->controls()->SpeedButton1->click();  // before the worker starts: no second generation
  EXPECT_EQ(ui_->lastText(), "系统正在生成工资中，请等待......");
  conn_.Close();
  server_.stop();
  ctx_.clock.advance(1000);
  ASSERT_TRUE(waitFor([&] { return !w->generating(); }));
  EXPECT_EQ(ui_->lastText(), "工资自动生成出错，请从新生成");
  EXPECT_FALSE(w->generation()->busyPanel()->isVisibleTo(w));
  EXPECT_FALSE(w->generation()->memo()->isVisibleTo(w));
  EXPECT_TRUE(w->PageControl1->isEnabled());
  EXPECT_TRUE(w->controls()->SpeedButton1->isEnabled());
  EXPECT_EQ(ctx_.failures, 0);
  delete w;
}

// While a generation runs the busy panel shows and the payslip page is locked; a generation that
// ends well gives the page back and leaves its lines up until the operator double-clicks them.
TEST_P(PayrollWindowTest, AGenerationLocksThePayslipPageUntilItEndsAndItsLinesStayUntilDoubleClicked) {
  QPointer<TJGongZiFaFangGuanLi> w = open();
  w->resize(1366, 700);
  w->controls()->SpeedButton1->click();
  EXPECT_TRUE(w->generation()->busyPanel()->isVisibleTo(w));
  EXPECT_FALSE(w->PageControl1->isEnabled());
  // The panel lies over the payslip tabs, centred on them and 20 pixels above their centre.
  const QPoint tabs = w->PageControl1->mapTo(w, w->PageControl1->rect().center());
  const QPoint panel = w->generation()->busyPanel()->mapTo(w, w->generation()->busyPanel()->rect().center());
  EXPECT_LE(std::abs(panel.x() - tabs.x()), 1) << panel.x() << " " << tabs.x();
  EXPECT_LE(std::abs(panel.y() - (tabs.y() - 20)), 1) << panel.y() << " " << tabs.y();
  ctx_.clock.advance(1000);
  ASSERT_TRUE(waitFor([&] { return !w->generating(); }));
  ASSERT_EQ(ui_->lastText(), "系统自动生成工资单成功");
  EXPECT_FALSE(w->generation()->busyPanel()->isVisibleTo(w));
  EXPECT_TRUE(w->PageControl1->isEnabled());
  ASSERT_TRUE(w->generation()->memo()->isVisibleTo(w));
  QTest::mouseDClick(w->generation()->memo()->viewport(), Qt::LeftButton);
  EXPECT_FALSE(w->generation()->memo()->isVisibleTo(w));
  delete w;
}

// 退出 during a run is refused (closing would wait for the request in flight); the window made to
// go all the same (the program ends) ends the worker with it: nothing is written once it is gone.
TEST_P(PayrollWindowTest, NoWorkerOutlivesTheWindowLeftByExit) {
  for (int i = 0; i < 400; ++i) staff(QString("YX%1").arg(i), "员工", "MB1");
  QPointer<TJGongZiFaFangGuanLi> w = open();
  w->controls()->SpeedButton1->click();
  ctx_.clock.advance(1000);
  ASSERT_TRUE(w->generating());
  w->controls()->SpeedButton6->click();
  EXPECT_FALSE(w.isNull());
  EXPECT_EQ(ui_->lastText(), "系统正在生成工资中，请等待......");
  delete w.data();
  const QString n = scalar("select count(*) from GSCW_YuanGongGongZiFaFangLinShi_SJB");
  QTest::qWait(1500);
  EXPECT_EQ(scalar("select count(*) from GSCW_YuanGongGongZiFaFangLinShi_SJB"), n);
}

// The payslip bar as the operator uses it: a staff number and Enter finds that payslip, one not
// there is said so; a double click on a payslip of the audited run opens its payout; a run
// unselected takes its payslips and the payouts away.
TEST_P(PayrollWindowTest, ThePayslipBarSearchesOnEnterAndADoubleClickOpensThePayout) {
  QPointer<TJGongZiFaFangGuanLi> w = auditedAndTicked();
  const auto search = [&](const QString& staffId) {
    jx::test::retype(w->payslips()->ComboBox1->lineEdit(), staffId);
    QTest::keyClick(w->payslips()->ComboBox1->lineEdit(), Qt::Key_Return);
  };
  search("YG2");
  ASSERT_EQ(w->payslips()->slips->rowCount(), 1);
  EXPECT_EQ(w->payslips()->StatusBar1->text(), "系统提示：共查询到 1 条工资记录。");
  search("YG9");
  EXPECT_EQ(ui_->lastText(), "没有查询到员工工资信息");
  search("YG2");
  QString opened;
  whenModal<TJGongZiFaFangXiangXi>([&](TJGongZiFaFangXiangXi* d) {
    opened = d->Edit1->text();
    d->SpeedButton2->click();
  });
  jx::test::doubleClickRow(w->payslips()->slips->view(), 0);
  EXPECT_EQ(opened, "YG2");
  unselectRow(w->runs()->view(), w->runs()->selectedRow());
  EXPECT_EQ(w->payslips()->slips->rowCount(), 0);
  EXPECT_FALSE(w->payslips()->ToolButton9->isEnabled());
  EXPECT_FALSE(w->payslips()->ToolButton10->isEnabled());
  delete w;
}

// Each list's popup presses the window's buttons: the runs' the run commands and 退出, the
// payslips' their own and the window's 退出.
TEST_P(PayrollWindowTest, ThePopupsPressTheWindowsButtons) {
  QPointer<TJGongZiFaFangGuanLi> w = open();
  generate(w);
  const auto popup = [](jx::kit::PagedList* list) {
    QStringList items;
    QMenu* menu = list->findChild<QMenu*>(QString(), Qt::FindDirectChildrenOnly);
    if (menu)
      for (QAction* a : menu->actions()) items << a->text();
    return std::pair{menu, items};
  };
  const auto [runs, runItems] = popup(w->runs());
  ASSERT_EQ(runItems, QStringList({"更新", "生成工资", "审核工资", "作废工资", "导出工资", "打印工资", "退出"}));
  jx::test::clickPopupItem(w->runs()->view(), runs, 0, "审核工资");
  EXPECT_EQ(ui_->lastText(), "当月工资审核成功");

  selectRun(w);
  const auto [slips, slipItems] = popup(w->payslips()->slips);
  ASSERT_EQ(slipItems, QStringList({"更新", "批量工资发放", "员工工资发放", "退出"}));
  ui_->answers = {jx::ui::Answer::No};
  jx::test::clickPopupItem(w->payslips()->slips->view(), slips, 0, "退出");
  EXPECT_EQ(ui_->lastText(), "是否确定退出工资发放管理");
  EXPECT_FALSE(w.isNull());
  delete w;
}

INSTANTIATE_TEST_SUITE_P(Backends, PayrollWindowTest, ::testing::ValuesIn(jx::test::backendKinds()));

}  // namespace
