// The supplier list driven as an operator would: the own company on opening and in the text
// queries, the category query over every company for the head company, the refused characters
// and the preselected pattern column, the delete with every related row as one batch, and the
// contact links (a value that is not plausible opens nothing).
#include <QComboBox>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "kit/contact_links.h"
#include "kit/print_staging.h"
#include "tests/support/temp_staging.h"
#include "platform/localdb/local_database.h"
#include "kit/lists/paged_list.h"
#include "kit/trees/tree_view.h"
#include "stock/suppliers/TJShangJiaZiLiaoGuanLi.h"
#include "kit/lists/list_actions.h"
#include "tests/kit/kit_fixture.h"
#include "kit/lists/query_panel.h"
#include "tests/support/pickers.h"
#include "tests/support/list_rows.h"
#include "tests/support/type_text.h"

namespace {

// Drives the supplier management window through its widgets on each database backend and checks
// the rows, status lines, message texts, log rows, permission checks and opened links that result;
// one plain test first checks jx::kit::webUrl on its own. The fixture seeds one category named 纸品
// for each of two companies and three suppliers, two of them in GS000002. openAs replaces the
// window for a given company, and the helpers read the listed numbers, run a text query, click a
// category node or select rows. Every window lives in win_, which TearDown deletes.
TEST(SupplierLinks, OnlyAPlainWebAddressIsOpened) {
  struct Case {
    const char* value;
    const char* want;
  } cases[] = {
      {" www.example.cn ", "http://www.example.cn"},
      {"https://shop.example.com/a?b=1", "https://shop.example.com/a?b=1"},
      {"file:///etc/passwd", ""},
      {"javascript:alert(1)", ""},
      {"www.example.cn --new-window", ""},
      {"http://user@evil.example.com", ""},
      {"http://localhost", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    const auto url = jx::kit::webUrl(QString::fromUtf8(c.value));
    EXPECT_EQ(url ? url->toString() : QString(), QString::fromUtf8(c.want)) << c.value;
  }
}

class SupplierListTest : public jx::kit::testing::KitServerTest {
 protected:
  void SetUp() override {
    KitServerTest::SetUp();
    // A skipped backend has no server to seed, so the inserts are left out.
    if (IsSkipped()) return;
    exec("insert into SJZL_ShangJiaLeiBieXiangXi_SJB(PID,LB_GongSiID,LB_MingCheng) values ('0','GS000002','纸品')");
    exec("insert into SJZL_ShangJiaLeiBieXiangXi_SJB(PID,LB_GongSiID,LB_MingCheng) values ('0','GS000001','纸品')");
    add("GS000002", "SJ000001", "东方纸业", "纸品", "0571-1234", "13900000001", "12345", "www.east.cn", "a@east.cn");
    add("GS000002", "SJ000002", "西湖茶行", "", "", "13900000002", "12x", "file:///x", "bad");
    add("GS000001", "SJ000003", "总店纸业", "纸品", "0571-1234", "13900000003", "", "", "");
    ctx_.jx.GS_MingCheng = "分店";
    ctx_.jx.CaoZuoYuan = "张三";
  }
  // Deleting a null win_ does nothing, so a test that never opens a window tears down the same
  // way.
  void TearDown() override {
    delete win_;
    KitServerTest::TearDown();
  }
  // The name and category go through fromUtf8 because they are Chinese literals. The date is fixed
  // at 2026-12-01, which the export and print test reads back.
  void add(const char* company, const char* number, const char* name, const char* category, const char* phone,
           const char* mobile, const char* qq, const char* web, const char* mail) {
    exec("insert into SJZL_ShangJiaJiBenXianXi_SJB(SJ_GongSiID,SJ_BianHao,SJ_MingCheng,SJ_LeiBieID,SJ_DianHua,SJ_ShouJi,SJ_QQ,"
         "SJ_WangZhi,SJ_Email,SJ_RiQi) values (:g,:b,:m,:c,:d,:s,:q,:w,:e,'2026-12-01')",
         {{"g", company}, {"b", number}, {"m", QString::fromUtf8(name)}, {"c", QString::fromUtf8(category)}, {"d", phone},
          {"s", mobile}, {"q", qq}, {"w", web}, {"e", mail}});
  }
  // The company is set before the window is built, because the window reads it while loading;
  // advancing the clock by 300 lets its timed start-up run before the test goes on.
  void openAs(const QString& company) {
    delete win_;
    ctx_.jx.GongSiID = company;
    win_ = new TJShangJiaZiLiaoGuanLi(ctx_);
    win_->show();
    ctx_.clock.advance(300);
  }
  // The numbers are sorted, so the expected lists need not follow the list's own order.
  QStringList numbers() {
    QStringList v;
    auto& l = *win_->list();
    for (int r = 0; r < l.rowCount(); ++r) v << l.cell(r, "SJ_BianHao");
    v.sort();
    return v;
  }
  // The fuzzy branch also picks "按商家编号查询", because the combo box otherwise stays on its default,
  // "按商家手机查询", as the head company test shows.
  QStringList search(bool exact, const QString& text) {
    (exact ? win_->query()->RadioButton1 : win_->query()->RadioButton2)->click();
    if (!exact) jx::test::chooseItem(win_->query()->ComboBox1, "按商家编号查询");
    jx::test::retype(win_->query()->Edit1, text);
    win_->query()->Button2->click();
    return numbers();
  }
  // The category page's tab clicked, then the node.
  void clickCategory(int node) {
    jx::kit::QueryPanel& q = *win_->query();
    QTabBar* tabs = q.PageControl1->tabBar();
    // The category tree sits on a page of its own, so the tab of the page that contains tree(0) is
    // clicked before the node.
    for (int i = 0; i < q.PageControl1->count(); ++i)
      if (q.PageControl1->widget(i)->isAncestorOf(q.tree(0))) QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
    jx::test::clickNode(q.tree(0), q.tree(0)->topLevelItem(node));
  }
  // Every row with a matching number is clicked, not only the first one.
  void select(const QString& number) {
    auto* v = win_->list();
    for (int r = 0; r < v->rowCount(); ++r)
      if (win_->list()->cell(r, "SJ_BianHao") == number) jx::test::clickRow(v->view(), r);
  }
  TJShangJiaZiLiaoGuanLi* win_ = nullptr;
};

TEST_P(SupplierListTest, TheOwnCompanyExceptInTheHeadCompanysCategoryQuery) {
  openAs("GS000001");
  EXPECT_EQ(numbers(), QStringList{"SJ000003"});
  EXPECT_EQ(win_->list()->statusLine()->text(), "系统提示：共有 1 条商家信息，合计：1 页，每页20 条。 ");
  // GS000001 sees both 纸品 nodes, its own and the one of GS000002, so the tree has two top-level
  // nodes.
  EXPECT_EQ(win_->query()->tree(0)->topLevelItemCount(), 2);  // every company's categories
  EXPECT_EQ(win_->query()->Edit1->placeholderText(), "请输入查询信息");
  EXPECT_EQ(search(true, "0571-1234"), QStringList{"SJ000003"});  // a hyphen is refused: the list stays
  EXPECT_EQ(ui_->lastText(), "输入有非法字符");
  EXPECT_EQ(search(true, "13900000001"), QStringList{});  // another company's, never found
  EXPECT_EQ(search(true, "13900000003"), QStringList{"SJ000003"});
  win_->query()->RadioButton2->click();
  EXPECT_EQ(win_->query()->ComboBox1->currentText(), "按商家手机查询");
  EXPECT_EQ(search(false, "SJ"), QStringList{"SJ000003"});

  // Either node matches by name, and the head company's category query runs over every company, so
  // SJ000001 of GS000002 appears beside SJ000003.
  clickCategory(1);  // either node of the name
  EXPECT_EQ(numbers(), (QStringList{"SJ000001", "SJ000003"}));
  EXPECT_EQ(win_->list()->statusLine()->text(), "系统提示：当前类别共查询到 2 条商家信息，合计：1 页，每页 20 条。 ");

  openAs("GS000002");
  EXPECT_EQ(numbers(), (QStringList{"SJ000001", "SJ000002"}));
  // As GS000002 the same category finds only the company's own SJ000001, not the head company's
  // SJ000003.
  clickCategory(0);
  EXPECT_EQ(numbers(), QStringList{"SJ000001"});
}

TEST_P(SupplierListTest, DeleteRemovesEverythingOfTheSupplierAsOneBatch) {
  // Each of the five related tables gets one row for each of the two suppliers, so after the
  // delete each of them should keep exactly SJ000002's row.
  for (const char* sql : {"insert into GG_GongGongZiDingXinXi_SJB(ZD_LeiBieID) values (:n)",
                          "insert into GG_GongGongTuPian_SJB(TP_LeiBieID) values (:n)",
                          "insert into SJZL_ShangJiaXiangGuanlianXiRen_SJB(I_ShangJiaID) values (:n)",
                          "insert into SJZL_ShangJiYeWuDuiZhangXiangXi_SJB(DZ_ShangJiaID) values (:n)",
                          "insert into SJZL_ShangJiaCaiWuDuiZhangXiangXi_SJB(I_ShangJiaID) values (:n)"})
    for (const char* n : {"SJ000001", "SJ000002"}) exec(QString::fromUtf8(sql), {{"n", n}});
  openAs("GS000002");
  select("SJ000001");
  win_->button("删除")->click();
  // The delete is checked against the function right "商家资料管理/删除" before it runs.
  EXPECT_EQ(ctx_.checks.back(), "商家资料管理/删除");
  EXPECT_EQ(ui_->lastText(), "商家信息删除成功,");
  EXPECT_EQ(numbers(), QStringList{"SJ000002"});
  // The status line still counts 2, the number from before the delete, while the list shows one
  // row.
  EXPECT_EQ(win_->list()->statusLine()->text(), "系统提示：共有 2 条商家信息，合计：1 页，每页20 条。 ");  // kept
  QStringList left;
  for (const char* table : {"GG_GongGongZiDingXinXi_SJB", "GG_GongGongTuPian_SJB", "SJZL_ShangJiaXiangGuanlianXiRen_SJB",
                            "SJZL_ShangJiYeWuDuiZhangXiangXi_SJB", "SJZL_ShangJiaCaiWuDuiZhangXiangXi_SJB",
                            "SJZL_ShangJiaJiBenXianXi_SJB"})
    left << scalar(QStringLiteral("select count(*) from ") + table);
  EXPECT_EQ(left, (QStringList{"1", "1", "1", "1", "1", "2"}));  // only SJ000002's rows and SJ000003 remain
  EXPECT_EQ(rows("select JL_CaoZuoLeiBie,JL_CaoZuoQingKuang,JL_ChuLiJieGuo from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB"),
            QStringList{"商家资料管理|删除商家信息|删除成功"});
}

TEST_P(SupplierListTest, ContactLinksOpenOnlyPlausibleValues) {
  openAs("GS000002");
  // The ways of contact drop down from the toolbar's "联系", beside the row menu's copies.
  QToolButton* contact = win_->button("联系");
  ASSERT_NE(contact, nullptr);
  // The toolbar button and the window's LianXi menu are the same object, so the six actions are
  // the ones run below.
  ASSERT_EQ(contact->menu(), win_->LianXi);
  EXPECT_EQ(contact->popupMode(), QToolButton::MenuButtonPopup);
  EXPECT_EQ(win_->LianXi->actions().size(), 6);
  // run triggers every action of the menu whose text matches.
  auto run = [contact](const char* item) {
    for (QAction* a : contact->menu()->actions())
      if (a->text() == QString::fromUtf8(item)) a->trigger();
  };
  EXPECT_FALSE(contact->isEnabled());  // no row yet
  select("SJ000001");
  EXPECT_TRUE(contact->isEnabled());
  for (const char* item : {"联系商家QQ", "访问商家网站", "发送电子信箱"}) run(item);
  ASSERT_EQ(ui_->opened.size(), 3);
  // The QQ link is built from SJ000001's QQ value 12345.
  EXPECT_EQ(ui_->opened[0].toString(), "tencent://message/?uin=12345&Site客服&Menu=yes");
  EXPECT_EQ(ui_->opened[1].toString(), "http://www.east.cn");
  EXPECT_EQ(ui_->opened[2].toString(), "mailto:a@east.cn");
  // The row menu has the e-mail too, under its own name, after the function check; the ways of
  // contact and the SMS sit between the record commands and the export.
  QStringList menu;
  // Separators are skipped, so only the action texts are compared.
  for (QAction* a : win_->actions()->popup()->actions())
    if (!a->isSeparator()) menu << a->text();
  EXPECT_EQ(menu, (QStringList{"更新", "商家资料添加", "客户资料修改", "客户资料删除", "客户资料详细", "拨打商家电话",
                               "拨打商家手机", "拨打商家传真", "发送商家短信", "联系商家QQ", "访问商家网站", "发送电子邮件",
                               "导出商家信息", "打印选择信息", "退出"}));
  QAction* mail = nullptr;
  for (QAction* a : win_->actions()->popup()->actions())
    if (a->text() == "发送电子邮件") mail = a;
  ASSERT_NE(mail, nullptr);
  mail->trigger();
  EXPECT_EQ(ctx_.checks.back(), "商家资料管理/联系");
  ASSERT_EQ(ui_->opened.size(), 4);
  EXPECT_EQ(ui_->opened[3].toString(), "mailto:a@east.cn");
  // The fourth link is removed again, so the count of 3 checked later shows that none of
  // SJ000002's invalid values opened anything.
  ui_->opened.removeLast();

  select("SJ000002");
  run("联系商家QQ");
  EXPECT_EQ(ui_->lastText(), "当前商家的QQ号码无效，无法发起聊天");
  run("访问商家网站");
  EXPECT_EQ(ui_->lastText(), "当前商家的网址无效，无法访问");
  run("发送电子信箱");
  EXPECT_EQ(ui_->lastText(), "当前商家的电子信箱无效，无法发送邮件");
  EXPECT_EQ(ui_->opened.size(), 3);

  win_->button("短信")->click();
  EXPECT_EQ(ctx_.checks.back(), "商家资料管理/短信");
  // The SMS command puts the selected supplier's mobile number into ShuJuID.
  EXPECT_EQ(ctx_.jx.ShuJuID, "13900000002");
}

// Export and print take the ticked rows from 编号 to 创建日期, the identity left out.
TEST_P(SupplierListTest, ExportAndPrintStartAtTheNumber) {
  jx::test::TempStaging staging(ctx_);
  openAs("GS000002");
  auto& l = *win_->list();
  // SJ000001 is ticked while SJ000002 is selected, so the print and the export must follow the
  // tick and not the selection.
  for (int r = 0; r < l.rowCount(); ++r)
    if (l.cell(r, "SJ_BianHao") == "SJ000001") jx::test::clickTick(l.view(), r);
  select("SJ000002");
  win_->button("打印")->click();
  ASSERT_EQ(ctx_.printed.size(), 1);
  QStringList cols;
  // Columns 内容1, 内容2 and 内容12 hold the number, the name and the creation date. 内容13 stays empty,
  // so the twelve fields start at the number and the identity is not among them.
  const auto lines = staging.db.select("select 内容1,内容2,内容12,内容13 from 数据详细打印临时数据表", {}, &cols);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].value(0).toString(), "SJ000001");
  EXPECT_EQ(lines[0].value(1).toString(), "东方纸业");
  EXPECT_EQ(lines[0].value(2).toString(), "2026-12-01");
  EXPECT_EQ(lines[0].value(3).toString(), "");

  ui_->nextSaveFile = staging.dir.filePath("商家");
  // A No is queued as the answer to the next question box.
  ui_->answers = {jx::ui::Answer::No};
  win_->button("导出")->click();
  QProcess py;
  // The system's python carries openpyxl; a user's python first on PATH may not.
  py.start(QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3",
           {"-c",
            "import sys, openpyxl\n"
            "ws = openpyxl.load_workbook(sys.argv[1])['数据库数据']\n"
            "for r in range(1, ws.max_row + 1):\n"
            "    if ws.cell(r, 1).value is not None:\n"
            "        print('|'.join('' if ws.cell(r, c).value is None else str(ws.cell(r, c).value) for c in (1, 2, 12, 13)))\n",
            staging.dir.filePath("商家.xlsx")});
  // The script gets 30 seconds; on a failure its error output is shown with the exit code.
  ASSERT_TRUE(py.waitForFinished(30000));
  ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
  const QStringList sheet = QString::fromUtf8(py.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(sheet.size(), 2);  // the header and the ticked row
  // The trailing "|" stands for an empty thirteenth column, just as in the print table.
  EXPECT_EQ(sheet[0], "编号|名称|创建日期|");
  EXPECT_EQ(sheet[1], "SJ000001|东方纸业|2026-12-01|");
}

// Each test of the suite runs once for every backend kind that jx::test::backendKinds returns.
INSTANTIATE_TEST_SUITE_P(Backends, SupplierListTest, ::testing::ValuesIn(jx::test::backendKinds()));

}  // namespace
