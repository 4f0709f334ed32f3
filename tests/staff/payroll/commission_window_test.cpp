// The staff commissions window: company scope of the start and the exact search, the staff
// tab (no staff chosen opens the chooser; a chosen one over a range), and the void.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>

#include "payroll_fixture.h"
#include "kit/lists/chooser_dialog.h"
#include "kit/lists/paged_list.h"
#include "staff/payroll/TJYuanGognYeWuDuiZhang.h"
#include "kit/lists/query_panel.h"
#include "tests/support/list_rows.h"
#include "tests/support/type_text.h"

namespace {

using jx::staff::payroll::fixture::whenModal;

class CommissionWindowTest : public jx::staff::payroll::fixture::PayrollServerTest {
 protected:
  void SetUp() override {
    PayrollServerTest::SetUp();
    if (IsSkipped()) return;
    staff("YG1", "张三", "", "GS000002");
    staff("YG9", "别家", "", "GS000003");
    sale("YG1", "100", "2026-11-01", "商品销售", "GS000002");
    sale("YG1", "200", "2026-11-20", "商品销售", "GS000002");
    sale("YG1", "300", "2026-12-05", "商品销售", "GS000002");
    sale("YG1", "999", "2026-11-20", "商品销售", "GS000003");  // YG1 named by another company's row
    sale("YG9", "50", "2026-11-20", "商品销售", "GS000003");
  }
  // Shown, and the list's start once its delay has passed.
  void start(TJYuanGognYeWuDuiZhang& w) {
    w.show();
    ctx_.clock.advance(300);
  }
  QStringList amounts(TJYuanGognYeWuDuiZhang& w) {
    QStringList v;
    for (int i = 0; i < w.list()->rowCount(); ++i) v << w.list()->cell(i, "DZ_ZongE");
    return v;
  }
};

TEST_P(CommissionWindowTest, ABranchSeesItsOwnRowsTheHeadCompanyAll) {
  ctx_.jx.GongSiID = "GS000002";
  TJYuanGognYeWuDuiZhang branch(ctx_);
  start(branch);
  EXPECT_EQ(amounts(branch), QStringList({"300.00", "200.00", "100.00"}));
  EXPECT_EQ(branch.list()->statusLine()->text(), "系统提示：共有 3 条业务对账信息，合计：1 页，每页 20 条。 ");
  // The exact search matches YG1 in another company's row too; the branch never sees it.
  branch.query()->RadioButton1->click();
  jx::test::retype(branch.query()->Edit1, "YG1");
  branch.query()->Button2->click();
  EXPECT_EQ(amounts(branch).size(), 3);

  // A print that cannot be prepared (the local print file is not open) says so in its words.
  jx::test::clickRow(branch.list()->view(), 0);
  jx::test::clickTick(branch.list()->view(), 0);
  ASSERT_TRUE(branch.list()->ticked(0));
  branch.button("打印")->click();
  EXPECT_EQ(ui_->lastText(), "打印失败，请确定数据连接或与管理员联系");

  ctx_.jx.GongSiID = "GS000001";
  TJYuanGognYeWuDuiZhang head(ctx_);
  start(head);
  EXPECT_EQ(amounts(head).size(), 5);
}

// With colouring on, colours are counted from the check column: 序号 is column 1, 单号 column 3,
// and 发生时间 and 操作员 (columns 11 and 12) repeat columns 5 and 6.
TEST_P(CommissionWindowTest, WithColouringOnEachColumnTakesItsColour) {
  ctx_.jx.GongSiID = "GS000002";
  ctx_.jx.XianShi = "True";
  TJYuanGognYeWuDuiZhang w(ctx_);
  start(w);
  ASSERT_GT(w.list()->rowCount(), 0);
  const auto* rows = w.list()->model();
  ASSERT_EQ(rows->columnCount(), 13);
  const std::pair<int, QColor> cases[] = {{1, QColor(0xFAF0E6)}, {3, QColor(0xFFA07A)}, {4, QColor(0xFFFF00)},
                                          {5, QColor(0x90EE90)}, {10, QColor(0xE0FFFF)}, {11, QColor(0x90EE90)},
                                          {12, QColor(0x87CEEB)}};
  for (const auto& [column, colour] : cases) EXPECT_EQ(jx::test::background(rows, 0, column), colour) << column;
}

// With the server gone the start and the text query tell their own texts, once each, and leave
// the connection be.
TEST_P(CommissionWindowTest, FailuresAreToldInTheWindowsWords) {
  conn_.Close();
  server_.stop();
  TJYuanGognYeWuDuiZhang w(ctx_);
  start(w);
  ASSERT_EQ(ui_->shown.size(), 1);
  EXPECT_EQ(ui_->lastText(), "数据读取失败，请确定数据连接或更新数据连接");
  ui_->shown.clear();
  jx::test::retype(w.query()->Edit1, "YG1");
  w.query()->Button2->click();
  ASSERT_EQ(ui_->shown.size(), 1);
  EXPECT_EQ(ui_->lastText(), "查询失败，请确定数据连接或更新数据连接");
  EXPECT_EQ(ctx_.failures, 0);
}

TEST_P(CommissionWindowTest, TheStaffTabQueriesOneStaffMemberOverARange) {
  ctx_.jx.GongSiID = "GS000002";
  TJYuanGognYeWuDuiZhang w(ctx_);
  start(w);
  // No staff member: the warning, then the chooser; leaving it with 放弃 keeps none.
  whenModal<jx::kit::ChooserDialog>([](jx::kit::ChooserDialog* c) { c->giveUpButton()->click(); });
  jx::kit::QueryPanel& q = *w.query();
  auto* staff = qobject_cast<QLineEdit*>(q.field("staff"));
  EXPECT_EQ(staff->placeholderText(), "请选择员工");
  q.formQueryButton()->click();
  EXPECT_EQ(ui_->shown.back().text, "请选择业务员工");
  EXPECT_TRUE(staff->text().isEmpty());
  // Choose YG1, then a range: 30 days apart are taken, 31 refused.
  whenModal<jx::kit::ChooserDialog>([](jx::kit::ChooserDialog* c) {
    jx::test::doubleClickRow(c->view(), 0);
  });
  q.pickButton("staff")->click();
  EXPECT_EQ(staff->text(), "张三");
  jx::test::retype(q.field("from"), "2026-11-01");
  jx::test::retype(q.field("to"), "2026-12-02");
  q.formQueryButton()->click();
  EXPECT_EQ(ui_->lastText(), "查询日期最多为30天");
  jx::test::retype(q.field("to"), "2026-12-01");
  q.formQueryButton()->click();
  // The staff member's rows from another company's sales count too, even at a branch.
  EXPECT_EQ(amounts(w), QStringList({"999.00", "200.00", "100.00"}));
  EXPECT_EQ(w.list()->statusLine()->text(),
            "系统提示：员工《张三》从2026-11-01到2026-12-01日共登记 3 条业务信息，合计：1 页，每页 20 条。 ");
}

TEST_P(CommissionWindowTest, VoidDeletesTheRowWithItsLogRow) {
  ctx_.jx.GongSiID = "GS000002";
  TJYuanGognYeWuDuiZhang w(ctx_);
  start(w);
  jx::test::clickRow(w.list()->view(), 0);
  w.button("作废")->click();
  EXPECT_EQ(ui_->shown[ui_->shown.size() - 2].text, "是否确定作废编号：《YG1》业务信息");
  EXPECT_EQ(ui_->lastText(), "员工业务作废成功,");
  EXPECT_EQ(amounts(w), QStringList({"200.00", "100.00"}));
  EXPECT_EQ(scalar("select count(*) from YGJBZL_YuanGongYeWuDuiZhangXiangXi_SJB where DZ_ZongE='300'"), "0");
  EXPECT_EQ(scalar("select JL_CaoZuoQingKuang from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB"), "作废员工业务");
  EXPECT_TRUE(ctx_.checks.contains("员工业务对账/作废"));
}

INSTANTIATE_TEST_SUITE_P(Backends, CommissionWindowTest, ::testing::ValuesIn(jx::test::backendKinds()));

}  // namespace
