// The rewards and fines dialog: the input checks in their order, the staff look-up within the
// own company, the saved row with its log row, and the message instead of the ticket.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include "payroll_fixture.h"
#include <QTemporaryDir>

#include "platform/localdb/local_database.h"
#include "platform/report/report_data.h"
#include "kit/lists/chooser_dialog.h"
#include "kit/print_staging.h"
#include "tests/support/temp_staging.h"
#include "staff/payroll/TJYuanGongJiangFaGuinLi.h"
#include "tests/support/list_rows.h"
#include "tests/support/type_text.h"

namespace {

using jx::staff::payroll::fixture::whenModal;

// Fixture for the reward and fines dialog. The INSTANTIATE at the end runs every test once for
// each backend kind.
class RewardWindowTest : public jx::staff::payroll::fixture::PayrollServerTest {
 protected:
  // Registers the answer before the click that opens the chooser, as every caller here does. The
  // answer double-clicks row 0, so the first listed staff member is taken.
  void chooseFirst() {
    whenModal<jx::kit::ChooserDialog>([](jx::kit::ChooserDialog* c) {
      jx::test::doubleClickRow(c->view(), 0);
    });
  }
};

TEST_P(RewardWindowTest, AFineIsCheckedSavedAndLogged) {
  ctx_.jx.GongSiID = "GS000002";
  ctx_.jx.CaoZuoYuanID = "CZ007";
  staff("YG5", "赵六", "", "GS000002");
  exec("update YGJBZL_YuanGongJibenXinXi_SJB set YG_DianHua='123',YG_ShouJi='456'");
  QPointer<TJYuanGongJiangFaGuinLi> d = new TJYuanGongJiangFaGuinLi(ctx_);
  d->show();
  // The number is "JF" followed by the clock's time. The stored row shows that time as 2026-12-13
  // 09:30:00, which gives JF20261213093000.
  EXPECT_EQ(d->Label2->text(), "JF20261213093000");

  // Each step retypes both inputs, so no value is left over from the step before. The amount is
  // checked before the reason: "50" passes the amount check, so only the empty reason is refused.
  struct Step {
    const char *amount, *reason, *warning;
  } steps[] = {{"", "迟到", "奖罚金额不能为空或0"},
               {"0", "迟到", "奖罚金额不能为空或0"},
               {"1.2.3", "迟到", "奖罚金额不能为空或0"},
               {"50", "", "请输入事由"}};
  for (const Step& s : steps) {
    jx::test::retype(d->Edit1, s.amount);
    jx::test::retype(d->Memo1, s.reason);
    d->SpeedButton3->click();
    // Streaming the amount names the failing step in the report.
    EXPECT_EQ(ui_->lastText(), s.warning) << s.amount;
  }
  // No staff member: the warning opens the chooser.
  jx::test::retype(d->Memo1, " 迟到 ");
  // The warning opens the chooser, which this answer fills. That brings in YG5's number and name,
  // and the phone numbers set by the update above.
  chooseFirst();
  d->SpeedButton3->click();
  EXPECT_EQ(ui_->lastText(), "请选择奖罚员工");
  EXPECT_EQ(QStringList({d->Edit2->text(), d->Edit3->text(), d->Edit4->text(), d->Edit5->text()}),
            QStringList({"YG5", "赵六", "123", "456"}));

  ASSERT_EQ(scalar("select count(*) from YGJBZL_YuanGongJiangFaXiangXi_SJB"), "0");
  // The amount keeps two decimals, so 50.00456 becomes 50.00. That value appears both in the
  // confirmation and in the stored row.
  jx::test::retype(d->Edit1, "50.00456");  // saved to the cent
  d->RadioButton2->click();
  ASSERT_TRUE(d->CheckBox1->isChecked());  // 打印小票 is ticked at first
  // Unticking the ticket box ends the save with the success message and no ticket.
  d->CheckBox1->click();
  d->SpeedButton3->click();
  // The confirmation is the next-to-last text shown and the success message is the last. Its lines
  // are joined with \r.
  EXPECT_EQ(ui_->shown[ui_->shown.size() - 2].text, "是否确定《罚款》处理\r编号：YG5\r姓名：赵六\r金额：50.00 元");
  EXPECT_EQ(ui_->lastText(), "罚款添加成功");
  // RadioButton2 gives the category 罚款. The reason " 迟到 " is stored trimmed.
  EXPECT_EQ(rows("select JF_GongSiID,JF_BianHao,JF_LeiBie,JF_JinE,JF_ShuoMing,JF_YuanGongID,JF_CaoZuoYuanID,JF_RiQi,"
                 "JF_ShiJian from YGJBZL_YuanGongJiangFaXiangXi_SJB"),
            QStringList({"GS000002|JF20261213093000|罚款|50.00|迟到|YG5|CZ007|2026-12-13|2026-12-13 09:30:00"}));
  EXPECT_EQ(scalar("select JL_CaoZuoQingKuang||'|'||JL_ChuLiJieGuo from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB"),
            "罚款员工|罚款成功");
  // A deleteLater of the dialog takes effect only once deferred deletes are flushed. Until then
  // the QPointer is not yet null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(d.isNull());  // closed after the save
}

// Only "0" itself is refused: another way of writing nothing is an amount, stored as 0.00.
TEST_P(RewardWindowTest, AZeroWrittenOtherwiseThan0IsStoredAs0_00) {
  ctx_.jx.GongSiID = "GS000002";
  staff("YG5", "赵六", "", "GS000002");
  // None of these is the literal "0", so each passes the amount check. "0.004" rounds to 0.00 at
  // two decimals.
  for (const char* typed : {"0.0", "00", "0.004"}) {
    SCOPED_TRACE(typed);
    // Emptying the table leaves one row, so the scalar below reads this round's save.
    exec("delete from YGJBZL_YuanGongJiangFaXiangXi_SJB");
    QPointer<TJYuanGongJiangFaGuinLi> d = new TJYuanGongJiangFaGuinLi(ctx_);
    d->show();
    chooseFirst();
    // Without RadioButton2 the entry is a 奖励, as the success message shows.
    d->SpeedButton1->click();
    jx::test::retype(d->Edit1, typed);
    jx::test::retype(d->Memo1, "表扬");
    d->CheckBox1->click();  // the message, no ticket
    d->SpeedButton3->click();
    EXPECT_EQ(ui_->lastText(), "奖励添加成功");
    EXPECT_EQ(scalar("select JF_JinE from YGJBZL_YuanGongJiangFaXiangXi_SJB"), "0.00");
    delete d;
  }
}

// Enter moves on from every input, the memos too, without a line break in them.
TEST_P(RewardWindowTest, EnterMovesOnFromEveryInput) {
  QPointer<TJYuanGongJiangFaGuinLi> d = new TJYuanGongJiangFaGuinLi(ctx_);
  d->show();
  // Key clicks reach the inputs only once the dialog is the active window.
  QApplication::setActiveWindow(d);
  ASSERT_TRUE(QTest::qWaitForWindowActive(d));
  for (QWidget* input : {static_cast<QWidget*>(d->Edit1), static_cast<QWidget*>(d->Memo1), static_cast<QWidget*>(d->Memo2)}) {
    input->setFocus();
    QTest::keyClicks(input, "5");
    QTest::keyClick(input, Qt::Key_Return);
    EXPECT_NE(d->focusWidget(), input) << input->objectName().toStdString();
  }
  // Each memo holds just the "5": the Return moved focus and typed no line break.
  EXPECT_EQ(d->Memo1->toPlainText(), "5");
  EXPECT_EQ(d->Memo2->toPlainText(), "5");
  delete d;
}

TEST_P(RewardWindowTest, TheHeadCompanyCannotFillInABranchStaffMember) {
  ctx_.jx.GongSiID = "GS000001";
  staff("YG5", "赵六", "", "GS000002");
  auto* d = new TJYuanGongJiangFaGuinLi(ctx_);
  d->show();
  chooseFirst();
  d->SpeedButton1->click();
  // The staff member belongs to GS000002 while the context is GS000001, so the number stays empty.
  EXPECT_TRUE(d->Edit2->text().isEmpty());
  delete d;
}

TEST_P(RewardWindowTest, ARewardPrintsItsTicket) {
  ctx_.jx.GongSiID = "GS000002";
  staff("YG5", "赵六", "", "GS000002");
  // Provides the staging database that readStaging reads back after the print.
  jx::test::TempStaging staging(ctx_);
  auto* d = new TJYuanGongJiangFaGuinLi(ctx_);
  d->show();
  chooseFirst();
  d->SpeedButton1->click();
  jx::test::retype(d->Edit1, "12.5");
  jx::test::retype(d->Memo1, "表扬");
  jx::test::retype(d->Memo2, "月度之星");
  d->SpeedButton3->click();  // 打印小票 is ticked at first
  // The ticket box is still ticked, so the save prints the entry's number.
  EXPECT_EQ(ctx_.printed, QStringList({"JF20261213093000"}));
  EXPECT_EQ(ctx_.jx.MoBan, "员工奖罚单");
  EXPECT_EQ(ctx_.jx.TiShi, "处理成功，是否打印当前奖励单");
  const jx::report::ReportData r = jx::kit::readStaging(staging.db);
  QStringList got;
  for (const char* k : {"子标题名称", "编号", "说明", "内容1", "内容2", "内容3", "内容4", "内容5", "内容6"})
    got << r.NeiRong.at(QString::fromUtf8(k));
  // The amount 12.5 appears as 12.50元 and the category 奖励 fills 内容1.
  EXPECT_EQ(got, QStringList({"员工奖罚单", "JF20261213093000", "表扬", "奖励", "12.50元", "表扬", "月度之星", "YG5", "赵六"}));
  EXPECT_TRUE(r.XiangXi.empty());
}

INSTANTIATE_TEST_SUITE_P(Backends, RewardWindowTest, ::testing::ValuesIn(jx::test::backendKinds()));

}  // namespace
