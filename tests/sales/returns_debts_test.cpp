// The product return and the debt settlement driven as the operator drives them, against
// jx-server in-process: the return's refund, points and stock lines as one posting (a refused
// line leaves the refund unposted), and the settlement that deletes the debts a payment covers
// inside the checkout's posting, keeping the rest of a debt paid in part.
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <map>

#include "members/public/ChaXunHuiYuan.h"
#include "sales/TJFuFeiZhaoLing.h"
#include "kit/close_holds.h"
#include "kit/analysis_chart.h"
#include "kit/lists/chooser_dialog.h"
#include "kit/lists/query_panel.h"
#include "sales/TJHuiYuanQianKuanJieSuan.h"
#include "sales/debt_lists.h"
#include "sales/TJShangPinTuiHuoGuanLi.h"
#include "sales_fixture.h"
#include "kit/postings/line_grid.h"
#include "kit/lists/list_actions.h"
#include "kit/lists/paged_list.h"
#include "kit/print_staging.h"
#include "stock/public/product_page.h"
#include "tests/support/list_rows.h"
#include "tests/support/relayed_connection.h"
#include "tests/support/type_text.h"
#include "tests/support/grid_cells.h"

namespace {

using jx::sales::testing::whenModal;
using jx::test::clickTick;
using jx::test::retype;
using jx::test::unselectRow;

class ReturnsDebtsTest : public jx::sales::testing::SalesServerTest {
 protected:
  void SetUp() override {
    SalesServerTest::SetUp();
    if (IsSkipped()) return;
    exec("update CZY_CaoZuoYuanGong_SJB set CZY_JinE='1000.00'");
    for (auto [code, name, price] : {std::tuple{"CP0001", "毛巾", "50.00"}, std::tuple{"CP0002", "香皂", "30.00"}})
      exec("insert into XSYW_ChanPinjiBenZiLiaoXiangXi_SJB(CP_GongSiID,CP_BianHao,CP_MingCheng,CP_GuiGe,CP_DanWei,CP_XiaoShouJia) "
           "values('GS000001',:c,:n,'','个',:p)",
           {{"c", code}, {"n", name}, {"p", price}});
    exec("insert into XSYW_ChanPinKuCunQingKuang_SJB(KC_GongSiID,KC_BianHaoID,KC_ShuLiang) values('GS000001','CP0001','5')");
    ASSERT_TRUE(QDir(root_.path()).mkpath("Data"));
    staging_.open(QDir(root_.path()).filePath("Data/LSsjdb.sqlite"), jx::kit::stagingTables());
    ctx_.folder = root_.path();
    ctx_.staging = &staging_;
  }
  QString stock(const QString& code) {
    return scalar("select KC_ShuLiang from XSYW_ChanPinKuCunQingKuang_SJB where KC_GongSiID='GS000001' and KC_BianHaoID=:c", {{"c", code}});
  }
  void pick(TJShangPinTuiHuoGuanLi* w, const QString& code) {
    auto* view = w->products->list();
    for (int i = 0; i < view->rowCount(); ++i)
      if (view->cell(i, "CP_BianHao").trimmed() == code) jx::test::clickRow(view->view(), i);
    w->products->SpeedButton17->click();
  }
  TJShangPinTuiHuoGuanLi* openReturn() {
    auto* w = new TJShangPinTuiHuoGuanLi(ctx_);
    w->show();
    ctx_.clock.advance(300);  // the start: the product page and the number
    return w;
  }
  void addDebt(const QString& number, const QString& amount, const QString& member = "KH000001") {
    exec("insert into GSCW_GongSiQianKuan_SJB(QK_GongSiID,QK_BianHao,QK_LeiBie,QK_QianKuanJinE,QK_QianKuanRenID,QK_ShiJian) "
         "values('GS000001',:b,'商品消费',:a,:m,'2026-12-01 10:00:00')",
         {{"b", number}, {"a", amount}, {"m", member}});
  }
  // The window open, the first debtor selected and its debt `number` selected in the debt list.
  QPointer<TJHuiYuanQianKuanJieSuan> openOnDebt(const QString& number) {
    QPointer<TJHuiYuanQianKuanJieSuan> w = new TJHuiYuanQianKuanJieSuan(ctx_);
    w->show();
    ctx_.clock.advance(300);
    jx::test::clickRow(w->list()->view(), 0);
    ctx_.clock.advance(300);
    jx::test::clickRow(w->page()->debts->view(), debtRow(w, number));
    return w;
  }
  int debtRow(TJHuiYuanQianKuanJieSuan* w, const QString& number) {
    for (int i = 0; i < w->page()->debts->rowCount(); ++i)
      if (w->page()->debts->cell(i, "QK_BianHao").trimmed() == number) return i;
    return -1;
  }
  // Pays in cash. A refused payment leaves the checkout open over its message, as it does for
  // the operator, who then gives up.
  void payInCash() {
    whenModal<TJFuFeiZhaoLing>([](TJFuFeiZhaoLing* d) {
      d->SpeedButton1->click();
      if (d->isVisible()) d->SpeedButton2->click();
    });
  }

  QTemporaryDir root_;
  jx::localdb::LocalDatabase staging_;
};

TEST_P(ReturnsDebtsTest, AReturnPostsRefundPointsAndEveryLineTogether) {
  exec("update KHZL_KeHuZiLiaoXiangXi_SJB set KH_DangQianJiFen='100' where KH_BianHao='KH000001'");
  QPointer<TJShangPinTuiHuoGuanLi> w = openReturn();
  EXPECT_EQ(w->Label2->text(), "TH20261213093000");
  EXPECT_EQ(w->windowTitle(), "商品退货管理--TH20261213093000");

  retype(w->member->Edit11, "KH000001");  // level rate 9
  w->member->SpeedButton14->click();
  EXPECT_EQ(w->Edit2->text(), "9");
  pick(w, "CP0001");
  pick(w, "CP0002");
  pick(w, "CP0001");  // its line is only selected again
  jx::test::typeCell(w->StringGrid1, 1, jx::kit::kQuantity, "2");
  EXPECT_EQ(w->Label10->text(), "3");
  EXPECT_EQ(w->Label12->text(), "130.00");
  EXPECT_EQ(w->Edit3->text(), "13.00");
  EXPECT_EQ(w->Edit4->text(), "117.00");
  EXPECT_EQ(w->Label25->text(), "117");  // more than the member's 100 points

  // Refused by the money side (points), and then by a line (its product gone): nothing at all.
  const QStringList before = everything();
  w->SpeedButton1->click();
  EXPECT_EQ(ui_->lastText(), "商品退货失败：会员积分不足（现有 100，需要 117）");
  EXPECT_EQ(everything(), before);
  exec("update KHZL_KeHuZiLiaoXiangXi_SJB set KH_DangQianJiFen='500' where KH_BianHao='KH000001'");
  exec("delete from XSYW_ChanPinjiBenZiLiaoXiangXi_SJB where CP_BianHao='CP0002'");
  const QStringList withoutProduct = everything();
  w->SpeedButton1->click();
  EXPECT_EQ(ui_->lastText(), "商品退货失败：商品CP0002不存在");
  EXPECT_EQ(everything(), withoutProduct);

  exec("insert into XSYW_ChanPinjiBenZiLiaoXiangXi_SJB(CP_GongSiID,CP_BianHao,CP_MingCheng,CP_XiaoShouJia) values('GS000001','CP0002','香皂','30.00')");
  ui_->clock = QDateTime(QDate(2026, 12, 13), QTime(9, 31, 0));
  w->SpeedButton1->click();
  EXPECT_EQ(ctx_.printed, QStringList{"TH20261213093000"});
  EXPECT_EQ(stock("CP0001"), "7.00");
  EXPECT_EQ(stock("CP0002"), "1");  // a row the return creates holds the quantity as typed
  EXPECT_EQ(member("KH_DangQianJiFen"), "383");
  EXPECT_EQ(scalar("select CZY_JinE from CZY_CaoZuoYuanGong_SJB"), "883.00");
  EXPECT_EQ(rows("select BD_BianHaoID,BD_ShuLiang from XSYW_ChanPinKuCunBianDingXiangXi_SJB order by BD_BianHaoID"),
            (QStringList{"CP0001|2", "CP0002|1"}));
  const auto staged = jx::kit::readStaging(staging_);
  ASSERT_EQ(staged.XiangXi.size(), 2u);
  EXPECT_EQ(staged.XiangXi[0].at("内容1"), "CP0001");
  EXPECT_EQ(staged.NeiRong.at("内容9"), "117.00元");
  EXPECT_EQ(staged.NeiRong.at("内容10"), "117");
  // The next document: lines cleared, a new number, the member and rate kept.
  EXPECT_EQ(w->Label2->text(), "TH20261213093100");
  EXPECT_EQ(w->Label10->text(), "0");
  EXPECT_EQ(w->member->Edit1->text(), "KH000001");
  EXPECT_EQ(w->Edit2->text(), "9");
}

// The page as the operator works it: the member box keeps the focus the page is shown with;
// "更新" reloads the products under the same number and caption, a new page size starts a new
// document; a product picked again puts the operator at its line's quantity; a line without its
// quantity is told without an icon.
TEST_P(ReturnsDebtsTest, TheReturnPageKeepsItsNumberOnUpdateAndTheFocusWhereTheOperatorWorks) {
  QPointer<TJShangPinTuiHuoGuanLi> w = openReturn();
  EXPECT_EQ(w->focusWidget(), w->member->Edit11);
  EXPECT_EQ(w->products->SpeedButton17->toolTip(), "商品选择");
  auto& list = *w->products->list();
  EXPECT_EQ(list.statusLine()->text(), "系统提示：共有 2 商品信息，合计：1 页，每页 20 条。 ");

  ui_->clock = ui_->clock.addSecs(5);
  QAction* update = nullptr;
  for (QAction* a : w->products->KuaiJie->actions())
    if (a->text() == "更新") update = a;
  ASSERT_NE(update, nullptr);
  update->trigger();
  EXPECT_EQ(w->windowTitle(), "数据正在更新中，请等待。。。。");
  ctx_.clock.advance(300);
  EXPECT_EQ(w->Label2->text(), "TH20261213093000");
  EXPECT_EQ(w->windowTitle(), "商品退货管理");
  EXPECT_EQ(w->focusWidget(), w->member->Edit11);

  QLineEdit* size = list.pageSizeBox();
  retype(size, "10");
  ctx_.clock.advance(300);
  EXPECT_EQ(w->Label2->text(), "TH20261213093005");
  EXPECT_EQ(w->windowTitle(), "商品退货管理--TH20261213093005");

  auto pickByButton = [&](const QString& code) {
    for (int i = 0; i < list.rowCount(); ++i)
      if (list.cell(i, "CP_BianHao").trimmed() == code) jx::test::clickRow(list.view(), i);
    w->products->SpeedButton17->click();
  };
  pickByButton("CP0001");
  EXPECT_EQ(w->focusWidget(), w->products->Edit8);  // a new line: on to the next search
  pickByButton("CP0002");
  jx::test::clickCell(w->StringGrid1, 2, jx::kit::kRemark);
  pickByButton("CP0001");
  EXPECT_EQ(w->focusWidget(), w->StringGrid1);
  EXPECT_EQ(w->StringGrid1->currentRow(), 0);
  EXPECT_EQ(w->StringGrid1->currentColumn(), jx::kit::kQuantity);
  EXPECT_EQ(w->StringGrid1->model().cell(1, jx::kit::kQuantity), "1");
  EXPECT_EQ(w->StringGrid1->model().cell(3, jx::kit::kCode), "");

  jx::test::typeCell(w->StringGrid1, 1, jx::kit::kQuantity, "");
  w->SpeedButton1->click();
  ASSERT_FALSE(ui_->shown.isEmpty());
  EXPECT_EQ(ui_->shown.back().text, "请输入商品数量或金额");
  EXPECT_EQ(ui_->shown.back().icon, jx::ui::Icon::None);
  EXPECT_EQ(count("XSYW_ChanPinKuCunBianDingXiangXi_SJB"), 0);
  delete w.data();
}

// The depreciation panel as the operator works it: rate "0" takes the depreciation as typed, a
// member's level rate computes it, "重置" sets rate and depreciation to "0" and the refund back to
// the whole total, a refund typed by hand brings its capitals, and an emptied rate is told.
TEST_P(ReturnsDebtsTest, TheRefundFollowsTheRateTheTypedDepreciationAndTheReset) {
  QPointer<TJShangPinTuiHuoGuanLi> w = openReturn();
  pick(w, "CP0001");
  jx::test::typeCell(w->StringGrid1, 1, jx::kit::kQuantity, "2");
  auto panel = [&] {
    return QStringList{w->Edit2->text(), w->Edit3->text(), w->Edit4->text(), w->Label19->text(), w->Label15->text(),
                       w->Label25->text()}.join("|");
  };
  EXPECT_EQ(panel(), "0|0|100.00|100.00|壹佰元|0");
  retype(w->Edit3, "15");
  EXPECT_EQ(panel(), "0|15|85.00|85.00|捌十伍元|0");
  retype(w->member->Edit11, "KH000001");  // level rate 9
  w->member->SpeedButton14->click();
  EXPECT_EQ(panel(), "9|10.00|90.00|90.00|玖十元|90");
  w->member->resetButton->click();
  EXPECT_EQ(panel(), "0|0|100.00|100.00|壹佰元|0");
  retype(w->Edit4, "80");
  EXPECT_EQ(panel(), "0|0|80|100.00|捌十元|0");
  retype(w->Edit2, "");
  EXPECT_EQ(ui_->lastText(), "折旧率不能为空");
  EXPECT_EQ(w->Edit4->text(), "80");
  delete w.data();
}

// A refund typed by hand is the one posted: pressing 退货 recounts the lines but keeps it, and
// its points follow it; a refund that is no amount is refused before anything is written.
TEST_P(ReturnsDebtsTest, ARefundTypedByHandIsPostedAsTyped) {
  exec("update KHZL_KeHuZiLiaoXiangXi_SJB set KH_DangQianJiFen='500' where KH_BianHao='KH000001'");
  QPointer<TJShangPinTuiHuoGuanLi> w = openReturn();
  retype(w->member->Edit11, "KH000001");  // level rate 9
  w->member->SpeedButton14->click();
  pick(w, "CP0001");
  EXPECT_EQ(w->Edit4->text(), "45.00");

  const QStringList before = everything();
  retype(w->Edit4, "1.2.3");
  w->SpeedButton1->click();
  EXPECT_EQ(ui_->lastText(), "“1.2.3”不是有效的数字");
  EXPECT_EQ(everything(), before);
  EXPECT_EQ(w->Edit4->text(), "1.2.3");

  retype(w->Edit4, "40");
  EXPECT_EQ(w->Label25->text(), "40");
  w->SpeedButton1->click();
  EXPECT_EQ(scalar("select CZY_JinE from CZY_CaoZuoYuanGong_SJB"), "960.00");
  EXPECT_EQ(member("KH_DangQianJiFen"), "460");
  EXPECT_EQ(jx::kit::readStaging(staging_).NeiRong.at("内容9"), "40.00元");
  delete w.data();
}

// The return's answer is lost though it landed: the window says the outcome is unknown, keeps
// the document and will not close; 退货 again (a 503 first) settles the same attempt: the
// stock and points move once, the slip is printed once, the next document starts.
TEST_P(ReturnsDebtsTest, AReturnWhoseAnswerIsLostIsSettledNotPostedTwice) {
  jx::test::RelayedConnection via(server_, ctx_);
  QPointer<TJShangPinTuiHuoGuanLi> w = openReturn();
  pick(w, "CP0001");
  const QString refund = w->Edit4->text();
  via.relay.dropAnswers(2);  // the posting's answer and that of its own resend
  w->SpeedButton1->click();
  EXPECT_EQ(via.relay.dropped(), 2);
  EXPECT_TRUE(ui_->lastText().startsWith("商品退货结果未知：")) << ui_->lastText().toStdString();
  EXPECT_EQ(stock("CP0001"), "6.00");  // it did land
  // What was sent stays as sent: the refund and remark take no typing, the product page (its
  // page size would start a new number) and the lines are locked.
  retype(w->Edit4, "1");
  retype(w->Edit6, "之后输入的摘要");
  EXPECT_EQ(w->Edit4->text(), refund);
  EXPECT_EQ(w->Edit6->text(), "");
  for (QWidget* locked : std::initializer_list<QWidget*>{w->products, w->member, w->StringGrid1, w->Edit2, w->Edit3})
    EXPECT_FALSE(locked->isEnabled());
  w->SpeedButton12->click();
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(ui_->lastText(), "商品退货（单号TH20261213093000）结果未知，请先再次提交，确认结果后再关闭");
  EXPECT_EQ(w->Label2->text(), "TH20261213093000");

  via.relay.answerBusy(1);
  w->SpeedButton1->click();
  EXPECT_EQ(via.relay.refusedBusy(), 1);
  EXPECT_TRUE(ui_->lastText().startsWith("商品退货结果未知：")) << ui_->lastText().toStdString();
  w->SpeedButton1->click();
  EXPECT_EQ(stock("CP0001"), "6.00");
  EXPECT_EQ(count("XSYW_ChanPinKuCunBianDingXiangXi_SJB"), 1);
  EXPECT_EQ(ctx_.printed, QStringList{"TH20261213093000"});
  const auto slip = jx::kit::readStaging(staging_);
  EXPECT_EQ(slip.NeiRong.at("编号"), "TH20261213093000");
  EXPECT_EQ(slip.NeiRong.at("内容9"), refund + "元");
  EXPECT_EQ(slip.NeiRong.at("内容5"), "");
  EXPECT_EQ(w->Label10->text(), "0");  // the next document
  EXPECT_TRUE(w->Edit4->isEnabled());
  w->SpeedButton12->click();
  EXPECT_FALSE(w->isVisible());
  via.connection.Close();
}

// The debts are coloured by their agreed repayment date against the legend's colours; "关闭"
// asks before the window closes.
TEST_P(ReturnsDebtsTest, DebtsAreColouredByTheirDueDate) {
  for (auto [number, due] : {std::pair{"XS001", "2026-12-12"}, {"XS002", "2026-12-13"}, {"XS003", "2026-12-15"},
                             {"XS004", "2027-01-20"}}) {
    addDebt(number, "10");
    exec("update GSCW_GongSiQianKuan_SJB set QK_HaiKuanQiXian=:d where QK_BianHao=:b", {{"d", due}, {"b", number}});
  }
  QPointer<TJHuiYuanQianKuanJieSuan> w = new TJHuiYuanQianKuanJieSuan(ctx_);
  w->show();
  ctx_.clock.advance(300);
  EXPECT_FALSE(w->Panel2->isVisible());
  jx::test::clickRow(w->list()->view(), 0);
  ctx_.clock.advance(300);
  ASSERT_EQ(w->page()->debts->rowCount(), 4);
  auto shade = [&](const char* number) { return jx::test::background(w->page()->debts->model(), debtRow(w, number), 2); };
  const QColor within = w->page()->legend->ColorBox1->colour(),
               past = w->page()->legend->ColorBox2->colour(),
               recent = w->page()->legend->ColorBox5->colour();
  EXPECT_EQ(shade("XS001"), past);    // the day before today
  EXPECT_EQ(shade("XS002"), recent);  // today (the fake clock's 2026-12-13)
  EXPECT_EQ(shade("XS003"), within);  // later, even within the three days
  EXPECT_EQ(shade("XS004"), within);

  ui_->answers = {jx::ui::Answer::No};
  w->button("关闭")->click();
  EXPECT_EQ(ui_->lastText(), "是否确定退出会员欠款结算");
  EXPECT_FALSE(w.isNull());
  // The bars hold only the buttons the window shows; reload, export and the debtors' print are
  // popup items. The debts' popup ends with 退出 as the debtors' does, and asks the same question.
  const auto buttons = [](QWidget* bar) {
    QStringList v;
    for (QToolButton* b : bar->findChildren<QToolButton*>()) v << b->text();
    return v;
  };
  EXPECT_EQ(buttons(w->actions()), QStringList({"会员详细", "关闭"}));
  EXPECT_EQ(buttons(w->page()->actions), QStringList({"单项结算", "批量结算", "打印"}));
  QStringList items;
  for (QAction* a : w->actions()->popup()->actions()) items << a->text();
  EXPECT_EQ(items, QStringList({"更新", "导出欠款会员", "打印欠款会员", "退出"}));
  items.clear();
  for (QAction* a : w->page()->actions->popup()->actions()) items << a->text();
  EXPECT_EQ(items, QStringList({"更新", "导出欠款详细", "打印欠款详细", "退出"}));
  ui_->shown.clear();
  ui_->answers = {jx::ui::Answer::No};
  jx::test::clickPopupItem(w->page()->debts->view(), w->page()->actions->popup(), 0, "退出");
  EXPECT_EQ(ui_->lastText(), "是否确定退出会员欠款结算");
  EXPECT_FALSE(w.isNull());
  delete w;
}

// The debtors' searches: the quick search narrows the list to the debtors it finds (nothing
// typed is refused, a member found nowhere leaves the list as it was); 高级查询 lists the chosen
// member and selects him, or says why it cannot.
// The debts load 300 ms after the last change of debtor (a quick run over the list loads only
// the debtor it stops at); no debtor empties them; a lost quick search is told once.
TEST_P(ReturnsDebtsTest, TheDebtsFollowTheLastDebtorChosen) {
  addDebt("XS001", "10");
  addDebt("XS002", "7", "KH000002");
  addDebt("XS003", "8", "KH000002");
  QPointer<TJHuiYuanQianKuanJieSuan> w = new TJHuiYuanQianKuanJieSuan(ctx_);
  w->show();
  ctx_.clock.advance(300);
  ASSERT_EQ(w->list()->rowCount(), 2);
  const int one = w->list()->cell(0, "KH_BianHao") == "KH000001" ? 0 : 1;
  jx::test::clickRow(w->list()->view(), one);
  ctx_.clock.advance(200);
  jx::test::clickRow(w->list()->view(), 1 - one);
  ctx_.clock.advance(200);
  EXPECT_EQ(w->page()->debts->rowCount(), 0);  // the first choice's load was called off
  ctx_.clock.advance(100);
  EXPECT_EQ(w->page()->debts->rowCount(), 2);
  unselectRow(w->list()->view(), 1 - one);
  EXPECT_EQ(w->page()->debts->rowCount(), 0);

  conn_.Close();
  server_.stop();
  // A start lost on the connection is not the window's to catch; its busy panel goes with it.
  QPointer<TJHuiYuanQianKuanJieSuan> lost = new TJHuiYuanQianKuanJieSuan(ctx_);
  lost->show();
  EXPECT_ANY_THROW(ctx_.clock.advance(300));
  EXPECT_FALSE(lost->Panel2->isVisible());
  delete lost;
  ui_->shown.clear();
  retype(w->query()->Edit1, "王五");
  QTest::keyClick(w->query()->Edit1, Qt::Key_Return);
  ASSERT_EQ(ui_->shown.size(), 1);
  EXPECT_EQ(ui_->lastText(), "查询失败，请确定数据连接或与管理员联系");
  EXPECT_EQ(ctx_.failures, 0);
  delete w;
}

TEST_P(ReturnsDebtsTest, TheDebtorSearchesNarrowTheListOrSayWhy) {
  addDebt("XS001", "10");
  addDebt("XS002", "7", "KH000002");
  QPointer<TJHuiYuanQianKuanJieSuan> w = new TJHuiYuanQianKuanJieSuan(ctx_);
  w->show();
  ctx_.clock.advance(300);
  ASSERT_EQ(w->list()->rowCount(), 2);
  QLineEdit* box = w->query()->Edit1;
  QTest::mouseClick(w->query()->Button2, Qt::LeftButton);
  EXPECT_EQ(ui_->lastText(), "请输入会员信息");
  retype(box, "王五");
  QTest::keyClick(box, Qt::Key_Return);
  ASSERT_EQ(w->list()->rowCount(), 1);
  EXPECT_EQ(w->list()->cell(0, "KH_BianHao"), "KH000002");
  retype(box, "无此人");
  ui_->shown.clear();
  QTest::mouseClick(w->query()->Button2, Qt::LeftButton);
  EXPECT_EQ(w->list()->rowCount(), 1);
  EXPECT_TRUE(ui_->shown.empty());

  QPushButton* advanced = nullptr;
  for (auto* b : w->query()->findChildren<QPushButton*>())
    if (b->text() == "高级查询") advanced = b;
  ASSERT_TRUE(advanced);
  exec("delete from GSCW_GongSiQianKuan_SJB where QK_BianHao='XS002'");
  auto choose = [&](const QString& number) {
    whenModal<jx::kit::ChooserDialog>([this, number](jx::kit::ChooserDialog* c) {
      ctx_.clock.advance(100);  // the chooser's load on show
      for (int r = 0; r < c->rowCount(); ++r)
        if (c->value(r, "KH_BianHao") == number) jx::test::doubleClickRow(c->view(), r);
      if (c->isVisible()) c->giveUpButton()->click();  // not listed: the test fails below, not hangs
    });
    QTest::mouseClick(advanced, Qt::LeftButton);
  };
  choose("KH000002");
  EXPECT_EQ(ui_->lastText(), "当前会员没有欠款信息");
  choose("KH000001");
  ASSERT_EQ(w->list()->rowCount(), 1);
  EXPECT_EQ(w->selected("KH_BianHao"), "KH000001");
  EXPECT_EQ(w->page()->debts->rowCount(), 1);
  delete w;
}

TEST_P(ReturnsDebtsTest, ABatchSettlementDeletesOnlyTheDebtsThePaymentCovers) {
  addDebt("XS001", "100");
  addDebt("XS002", "50.5");
  addDebt("XS003", "20");
  addDebt("XS009", "7", "KH000002");
  QPointer<TJHuiYuanQianKuanJieSuan> w = new TJHuiYuanQianKuanJieSuan(ctx_);
  w->show();
  ctx_.clock.advance(300);
  auto* debtors = w->list();
  ASSERT_EQ(debtors->rowCount(), 2);
  EXPECT_EQ(w->list()->cell(0, "QK_HeJi").trimmed(), "170.50");
  jx::test::clickRow(debtors->view(), 0);
  ctx_.clock.advance(300);
  ASSERT_EQ(w->page()->debts->rowCount(), 3);
  clickTick(w->page()->debts->view(), debtRow(w, "XS001"));
  clickTick(w->page()->debts->view(), debtRow(w, "XS002"));
  ASSERT_TRUE(w->page()->debts->ticked(debtRow(w, "XS001")) && w->page()->debts->ticked(debtRow(w, "XS002")));
  jx::test::clickRow(w->page()->debts->view(), debtRow(w, "XS002"));
  EXPECT_EQ(w->page()->form->Label12->text(), "150.5元");
  EXPECT_EQ(w->page()->form->Edit5->text(), "150.5");

  // More than the ticked debts come to is refused before anything is charged.
  const QStringList untouched = everything();
  for (const char* typed : {"200", "150.51", "0", ""}) {
    retype(w->page()->form->Edit5, typed);
    w->page()->actions->button("批量结算")->click();
    EXPECT_EQ(ui_->lastText(), *typed && QString(typed) != "0" ? "还款金额大于所选欠款合计，请重新输入" : "请输入还款金额") << typed;
  }
  EXPECT_EQ(everything(), untouched);
  EXPECT_TRUE(ctx_.printed.isEmpty());

  // 120 paid against 100 + 50.5: the older debt is cleared, the other keeps 30.50.
  retype(w->page()->form->Edit5, "120");
  payInCash();
  w->page()->actions->button("批量结算")->click();
  EXPECT_EQ(ctx_.printed, QStringList{"KH000001"});
  // The slip says what each debt received and what remains of it.
  std::map<QString, QString> slip;
  for (const auto& line : jx::kit::readStaging(staging_).XiangXi)
    slip[line.at("内容1")] = line.at("内容4") + "|" + line.at("内容9") + "|" + line.at("内容10");
  EXPECT_EQ(slip, (std::map<QString, QString>{{"XS001", "100|100.00|0.00"}, {"XS002", "50.5|20.00|30.50"}}));
  EXPECT_EQ(rows("select QK_BianHao,QK_QianKuanJinE from GSCW_GongSiQianKuan_SJB where QK_QianKuanRenID='KH000001' order by QK_BianHao"),
            (QStringList{"XS002|30.50", "XS003|20"}));
  EXPECT_EQ(scalar("select CZY_JinE from CZY_CaoZuoYuanGong_SJB"), "1120.00");
  EXPECT_TRUE(ctx_.checks.contains("会员欠款结算/批量结算"));
  // The debtor leaves the list with his debt left unticked, and his debts and the form go
  // with him, until "更新" builds the list again with what he still owes.
  ASSERT_EQ(debtors->rowCount(), 1);
  EXPECT_EQ(debtors->cell(0, "KH_BianHao").trimmed(), "KH000002");
  EXPECT_EQ(debtors->selectedRow(), -1);
  EXPECT_EQ(w->page()->debts->rowCount(), 0);
  EXPECT_EQ(w->page()->form->Edit1->text(), "");
  EXPECT_EQ(w->page()->form->Label10->text(), "0.00元");
  EXPECT_FALSE(w->page()->actions->button("单项结算")->isEnabled());
  jx::test::clickPopupItem(debtors->view(), w->actions()->popup(), -1, "更新");
  ctx_.clock.advance(300);
  ASSERT_EQ(debtors->rowCount(), 2);
  EXPECT_EQ(debtors->cell(0, "KH_BianHao").trimmed(), "KH000001");
  EXPECT_EQ(debtors->cell(0, "QK_HeJi").trimmed(), "50.50");

  // A debt settled by another till meanwhile refuses the settlement; nothing is paid.
  jx::test::clickRow(debtors->view(), 0);
  ctx_.clock.advance(300);
  const int row = debtRow(w, "XS003");
  jx::test::clickRow(w->page()->debts->view(), row);
  exec("delete from GSCW_GongSiQianKuan_SJB where QK_BianHao='XS003'");
  const QStringList before = everything();
  payInCash();
  w->page()->actions->button("单项结算")->click();
  EXPECT_EQ(ui_->lastText(), "欠款信息已变更，请更新后重新结算");
  EXPECT_EQ(everything(), before);
  EXPECT_EQ(ctx_.printed, QStringList{"KH000001"});  // no slip for the refused settlement
}

// Debts that add up beyond the range of amounts are named as such; the other debtors list as
// ever, and nothing is taken for a lost connection.
TEST_P(ReturnsDebtsTest, DebtsAddingUpBeyondTheRangeAreNamed) {
  addDebt("XS001", "99999999999999.99");
  addDebt("XS002", "1");
  addDebt("XS009", "7", "KH000002");
  QPointer<TJHuiYuanQianKuanJieSuan> w = new TJHuiYuanQianKuanJieSuan(ctx_);
  w->show();
  ctx_.clock.advance(300);
  auto* debtors = w->list();
  ASSERT_EQ(debtors->rowCount(), 2);
  EXPECT_TRUE(ui_->shown.isEmpty()) << ui_->lastText().toStdString();
  EXPECT_EQ(debtors->cell(0, "QK_HeJi").trimmed(), "金额超出范围");
  EXPECT_EQ(debtors->cell(1, "QK_HeJi").trimmed(), "7.00");
  EXPECT_TRUE(debtors->statusLine()->text().endsWith("金额超出范围：KH000001（XS001、XS002）"))
      << debtors->statusLine()->text().toStdString();

  // Both ticked: no total to charge, and the batch settlement says why.
  jx::test::clickRow(debtors->view(), 0);
  ctx_.clock.advance(300);
  clickTick(w->page()->debts->view(), debtRow(w, "XS001"));
  clickTick(w->page()->debts->view(), debtRow(w, "XS002"));
  jx::test::clickRow(w->page()->debts->view(), debtRow(w, "XS002"));
  EXPECT_EQ(w->page()->form->Label12->text(), "金额超出范围");
  const QStringList before = everything();
  w->page()->actions->button("批量结算")->click();
  EXPECT_EQ(ui_->lastText(), "金额超出范围");
  EXPECT_EQ(everything(), before);
}

// A single settlement takes only its debt from the list: the debtor stays selected with the
// debts it still owes, and nothing is selected among them.
TEST_P(ReturnsDebtsTest, ASingleSettlementKeepsTheDebtorAndItsOtherDebts) {
  addDebt("XS001", "100");
  addDebt("XS002", "50.5");
  QPointer<TJHuiYuanQianKuanJieSuan> w = openOnDebt("XS001");
  EXPECT_EQ(w->page()->form->Edit1->text(), "XS001");
  payInCash();
  w->page()->actions->button("单项结算")->click();
  EXPECT_EQ(rows("select QK_BianHao from GSCW_GongSiQianKuan_SJB"), QStringList{"XS002"});
  EXPECT_EQ(w->list()->selectedRow(), 0);
  EXPECT_EQ(w->selected("KH_BianHao"), "KH000001");
  ASSERT_EQ(w->page()->debts->rowCount(), 1);
  EXPECT_EQ(w->page()->debts->cell(0, "QK_BianHao").trimmed(), "XS002");
  EXPECT_EQ(w->page()->form->Edit1->text(), "");
  EXPECT_FALSE(w->page()->actions->button("单项结算")->isEnabled());

  // The remaining debt settles the same way.
  jx::test::clickRow(w->page()->debts->view(), 0);
  payInCash();
  w->page()->actions->button("单项结算")->click();
  EXPECT_EQ(scalar("select count(*) from GSCW_GongSiQianKuan_SJB"), "0");
  EXPECT_EQ(w->page()->debts->rowCount(), 0);
  w->close();
}

// The settlement's answer is lost and the operator gives up the checkout. Until it is settled
// the debtor, the debts and the amounts stay as sent and every close is refused naming the debt;
// pressing again shows the settlement as sent, and what landed is said and printed: the debt
// that was paid with the amount booked, never the one selected now.
TEST_P(ReturnsDebtsTest, ADebtSettlementWhoseOutcomeIsUnknownBooksAndPrintsWhatLanded) {
  addDebt("XS001", "15");
  addDebt("XS002", "25");
  const auto wasShown = [this](const QString& text) {
    return std::any_of(ui_->shown.begin(), ui_->shown.end(), [&](const auto& m) { return m.text == text; });
  };
  jx::test::RelayedConnection via(server_, ctx_);
  QPointer<TJHuiYuanQianKuanJieSuan> w = openOnDebt("XS001");
  whenModal<TJFuFeiZhaoLing>([&via](TJFuFeiZhaoLing* d) {
    via.relay.dropAnswers(2);  // the answer and that of the attempt's own resend at once
    d->SpeedButton1->click();
    d->SpeedButton2->click();  // 放弃
  });
  w->page()->actions->button("单项结算")->click();
  EXPECT_EQ(via.relay.dropped(), 2);
  EXPECT_EQ(scalar("select CZY_JinE from CZY_CaoZuoYuanGong_SJB"), "1015.00");  // it did land
  EXPECT_TRUE(ui_->lastText().startsWith("结算结果未知：服务器没有应答，单号XS001可能已经入账")) << ui_->lastText().toStdString();
  for (QWidget* carried : std::initializer_list<QWidget*>{w->page()->debts, w->list(), w->page()->form->Edit5, w->page()->form->Edit6})
    EXPECT_FALSE(carried->isEnabled());

  const QString refused = "结算（单号XS001）结果未知，请先再次提交，确认结果后再关闭";
  EXPECT_EQ(jx::kit::closeRefusal(w), refused);  // what the main window asks
  ui_->shown.clear();
  w->button("关闭")->click();
  EXPECT_EQ(ui_->lastText(), refused);
  EXPECT_FALSE(w->close());
  ASSERT_TRUE(w->isVisible());

  // The 25.00 debt cannot be chosen meanwhile; pressed again, the checkout shows the 15.00 sent.
  jx::test::clickRow(w->page()->debts->view(), debtRow(w, "XS002"));
  EXPECT_EQ(w->page()->form->Edit1->text(), "XS001");
  QString payable;
  whenModal<TJFuFeiZhaoLing>([&payable](TJFuFeiZhaoLing* d) {
    payable = d->Edit15->text();
    d->RadioButton3->click();  // another kind: the first is read back, and it landed
    d->SpeedButton1->click();
    if (d->result() != QDialog::Accepted) {
      ADD_FAILURE() << "the checkout stayed open over the payment that was booked";
      d->SpeedButton2->click();
    }
  });
  w->page()->actions->button("单项结算")->click();
  EXPECT_EQ(payable, "15.00");
  EXPECT_TRUE(wasShown("结算已入账：单号XS001，金额15.00元，现金支付"));
  EXPECT_EQ(ctx_.jx.FangShi, "现金支付");
  EXPECT_EQ(ctx_.jx.ShiFu, "15.00");
  const auto slip = jx::kit::readStaging(staging_).NeiRong;
  EXPECT_EQ(slip.at("内容1"), "XS001");
  EXPECT_EQ(slip.at("内容5"), "15.00元");
  EXPECT_EQ(scalar("select count(*) from XTWH_GongSiLiuShuiXiangXi_SJB"), "1");
  EXPECT_EQ(rows("select QK_BianHao,QK_QianKuanJinE from GSCW_GongSiQianKuan_SJB"), QStringList{"XS002|25"});
  ASSERT_EQ(w->page()->debts->rowCount(), 1);
  EXPECT_EQ(w->page()->debts->cell(0, "QK_BianHao").trimmed(), "XS002");
  EXPECT_TRUE(w->page()->debts->isEnabled());
  EXPECT_TRUE(jx::kit::closeRefusal(w).isEmpty());

  // A deferred resend lands while the checkout is still up: the checkout closes, then what
  // landed is said and its slip printed.
  jx::test::clickRow(w->page()->debts->view(), 0);
  ui_->shown.clear();
  bool closedItself = false;
  whenModal<TJFuFeiZhaoLing>([&](TJFuFeiZhaoLing* d) {
    via.relay.dropAnswers(2);
    d->SpeedButton1->click();
    ctx_.clock.advance(1000);
    closedItself = d->result() == QDialog::Accepted;
    if (!closedItself) d->SpeedButton2->click();
  });
  w->page()->actions->button("单项结算")->click();
  EXPECT_TRUE(closedItself);
  EXPECT_TRUE(wasShown("结算已入账：单号XS002，金额25.00元，现金支付"));
  EXPECT_EQ(jx::kit::readStaging(staging_).NeiRong.at("内容1"), "XS002");
  EXPECT_EQ(scalar("select count(*) from GSCW_GongSiQianKuan_SJB"), "0");
  EXPECT_EQ(scalar("select CZY_JinE from CZY_CaoZuoYuanGong_SJB"), "1040.00");
  for (const auto& m : ui_->shown) EXPECT_EQ(m.depth, 0) << m.text.toStdString();
  ui_->answers = {jx::ui::Answer::Yes};
  w->button("关闭")->click();
  EXPECT_FALSE(w->isVisible());
  delete w.data();
  ctx_.setConnection(conn_);
  via.connection.Close();
}

INSTANTIATE_TEST_SUITE_P(Backends, ReturnsDebtsTest, ::testing::ValuesIn(jx::test::backendKinds()));

}  // namespace
