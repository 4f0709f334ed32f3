// The operation-log window with the real main window and data module against a jx-server:
// its queries over two companies, the date-range rule, bad input, and the delete batch.
#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "list_fixture.h"
#include "tests/support/fake_services.h"
#include "tests/support/list_rows.h"
#include "tests/support/pickers.h"
#include "tests/support/type_text.h"
#include "shell/main/TJX.h"
#include "shell/lists/TJXCaoZuoJiLuChaXun.h"
#include "shell/data/TTData.h"
#include "kit/lists/list_print.h"

namespace {

// The fixture wires the real main window and data module to the in-process server and seeds 25 log
// rows: 12 for the own company (one a day, days 1 to 12) and 13 for company GS000002 (12 by CZ009
// plus one by CZ001). Counts of 25 further down mean no row was added or removed.
class OpLogWindowTest : public jx::kit::testing::ServerFixture {
 protected:
  void SetUp() override {
    ServerFixture::SetUp();
    jx_ = std::make_unique<TJX>();
    data_ = std::make_unique<TTData>(programDir_.path());
    // The data module gets a second connection to the same server. The window's reads and deletes
    // use that connection, while the fixture's conn_ keeps seeding rows and checking them through
    // scalar().
    server_.connect(TData->SQLConnection1);
    JX->GongSiID = "GS000001";
    JX->CaoZuoYuanID = "CZ001";  // passes every function check
    JX->CaoZuoYuan = "管理员";
    JX->GS_MingCheng = "总店";
    JX->YingPan = "0000ABCD";
    JX->Xing_shu = 20;
    JX->XianShi = "True";
    JX->YanChi = 0;
    addOperator("GS000001", "CZ001", "管理员");
    addOperator("GS000001", "CZ002", "收银员");
    addOperator("GS000002", "CZ009", "别家");
    // Own company: 2019-01-01 .. 2019-01-12, one row a day, results alternating.
    for (int d = 1; d <= 12; ++d)
      addLog("GS000001", d % 2 ? "CZ001" : "CZ002", d, QString("2019-01-%1").arg(d, 2, 10, QChar('0')),
             d % 3 ? "操作员工管理" : "操作权限管理", d % 2 ? "删除成功" : "添加成功");
    // Another company's rows match every query below and must never show.
    for (int d = 1; d <= 12; ++d)
      addLog("GS000002", "CZ009", 100 + d, QString("2019-01-%1").arg(d, 2, 10, QChar('0')), "操作员工管理", "删除成功");
    // This row has the own company's operator ID CZ001 and day 5, but belongs to the other
    // company. A query that filtered on operator or day without the company would pick it up, and
    // the test checks that "说明200" never appears.
    addLog("GS000002", "CZ001", 200, "2019-01-05", "操作员工管理", "删除成功");
    // The window is built only after every row exists, so its first load sees all 12 own-company
    // rows.
    win_ = new TJXCaoZuoJiLuChaXun(*JX);
    // ChuShiTimer runs the list's initial load at once, so a test can read rows() without showing
    // the window.
    win_->list()->ChuShiTimer();
  }
  void TearDown() override {
    delete win_;
    data_.reset();
    jx_.reset();
    ServerFixture::TearDown();
  }
  jx::kit::PagedList& list() { return *win_->list(); }
  int rows() { return list().rowCount(); }
  QStringList notes() {
    QStringList v;
    // Column 9 holds 说明. Each seeded row numbers its 说明, so this list tells which rows are on
    // screen.
    for (int i = 0; i < rows(); ++i) v << list().model()->text(i, 9);
    return v;
  }
  jx::kit::QueryPanel& panel() { return *win_->query(); }
  // On screen as the operator sees it: the first showing loads again and captions it when done.
  void showWindow() {
    win_->show();
    // Advancing the fake clock by 300 lets the reload that starts on first showing finish and set
    // the caption.
    ui_->advance(300);
    ASSERT_EQ(win_->windowTitle(), "操作记录查询");
  }
  void textQuery(bool exact, const QString& choice, const QString& text) {
    (exact ? panel().RadioButton1 : panel().RadioButton2)->click();
    jx::test::chooseItem(panel().ComboBox1, choice);
    jx::test::retype(panel().Edit1, text);
    panel().Button2->click();
  }
  void pickRange(const QDate& from, const QDate& to) {
    jx::test::pickDate(panel().DateTimePicker1, from);
    jx::test::pickDate(panel().DateTimePicker2, to);
  }

  QTemporaryDir programDir_;
  std::unique_ptr<TJX> jx_;
  std::unique_ptr<TTData> data_;
  TJXCaoZuoJiLuChaXun* win_ = nullptr;
  jx::ui::FakeServicesGuard ui_;
};

// The list is newest first, so row 0 is day 12. For the range rule, days 1 to 11 differ by 10 and
// pass, while days 1 to 12 differ by 11 and are refused.
TEST_F(OpLogWindowTest, StartDayAndRangeShowOnlyTheOwnCompany) {
  EXPECT_EQ(win_->windowTitle(), "操作记录查询");
  EXPECT_EQ(rows(), 12);
  EXPECT_EQ(list().model()->text(0, 9), "说明12");
  EXPECT_EQ(list().statusLine()->text(), "系统提示：共有 12 条操作记录，合计：1 页，每页20 条。 ");

  showWindow();
  jx::test::clickDay(panel().MonthCalendar1, QDate(2019, 1, 5));
  EXPECT_EQ(notes(), QStringList{"说明5"});
  EXPECT_EQ(list().statusLine()->text(), "系统提示：2019-01-05日共登记 1 条操作记录，合计：1 页，每页 20 条。 ");

  pickRange(QDate(2019, 1, 1), QDate(2019, 1, 11));
  panel().Button1->click();
  EXPECT_EQ(rows(), 11);
  EXPECT_EQ(list().statusLine()->text(),
            "系统提示：从2019-01-01到2019-01-11日共登记 11 条操作记录，合计：1 页，每页 20 条。 ");
  EXPECT_TRUE(ui_->shown.isEmpty());

  jx::test::pickDate(panel().DateTimePicker2, QDate(2019, 1, 12));
  panel().Button1->click();
  EXPECT_EQ(ui_->lastText(), "查询日期最多为10天");
  // A refused range leaves the rows of the previous query on screen.
  EXPECT_EQ(rows(), 11);  // unchanged
  pickRange(QDate(2019, 1, 3), QDate(2019, 1, 2));
  panel().Button1->click();
  EXPECT_EQ(ui_->lastText(), "您输入的开始日期大于结束日期");
}

TEST_F(OpLogWindowTest, ExactAndFuzzyTextQueries) {
  showWindow();
  textQuery(true, "全精确方式查询", "删除成功");
  // Only odd days carry 删除成功 in the own company. The other company's 13 rows all carry 删除成功 too,
  // and none of them counts.
  EXPECT_EQ(rows(), 6);  // days 1, 3, ..., 11 of the own company
  for (int i = 0; i < rows(); ++i) EXPECT_EQ(list().model()->text(i, 7), "删除成功");
  EXPECT_EQ(list().statusLine()->text(), "系统提示：系统共查询到 6 操作记录，合计：1 页，每页 20 条。 ");

  textQuery(false, "按员工编号查询", "CZ0");
  // "CZ0" matches CZ001, CZ002 and CZ009, yet only the own company's 12 rows come back.
  EXPECT_EQ(rows(), 12);
  EXPECT_FALSE(notes().contains("说明200"));
  textQuery(false, "按操作类别查询", "权限");
  // 操作权限管理 was written on every day divisible by 3 (days 3, 6, 9 and 12), giving 4 rows.
  EXPECT_EQ(rows(), 4);  // days 3, 6, 9, 12
  EXPECT_EQ(list().statusLine()->text(), "系统提示：系统共查询到 4 位操作记录，合计：1 页，每页 20 条。 ");

  // Quotes and SQL are text: nothing matches, nothing else changes.
  ui_->shown.clear();
  // Each string is tried in exact mode and again as a fuzzy match on the result. Zero rows, no
  // message, and an unchanged total of 25 show that the text reached the server only as a value.
  for (const char* typed : {"' or '1'='1", "%' or 1=1 --", "'; delete from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB --"}) {
    textQuery(true, "全精确方式查询", typed);
    EXPECT_EQ(rows(), 0) << typed;
    textQuery(false, "按处理结果查询", typed);
    EXPECT_EQ(rows(), 0) << typed;
  }
  EXPECT_TRUE(ui_->shown.isEmpty());
  // The 25 rows are 12 own-company rows, 12 CZ009 rows and the one CZ001 row of the other company.
  EXPECT_EQ(scalar("select count(JL_ID) from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB"), "25");

  // Input made only of spaces counts as empty and gets a prompt instead of a query.
  textQuery(true, "全精确方式查询", "  ");
  EXPECT_EQ(ui_->lastText(), "请输入要查询的信息");
  panel().RadioButton2->click();
  // Switching to fuzzy mode fills the combo with four choices and selects the category search.
  EXPECT_EQ(panel().ComboBox1->count(), 4);
  EXPECT_EQ(panel().ComboBox1->currentText(), "按操作类别查询");
}

TEST_F(OpLogWindowTest, DeletingThreeRowsWritesOneLogRow) {
  // The row buttons follow the selection and show the row's 说明.
  showWindow();
  EXPECT_FALSE(win_->button("删除")->isEnabled());
  // Row 2 of the newest-first list is day 10, hence 说明10 in the note.
  jx::test::clickRow(list().view(), 2);
  EXPECT_TRUE(win_->button("删除")->isEnabled());
  EXPECT_EQ(win_->note()->text(), "说明10");

  // Ticked rows 0, 2 and 5 are days 12, 10 and 7, the three 说明 checked below.
  for (int r : {0, 2, 5}) jx::test::clickTick(list().view(), r);
  ui_->answers = {jx::ui::Answer::Yes};
  win_->button("删除")->click();
  EXPECT_EQ(ui_->shown.value(0).text, "是否删除当前选择的操作记录");
  EXPECT_EQ(ui_->lastText(), "操作记录删除完成");
  EXPECT_EQ(rows(), 9);
  EXPECT_FALSE(notes().contains("说明12"));
  EXPECT_FALSE(notes().contains("说明10"));
  EXPECT_FALSE(notes().contains("说明7"));
  // The company has 12 rows, minus the 3 deleted, plus the one row that logs the batch delete,
  // giving 10.
  EXPECT_EQ(scalar("select count(JL_ID) from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB where JL_GongSiID=:g",
                   {{"g", "GS000001"}}),
            "10");  // 12 - 3 + the log row
  EXPECT_EQ(scalar("select count(JL_ID) from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB where JL_CaoZuoQingKuang=:q",
                   {{"q", "批量删除操作记录"}}),
            "1");
  // The batch row's 说明 joins the main window's company name (GS_MingCheng) and operator name
  // (CaoZuoYuan) set in SetUp.
  EXPECT_EQ(scalar("select JL_ShuoMing from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB where JL_CaoZuoQingKuang=:q",
                   {{"q", "批量删除操作记录"}}),
            "总店管理员批量删除操作记录");
}

// Closing the data module's connection makes the delete request fail. The list keeps 12 rows and
// the server keeps all 25, so no row was removed.
TEST_F(OpLogWindowTest, FailedDeleteDeletesNothing) {
  showWindow();
  for (int r : {0, 1}) jx::test::clickTick(list().view(), r);
  jx::test::clickRow(list().view(), 0);
  TData->SQLConnection1.Close();  // the request cannot reach the server
  ui_->answers = {jx::ui::Answer::Yes};
  win_->button("删除")->click();
  EXPECT_EQ(ui_->lastText(), "操作记录删除失败");
  EXPECT_EQ(rows(), 12);
  EXPECT_EQ(scalar("select count(JL_ID) from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB"), "25");

  // Answering No deletes nothing either.
  TData->SQLConnection1.Open();
  // Once the connection is reopened, a No answer still sends no delete.
  ui_->answers = {jx::ui::Answer::No};
  win_->button("删除")->click();
  EXPECT_EQ(rows(), 12);
}

// Rows are ticked out of order, but the print lines follow list order: row 1 (day 11) comes first,
// then row 3 (day 9), each with eight columns from operator ID to 备注.
TEST_F(OpLogWindowTest, PrintLinesAreTheTickedRowsAsShown) {
  list().setTicked(3, true);
  list().setTicked(1, true);
  const auto lines = jx::kit::printLines(list());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], (QStringList{"CZ001", "管理员", "操作员工管理", "情况11", "删除成功", "2019-01-11 10:00:00",
                                   "说明11", "客户端：0000ABCD"}));
  EXPECT_EQ(lines[1].value(6), "说明9");
}

TEST_F(OpLogWindowTest, ExitAsksFirst) {
  ui_->answers = {jx::ui::Answer::No};
  win_->show();  // the first show loads again and captions the window when done
  // Until the reload finishes, the caption says that data is still being fetched.
  EXPECT_EQ(win_->windowTitle(), "数据正在获取中，请等待。。。。");
  ui_->advance(300);
  EXPECT_EQ(win_->windowTitle(), "操作记录查询");
  win_->button("退出")->click();
  EXPECT_EQ(ui_->lastText(), "是否确定退出操作记录查询");
  EXPECT_TRUE(win_->isVisible());
}

}  // namespace
