// The main window's commands, the navigation page, the permission checks on the main window
// and the rights editor, driven as an operator would against a real jx-server.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QHeaderView>
#include <QLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "platform/remote/dataset.h"
#include "tests/support/fake_services.h"
#include "shell/rights/TJCaoZuoQuanXianGuanLi.h"
#include "shell/main/TJHuiYuanGuinLiDaoHang.h"
#include "shell/main/TJX.h"
#include "shell/main/TJXGuanYu.h"
#include "shell/data/TTData.h"
#include "shell/main/menu_commands.h"
#include "shell/rights/rights_vocabulary.h"
#include "tests/support/list_rows.h"
#include "tests/support/signed_in_shell.h"

using namespace jx::shell;

namespace {

// Drives the signed-in main window jx_ and the rights editor the way an operator would: menu items
// by object name, toolbar and navigation pictures, tab clicks and tree ticks. Everything runs
// against the server behind data_->SQLConnection1. fake_ records each message shown as
// "title:text" and each link opened, and serves queued answers to questions, so texts() and
// fake_->opened are what most tests compare. Windows registered by permission through
// registerTitled stay registered until TearDown removes them, so each test sees only the windows
// it registered. Refusals come in two texts: kRefused after a failed check, and kAlwaysRefused for
// commands refused to every operator, the signer CZ001 included.
class ShellRightsTest : public jx::test::SignedInShell {
 protected:
  void SetUp() override {
    SignedInShell::SetUp();
    jx_->CaoZuoYuan = "admin";
    jx_->YingPan = "ABCD1234";
  }
  void TearDown() override {
    // Unregisters before the base teardown so no registration outlives this test.
    for (const QString& w : registered_) jx::kit::unregisterWindow(w);
    SignedInShell::TearDown();
  }

  // The company is fixed to GS000001 and the flag to '1', so every call grants.
  void grant(const QString& op, const QString& parent, const QString& name) {
    jx::remote::TClientDataSet ds(data_->SQLConnection1, "SQL");
    ds.CommandText = "insert into CZY_CaoZuoYuanGongQuanXian_SJB(QX_GongSiID,QX_CaoZuoYuanID,QX_CaoZuoMingCheng,"
                     "QX_QuanXianMingCheng,QX_QuanXianID) values('GS000001',:c,:p,:n,'1')";
    ds.Params.set("c", op).set("p", parent).set("n", name);
    ds.Execute();
  }
  // Counts the operator's rows of every company.
  int rightsRows(const QString& op) {
    jx::remote::TClientDataSet ds(data_->SQLConnection1, "SQL");
    ds.CommandText = "select count(ID) from CZY_CaoZuoYuanGongQuanXian_SJB where QX_CaoZuoYuanID=:c";
    ds.Params.set("c", op);
    ds.Open();
    return ds.Fields(0).AsInteger();
  }
  // Registers a plain window titled `title` for the command permission `permission`.
  void registerTitled(const QString& permission, const QString& title) {
    // The factory ignores the context and builds a new window on each call. The page tab takes its
    // title, which is how pages() tells windows apart.
    jx::kit::registerWindow(permission, [title](jx::kit::ClientContext&) {
      auto* w = new QWidget;
      w->setWindowTitle(title);
      return w;
    });
    registered_ << permission;
  }
  QStringList pages() {
    QStringList out;
    for (int i = 0; i < jx_->PageControl1->count(); ++i) out << jx_->PageControl1->tabText(i);
    return out;
  }
  QString currentPage() { return jx_->PageControl1->tabText(jx_->PageControl1->currentIndex()); }
  // Fails the test at once when clickCommand reports false, naming the item.
  void click(const QString& item) { ASSERT_TRUE(clickCommand(item)) << item.toStdString(); }
  QStringList texts() {
    QStringList out;
    for (const auto& m : fake_->shown) out << m.title + ":" + m.text;
    return out;
  }

  QStringList registered_;
};

// The two texts differ only in the closing full stop, which is how the cases tell a failed check
// from a blanket refusal.
const QString kRefused = "对不起:您没有当前权限，请与超级管理员联系。";
const QString kAlwaysRefused = "对不起:您没有当前权限，请与超级管理员联系";

}  // namespace

TEST_F(ShellRightsTest, MenuHoldsEveryCommandInOrder) {
  QMenuBar* bar = jx_->findChild<QMenuBar*>("CaiDan");
  ASSERT_NE(bar, nullptr);
  QStringList tops;
  QStringList items, hidden;
  for (QAction* top : bar->actions()) {
    tops << top->text();
    for (QAction* a : top->menu()->actions()) {
      items << a->objectName();
      if (!a->isVisible()) hidden << a->text();
    }
  }
  EXPECT_EQ(tops, (QStringList{"【系统维护】", "【办公中心】", "【消费收银】", "【会员管理】", "【积分管理】",
                               "【库存管理】", "【决策分析】", "【基本资料】", "【帮助】"}));
  // Items are counted across all menus by object name, hidden ones included.
  ASSERT_EQ(items.size(), 71);
  EXPECT_EQ(items.first(), "N24");
  EXPECT_EQ(items.mid(7, 4), (QStringList{"DaoHang", "BoHao", "ZhuXiao", "N30"}));
  EXPECT_EQ(items.last(), "N23");
  EXPECT_EQ(hidden, (QStringList{"短信记录管理", "会员刷卡", "会员排行分析"}));
  // The trailing space is part of the expected text.
  EXPECT_EQ(jx_->findChild<QAction*>("N55")->text(), "操作记录查询 ");

  // Every permission a command asks is a window of the rights vocabulary, but the three
  // names no right can carry.
  const QStringList lacking{"短信记录管理", "会员刷卡管理", "会员排行分析"};
  for (const MenuCommand& c : menuCommands()) {
    const QString p = QString::fromUtf8(c.permission);
    if (p.isEmpty()) continue;
    bool window = false;
    // Only depth-1 nodes count, so a permission named like a group or an action would not match.
    for (const RightsNode& n : rightsVocabulary()) window = window || (n.depth == 1 && n.text == p);
    EXPECT_EQ(window, !lacking.contains(p)) << c.item;
  }

  // The left toolbar and the top links.
  QStringList tools;
  for (auto* b : jx_->leftToolbar->findChildren<QToolButton*>()) tools << b->objectName() + ":" + b->toolTip();
  EXPECT_EQ(tools, (QStringList{"Image6:现金收支", "Image7:快速消费", "Image14:商品销售", "Image15:销售挂单",
                                "Image16:仓库管理", "Image17:客户添加", "Image24:系统锁定"}));
  QStringList links;
  for (auto* b : jx_->topLinks->findChildren<QToolButton*>()) links << b->objectName() + ":" + b->toolTip();
  EXPECT_EQ(links, (QStringList{"Image20:公司网站", "Image21:关于系统", "Image22:联系我们", "Image23:帮助"}));
}

TEST_F(ShellRightsTest, ActivateOrDockAndNewPage) {
  registerTitled("商品消费管理", "商品销售");
  registerTitled("会员欠款结算", "会员欠款结算");
  registerTitled("会员区域分布", "客户区域分布");

  // ShangPinXiaoFei opens a new page on each click, so both clicks leave a 商品销售 tab.
  click("ShangPinXiaoFei");
  click("ShangPinXiaoFei");
  EXPECT_EQ(jx_->GongNeng, "1");
  click("N102");
  click("N108");
  QTabBar* bar = jx_->PageControl1->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
  ASSERT_EQ(jx_->PageControl1->currentIndex(), 0);
  // After switching to tab 0, N102 and N108 bring their existing pages forward instead of opening
  // new ones, as pages() then shows one of each.
  click("N102");
  EXPECT_EQ(currentPage(), "会员欠款结算");
  click("N108");
  EXPECT_EQ(currentPage(), "客户区域分布");
  EXPECT_EQ(pages(), (QStringList{"欢迎使用", "商品销售", "商品销售", "会员欠款结算", "客户区域分布"}));

  // The toolbar picture and the navigation page click the same item.
  jx_->leftToolbar->findChild<QToolButton*>("Image14")->click();
  EXPECT_EQ(pages().count("商品销售"), 3);
  jx_->SpeedButton5->click();
  // The second SpeedButton5 click adds no second navigation page.
  jx_->SpeedButton5->click();
  EXPECT_EQ(pages().count("系统导航"), 1);
  auto* nav = qobject_cast<TJHuiYuanGuinLiDaoHang*>(jx_->PageControl1->currentWidget());
  ASSERT_NE(nav, nullptr);
  nav->Image1->click();
  EXPECT_EQ(pages().count("商品销售"), 4);
  // An empty record means none of these commands was refused or questioned.
  EXPECT_TRUE(fake_->shown.isEmpty()) << texts().join("\n").toStdString();
}

TEST_F(ShellRightsTest, CommandsAskTheirPermissionFirst) {
  registerTitled("公司库存管理", "公司库存管理");
  // CZ002 holds the 公司库存管理 window and opens it through N48. CZ003 holds only its 删除 action and is
  // refused. N47 passes CZ001 but finds no window registered.
  const struct {
    const char* op;
    const char* item;
    QStringList shown;
    QStringList pages;
  } cases[] = {
      {"CZ001", "N107", {kAlwaysRefused}, {"欢迎使用"}},
      {"CZ001", "N109", {kAlwaysRefused}, {"欢迎使用"}},
      {"CZ002", "N107", {kAlwaysRefused}, {"欢迎使用"}},
      {"CZ001", "N32", {}, {"欢迎使用"}},
      {"CZ001", "N35", {}, {"欢迎使用"}},
      {"CZ002", "N32", {kRefused}, {"欢迎使用"}},
      {"CZ002", "N35", {kRefused}, {"欢迎使用"}},
      {"CZ002", "N43", {kRefused}, {"欢迎使用"}},
      {"CZ002", "N48", {}, {"欢迎使用", "公司库存管理"}},       // granted below
      {"CZ003", "N48", {kRefused}, {"欢迎使用"}},               // only an action of the window
      {"CZ001", "N47", {"您好:该窗口尚未提供"}, {"欢迎使用"}},  // nobody registered it yet
      {"CZ003", "N47", {kRefused}, {"欢迎使用"}},
  };
  grant("CZ002", "库存管理", "公司库存管理");
  grant("CZ003", "公司库存管理", "删除");
  for (const auto& c : cases) {
    fake_->shown.clear();
    // Closing from the last page down keeps the remaining indices valid and leaves only the
    // welcome page.
    for (int i = jx_->PageControl1->count() - 1; i > 0; --i) jx_->closePage(i);
    signIn(c.op);
    jx_->GQuanXian = "1";  // a stale answer must not let anything through
    click(c.item);
    EXPECT_EQ(texts(), c.shown) << c.op << " " << c.item;
    EXPECT_EQ(pages(), c.pages) << c.op << " " << c.item;
  }

  // The navigation picture "商品库存" is the menu item "公司库存管理", permission included.
  jx_->SpeedButton5->click();
  auto* nav = qobject_cast<TJHuiYuanGuinLiDaoHang*>(jx_->PageControl1->currentWidget());
  ASSERT_NE(nav, nullptr);
  fake_->shown.clear();
  // The loop ended signed in as CZ003, who holds no window right, so the picture is refused.
  nav->Image4->click();
  EXPECT_EQ(texts(), (QStringList{kRefused}));
  signIn("CZ002");
  nav->Image4->click();
  EXPECT_EQ(currentPage(), "公司库存管理");
}

TEST_F(ShellRightsTest, FunctionCheckFailureDeniesAndSaysSo) {
  signIn("CZ002");
  grant("CZ002", "公司信息管理", "添加");
  jx_->MuCanShu = "公司信息管理";
  jx_->ZiCanShu = "添加";
  // Checks the action ZiCanShu of window MuCanShu and answers in GQuanXian.
  jx_->SW_GongNengQuanXian();
  EXPECT_EQ(jx_->GQuanXian, "1");

  // Closing the connection after pointing it at port 1 with a 2-second timeout makes the next
  // query fail.
  data_->SQLConnection1.HostName = "127.0.0.1";  // the connection goes away
  data_->SQLConnection1.Port = 1;
  data_->SQLConnection1.TimeoutSeconds = 2;
  data_->SQLConnection1.Close();
  jx_->SW_GongNengQuanXian();
  EXPECT_EQ(jx_->GQuanXian, "0");
  EXPECT_EQ(texts(), (QStringList{"您好:权限检测失败"}));

  jx_->GQuanXian = "1";
  jx_->MuCanShu = "公司信息管理";
  // After a failed query the window check also answers "0", over the "1" set just before.
  jx_->SW_ChuangKouQuanXian();
  EXPECT_EQ(jx_->GQuanXian, "0");

  // For the signer CZ001 the check answers "1" without querying, so the dead connection does not
  // matter.
  signIn("CZ001");  // no query at all
  jx_->SW_GongNengQuanXian();
  EXPECT_EQ(jx_->GQuanXian, "1");
}

TEST_F(ShellRightsTest, HandoverFillsTheGiver) {
  QStringList giver;
  // The factory records what it is handed and returns a dialog that rejects itself on the next
  // event-loop turn, so a modal run returns without input.
  jx::kit::registerHandoverWindow([&giver](jx::kit::ClientContext&, const QString& id, const QString& name,
                                  const QString& cash) {
    giver = {id, name, cash};
    auto* d = new QDialog;
    QTimer::singleShot(0, d, &QDialog::reject);
    return d;
  });
  click("N78");
  // With no operator row for CZ001, no handover window opens.
  EXPECT_EQ(texts(), (QStringList{"您好:您的账户不存在"}));
  jx::remote::TClientDataSet ds(data_->SQLConnection1, "SQL");
  ds.CommandText = "insert into CZY_CaoZuoYuanGong_SJB(CZY_GongSiID,CZY_CaoZuoYuanID,CZY_XingMing,CZY_JinE)"
                   " values('GS000001','CZ001',' 张三 ','120.50')";
  ds.Execute();
  click("N78");
  // The name arrives trimmed of its spaces, and the amount as the stored text.
  EXPECT_EQ(giver, (QStringList{"CZ001", "张三", "120.50"}));
  // Passing nullptr clears the registration for later tests.
  jx::kit::registerHandoverWindow(nullptr);
}

TEST_F(ShellRightsTest, ExitAsksAndLinksOpenTheProvider) {
  jx_->MingCheng = "玑星会员管理系统";
  // The queued No declines the exit, so the window stays for the rest of the test.
  fake_->answers.push_back(jx::ui::Answer::No);
  click("N30");
  // The prompt puts MingCheng, then "系统", after "是否确定退出".
  EXPECT_EQ(texts(), (QStringList{"您好:是否确定退出玑星会员管理系统系统"}));
  click("N13");
  jx_->topLinks->findChild<QToolButton*>("Image23")->click();
  ASSERT_EQ(fake_->opened.size(), 2);
  // N13 and Image23 open their provider pages in click order.
  EXPECT_EQ(fake_->opened[0].toString(), providerAddress("ContactPage"));
  EXPECT_EQ(fake_->opened[1].toString(), providerAddress("HelpDownload"));
}

TEST_F(ShellRightsTest, AboutBoxShowsVersionAndNumber) {
  jx_->MingCheng = "测试会员系统";
  jx_->BanBen = "S.190118-11";
  jx_->BianHao = "JX-0042";
  // The about box reads the name, version and number from the main window it is given.
  TJXGuanYu about(jx_.get());
  EXPECT_EQ(about.windowTitle(), "关于");
  EXPECT_EQ(about.Label1->text(), "测试会员系统");
  EXPECT_EQ(about.Label11->text(), "版本：S.190118-11");
  EXPECT_EQ(about.Label12->text(), "编号：JX-0042");
  EXPECT_EQ(about.PageControl1->tabText(0), "联系我们");
  EXPECT_EQ(about.PageControl1->tabText(1), "软件许可使用协议");
  EXPECT_FALSE(about.Memo1->toPlainText().isEmpty());
}

TEST(NavigationPage, StaysCentred) {
  const QSize chart = TJHuiYuanGuinLiDaoHang::kChartSize;
  // The expected numbers put the vertical margin at an eighth of the height where it fits: 800
  // gives 100 and 900 gives 112. A width of 761 leaves no horizontal margin.
  EXPECT_EQ(TJHuiYuanGuinLiDaoHang::margins({1000, 800}, chart), QSize(120, 100));
  EXPECT_EQ(TJHuiYuanGuinLiDaoHang::margins({761, 800}, chart), QSize(0, 100));
  EXPECT_EQ(TJHuiYuanGuinLiDaoHang::margins({600, 540}, chart), QSize(0, 30));  // too low for an eighth
  TJHuiYuanGuinLiDaoHang page;
  page.resize(1200, 900);
  page.show();
  QApplication::processEvents();
  // The chart sits right after the left and top panels, whose sizes are the margins for a 1200 by
  // 900 page.
  EXPECT_EQ(page.chart->pos(), QPoint(220, 112));
  EXPECT_EQ(page.Panel_Left->width(), 220);
  EXPECT_EQ(page.Panel_Top->height(), 112);
}

TEST_F(ShellRightsTest, EditorAddsListsDeletesAndClears) {
  // CZ009's row must survive the clear below, which removes only CZ002's rows.
  grant("CZ009", "系统维护", "系统基本配置");  // another operator keeps his rows
  TJCaoZuoQuanXianGuanLi editor(*jx_, jx_.get());
  editor.CaoZuoYuanID = "CZ002";
  editor.MingCheng = "李四";
  editor.show();
  EXPECT_EQ(editor.windowTitle(), "操作权限管理");
  // CheckBox2 starts ticked, so tree clicks cascade until it is cleared at the end.
  EXPECT_TRUE(editor.CheckBox2->isChecked());
  QTreeWidgetItem* group = editor.TreeView1->topLevelItem(0);
  ASSERT_EQ(group->text(0), "系统维护");

  // The group tick cascades to every node. window is its first child, 公司信息管理, and child(4) is that
  // window's fifth action.
  jx::test::clickNodeTick(editor.TreeView1, group);
  QTreeWidgetItem* window = group->child(0);
  EXPECT_EQ(window->checkState(0), Qt::Checked);
  EXPECT_EQ(window->child(4)->checkState(0), Qt::Checked);
  jx::test::clickNodeTick(editor.TreeView1, window->child(0));  // 公司信息管理/添加
  EXPECT_EQ(window->checkState(0), Qt::Unchecked);
  EXPECT_EQ(group->checkState(0), Qt::Unchecked);

  editor.SpeedButton1->click();
  EXPECT_EQ(texts(), (QStringList{"您好:是否确定添加：《李四》操作权限\r注意：添加后操作权限立即生效",
                                  "您好:操作员工权限添加成功"}));
  EXPECT_EQ(rightsRows("CZ002"), 10);  // 13 nodes less the group, the window and the action
  // The second add finds every ticked node already held and writes nothing.
  editor.SpeedButton1->click();
  EXPECT_EQ(rightsRows("CZ002"), 10);

  jx::test::clickNode(editor.TreeView1, window->child(1));  // a leaf lists its parent's rows
  EXPECT_EQ(editor.ListView1->headerItem()->text(3), "公司信息管理----权限");
  // 添加 has no row, so the list holds the four other actions, numbered from 1 in column 1.
  ASSERT_EQ(editor.ListView1->topLevelItemCount(), 4);
  EXPECT_EQ(editor.ListView1->topLevelItem(0)->text(3), "修改");
  EXPECT_EQ(editor.ListView1->topLevelItem(3)->text(1), "4");

  editor.CheckBox1->click();  // tick every row
  // Unticking row 1, 删除, leaves three ticked rows to delete, so 10 rows become 7 and the refreshed
  // list shows only 删除.
  jx::test::clickNodeTick(editor.ListView1, editor.ListView1->topLevelItem(1));
  fake_->shown.clear();
  editor.SpeedButton2->click();
  EXPECT_EQ(texts(), (QStringList{"您好:是否确定删除：《李四》选择操作权限\r注意：删除后操作权限立即生效",
                                  "您好:操作权限删除完成"}));
  ASSERT_EQ(editor.ListView1->topLevelItemCount(), 1);
  EXPECT_EQ(editor.ListView1->topLevelItem(0)->text(3), "删除");
  EXPECT_EQ(rightsRows("CZ002"), 7);

  // A refused answer writes nothing.
  fake_->answers.push_back(jx::ui::Answer::No);
  // The queued No declines the clear. The next click clears CZ002's rows of every company.
  editor.SpeedButton3->click();
  EXPECT_EQ(rightsRows("CZ002"), 7);
  editor.SpeedButton3->click();
  EXPECT_EQ(rightsRows("CZ002"), 0);
  EXPECT_EQ(rightsRows("CZ009"), 1);
  EXPECT_EQ(fake_->lastText(), "清空操作权限完成");

  // Without 权限多选 a click ticks only its own node.
  ASSERT_TRUE(editor.CheckBox2->isChecked());
  editor.CheckBox2->click();
  QTreeWidgetItem* other = editor.TreeView1->topLevelItem(1);
  // With cascading off, ticking the second group leaves its first child unticked.
  jx::test::clickNodeTick(editor.TreeView1, other);
  EXPECT_EQ(other->child(0)->checkState(0), Qt::Unchecked);
}

