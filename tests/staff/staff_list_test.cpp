// The staff list driven as an operator would: the own company's staff on opening, the empty
// text search, the department tree (every company's departments; the head company sees a
// department's staff of all companies, a branch only its own), SMS, and the QQ and e-mail links
// refused for hostile values from the database.
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "kit/print_staging.h"
#include "tests/support/temp_staging.h"
#include "kit/lists/query_panel.h"
#include "platform/localdb/local_database.h"
#include "kit/trees/tree_view.h"
#include "staff/TJGongSiYuanGongGuanLi.h"
#include "kit/contact_links.h"
#include "tests/staff/staff_fixture.h"
#include "tests/support/list_rows.h"
#include "tests/support/type_text.h"

namespace {

TEST(StaffContactLinks, OnlyPlausibleValuesBecomeLinks) {
  struct Case {
    const char* value;
    const char* qq;    // empty: no link
    const char* mail;  // empty: no link
  };
  const Case cases[] = {
      {" 12345678 ", "tencent://message/?uin=12345678&Site客服&Menu=yes", ""},
      {"1234", "", ""},                                   // too short for a QQ number
      {"12345&Menu=no", "", ""},                          // a parameter smuggled in
      {"12345 --help", "", ""},
      {" li.si@example.com ", "", "mailto:li.si@example.com"},
      {"a@b.com?bcc=all@evil.com", "", ""},               // an extra recipient
      {"a@b.com\r\nBcc: x@y.z", "", ""},
      {"a@b.com,c@d.com", "", ""},
      {"-oProxyCommand=x@y.z", "", ""},
      {"noone@localhost", "", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const auto qq = jx::kit::qqChatUrl(QString::fromUtf8(c.value));
    const auto mail = jx::kit::mailUrl(QString::fromUtf8(c.value));
    EXPECT_EQ(qq ? qq->toString() : QString(), QString::fromUtf8(c.qq));
    EXPECT_EQ(mail ? mail->toString() : QString(), QString::fromUtf8(c.mail));
  }
}

class StaffListTest : public jx::staff::testing::StaffServerTest {
 protected:
  void SetUp() override {
    StaffServerTest::SetUp();
    if (IsSkipped()) return;
    addDepartment("0", "销售部", "GS000002");   // ID 1
    addDepartment("0", "财务部", "GS000001");   // ID 2
    addStaff("YG000001", "张三", "GS000002", "1");
    addStaff("YG000002", "李四", "GS000002", "2");
    addStaff("YG000003", "王五", "GS000001", "1");
    addStaff("YG000004", "赵六", "GS000001", "2");
    exec("update YGJBZL_YuanGongJibenXinXi_SJB set YG_ShouJi='13900000001',YG_QQ='12345&x=1',"
         "YG_Email='ok@example.com' where YG_YuanGongID='YG000001'");
  }
  void TearDown() override {
    delete win_;
    StaffServerTest::TearDown();
  }
  void openAs(const QString& company) {
    ctx_.jx.GongSiID = company;
    win_ = new TJGongSiYuanGongGuanLi(ctx_);
    win_->show();  // the start runs once the page is shown
    ctx_.clock.advance(300);
  }
  QStringList numbers() {
    QStringList v;
    auto& l = *win_->list();
    for (int r = 0; r < l.rowCount(); ++r) v << l.cell(r, "YG_YuanGongID");
    v.sort();
    return v;
  }
  // The tab 部门查询 clicked, then the department's node.
  void chooseDepartment(const QString& id) {
    auto* tree = win_->query()->tree(0);
    QTabWidget* tabs = win_->query()->PageControl1;
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->widget(i)->isAncestorOf(tree))
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
    jx::test::clickNodeId(tree, id);
  }
  void select(int row) { jx::test::clickRow(win_->list()->view(), row); }
  // The combo's list opened with a click, the item reached with the arrow keys, Enter.
  static void pick(QComboBox* box, const QString& text) {
    const int target = box->findText(text);
    ASSERT_GE(target, 0) << text.toStdString();
    QTest::mouseClick(box, Qt::LeftButton);
    QAbstractItemView* items = box->view();
    ASSERT_TRUE(items->isVisible());
    for (int keys = box->count(); keys > 0 && items->currentIndex().row() != target; --keys)
      QTest::keyClick(items, items->currentIndex().row() < target ? Qt::Key_Down : Qt::Key_Up);
    QTest::keyClick(items, Qt::Key_Return);
  }
  // An item of the contact menu 联系 opens, clicked.
  void contact(const QString& item) {
    win_->button("联系")->click();
    QMenu* menu = win_->LianXi;
    ASSERT_TRUE(menu->isVisible());
    for (QAction* a : menu->actions())
      if (a->text() == item) QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
    EXPECT_FALSE(menu->isVisible()) << "no item " << item.toStdString();
  }
  TJGongSiYuanGongGuanLi* win_ = nullptr;
};

TEST_P(StaffListTest, DepartmentFilterHeadCompanySeesAllCompaniesBranchOnlyItsOwn) {
  struct Case {
    const char* company;
    const char* department;
    QStringList found;
    const char* status;
  };
  const Case cases[] = {
      {"GS000002", "1", {"YG000001"}, "系统提示：销售部共有 1 位公司员工信息。"},
      {"GS000002", "2", {"YG000002"}, "系统提示：财务部共有 1 位公司员工信息。"},  // another company's department
      {"GS000001", "1", {"YG000001", "YG000003"}, "系统提示：销售部共有 2 位公司员工信息。"},
      {"GS000001", "2", {"YG000002", "YG000004"}, "系统提示：财务部共有 2 位公司员工信息。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.company) + "/" + c.department);
    openAs(c.company);
    EXPECT_EQ(win_->query()->tree(0)->topLevelItemCount(), 2);  // every company's departments
    EXPECT_EQ(numbers().size(), 2);                      // the own company on opening
    chooseDepartment(c.department);
    EXPECT_EQ(numbers(), c.found);
    EXPECT_EQ(win_->list()->statusLine()->text(), QString::fromUtf8(c.status));
    EXPECT_EQ(ctx_.jx.BuMenID, c.department);  // the staff dialog's department from now on
    delete win_;
    win_ = nullptr;
  }
}

TEST_P(StaffListTest, EmptyTextSearchListsTheOwnCompanyAndAVanishedDepartmentWarns) {
  ctx_.jx.XianShi = "True";  // column colours elsewhere; this list alternates its rows regardless
  openAs("GS000002");
  EXPECT_EQ(win_->list()->statusLine()->text(), "系统提示：当前共有 2 位员工信息。");
  auto* rows = win_->list()->model();
  EXPECT_EQ(jx::test::background(rows, 0, 5), QColor(0xFFFFFF));
  EXPECT_EQ(jx::test::background(rows, 1, 5), QColor(0xF8F8FF));
  pick(win_->query()->ComboBox1, "按员工姓名查询");
  jx::test::retype(win_->query()->Edit1, "张");
  win_->query()->Button2->click();
  EXPECT_EQ(numbers(), QStringList{"YG000001"});
  jx::test::retype(win_->query()->Edit1, {});
  win_->query()->Button2->click();
  EXPECT_EQ(numbers(), (QStringList{"YG000001", "YG000002"}));
  EXPECT_EQ(win_->list()->statusLine()->text(), "系统提示：系统共查询到 2 位员工信息。");

  exec("delete from YGJBZL_GongSiBuMenXiangXi_SJB where ID=1");
  chooseDepartment("1");
  EXPECT_EQ(ui_->lastText(), "当前部门不存在或已删除");
  EXPECT_EQ(numbers().size(), 2);  // the list stays
}

TEST_P(StaffListTest, SmsAndLinksUseTheRowsValuesAndRefuseHostileOnes) {
  openAs("GS000002");
  auto& l = *win_->list();
  for (int r = 0; r < l.rowCount(); ++r)
    if (l.cell(r, "YG_YuanGongID") == "YG000001") select(r);
  ASSERT_EQ(win_->staffNumber(), "YG000001");
  win_->button("短信")->click();
  EXPECT_EQ(ctx_.smsTo, QStringList{"13900000001"});
  EXPECT_TRUE(ctx_.checks.contains("公司员工管理/短信"));

  contact("联系员工QQ");  // QQ "12345&x=1" from the database
  EXPECT_TRUE(ui_->opened.isEmpty());
  EXPECT_EQ(ui_->lastText(), "当前员工的QQ号码无效，无法发起聊天");
  contact("发送电子邮件");
  ASSERT_EQ(ui_->opened.size(), 1);
  EXPECT_EQ(ui_->opened[0].toString(), "mailto:ok@example.com");

  // The row menu's e-mail item asks (联系) first.
  QAction* mail = nullptr;
  for (QAction* a : win_->actions()->popup()->actions())
    if (a->text() == "发送电子邮件") mail = a;
  ASSERT_NE(mail, nullptr);
  ctx_.checks.clear();
  mail->trigger();
  EXPECT_EQ(ctx_.checks, QStringList{"公司员工管理/联系"});
  EXPECT_EQ(ui_->opened.size(), 2);

  // The row menu's SMS item asks (联系), then the button's own (短信).
  QAction* sms = nullptr;
  for (QAction* a : win_->actions()->popup()->actions())
    if (a->text() == "发送员工短信") sms = a;
  ASSERT_NE(sms, nullptr);
  ctx_.checks.clear();
  sms->trigger();
  EXPECT_EQ(ctx_.checks, (QStringList{"公司员工管理/联系", "公司员工管理/短信"}));
  EXPECT_EQ(ctx_.smsTo.size(), 2);

  // A refused permission runs nothing.
  ctx_.grant = false;
  win_->button("短信")->click();
  sms->trigger();
  EXPECT_EQ(ctx_.smsTo.size(), 2);
}

// The row menu lists the commands in the operator's order; 删除 follows the selection but
// deletes nothing.
TEST_P(StaffListTest, RowMenuOrderAndADeleteThatDeletesNothing) {
  openAs("GS000002");
  QStringList items;
  for (QAction* a : win_->actions()->popup()->actions())
    if (!a->isSeparator()) items << a->text();
  EXPECT_EQ(items, (QStringList{"更新", "公司员工添加", "公司员工修改", "公司员工删除", "公司员工详细", "拨打员工电话",
                                "拨打员工手机", "发送员工短信", "联系员工QQ", "发送电子邮件", "员工信息导出",
                                "打印选择信息", "退出"}));
  QToolButton* remove = win_->button("删除");
  ASSERT_NE(remove, nullptr);
  EXPECT_FALSE(remove->isEnabled());
  select(0);
  EXPECT_TRUE(remove->isEnabled());
  const auto shown = ui_->shown.size();
  remove->click();
  EXPECT_EQ(ui_->shown.size(), shown);  // no question, no message
  EXPECT_EQ(scalar("select count(*) from YGJBZL_YuanGongJibenXinXi_SJB"), "4");
  EXPECT_EQ(numbers().size(), 2);
}

// 打印 asks its permission before its menu opens; the menu's one item prints the ticked rows.
TEST_P(StaffListTest, ThePrintMenuPrintsTheTickedRows) {
  jx::test::TempStaging staging(ctx_);
  openAs("GS000002");
  select(0);
  jx::test::clickTick(win_->list()->view(), 1);
  ctx_.grant = false;
  win_->button("打印")->click();
  EXPECT_FALSE(win_->DaYin->isVisible());
  ctx_.grant = true;
  win_->button("打印")->click();
  QMenu* menu = win_->DaYin;
  ASSERT_TRUE(menu->isVisible());
  ASSERT_EQ(menu->actions().size(), 1);
  QAction* item = menu->actions()[0];
  EXPECT_EQ(item->text(), "打印选择员工信息");
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
  EXPECT_EQ(ctx_.printed.size(), 1);
  const auto staged = jx::kit::readStaging(staging.db);
  ctx_.staging = nullptr;
  EXPECT_EQ(staged.NeiRong.at("子标题名称"), "公司员工详细表");
  ASSERT_EQ(staged.XiangXi.size(), 1u);
  EXPECT_EQ(staged.XiangXi[0].at("内容1").trimmed(), win_->list()->cell(1, "YG_YuanGongID").trimmed());
}

// With the server gone, a department clicked in the tree ends in the general failure (the
// department query handles none of its own), while the text query reconnects as the list's
// loads do; the rows stay as they were.
TEST_P(StaffListTest, ADepartmentLostOnTheConnectionIsTheGeneralFailure) {
  openAs("GS000002");
  ASSERT_EQ(numbers().size(), 2);
  conn_.Close();
  server_.stop();
  const int failures = ctx_.failures;
  chooseDepartment("1");
  EXPECT_EQ(ui_->lastText(), "数据处理失败，请确定数据连接或与管理员联系");
  EXPECT_EQ(ctx_.failures, failures);
  EXPECT_EQ(numbers().size(), 2);
  win_->query()->Button2->click();
  EXPECT_EQ(ctx_.failures, failures + 1);  // GengXin_Data
  EXPECT_EQ(numbers().size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Backends, StaffListTest, ::testing::ValuesIn(jx::test::backendKinds()));

}  // namespace
