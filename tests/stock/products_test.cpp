// The product short code, the product dialog, the product list and company stock, driven as an
// operator would against jx-server in-process (SQLite; PostgreSQL when JX_TEST_PG is set).
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "kit/trees/tree_editor.h"
#include "kit/trees/tree_view.h"
#include "stock/products/TJChanPinXiangXiXinXi.h"
#include "stock/products/TJChanPinXinXiGuanLi.h"
#include "stock/products/short_code.h"
#include "stock/public/product_page.h"
#include "stock/stock_list/TJGongSiKuCunGuanLi.h"
#include "tests/kit/kit_fixture.h"
#include "kit/lists/query_panel.h"
#include "tests/support/focus_order.h"
#include "tests/support/pickers.h"
#include "tests/support/list_rows.h"
#include "tests/support/type_text.h"

namespace {

TEST(HuoQuJianMa, LevelOneInitialsEverythingElseAsItIs) {
  struct Case { const char* name; const char* want; };
  const Case cases[] = {
      {"啊澳芭怖", "AABB"},          // both ends of A and B (B0A1, B0C4, B0C5, B2C0)
      {"祸击哦座", "HJOZ"},          // H ends at BBF6, J starts at BBF7, O, the last level-1 character
      {"可口可乐500ml", "KKKL500ml"},  // Latin letters and digits unchanged, case kept
      {"亍盃", "亍盃"},              // level 2 and GBK-only characters stay
      {"（大）", "（D）"},            // full-width symbols stay
      {"张三丰 A-1", "ZSF A-1"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(jx::stock::HuoQuJianMa(QString::fromUtf8(c.name)), QString::fromUtf8(c.want)) << c.name;
  // Outside the code page: one "?" per UTF-16 unit.
  EXPECT_EQ(jx::stock::HuoQuJianMa(QString::fromUtf8("茶😀")), "C??");
  // No ranges for I, U and V: the gaps between H/J, T/W and W/X are whole.
  EXPECT_EQ(jx::stock::initialOfGbkCode(0xBBF6), 'H');
  EXPECT_EQ(jx::stock::initialOfGbkCode(0xBBF7), 'J');
  EXPECT_EQ(jx::stock::initialOfGbkCode(0xCDD9), 'T');
  EXPECT_EQ(jx::stock::initialOfGbkCode(0xCDDA), 'W');
  EXPECT_EQ(jx::stock::initialOfGbkCode(0xB0A0), 0);
  EXPECT_EQ(jx::stock::initialOfGbkCode(0xD7FA), 0);
}

class ProductWindows : public jx::kit::testing::KitServerTest {
 protected:
  void SetUp() override {
    KitServerTest::SetUp();
    if (IsSkipped()) return;
    ctx_.jx.GS_MingCheng = "分店";
    ctx_.jx.CaoZuoYuanID = "CZ001";
    exec("insert into XSYW_ChanPinLeiBieXiangXi_SJB (PID,LB_GongSiID,LB_MingCheng) values ('0','GS000002','饮料')");
    drinks_ = scalar("select ID from XSYW_ChanPinLeiBieXiangXi_SJB where LB_MingCheng='饮料'");
  }
  void product(const QString& number, const QString& name, const QString& company = "GS000002",
               const QString& type = "销售产品", const QString& price = "2.50") {
    exec("insert into XSYW_ChanPinjiBenZiLiaoXiangXi_SJB (CP_GongSiID,CP_BianHao,CP_LeiBieID,CP_LeiXing,CP_MingCheng,CP_JianMa,"
         "CP_XiaoShouJia,CP_JinHuoJia,CP_ShuLiang,CP_RiQi) values (:g,:n,:c,:t,:m,'',:p,'1.25','0','2026-12-01')",
         {{"g", company}, {"n", number}, {"c", drinks_}, {"t", type}, {"m", name}, {"p", price}});
  }
  void stock(const QString& company, const QString& number, const QString& qty) {
    exec("insert into XSYW_ChanPinKuCunQingKuang_SJB (KC_GongSiID,KC_BianHaoID,KC_ShuLiang,KC_ShiJian) values (:g,:n,:q,'2026-12-01 10:00:00')",
         {{"g", company}, {"n", number}, {"q", qty}});
  }
  // Chooses `name` on the dialog's open category panel as the operator does: a click on the node, 选择.
  static void pickCategory(TJChanPinXiangXiXinXi* d, const QString& name) {
    ASSERT_TRUE(d->Panel3->isVisible());
    const auto found = d->TreeView1->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(found.isEmpty());
    jx::test::clickNode(d->TreeView1, found.first());
    QTest::mouseClick(d->SpeedButton7, Qt::LeftButton);
  }
  QPointer<TJChanPinXiangXiXinXi> openDialog(const QString& mode, const QString& number = {}) {
    QPointer<TJChanPinXiangXiXinXi> d = new TJChanPinXiangXiXinXi(ctx_);
    d->Var_GongNeng = mode;
    if (mode != "1") d->Edit1->setText(number);
    d->show();
    ctx_.clock.advance(200);
    return d;
  }
  QString drinks_;
};

TEST_P(ProductWindows, AddingProposesNumbersFormatsPricesAndKeepsTheCategoryForTheNextAdd) {
  auto d = openDialog("1");
  EXPECT_EQ(d->windowTitle(), "产品信息添加");
  EXPECT_EQ(d->Edit1->text(), "CP000001");
  jx::test::retype(d->Edit2, "可口可乐");
  EXPECT_EQ(d->Edit3->text(), "KKKL");
  jx::test::retype(d->Edit4, "12");
  jx::test::retype(d->Edit5, "12.5");
  jx::test::retype(d->Edit6, "05");
  d->saveButton->click();  // no category yet: the chooser opens
  EXPECT_EQ(ui_->shown.front().text, "请选择产品类别");
  pickCategory(d, "饮料");
  EXPECT_EQ(d->Edit8->text(), "饮料");
  d->saveButton->click();
  EXPECT_EQ(ui_->lastText(), "产品信息添加成功");
  EXPECT_EQ(rows("select CP_GongSiID,CP_BianHao,CP_LeiBieID,CP_MingCheng,CP_JianMa,CP_XiaoShouJia,CP_JinHuoJia,CP_XiaXian,CP_JiFen,CP_ShuLiang,CP_LeiXing "
                 "from XSYW_ChanPinjiBenZiLiaoXiangXi_SJB"),
            QStringList{"GS000002|CP000001|" + drinks_ + "|可口可乐|KKKL|12.00|12.50|5|0|0|"});
  ASSERT_EQ(ctx_.logs.size(), 1u);
  EXPECT_EQ(ctx_.logs[0].QingKuang, "添加产品信息");

  // "连续添加": the dialog stays with the category and proposes the next number.
  ASSERT_TRUE(d);
  EXPECT_EQ(d->Edit8->text(), "饮料");
  EXPECT_EQ(d->Edit1->text(), "CP000002");
  EXPECT_EQ(d->Edit4->text(), "0");
  EXPECT_EQ(d->ComboBox2->currentIndex(), -1);
  jx::test::retype(d->Edit1, "CP000001");
  jx::test::retype(d->Edit2, "雪碧");
  d->saveButton->click();
  EXPECT_EQ(ui_->lastText(), "当前产品编号已存在");
  EXPECT_EQ(scalar("select count(CP_ID) from XSYW_ChanPinjiBenZiLiaoXiangXi_SJB"), "1");
  // The boxes keep what is typed a number: one point, after a digit; none in whole numbers.
  const struct { QLineEdit* box; const char* typed; const char* kept; } typing[] = {
      {d->Edit4, "1.2.3", "1.23"}, {d->Edit5, ".5", "5"}, {d->Edit6, "3.5", "35"}, {d->Edit7, "1a0", "10"}};
  for (const auto& t : typing) {
    jx::test::retype(t.box, t.typed);
    EXPECT_EQ(t.box->text(), t.kept) << t.typed;
  }
  d->close();
}

// A record that cannot be read: the dialog says so and closes, at start-up and on save.
TEST_P(ProductWindows, AFailedReadClosesTheDialog) {
  product("CP000001", "可乐");
  auto edit = openDialog("2", "CP000001");
  ASSERT_EQ(edit->windowTitle(), "产品信息修改");
  jx::test::retype(edit->Edit6, "0");  // the inputs pass; the save's read of the record fails
  jx::test::retype(edit->Edit7, "0");
  conn_.Close();
  server_.stop();
  ui_->shown.clear();
  edit->saveButton->click();
  EXPECT_EQ(ui_->shown.size(), 1u);
  EXPECT_EQ(ui_->lastText(), "数据读取失败，系统强制退出本窗口");
  ctx_.clock.advance(0);
  EXPECT_TRUE(edit.isNull() || !edit->isVisible());

  ui_->shown.clear();
  auto view = openDialog("0", "CP000001");
  EXPECT_EQ(ui_->shown.size(), 1u);
  EXPECT_EQ(ui_->lastText(), "数据读取失败，系统强制退出本窗口");
  ctx_.clock.advance(0);
  EXPECT_TRUE(view.isNull() || !view->isVisible());
}

// A stored registration date that is no date stops the display with the read failure; the dialog
// stays open, without the category, and a change cannot move to another number.
TEST_P(ProductWindows, AStoredDateThatIsNoDateStopsTheDisplay) {
  product("CP000001", "可乐");
  exec("update XSYW_ChanPinjiBenZiLiaoXiangXi_SJB set CP_RiQi='2026-13-45'");
  for (const char* mode : {"0", "2"}) {
    ui_->shown.clear();
    auto d = openDialog(mode, "CP000001");
    ASSERT_EQ(ui_->shown.size(), 1u) << mode;
    EXPECT_EQ(ui_->lastText(), "数据读取失败，请确定数据连接或更新数据连接") << mode;
    ctx_.clock.advance(0);
    ASSERT_TRUE(d && d->isVisible()) << mode;
    EXPECT_EQ(d->Edit2->text(), "可乐") << mode;
    EXPECT_EQ(d->Edit8->text(), "") << mode;
    EXPECT_FALSE(d->Edit1->isEnabled()) << mode;
    d->close();
  }
  // A date without leading zeros is a date.
  exec("update XSYW_ChanPinjiBenZiLiaoXiangXi_SJB set CP_RiQi='2026-3-5'");
  ui_->shown.clear();
  auto view = openDialog("0", "CP000001");
  EXPECT_TRUE(ui_->shown.empty());
  EXPECT_EQ(view->windowTitle(), "产品详细信息");
  EXPECT_EQ(view->DateTimePicker1->date(), QDate(2026, 3, 5));
  view->close();
}

// Enter in the remark saves a change or a view's nothing, but breaks the line while adding;
// Enter in the quantity adds, and the next product starts at its number.
TEST_P(ProductWindows, EnterInTheRemarkAndTheQuantitySaves) {
  product("CP000001", "可乐");
  auto add = openDialog("1");
  QApplication::setActiveWindow(add);  // focus moves as on a screen the operator works at
  const auto before = ui_->shown.size();
  QTest::keyClick(add->Memo2, Qt::Key_Return);
  EXPECT_EQ(ui_->shown.size(), before);
  EXPECT_EQ(add->Memo2->toPlainText(), "\n");
  jx::test::retype(add->Edit2, "雪碧");
  add->SpeedButton3->click();
  pickCategory(add, "饮料");
  jx::test::retype(add->Edit9, "6");
  QTest::keyClick(add->Edit9, Qt::Key_Return);
  EXPECT_EQ(ui_->lastText(), "产品信息添加成功");
  EXPECT_EQ(scalar("select CP_ShuLiang from XSYW_ChanPinjiBenZiLiaoXiangXi_SJB where CP_BianHao='CP000002'"), "6");
  ASSERT_TRUE(add);
  EXPECT_EQ(add->Edit1->text(), "CP000003");
  EXPECT_EQ(add->focusWidget(), add->Edit1);
  add->close();

  auto edit = openDialog("2", "CP000001");
  jx::test::retype(edit->Edit6, "3");
  jx::test::retype(edit->Edit7, "10");
  jx::test::retype(edit->Memo2, "冷藏");
  QTest::keyClick(edit->Memo2, Qt::Key_Return);
  EXPECT_EQ(ui_->lastText(), "产品信息修改成功");
  EXPECT_EQ(scalar("select CP_BeiZhu from XSYW_ChanPinjiBenZiLiaoXiangXi_SJB where CP_BianHao='CP000001'"), "冷藏");
  ctx_.clock.advance(0);
}

// Enter from the last price goes on to the remarks: the quantity, whose Enter saves, is the last
// stop after them although it stands above them.
TEST_P(ProductWindows, TheQuantityIsTheLastStop) {
  auto add = openDialog("1");
  QApplication::setActiveWindow(add);
  EXPECT_TRUE(jx::test::movesOnTo(add->Edit7, add->Memo1));
  add->Edit9->setFocus();
  QTest::keyClick(add->Edit9, Qt::Key_Backtab);
  EXPECT_TRUE(add->Memo2->hasFocus());
  add->close();
  ctx_.clock.advance(0);
}

// The category chooser is a panel inside the dialog, under the category box. It opens with no
// node chosen, so 选择 alone takes nothing; 放弃 leaves the category as it was; only a node the
// operator chose and 选择 change it.
TEST_P(ProductWindows, TheCategoryIsChosenOnAPanelInsideTheDialog) {
  exec("insert into XSYW_ChanPinLeiBieXiangXi_SJB (PID,LB_GongSiID,LB_MingCheng) values ('0','GS000002','零食')");
  auto d = openDialog("1");
  QApplication::setActiveWindow(d);
  ASSERT_TRUE(QTest::qWaitForWindowActive(d));
  EXPECT_FALSE(d->Panel3->isVisible());
  QTest::mouseClick(d->SpeedButton3, Qt::LeftButton);
  ASSERT_TRUE(d->Panel3->isVisible());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);  // no window of its own
  EXPECT_TRUE(d->rect().contains(d->Panel3->geometry()));
  EXPECT_EQ(d->focusWidget(), d->TreeView1);
  EXPECT_EQ(d->TreeView1->topLevelItemCount(), 2);

  QTest::mouseClick(d->SpeedButton7, Qt::LeftButton);  // nothing chosen yet
  EXPECT_TRUE(d->Panel3->isVisible());
  EXPECT_EQ(d->Edit8->text(), "");

  jx::test::clickNode(d->TreeView1, d->TreeView1->findItems("零食", Qt::MatchExactly).value(0));
  QTest::mouseClick(d->SpeedButton8, Qt::LeftButton);  // 放弃
  EXPECT_FALSE(d->Panel3->isVisible());
  EXPECT_EQ(d->Edit8->text(), "");
  EXPECT_EQ(d->categoryId(), "");

  QTest::mouseClick(d->SpeedButton3, Qt::LeftButton);
  pickCategory(d, "饮料");
  EXPECT_FALSE(d->Panel3->isVisible());
  EXPECT_EQ(d->Edit8->text(), "饮料");
  EXPECT_EQ(d->categoryId(), drinks_);
  d->close();
}

TEST_P(ProductWindows, ChangingKeepsTheCategoryAndALostCategoryMustBeChosenAgain) {
  product("CP000001", "可乐");
  exec("insert into XSYW_ChanPinjiBenZiLiaoXiangXi_SJB (CP_GongSiID,CP_BianHao,CP_LeiBieID,CP_MingCheng,CP_XiaoShouJia,CP_JinHuoJia,CP_XiaXian,CP_JiFen) "
       "values ('GS000002','CP000002','999','旧品','1','1','0','0')");
  auto d = openDialog("2", "CP000001");
  EXPECT_EQ(d->windowTitle(), "产品信息修改");
  EXPECT_EQ(d->Edit8->text(), "饮料");
  EXPECT_FALSE(d->Edit1->isEnabled());
  EXPECT_FALSE(d->Edit9->isEnabled());
  jx::test::retype(d->Edit2, "百事可乐");
  jx::test::retype(d->Edit6, "3");
  jx::test::retype(d->Edit7, "10");
  d->saveButton->click();
  EXPECT_EQ(ui_->lastText(), "产品信息修改成功");
  EXPECT_EQ(rows("select CP_LeiBieID,CP_MingCheng,CP_JianMa,CP_XiaoShouJia from XSYW_ChanPinjiBenZiLiaoXiangXi_SJB where CP_BianHao='CP000001'"),
            QStringList{drinks_ + "|百事可乐|BSKL|2.50"});
  ctx_.clock.advance(0);

  auto lost = openDialog("2", "CP000002");
  EXPECT_EQ(lost->Edit8->text(), "");
  lost->saveButton->click();
  EXPECT_EQ(ui_->lastText(), "请选择产品类别");
  ASSERT_TRUE(lost->Panel3->isVisible());
  QTest::mouseClick(lost->SpeedButton8, Qt::LeftButton);  // 放弃
  EXPECT_FALSE(lost->Panel3->isVisible());
  EXPECT_EQ(scalar("select CP_LeiBieID from XSYW_ChanPinjiBenZiLiaoXiangXi_SJB where CP_BianHao='CP000002'"), "999");
  lost->close();

  auto view = openDialog("0", "CP000001");
  EXPECT_EQ(view->windowTitle(), "产品详细信息");
  EXPECT_TRUE(view->saveButton->isHidden());
  view->close();
}

class ProductListTest : public ProductWindows {
 protected:
  TJChanPinXinXiGuanLi* openList() {
    auto* w = new TJChanPinXinXiGuanLi(ctx_);
    w->openDetails = [this](const QString& mode, const QString& number) { opened << mode + ":" + number; };
    w->show();
    ctx_.clock.advance(300);
    return w;
  }
  QStringList opened;
};

TEST_P(ProductListTest, SearchesFilterTheOwnCompanyAndKeepThePage) {
  for (int i = 1; i <= 41; ++i) product(QString("CP%1").arg(i, 6, 10, QChar('0')), i % 2 ? "可乐" : "雪碧-柠檬");
  product("CP900000", "可乐", "GS000003");  // another company's
  ctx_.jx.Xing_shu = 20;
  std::unique_ptr<TJChanPinXinXiGuanLi> w(openList());
  auto& l = *w->list();
  EXPECT_EQ(l.statusLine()->text(), "系统提示：共有 41 条产品信息，合计：3 页，每页 20 条。 ");
  l.lastButton()->click();
  EXPECT_EQ(l.rowCount(), 1);

  jx::kit::QueryPanel& q = *w->query();
  jx::test::retype(q.Edit1, "a-b");
  q.Button2->click();
  EXPECT_EQ(ui_->shown.back().title, "警告");
  EXPECT_EQ(ui_->shown.back().text, "输入有非法字符");

  // 21 products named 可乐: the search keeps page 3, which is empty although rows were found.
  jx::test::retype(q.Edit1, "可乐");
  q.Button2->click();
  EXPECT_EQ(l.statusLine()->text(), "系统提示：系统共查询到 21 条产品信息，合计：2 页，每页20 条。 ");
  EXPECT_EQ(l.state().current, 3);
  EXPECT_EQ(l.rowCount(), 0);
  l.firstButton()->click();
  EXPECT_EQ(l.rowCount(), 20);
  EXPECT_EQ(l.cell(0, "CP_XiaoShouJia"), "2.50");

  // The advanced search: the name whole, the type exactly.
  jx::test::retype(q.field("name"), "雪碧-柠檬");
  q.formQueryButton()->click();
  EXPECT_EQ(l.state().rowCount, 20);
  q.formResetButton()->click();
  jx::test::retype(q.field("type"), "服务项目");
  q.formQueryButton()->click();
  EXPECT_EQ(l.state().rowCount, 0);
}

// The advanced search's category is chosen through its button and counts while its box shows it.
TEST_P(ProductListTest, TheAdvancedSearchTakesTheCategoryChosenThroughItsButton) {
  exec("insert into XSYW_ChanPinLeiBieXiangXi_SJB (PID,LB_GongSiID,LB_MingCheng) values ('0','GS000002','零食')");
  product("CP000001", "可乐");
  product("CP000002", "薯片");
  exec("update XSYW_ChanPinjiBenZiLiaoXiangXi_SJB set CP_LeiBieID=(select ID from XSYW_ChanPinLeiBieXiangXi_SJB where "
       "LB_MingCheng='零食') where CP_BianHao='CP000002'");
  std::unique_ptr<TJChanPinXinXiGuanLi> w(openList());
  auto& l = *w->list();
  jx::kit::QueryPanel& q = *w->query();
  const int before = ctx_.goDataCalls;
  // The categories open in a panel in the window, under the box: no window of their own.
  jx::kit::TreePanel* panel = q.pickPanel("category");
  ASSERT_NE(panel, nullptr);
  q.pickButton("category")->click();
  EXPECT_GT(ctx_.goDataCalls, before);
  ASSERT_TRUE(panel->isVisible());
  EXPECT_EQ(panel->window(), w.get());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_GE(panel->mapTo(&q, QPoint()).y(), q.field("category")->mapTo(&q, QPoint(0, q.field("category")->height())).y());
  const auto node = [&](const QString& name) {
    const auto found = panel->tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    return found.value(0);
  };
  ASSERT_NE(node("零食"), nullptr);
  jx::test::clickNode(panel->tree, node("零食"));
  panel->chooseButton->click();  // 选择
  EXPECT_FALSE(panel->isVisible());
  EXPECT_EQ(qobject_cast<QLineEdit*>(q.field("category"))->text(), "零食");
  // 放弃 keeps the category chosen, whatever node was clicked meanwhile.
  q.pickButton("category")->click();
  jx::test::clickNode(panel->tree, node("饮料"));
  panel->giveUpButton->click();
  EXPECT_FALSE(panel->isVisible());
  EXPECT_EQ(qobject_cast<QLineEdit*>(q.field("category"))->text(), "零食");
  q.formQueryButton()->click();
  ASSERT_EQ(l.rowCount(), 1);
  EXPECT_EQ(l.cell(0, "CP_BianHao"), "CP000002");
  q.formResetButton()->click();  // the box emptied: the category no longer counts
  q.formQueryButton()->click();
  EXPECT_EQ(l.rowCount(), 2);

  exec("delete from XSYW_ChanPinLeiBieXiangXi_SJB");  // none left: a warning, nothing opens
  q.pickButton("category")->click();
  EXPECT_EQ(ui_->lastText(), "类别为空，请添加产品类别信息");
  EXPECT_EQ(qobject_cast<QLineEdit*>(q.field("category"))->text(), "");
}

TEST_P(ProductListTest, TheLowestPriceComparesNumbers) {
  const char* prices[] = {"2.50", "4.00", "12.50", "30.00", "399.99"};
  for (int i = 0; i < 5; ++i) product(QString("CP00000%1").arg(i), "可乐", "GS000002", "销售产品", prices[i]);
  std::unique_ptr<TJChanPinXinXiGuanLi> w(openList());
  auto& l = *w->list();
  const struct {
    const char* typed;
    int found;
  } cases[] = {{"4", 4}, {"13", 2}, {"400", 0}, {"0", 5}};
  jx::kit::QueryPanel& q = *w->query();
  auto* price = qobject_cast<QLineEdit*>(q.field("price"));
  for (const auto& c : cases) {
    jx::test::retype(price, c.typed);
    q.formQueryButton()->click();
    EXPECT_EQ(l.state().rowCount, c.found) << "单价 ≥ " << c.typed;
  }
}

TEST_P(ProductListTest, DeleteIsRefusedWhileAnyCompanyHoldsStockAndOtherwiseRemovesTheRow) {
  product("CP000001", "可乐");
  product("CP000002", "雪碧");
  stock("GS000003", "CP000001", "0");
  exec("insert into GG_GongGongTuPian_SJB (TP_LeiBieID) values ('CP000002')");
  std::unique_ptr<TJChanPinXinXiGuanLi> w(openList());
  auto& l = *w->list();
  auto select = [&](const QString& number) {
    for (int r = 0; r < l.rowCount(); ++r)
      if (l.cell(r, "CP_BianHao") == number) jx::test::clickRow(l.view(), r);
  };
  select("CP000001");
  w->button("删除")->click();
  EXPECT_EQ(ui_->lastText(), "当前产品还有库存，不能进行删除操作");
  select("CP000002");
  ui_->answers = {jx::ui::Answer::Yes};
  w->button("删除")->click();
  EXPECT_EQ(ui_->lastText(), "产品信息删除成功");
  EXPECT_EQ(scalar("select count(CP_ID) from XSYW_ChanPinjiBenZiLiaoXiangXi_SJB where CP_BianHao='CP000002'"), "0");
  EXPECT_EQ(scalar("select count(TP_ID) from GG_GongGongTuPian_SJB"), "0");
  EXPECT_EQ(l.rowCount(), 1);
  EXPECT_TRUE(ctx_.checks.contains("产品信息管理/删除"));
  EXPECT_EQ(scalar("select JL_CaoZuoQingKuang from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB where JL_CaoZuoLeiBie='产品信息管理'"), "删除产品信息");

  select("CP000001");
  w->button("修改")->click();
  w->button("详细")->click();
  EXPECT_EQ(opened, (QStringList{"2:CP000001", "0:CP000001"}));
}

TEST_P(ProductWindows, CompanyStockListsOwnRowsWithSubtotalsAndDeletesOnlyTheOwnRow) {
  product("CP000001", "可乐");
  product("CP000002", "茶", "GS000001", "服务项目");
  stock("GS000002", "CP000001", "3");
  stock("GS000003", "CP000001", "8");
  stock("GS000002", "CP000002", "2.5");
  stock("GS000002", "CP404404", "7");  // no product row
  std::unique_ptr<TJGongSiKuCunGuanLi> w(new TJGongSiKuCunGuanLi(ctx_));
  w->show();
  ctx_.clock.advance(300);
  auto& l = *w->list();
  EXPECT_EQ(w->windowTitle(), "公司库存管理");
  EXPECT_EQ(l.statusLine()->text(), "系统提示：当前《分店》共有 3 产品库存信息，合计：1 页，每页20 条。 ");
  EXPECT_EQ(w->TreeView1->topLevelItemCount(), 1);
  QStringList shown;
  for (int r = 0; r < l.rowCount(); ++r)
    shown << l.cell(r, "KC_BianHaoID") + "|" + l.cell(r, "CP_JinHuoJia") + "|" + l.cell(r, "KC_ShuLiang") + "|" + l.cell(r, "XiaoJi");
  EXPECT_EQ(shown, (QStringList{"CP404404|0.00|7|0.00", "CP000002|1.25|2.5|3.13", "CP000001|1.25|3|3.75"}));
  if (const QString dir = qEnvironmentVariable("JX_TEST_SHOTS"); !dir.isEmpty()) {  // a picture for a look by eye
    w->resize(1366, 700);
    w->grab().save(dir + "/company_stock.png");
  }

  jx::test::chooseItem(w->ComboBox1, "服务项目");
  EXPECT_EQ(l.state().rowCount, 1);
  jx::test::retype(w->Edit1, "");
  w->SpeedButton1->click();  // warns, then finds every row that has a product
  EXPECT_EQ(ui_->shown.back().text, "请输入查询信息");
  EXPECT_EQ(l.state().rowCount, 2);

  jx::test::clickRow(l.view(), 1);  // CP000001 (newest first)
  ASSERT_EQ(l.cell(1, "KC_BianHaoID"), "CP000001");
  ui_->answers = {jx::ui::Answer::Yes};
  w->ShanChu->trigger();
  EXPECT_EQ(ui_->lastText(), "库存信息删除成功,");
  EXPECT_EQ(rows("select KC_GongSiID from XSYW_ChanPinKuCunQingKuang_SJB where KC_BianHaoID='CP000001'"), QStringList{"GS000003"});
  EXPECT_TRUE(ctx_.checks.contains("公司库存管理/删除"));
}

TEST_P(ProductWindows, TheProductPageFeedsTheGridAsEachDocumentWants) {
  product("CP000001", "可乐");
  product("CP000002", "雪碧", "GS000002", "公司礼品");
  stock("GS000002", "CP000001", "3");
  stock("GS000003", "CP000001", "8");
  stock("GS000003", "CP000002", "4");
  for (auto member : {jx::stock::ProductPageMember::StockIn, jx::stock::ProductPageMember::StockTaking}) {
    const bool stockIn = member == jx::stock::ProductPageMember::StockIn;
    SCOPED_TRACE(stockIn ? "stock-in" : "stock-taking");
    QWidget window;
    jx::stock::ProductPage page(jx::stock::productPageSetup(member, [] { return QStringLiteral("GS000002"); }), ctx_, &window, &window);
    jx::kit::LineGridSetup gs{QStringList{"编号", "名称", "规格", "单位", "数量", "单价", "合计", "说明", "类型"}};
    gs.addedQuantityFromStock = !stockIn;
    jx::kit::LineGrid grid(gs, &window);
    QObject::connect(&page, &jx::stock::ProductPage::productPicked, &grid,
                     [&grid](const jx::kit::GridProduct& p) { grid.TianJiaChanPin(p); });
    window.show();
    ctx_.clock.advance(300);
    // The stock-in lists every product once per stock row of any company (and once without);
    // the stock-taking only the own company's rows.
    EXPECT_EQ(page.list()->state().rowCount, stockIn ? 3 : 1);
    EXPECT_EQ(page.TreeView1->topLevelItemCount(), 1);
    // The running number's column is titled in the stock-taking only.
    EXPECT_EQ(page.list()->model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), stockIn ? "" : "序号");

    jx::test::retype(page.Edit8, "CP000002");
    page.SpeedButton13->click();
    EXPECT_EQ(grid.model().cell(1, jx::kit::kCode), stockIn ? "CP000002" : "");  // a single hit goes in by itself
    jx::test::retype(page.Edit8, "可乐");
    page.SpeedButton13->click();
    ASSERT_EQ(page.list()->rowCount(), stockIn ? 2 : 1);
    jx::test::clickRow(page.list()->view(), 0);
    page.SpeedButton17->click();
    const int line = stockIn ? 2 : 1;
    EXPECT_EQ(grid.model().cell(line, jx::kit::kCode), "CP000001");
    EXPECT_EQ(grid.model().cell(line, jx::kit::kPrice), "1.25");
    EXPECT_EQ(grid.model().cell(line, jx::kit::kQuantity), stockIn ? "1" : "3");
    page.SpeedButton17->click();  // already on a line: selected, not added twice
    EXPECT_EQ(grid.model().cell(line + 1, jx::kit::kCode), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, ProductWindows, ::testing::ValuesIn(jx::test::backendKinds()));
INSTANTIATE_TEST_SUITE_P(Backends, ProductListTest, ::testing::ValuesIn(jx::test::backendKinds()));

}  // namespace
