// The staff chooser as its callers use it: who may be chosen (own company for a branch, every
// company for the head company, any employment state), the typed search taken literally, and
// the result protocol (ShuJuID/LinShi on a choice, both emptied by "放弃" and the close box).
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTreeWidget>

#include "staff/public/staff_chooser.h"
#include "tests/staff/staff_fixture.h"
#include "tests/support/list_rows.h"
#include "tests/support/type_text.h"

namespace {

class StaffChooserTest : public jx::staff::testing::StaffServerTest {
 protected:
  void SetUp() override {
    StaffServerTest::SetUp();
    if (IsSkipped()) return;
    addStaff("YG000001", "张三", "GS000001");
    addStaff("YG000002", "李四", "GS000002", "1", QStringLiteral("离职"));
    addStaff("YG000003", "王五10%", "GS000002");
    addStaff("YG000004", "赵六100", "GS000003");
  }
  QStringList numbers(TJGongSiYuanGongXuanZe& c) {
    QStringList v;
    for (int r = 0; r < c.rowCount(); ++r) v << c.value(r, "YG_YuanGongID");
    return v;
  }
  void search(TJGongSiYuanGongXuanZe& c, const QString& text) {
    jx::test::retype(c.searchBox(), text);
    QTest::keyClick(c.searchBox(), Qt::Key_Return);
  }
};

TEST_P(StaffChooserTest, BranchSeesOnlyItsOwnStaffHeadCompanySeesAll) {
  struct Case {
    const char* company;
    const char* typed;  // empty: the list on show
    QStringList found;
    const char* status;
  };
  const Case cases[] = {
      {"GS000002", "", {"YG000002", "YG000003"}, "系统提示：共有 2 位员工信息。"},
      {"GS000002", "YG000001", {}, "系统提示：系统共查询到 0 位员工信息。"},  // another company's
      {"GS000002", "10%", {"YG000003"}, "系统提示：系统共查询到 1 位员工信息。"},  // literal, not "100"
      {"GS000001", "", {"YG000001", "YG000002", "YG000003", "YG000004"}, "系统提示：共有 4 位员工信息。"},
      {"GS000001", "YG000001", {"YG000001"}, "系统提示：系统共查询到 1 位员工信息。"},
      {"GS000001", "YG000004赵", {"YG000004"}, "系统提示：系统共查询到 1 位员工信息。"},  // number then name
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.company) + " / " + k.typed);
    ctx_.jx.GongSiID = k.company;
    auto* c = new TJGongSiYuanGongXuanZe(ctx_);
    QPointer<TJGongSiYuanGongXuanZe> guard(c);
    c->show();
    if (*k.typed) search(*c, QString::fromUtf8(k.typed));
    QStringList found = numbers(*c);
    found.sort();
    EXPECT_EQ(found, k.found);
    EXPECT_EQ(c->statusLine()->text(), QString::fromUtf8(k.status));
    c->giveUpButton()->click();
    QTest::qWait(1);
  }
}

TEST_P(StaffChooserTest, ChoiceAndGivingUpFillOrEmptyTheResult) {
  ctx_.jx.GongSiID = "GS000002";
  auto* c = new TJGongSiYuanGongXuanZe(ctx_);
  QPointer<TJGongSiYuanGongXuanZe> guard(c);
  c->setCaption("业务主管选择");
  c->show();
  EXPECT_EQ(c->windowTitle(), "业务主管选择");

  search(*c, "");  // an empty search only warns
  EXPECT_EQ(ui_->lastText(), "请输入查询内容");
  EXPECT_EQ(c->rowCount(), 2);

  // Every row has a check box; a tick plays no part in the choice.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(c));
  jx::kit::ListView* view = c->view();
  const int other = numbers(*c).indexOf("YG000003");
  const QRect cell = view->visualRect(view->rows()->index(other, 0));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                    QPoint(cell.left() + view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1 +
                               view->style()->pixelMetric(QStyle::PM_IndicatorWidth) / 2,
                           cell.center().y()));
  EXPECT_TRUE(view->rows()->ticked(other));
  EXPECT_EQ(view->rows()->data(view->rows()->index(1 - other, 0), Qt::CheckStateRole).toInt(), Qt::Unchecked);

  // A staff member who has left can still be chosen.
  const int row = numbers(*c).indexOf("YG000002");
  jx::test::doubleClickRow(c->view(), row);
  QTest::qWait(1);
  EXPECT_TRUE(guard.isNull());
  EXPECT_EQ(ctx_.jx.ShuJuID, "YG000002");
  EXPECT_EQ(ctx_.jx.LinShi, "李四");

  // An earlier chooser's result does not survive the close box or 放弃.
  for (bool closeBox : {true, false}) {
    ctx_.jx.ShuJuID = "YG000009";
    ctx_.jx.LinShi = "earlier";
    auto* again = new TJGongSiYuanGongXuanZe(ctx_);
    QPointer<TJGongSiYuanGongXuanZe> g(again);
    again->show();
    if (closeBox)
      again->close();
    else
      again->giveUpButton()->click();
    QTest::qWait(1);
    EXPECT_TRUE(g.isNull());
    EXPECT_EQ(ctx_.jx.ShuJuID, "");
    EXPECT_EQ(ctx_.jx.LinShi, "");
  }
}

// A search lost on the connection ends in the general failure, the rows as they were, and
// nothing reconnects: the chooser handles no failure of its own.
TEST_P(StaffChooserTest, ASearchLostOnTheConnectionIsTheGeneralFailure) {
  ctx_.jx.GongSiID = "GS000002";
  auto* c = new TJGongSiYuanGongXuanZe(ctx_);
  QPointer<TJGongSiYuanGongXuanZe> guard(c);
  c->show();
  ASSERT_EQ(c->rowCount(), 2);
  conn_.Close();
  server_.stop();
  const int failures = ctx_.failures;
  search(*c, "张");
  EXPECT_EQ(ui_->lastText(), "数据处理失败，请确定数据连接或与管理员联系");
  EXPECT_EQ(c->rowCount(), 2);
  EXPECT_EQ(ctx_.failures, failures);
  delete static_cast<QWidget*>(c);
}

INSTANTIATE_TEST_SUITE_P(Backends, StaffChooserTest, ::testing::ValuesIn(jx::test::backendKinds()));

}  // namespace
