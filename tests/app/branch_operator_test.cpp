// A branch's first operator, as the server's command adds it, administers the branch: signed in
// to the branch it opens the stock, stock-taking and payroll windows, and through 操作员工管理
// and its 权限 button gives another operator of the branch rights, which that operator then
// holds. On SQLite and, when JX_TEST_PG is set, PostgreSQL.
#include <gtest/gtest.h>

#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

#include "kit/lists/paged_list.h"
#include "shell/main/menu_commands.h"
#include "shell/operators/TJXCaoZuoYuanGongGuanLi.h"
#include "shell/rights/TJCaoZuoQuanXianGuanLi.h"
#include "tests/app/app_fixture.h"
#include "tests/server/support/test_db.h"
#include "tests/support/list_rows.h"
#include "tests/support/signed_in_shell.h"
#include "tests/support/when_modal.h"

namespace {

// Each parameter is one backend. Every run gets its own TestDatabase, the in-process server is
// pointed at it, and every folder's windows are registered so that menu commands can open their
// pages.
class BranchOperator : public jx::test::SignedInShell, public ::testing::WithParamInterface<std::string> {
 protected:
  void SetUp() override {
    db_ = std::make_unique<jx::test::TestDatabase>(GetParam());
    // The skip happens before SignedInShell::SetUp, so no shell starts on a missing backend.
    // TearDown tests the same condition, so it only tears down a shell that was set up.
    if (!db_->available()) GTEST_SKIP() << "JX_TEST_PG not set";
    SignedInShell::SetUp();
    jx::test::registerEveryWindow();
    // Each company's id also serves as its name and short name. GS000001 gets CZ001, an operator
    // of the other company that the branch's operator list must not show.
    for (const char* g : {"GS000001", "GS000002"})
      exec("insert into XTWH_GongSiJiBenXinXi_SJB(GS_GongSiID,GS_MingCheng,GS_JianCheng,GS_ZhuangTai,GS_QiXian) "
           "values(:g,:g,:g,'正常运行','2099-12-31')",
           {{"g", g}});
    exec("insert into CZY_CaoZuoYuanGong_SJB(CZY_GongSiID,CZY_CaoZuoYuanID,CZY_XingMing) values('GS000001','CZ001','超级管理员')");
  }
  void TearDown() override {
    if (db_ && db_->available()) SignedInShell::TearDown();
  }
  jx::test::InProcessServerOptions serverOptions() override { return {.database = db_->database()}; }

  // jx-server --add-operator on the test's database, the password on standard input.
  void addOperator(const QString& company, const QString& name) {
    // The directory is new and empty, so the config path handed to the server names a file that
    // does not exist.
    QTemporaryDir dir;
    QProcess p;
    p.start(JX_SERVER_BIN, {"--config", dir.filePath("none.conf"), "--database", QString::fromStdString(db_->database()),
                            "--add-operator", company, name});
    // The newline ends the password, and closing the write channel gives the process end of input.
    p.write("pw\n");
    p.closeWriteChannel();
    // An ASSERT in a void helper only returns from the helper. The test then goes on, and its
    // check that the new operator has a number stops it.
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  }
  // Only the shell's sign-in fields change. No login runs, so the later rights checks read these
  // values as the signed-in operator.
  void signInAs(const QString& company, const QString& number, const QString& name) {
    jx_->GongSiID = company;
    jx_->GS_MingCheng = company;
    jx_->CaoZuoYuanID = number;
    jx_->CaoZuoYuan = name;
  }
  // The lookup is by name alone, so each name used here must be unique across companies.
  QString number(const QString& name) {
    return value("select CZY_CaoZuoYuanID from CZY_CaoZuoYuanGong_SJB where CZY_XingMing=:n", {{"n", name}});
  }
  QString currentPage() { return jx_->PageControl1->tabText(jx_->PageControl1->currentIndex()); }

  std::unique_ptr<jx::test::TestDatabase> db_;
};

TEST_P(BranchOperator, TheCommandsOperatorAdministersItsBranch) {
  addOperator("GS000002", "店长");
  // The number the server assigned is read back rather than assumed.
  const QString head = number("店长");
  ASSERT_FALSE(head.isEmpty());
  // The log row names the new operator as its own actor, and its text ends by granting every
  // right.
  EXPECT_EQ(value("select JL_CaoZuoYuanID||'|'||JL_CaoZuoQingKuang||'|'||JL_ShuoMing from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB "
                  "where JL_GongSiID='GS000002'"),
            head + "|添加操作员工信息|服务器命令添加操作员工信息：店长（" + head + "），授予全部操作权限");
  // The cashier is inserted directly with no rights, so any right it holds later comes from the
  // editor.
  exec("insert into CZY_CaoZuoYuanGong_SJB(CZY_GongSiID,CZY_CaoZuoYuanID,CZY_XingMing) values('GS000002','CZ00100','收银员')");

  signInAs("GS000002", head, "店长");
  jx::test::showMainWindow(*jx_);
  // The messages are cleared after the login was dismissed, so only messages from the four
  // commands count.
  fake_->shown.clear();
  const std::pair<const char*, const char*> commands[] = {
      {"N53", "产品调拨管理"}, {"N52", "公司库存盘点"}, {"N98", "工资发放管理"}, {"N9", "操作员工管理"}};
  for (const auto& [item, window] : commands) {
    ASSERT_TRUE(jx::shell::clickCommand(item)) << window;
    // Advancing the fake clock lets each window's start timers and first page run before the tab
    // is checked.
    fake_->advance(1000);
    EXPECT_EQ(currentPage().toStdString(), window);
  }
  // An empty list means none of the four commands was refused with a message.
  EXPECT_TRUE(fake_->shown.isEmpty()) << fake_->lastText().toStdString();

  // The operator list is the branch's; 权限 edits the cashier's rights.
  auto* operators = qobject_cast<TJXCaoZuoYuanGongGuanLi*>(jx_->PageControl1->currentWidget());
  ASSERT_NE(operators, nullptr);
  jx::kit::PagedList& list = *operators->list();
  // Two rows, the head and the cashier, show the list holds GS000002's operators only; CZ001 of
  // GS000001 is left out.
  ASSERT_EQ(list.rowCount(), 2);
  int cashier = -1;
  for (int r = 0; r < list.rowCount(); ++r)
    if (list.cell(r, "CZY_XingMing").trimmed() == "收银员") cashier = r;
  ASSERT_GE(cashier, 0);
  jx::test::clickRow(list.view(), cashier);
  bool added = false;
  // The lambda runs while the editor is modal. It closes the editor on both paths, so
  // clickAndAnswer can return.
  ASSERT_TRUE((jx::test::clickAndAnswer<TJCaoZuoQuanXianGuanLi>(operators->button("权限"), [&](TJCaoZuoQuanXianGuanLi* editor) {
    QTreeWidgetItem* transfers = editor->TreeView1->findItems("产品调拨管理", Qt::MatchExactly | Qt::MatchRecursive).value(0);
    if (!transfers) {
      ADD_FAILURE() << "no node 产品调拨管理";
      editor->close();
      return;
    }
    jx::test::clickNodeTick(editor->TreeView1, transfers);
    editor->SpeedButton1->click();
    added = fake_->lastText() == "操作员工权限添加成功";
    editor->close();
  })));
  EXPECT_TRUE(added) << fake_->lastText().toStdString();
  // Exactly one right row is expected for the cashier in GS000002, stored under 库存管理 with 产品调拨管理
  // as its name.
  EXPECT_EQ(value("select count(ID) from CZY_CaoZuoYuanGongQuanXian_SJB where QX_CaoZuoYuanID='CZ00100' "
                  "and QX_GongSiID='GS000002' and QX_CaoZuoMingCheng='库存管理' and QX_QuanXianMingCheng='产品调拨管理'"),
            "1");

  // The cashier holds what was granted, and nothing more.
  signInAs("GS000002", "CZ00100", "收银员");
  fake_->shown.clear();
  // windowGranted checks rights for the operator now in the shell's fields, not the head who
  // opened the pages.
  EXPECT_TRUE(jx_->windowGranted("产品调拨管理"));
  EXPECT_FALSE(jx_->windowGranted("工资发放管理"));
  // The refusal of 工资发放管理 is the last message shown.
  EXPECT_EQ(fake_->lastText(), "您没有当前权限，请与超级管理员联系。");
}

// backendKinds gives the parameters; a backend whose database is unavailable is skipped in SetUp.
INSTANTIATE_TEST_SUITE_P(Backends, BranchOperator, ::testing::ValuesIn(jx::test::backendKinds()));

}  // namespace
