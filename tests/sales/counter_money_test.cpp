// Cash income and expense, the shift handover and the transfers, driven as the operator drives
// them: refusals that leave everything as it was, the receiver's password, the accounts the
// server moves, and the receipts' values.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <functional>

#include "members/public/ChaXunHuiYuan.h"
#include "sales/TJHuiYuanChongZhiGuanLi.h"
#include "sales/TJXianjinShouZhiGuanLi.h"
#include "sales/TJYeWuZhuanZhangGuanLi.h"
#include "sales/TJYuanGongJiaoBanGuinLi.h"
#include "kit/dialogs/TJMiMaYanZheng.h"
#include "tests/support/pickers.h"
#include "tests/support/type_text.h"
#include "sales_fixture.h"
#include "kit/lists/chooser_dialog.h"
#include "kit/print_staging.h"
#include "shell/operators/TJXCaoZuoYuanGongGuanLi.h"
#include "tests/support/list_rows.h"
#include "tests/support/relayed_connection.h"

namespace {

using jx::test::tick;
using jx::sales::testing::whenModal;
using jx::test::retype;

class CounterMoneyTest : public jx::sales::testing::SalesServerTest {
 protected:
  void SetUp() override {
    SalesServerTest::SetUp();
    if (IsSkipped()) return;
    registerOperatorWindows();  // the operator chooser reaches the sales folder through the kit
    exec("update XTWH_GongSiJiBenXinXi_SJB set GS_XianJin='500.00' where GS_GongSiID='GS000001'");
    exec("insert into XTWH_GongSiJiBenXinXi_SJB(GS_GongSiID,GS_MingCheng,GS_XianJin) values('GS000002','东门店','')");
    exec("insert into CZY_CaoZuoYuanGong_SJB(CZY_GongSiID,CZY_CaoZuoYuanID,CZY_XingMing,CZY_JinE,CZY_MiMa) "
         "values('GS000001','CZ002','李接班','5.00',:pw)",
         {{"pw", QString::fromStdString(jx::hashPassword("888"))}});
    exec("insert into CZY_CaoZuoYuanGong_SJB(CZY_GongSiID,CZY_CaoZuoYuanID,CZY_XingMing,CZY_JinE,CZY_MiMa) "
         "values('GS000002','CZ003','外店员','0',:pw)",
         {{"pw", QString::fromStdString(jx::hashPassword("888"))}});
    exec("insert into SJZL_ShangJiaJiBenXianXi_SJB(SJ_GongSiID,SJ_BianHao,SJ_MingCheng) values('GS000001','SJ000001','供货商甲')");
    ASSERT_TRUE(dir_.isValid());
    staging_.open(dir_.filePath("LSsjdb.sqlite"), jx::kit::stagingTables());
    ctx_.staging = &staging_;
  }

  QString cash(const QString& id) {
    return scalar("select CZY_JinE from CZY_CaoZuoYuanGong_SJB where CZY_CaoZuoYuanID=:c", {{"c", id}});
  }
  QString companyCash(const QString& id) {
    return scalar("select GS_XianJin from XTWH_GongSiJiBenXinXi_SJB where GS_GongSiID=:g", {{"g", id}});
  }
  // The staged receipt's header value (内容n, 编号 …).
  QString staged(const QString& column) { return jx::kit::readStaging(staging_).NeiRong[column]; }

  // Answers the next chooser with the row found by `text`.
  static void pickIn(const QString& text) {
    whenModal<jx::kit::ChooserDialog>([text](jx::kit::ChooserDialog* c) {
      retype(c->searchBox(), text);
      c->searchButton()->click();
      jx::test::doubleClickRow(c->view(), 0);
    });
  }
  static void giveUpChooser() {
    whenModal<jx::kit::ChooserDialog>([](jx::kit::ChooserDialog* c) { c->giveUpButton()->click(); });
  }
  static void typePassword(const QString& password) {
    whenModal<TJMiMaYanZheng>([password](TJMiMaYanZheng* d) {
      if (password.isEmpty()) return d->SpeedButton2->click();
      retype(d->Edit1, password);
      d->SpeedButton1->click();
    });
  }

  QTemporaryDir dir_;
  jx::localdb::LocalDatabase staging_;
};

TEST_P(CounterMoneyTest, CashIncomeAndExpenseMoveTheOperatorsTill) {
  QPointer<TJXianjinShouZhiGuanLi> w = new TJXianjinShouZhiGuanLi(ctx_);
  w->show();
  EXPECT_EQ(w->Label2->text(), "XJ20261213093000");
  const QStringList before = everything();

  w->SpeedButton1->click();
  EXPECT_EQ(ui_->lastText(), "请输入收支名称");
  retype(w->ComboBox1->lineEdit(), "房租");
  retype(w->Edit2, "0");
  w->SpeedButton1->click();
  EXPECT_EQ(ui_->lastText(), "请输入收支金额");

  // An expense above the till: the server refuses, the window stays open with its number.
  w->RadioButton2->click();
  retype(w->Edit2, "100.01");
  tick(w->CheckBox1, false);
  w->SpeedButton1->click();
  EXPECT_EQ(ui_->shown.at(ui_->shown.size() - 2).text, "是否确定支出当前现金");
  EXPECT_EQ(ui_->lastText(), "现金支出失败：操作员现金不足（现有 100.00，需要 100.01）");
  EXPECT_EQ(everything(), before);
  ASSERT_TRUE(w);

  // "No" to the question posts nothing.
  w->RadioButton1->click();
  retype(w->Edit2, "12.5");
  ui_->answers.push_back(jx::ui::Answer::No);
  w->SpeedButton1->click();
  EXPECT_EQ(everything(), before);

  retype(w->Memo1, " 三月 ");
  tick(w->CheckBox1, true);
  w->SpeedButton1->click();
  EXPECT_FALSE(w && w->isVisible());  // closed
  EXPECT_EQ(cash("CZ001"), "112.50");
  EXPECT_EQ(rows("select SH_MingCheng from CZY_CaoZuoYuanGongShouZhi_SJB"), QStringList{"房租"});
  EXPECT_EQ(ctx_.jx.MoBan, "现金收支单");
  EXPECT_EQ(ctx_.jx.ShuJu1, "XJ20261213093000");
  EXPECT_EQ(staged("编号"), "XJ20261213093000");
  EXPECT_EQ(staged("内容3"), "12.50元");
  EXPECT_EQ(staged("内容4"), "现金收入");
  EXPECT_EQ(staged("说明"), "三月");
}

TEST_P(CounterMoneyTest, HandoverNeedsTheReceiversPasswordAndAnOperatorOfTheCompany) {
  exec("update CZY_CaoZuoYuanGong_SJB set CZY_JinE='40.00' where CZY_CaoZuoYuanID='CZ001'");
  bool accepted = false;
  QPointer<TJYuanGongJiaoBanGuinLi> w = new TJYuanGongJiaoBanGuinLi(ctx_, "CZ001", "张三", "100.00");
  QObject::connect(w, &QDialog::accepted, [&accepted] { accepted = true; });
  w->show();
  EXPECT_EQ(w->Label8->text(), "JB20261213093000");
  const QStringList before = everything();

  w->SpeedButton1->click();
  EXPECT_EQ(ui_->lastText(), "请选择接班员工");

  // The chooser given up keeps the (empty) receiver.
  giveUpChooser();
  w->SpeedButton11->click();
  EXPECT_EQ(w->Edit4->text(), "");

  // An operator of another company can be chosen and knows his password, but is refused.
  pickIn("CZ003");
  w->SpeedButton11->click();
  EXPECT_EQ(w->Edit5->text(), "外店员");
  typePassword("888");
  w->SpeedButton1->click();
  EXPECT_EQ(ui_->lastText(), "当前接班员工不存在或已锁定。");

  pickIn("CZ002");
  w->SpeedButton11->click();
  // The password dialog given up: nothing happens, no message.
  const auto shown = ui_->shown.size();
  typePassword("");
  w->SpeedButton1->click();
  EXPECT_EQ(ui_->shown.size(), shown);

  // The balance tested is the one read now (40.00), not the one shown (100.00).
  retype(w->Edit6, "40.01");
  typePassword("888");
  w->SpeedButton1->click();
  EXPECT_EQ(ui_->lastText(), "交班账户金额不足");
  EXPECT_EQ(everything(), before);

  retype(w->Edit6, "40");
  retype(w->Memo1, "晚班");
  tick(w->CheckBox1, false);
  typePassword("888");
  w->SpeedButton1->click();
  EXPECT_EQ(ui_->lastText(), "交班成功");
  EXPECT_TRUE(accepted);
  EXPECT_FALSE(w && w->isVisible());  // closed
  EXPECT_EQ(cash("CZ001"), "0.00");
  EXPECT_EQ(cash("CZ002"), "45.00");
}

TEST_P(CounterMoneyTest, HandoverToHimselfIsRefusedBeforeThePassword) {
  QPointer<TJYuanGongJiaoBanGuinLi> w = new TJYuanGongJiaoBanGuinLi(ctx_, "CZ001", "张三", "100.00");
  w->show();
  pickIn("CZ001");
  w->SpeedButton11->click();
  w->SpeedButton1->click();
  EXPECT_EQ(ui_->lastText(), "同一操作员不能进行交班");
  delete w;
}

TEST_P(CounterMoneyTest, TransfersCheckTheirAccountsAndMoveTheBalances) {
  QPointer<TJYeWuZhuanZhangGuanLi> w = new TJYeWuZhuanZhangGuanLi(ctx_);
  w->show();
  EXPECT_EQ(w->Label2->text(), "ZZ20261213093000");
  tick(w->CheckBox1, false);

  // Kind 3 from an operator to himself.
  w->RadioButton[2]->click();
  pickIn("CZ001");
  w->SpeedButton1->click();
  pickIn("CZ001");
  w->SpeedButton2->click();
  retype(w->Edit5, "10");
  w->SpeedButton3->click();
  EXPECT_EQ(ui_->lastText(), "同一账户不能进行业务转账");

  // Switching the kind empties both accounts.
  w->RadioButton[1]->click();
  for (QLineEdit* e : {w->Edit1, w->Edit2, w->Edit3, w->Edit4}) EXPECT_EQ(e->text(), "");
  w->SpeedButton3->click();
  EXPECT_EQ(ui_->lastText(), "调出账户不能为空");

  // Kind 2, company to operator: more than the company's cash, then all of it.
  pickIn("GS000001");
  w->SpeedButton1->click();
  pickIn("CZ003");
  w->SpeedButton2->click();
  EXPECT_EQ(w->Edit4->text(), "外店员");
  retype(w->Edit5, "500.01");
  w->SpeedButton3->click();
  EXPECT_EQ(ui_->lastText(), "当前账户金额不足，系统不能进行业务转账管理。");
  retype(w->Edit5, "500");
  w->SpeedButton3->click();
  EXPECT_EQ(ui_->lastText(), "业务转帐成功");
  EXPECT_EQ(companyCash("GS000001"), "0.00");
  EXPECT_EQ(cash("CZ003"), "500.00");
  ASSERT_TRUE(w);  // stays open for a further transfer, under a new number

  // Kind 6, supplier to company: no balance is checked, the company gains.
  w->RadioButton[5]->click();
  pickIn("SJ000001");
  w->SpeedButton1->click();
  EXPECT_EQ(w->Edit2->text(), "供货商甲");
  pickIn("GS000002");
  w->SpeedButton2->click();
  retype(w->Edit5, "80");
  retype(w->Memo1, "退款");
  tick(w->CheckBox1, true);
  w->SpeedButton3->click();
  EXPECT_FALSE(w && w->isVisible());  // closed
  EXPECT_EQ(companyCash("GS000002"), "80.00");
  EXPECT_EQ(staged("内容1"), "SJ000001");
  EXPECT_EQ(staged("内容4"), "东门店");
  EXPECT_EQ(staged("内容5"), "80.00元");
  EXPECT_EQ(ctx_.jx.MoBan, "业务转账单");
}

// An amount that is no number ("1.2.3" fits the amount box) is the window's own failure text,
// never the parser's English.
TEST_P(CounterMoneyTest, AnAmountThatIsNoNumberIsTheWindowsOwnFailure) {
  QPointer<TJYeWuZhuanZhangGuanLi> transfer = new TJYeWuZhuanZhangGuanLi(ctx_);
  transfer->show();
  transfer->RadioButton[1]->click();
  pickIn("GS000001");
  transfer->SpeedButton1->click();
  pickIn("CZ003");
  transfer->SpeedButton2->click();
  retype(transfer->Edit5, "1.2.3");
  transfer->SpeedButton3->click();
  EXPECT_EQ(ui_->lastText(), "业务转帐失败");
  delete transfer;

  QPointer<TJYuanGongJiaoBanGuinLi> handover = new TJYuanGongJiaoBanGuinLi(ctx_, "CZ001", "张三", "100.00");
  handover->show();
  pickIn("CZ002");
  handover->SpeedButton11->click();
  retype(handover->Edit6, "1.2.3");
  typePassword("888");
  handover->SpeedButton1->click();
  EXPECT_EQ(ui_->lastText(), "交班失败");
  EXPECT_TRUE(handover && handover->isVisible());
  delete handover;
  EXPECT_EQ(companyCash("GS000001"), "500.00");
  EXPECT_EQ(cash("CZ002"), "5.00");
}

// A posting whose answer is lost (it landed) is settled, never posted again. The window says
// the outcome is unknown, keeps the inputs as sent and does not close; pressed again, a 503
// keeps it unknown; pressed once more, or left until the clock resends it, it is settled with
// the first posting's answer, and what landed is said by number and amount. Cash income, a
// recharge and a shift handover, each written once.
TEST_P(CounterMoneyTest, APostingWhoseAnswerIsLostIsSettledNotPostedAgain) {
  jx::test::RelayedConnection via(server_, ctx_);

  struct Form {
    QPointer<jx::kit::CounterForm> window;
    QPushButton *post, *close;
    QWidget* carried;
  };
  struct Case {
    const char* name;
    std::function<Form()> open;  // shown and typed into, "打印小票" off
    QString unknown, posted;
    QString landed;  // after "…已入账：单号<number>"
    int reads = 0;   // answers the press reads before it posts
  } cases[] = {
      {"cash",
       [&] {
         auto* w = new TJXianjinShouZhiGuanLi(ctx_);
         w->show();
         jx::test::typeText(w->ComboBox1->lineEdit(), "房租");
         retype(w->Edit2, "12.345");  // booked to the cent: said as booked
         w->CheckBox1->click();
         return Form{w, w->SpeedButton1, w->SpeedButton2, w->Edit2};
       },
       "现金收入结果未知：", "现金收入成功", "，金额12.35元"},
      {"recharge",
       [&] {
         auto* w = new TJHuiYuanChongZhiGuanLi(ctx_);
         w->show();
         jx::test::typeText(w->member->Edit11, "13800000000");
         w->member->SpeedButton14->click();
         retype(w->Edit3, "50");
         w->CheckBox1->click();
         return Form{w, w->SpeedButton1, w->SpeedButton2, w->Edit3};
       },
       "会员充值结果未知：", "充值成功", "，金额50.00元"},
      {"handover",
       [&] {
         auto* w = new TJYuanGongJiaoBanGuinLi(ctx_, "CZ001", "张三", "100.00");
         w->show();
         pickIn("CZ002");
         w->SpeedButton11->click();
         retype(w->Edit6, "30");
         tick(w->CheckBox1, false);
         return Form{w, w->SpeedButton1, w->SpeedButton2, w->Edit6};
       },
       "交班结果未知：", "交班成功", "，金额30.00元", 3},
  };
  for (const Case& c : cases)
    for (const bool byClock : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (byClock ? " settled by the clock" : " pressed again"));
      const QStringList before = everything();
      Form f = c.open();
      const QString number = f.window->numberLabel()->text();
      via.relay.passAnswers(c.reads);
      via.relay.dropAnswers(2);  // the answer and that of the attempt's own resend at once
      if (c.reads) typePassword("888");
      f.post->click();
      EXPECT_TRUE(ui_->lastText().startsWith(c.unknown)) << ui_->lastText().toStdString();
      const QStringList landed = everything();
      EXPECT_NE(landed, before);
      EXPECT_FALSE(f.carried->isEnabled());
      f.close->click();
      ASSERT_TRUE(f.window && f.window->isVisible());

      if (byClock) {
        ctx_.clock.advance(1000);
      } else {
        via.relay.answerBusy(1);
        f.post->click();
        EXPECT_TRUE(ui_->lastText().startsWith(c.unknown + "服务器繁忙，")) << ui_->lastText().toStdString();
        EXPECT_TRUE(f.window && f.window->isVisible());
        f.post->click();
      }
      EXPECT_EQ(ui_->lastText(), c.posted);
      bool told = false;
      for (const auto& m : ui_->shown) told |= m.text == c.unknown.chopped(5) + "已入账：单号" + number + c.landed;
      EXPECT_TRUE(told) << (c.unknown.chopped(5) + "已入账：单号" + number + c.landed).toStdString();
      EXPECT_FALSE(f.window && f.window->isVisible());
      EXPECT_EQ(everything(), landed);
      delete f.window.data();
    }
  ctx_.setConnection(conn_);
  via.connection.Close();
}

INSTANTIATE_TEST_SUITE_P(Backends, CounterMoneyTest, ::testing::ValuesIn(jx::test::backendKinds()));

}  // namespace
