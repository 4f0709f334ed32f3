// The checkout: what each payment kind writes (one table of cases), stored value and credit
// refusals, nothing half-posted whichever step fails, a lost answer posted once, tills paying
// at once, and the dialog driven as the operator drives it (with the member's password).
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <atomic>
#include <thread>

#include "common/checkout_kinds.h"
#include "sales/TJFuFeiZhaoLing.h"
#include "kit/dialogs/TJMiMaYanZheng.h"
#include "sales/public/checkout.h"
#include "sales/public/checkout_posting.h"
#include "sales_fixture.h"
#include "tests/support/post_attempt.h"
#include "tests/support/relayed_connection.h"
#include "tests/support/type_text.h"
#include "tests/support/reporting_thread.h"

namespace {

using jx::sales::CheckoutInput;
using jx::sales::PayKind;
using jx::sales::testing::PayingWindow;
using jx::test::retype;

// Each test starts from the fixture's seeded data, which the cases below read back as plain
// numbers: operator cash 100.00, channels WeChat 10.00, Alipay 20.00 and UnionPay empty, and
// member KH000001 at points 10, total points 50, balance 200.00 and consumption total 300.00.
class CheckoutTest : public jx::sales::testing::SalesServerTest {
 protected:
  // Builds a quick-sale payment with a fixed document number, consumption 100.00 and the received
  // amount equal to the payable, so no change is due; an empty member means a walk-in customer and
  // leaves the name empty too.
  static CheckoutInput payment(PayKind kind, const QString& member, const QString& payable) {
    CheckoutInput in;
    in.DanHao = "XF20261213093000";
    in.LeiXing = "快速消费";  // the payment alone, as the quick sale sends it
    in.memberId = member;
    in.memberName = member.isEmpty() ? QString() : QString("李四");
    in.consumption = "100.00";
    in.payable = payable;
    in.received = payable;
    in.note = "O'Brien 说明";  // a quote is text
    in.kind = kind;
    return in;
  }
};

// Each expected figure is a seeded value plus the 87.60 paid into the chosen place. Cash gives
// 100.00 + 87.60 = 187.60 operator cash, WeChat 10.00 + 87.60 = 97.60, Alipay 20.00 + 87.60 =
// 107.60, and stored value 200.00 − 87.60 = 112.40. A known member gains 88 points, so 10 → 98 and
// 50 → 138, and consumption rises 300.00 → 387.60.
TEST_P(CheckoutTest, EachPaymentKindCreditsItsAccountAndWritesItsRows) {
  struct Case {
    PayKind kind;
    const char* member;
    const char* operatorCash;   // CZY_JinE afterwards
    const char* channels;       // GS_WeiXin|GS_ZhiFuBao|GS_YinLian afterwards
    const char* counters;       // points|total points|balance|consumption total afterwards
    const char* method;
    const char* fangShi;
    const char* jiFen;          // JX.JiFen: points really credited
  };
  // The last two rows differ only in the member: walk-in and an unknown number both pay, but
  // credit no member counters and write 0 points.
  const Case cases[] = {
      {PayKind::Cash, "KH000001", "187.60", "10.00|20.00|", "98|138|200.00|387.60", "现金结算", "现金支付", "88"},
      {PayKind::Account, "KH000001", "100.00", "10.00|20.00|", "98|138|112.40|387.60", "账户结算", "账户支付", "88"},
      {PayKind::WeChat, "KH000001", "100.00", "97.60|20.00|", "98|138|200.00|387.60", "微信结算", "微信结算", "88"},
      {PayKind::Alipay, "KH000001", "100.00", "10.00|107.60|", "98|138|200.00|387.60", "支付宝结算", "支付宝结算", "88"},
      {PayKind::UnionPay, "", "100.00", "10.00|20.00|87.60", "10|50|200.00|300.00", "银联结算", "银联结算", "0"},
      {PayKind::Cash, "", "187.60", "10.00|20.00|", "10|50|200.00|300.00", "现金结算", "现金支付", "0"},
      {PayKind::Cash, "KH999999", "187.60", "10.00|20.00|", "10|50|200.00|300.00", "现金结算", "现金支付", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " member " + c.member);
    // The fixture is rebuilt per case because every expectation is an absolute value, so one
    // case's posting must not carry into the next.
    TearDown();
    SetUp();
    PayingWindow window(ctx_);
    const auto booked = window.pay(payment(c.kind, c.member, "87.60"));
    // The last shown message is printed so a refused payment says why.
    ASSERT_TRUE(booked) << ui_->lastText().toStdString();
    EXPECT_EQ(booked->facts.FangShi, QString::fromUtf8(c.fangShi));
    EXPECT_EQ(booked->facts.JiFen, QString::fromUtf8(c.jiFen));
    EXPECT_EQ(booked->facts.ShiFu, "87.60");
    EXPECT_EQ(ctx_.jx.FangShi, booked->facts.FangShi);  // the results the checkout leaves
    EXPECT_EQ(ctx_.jx.ShouFei_True, "1");
    EXPECT_EQ(scalar("select CZY_JinE from CZY_CaoZuoYuanGong_SJB"), c.operatorCash);
    // rows() gives one string per row with columns joined by '|'; with one company row, join("")
    // yields that single row, and the trailing '|' is the empty UnionPay column.
    EXPECT_EQ(rows("select GS_WeiXin,GS_ZhiFuBao,GS_YinLian from XTWH_GongSiJiBenXinXi_SJB").join(""), c.channels);
    EXPECT_EQ(rows("select KH_DangQianJiFen,KH_ZongJiFen,KH_DangQianYuCun,KH_XiaoFeiZongE from KHZL_KeHuZiLiaoXiangXi_SJB "
                   "where KH_BianHao='KH000001'").join(""), c.counters);
    // Only a known member gets a consumption record and a points row; the journal, takings and log
    // rows are written for every case.
    const bool known = QString(c.member) == "KH000001";
    const QString method = QString::fromUtf8(c.method);
    // The log action text comes from the shared payment-kind table looked up by the method name,
    // so these expectations follow that table rather than a copy of it.
    const QString logAction = QString::fromUtf8(jx::checkout::paymentKind(c.method)->logAction);
    EXPECT_EQ(rows("select XF_KeHuID,XF_DanHao,XF_LeiXing,XF_FangShi,XF_YingFuJinE,XF_ShiFuJinE,XF_JiFen,XF_ShuoMing,XF_RiQi "
                   "from KHZL_KeHuXiaoFeiJiLu_SJB"),
              known ? QStringList{"KH000001|XF20261213093000|快速消费|" + method + "|100.00|87.60|88|O'Brien 说明|2026-12-13"}
                    : QStringList{});
    EXPECT_EQ(rows("select JF_KeHuID,JF_LeiBie,JF_JiFen from KHZL_KeHuJiFenJiLu_SJB"),
              known ? QStringList{"KH000001|收入积分|88"} : QStringList{});
    EXPECT_EQ(rows("select LS_DanHao,LS_LeiBie,LS_JSMingCheng,LS_ShouRuJinE,LS_ZhiChuJine,LS_ChengBenJinE,LS_JSFangShi,"
                   "LS_NianFen,LS_YueDu,LS_LRiQi,LS_ShiJian from XTWH_GongSiLiuShuiXiangXi_SJB"),
              QStringList{"XF20261213093000|收入|快速消费|87.60|0|0|" + method + "|2026|12|13|2026-12-13 09:30:00"});
    EXPECT_EQ(rows("select SH_CaoZuoYuanID,SH_MingCheng,SH_ShouRuJinE,SH_ZhiChuJinE,SH_JieSuanFangShi from CZY_CaoZuoYuanGongShouZhi_SJB"),
              QStringList{"CZ001|快速消费收入|87.60|0|" + method});
    EXPECT_EQ(rows("select JL_CaoZuoLeiBie,JL_CaoZuoQingKuang,JL_ChuLiJieGuo,JL_ShuoMing from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB"),
              QStringList{"快速消费|" + logAction + "|收入成功|玑星总店张三" + logAction});
  }
}

// Each refusal is checked against a full snapshot, so a refused payment that wrote anything, in
// any table, fails here.
TEST_P(CheckoutTest, StoredValueIsNeverOverdrawn) {
  const QStringList before = everything();
  PayingWindow window(ctx_);
  // 200.01 is one cent over the 200.00 balance and must be refused.
  EXPECT_FALSE(window.pay(payment(PayKind::Account, "KH000001", "200.01")));
  EXPECT_EQ(ui_->lastText(), "当前账户金额不足");
  EXPECT_EQ(everything(), before);

  // Stored value needs a member; with none the payment is refused before anything is written.
  EXPECT_FALSE(window.pay(payment(PayKind::Account, "", "10.00")));
  EXPECT_EQ(ui_->lastText(), "当前账户为空，请选择结算会员");
  EXPECT_EQ(everything(), before);

  // A stored balance that is no number is refused, never overwritten.
  exec("update KHZL_KeHuZiLiaoXiangXi_SJB set KH_DangQianYuCun='五十' where KH_BianHao='KH000002'");
  // The snapshot is retaken after the deliberate update, so only the payment's own effect is
  // compared.
  const QStringList garbled = everything();
  EXPECT_FALSE(window.pay(payment(PayKind::Account, "KH000002", "10.00")));
  EXPECT_EQ(ui_->lastText(), "结算失败");
  EXPECT_EQ(everything(), garbled);

  // Spending exactly the whole balance is allowed and leaves 0.00; points go 10 + 200 = 210.
  const auto booked = window.pay(payment(PayKind::Account, "KH000001", "200.00"));
  ASSERT_TRUE(booked) << ui_->lastText().toStdString();
  EXPECT_EQ(member("KH_DangQianYuCun"), "0.00");
  EXPECT_EQ(booked->facts.balance, "0.00");  // as the server wrote it
  EXPECT_EQ(booked->facts.points, "210");
}

TEST_P(CheckoutTest, RefusedPayablesWriteNothing) {
  const QStringList before = everything();
  PayingWindow window(ctx_);
  // Zero, negative and non-numeric payables all end in the same refusal text.
  for (const char* payable : {"0.00", "0", "-5.00", "abc"}) {
    EXPECT_FALSE(window.pay(payment(PayKind::Cash, "KH000001", payable))) << payable;
    EXPECT_EQ(ui_->lastText(), "当前实际应付为 0") << payable;
  }
  EXPECT_EQ(everything(), before);
}

// The debt is the received amount, 80.5 stored as 80.50, while the consumption record and journal
// keep the payable 87.60; no points, takings or member counters move and operator cash stays
// 100.00.
TEST_P(CheckoutTest, CreditBooksTheReceivedAmountAsADebtAndCreditsNothing) {
  PayingWindow window(ctx_);
  auto in = payment(PayKind::Credit, "KH000001", "87.60");
  in.received = "80.5";
  in.ShiYou = "月底结";
  const QString counters = rows("select KH_DangQianJiFen,KH_ZongJiFen,KH_DangQianYuCun,KH_XiaoFeiZongE from KHZL_KeHuZiLiaoXiangXi_SJB").join(";");
  const auto booked = window.pay(in);
  ASSERT_TRUE(booked) << ui_->lastText().toStdString();
  EXPECT_EQ(booked->facts.FangShi, "欠款挂单");
  EXPECT_EQ(booked->facts.JiFen, "0");
  // The due date 2026-12-20 is seven days after the sale day in this data, and the note keeps the
  // received text as entered ("80.5").
  EXPECT_EQ(rows("select QK_GongSiID,QK_BianHao,QK_LeiBie,QK_QianKuanRenID,QK_HaiKuanFangShi,QK_HaiKuanQiXian,QK_FaPiaoHaoMa,"
                 "QK_JingShouRen,QK_QianKuanJinE,QK_ShiYou,QK_ShuoMing from GSCW_GongSiQianKuan_SJB"),
            QStringList{"GS000001|XF20261213093000|快速消费|KH000001|按期还款|2026-12-20|XF20261213093000|CZ001|80.50|月底结|"
                        "会员：李四，编号：KH000001，挂单欠款：80.5元"});
  EXPECT_EQ(rows("select XF_FangShi,XF_ShiFuJinE from KHZL_KeHuXiaoFeiJiLu_SJB"), QStringList{"欠款挂单|87.60"});
  EXPECT_EQ(rows("select LS_JSMingCheng,LS_JSFangShi,LS_ShouRuJinE from XTWH_GongSiLiuShuiXiangXi_SJB"), QStringList{"欠款挂单|欠款挂单|87.60"});
  EXPECT_EQ(count("KHZL_KeHuJiFenJiLu_SJB"), 0);
  EXPECT_EQ(count("CZY_CaoZuoYuanGongShouZhi_SJB"), 0);
  EXPECT_EQ(scalar("select CZY_JinE from CZY_CaoZuoYuanGong_SJB"), "100.00");
  EXPECT_EQ(rows("select KH_DangQianJiFen,KH_ZongJiFen,KH_DangQianYuCun,KH_XiaoFeiZongE from KHZL_KeHuZiLiaoXiangXi_SJB").join(";"), counters);
  EXPECT_EQ(rows("select JL_CaoZuoQingKuang,JL_ChuLiJieGuo from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB"), QStringList{"欠款挂单|结算成功"});

  // The same number again (the document is booked), a walk-in customer, an unknown member:
  // refused, nothing written.
  const QStringList after = everything();
  // A definite refusal leaves no open attempt (open() is false), unlike an unknown outcome, which
  // keeps one for a retry.
  const struct {
    const char* member;
    const char* number;
    const char* message;
  } refusals[] = {{"KH000001", "XF20261213093000", "结算失败：单号XF20261213093000已经入账"},
                  {"", "XF20261213093001", "非会员账户不能进行欠款挂单"},
                  {"KH999999", "XF20261213093002", "当前会员不存在或已删除"}};
  for (const auto& r : refusals) {
    auto in = payment(PayKind::Credit, r.member, "10.00");
    in.DanHao = r.number;
    EXPECT_FALSE(window.pay(in));
    EXPECT_FALSE(window.open());
    EXPECT_EQ(ui_->lastText(), QString::fromUtf8(r.message));
  }
  EXPECT_EQ(everything(), after);
}

// One table at a time is made to fail, for the payment kinds whose posting writes it; whichever
// step fails, the snapshot must come back unchanged.
TEST_P(CheckoutTest, AFailureAtAnyStepLeavesEveryTableUnchanged) {
  const struct {
    PayKind kind;
    const char* table;
  } steps[] = {
      {PayKind::Cash, "CZY_CaoZuoYuanGong_SJB"},        {PayKind::Cash, "KHZL_KeHuZiLiaoXiangXi_SJB"},
      {PayKind::Cash, "KHZL_KeHuXiaoFeiJiLu_SJB"},      {PayKind::Cash, "KHZL_KeHuJiFenJiLu_SJB"},
      {PayKind::Cash, "XTWH_GongSiLiuShuiXiangXi_SJB"}, {PayKind::Cash, "CZY_CaoZuoYuanGongShouZhi_SJB"},
      {PayKind::Cash, "CZY_CaoZuoYuanGongCaoZuoJiLu_SJB"}, {PayKind::Account, "KHZL_KeHuZiLiaoXiangXi_SJB"},
      {PayKind::WeChat, "XTWH_GongSiJiBenXinXi_SJB"},   {PayKind::Credit, "GSCW_GongSiQianKuan_SJB"},
      {PayKind::Credit, "XTWH_GongSiLiuShuiXiangXi_SJB"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.table);
    const QStringList before = everything();
    failOn(s.table);
    PayingWindow window(ctx_);
    EXPECT_FALSE(window.pay(payment(s.kind, "KH000001", "87.60")));
    // Refused by the step (409), or a server failure (500) whose outcome the checkout cannot
    // know: never posted, never called failed while it may have landed.
    if (window.open()) EXPECT_TRUE(ui_->lastText().startsWith("结算结果未知")) << ui_->lastText().toStdString();
    else EXPECT_TRUE(ui_->lastText().startsWith("结算失败")) << ui_->lastText().toStdString();
    // The failure is removed before the snapshot is read again, so the comparison reads that table
    // normally.
    healAll(s.table);
    EXPECT_EQ(everything(), before);
  }
}

TEST_P(CheckoutTest, APaymentWhoseAnswerWasLostPostsOnceWhenRetried) {
  // The till talks to the server through a relay that can drop answers; the fixture's own
  // connection still reads the tables directly.
  jx::test::RelayedConnection via(server_);
  jx::test::FakeContext till;
  signIn(till);
  till.setConnection(via.connection);

  PayingWindow window(till);
  // The posting's answer and that of its own resend are lost.
  via.relay.dropAnswers(2);
  // With both answers lost the outcome is unknown, so the attempt stays open instead of being
  // reported as failed.
  EXPECT_FALSE(window.pay(payment(PayKind::Cash, "KH000001", "87.60")));
  EXPECT_TRUE(ui_->lastText().startsWith("结算结果未知"));
  EXPECT_TRUE(window.open());
  EXPECT_EQ(scalar("select CZY_JinE from CZY_CaoZuoYuanGong_SJB"), "187.60");  // it did land

  // Retrying the same payment replays the first posting's answer; cash stays 187.60 and one
  // journal row and one consumption record exist.
  const auto booked = window.pay(payment(PayKind::Cash, "KH000001", "87.60"));
  ASSERT_TRUE(booked);
  EXPECT_EQ(booked->facts.points, "98");  // the first answer's new points, replayed
  EXPECT_EQ(scalar("select CZY_JinE from CZY_CaoZuoYuanGong_SJB"), "187.60");
  EXPECT_EQ(count("XTWH_GongSiLiuShuiXiangXi_SJB"), 1);
  EXPECT_EQ(count("KHZL_KeHuXiaoFeiJiLu_SJB"), 1);
  via.connection.Close();
}

TEST_P(CheckoutTest, TillsPayingAtOnceLoseNoUpdate) {
  // Two tills pay 20 times each: till 0 from stored value, till 1 in cash. Each thread has its own
  // connection and context.
  constexpr int kTills = 2, kEach = 20;
  std::atomic<int> cash{0}, account{0};
  std::vector<std::thread> tills;
  for (int t = 0; t < kTills; ++t)
    tills.emplace_back(jx::test::reporting([&, t] {
      jx::remote::TSQLConnection c;
      server_.connect(c);
      jx::test::FakeContext till(&c);
      signIn(till);
      const PayKind kind = t % 2 ? PayKind::Cash : PayKind::Account;
      for (int i = 0; i < kEach; ++i) {
        auto in = payment(kind, "KH000001", "1.50");
        // Till 1's sale 7, for example, gets XF20261213091007.
        in.DanHao = QStringLiteral("XF2026121309%1%2").arg(t).arg(i, 3, 10, QLatin1Char('0'));  // each sale its own number
        // What the checkout sends; widgets stay on the test's thread.
        if (jx::test::postAttempt(c, jx::sales::paymentStep(till, in, {})).posted()) ++(kind == PayKind::Cash ? cash : account);
      }
      c.Close();
    }));
  for (auto& t : tills) t.join();
  const int posted = cash + account;
  // All 40 must post: the stored-value till spends 20 × 1.50 = 30.00 of the 200.00 balance.
  EXPECT_EQ(posted, kTills * kEach);
  auto money = [](double v) { return QString::number(v, 'f', 2).toStdString(); };
  // Expected here: cash 100 + 30 = 130.00, balance 170.00, consumption 300 + 60 = 360.00 and
  // points 10 + 2 × 40 = 90. A lost concurrent update would show as a smaller change.
  EXPECT_EQ(scalar("select CZY_JinE from CZY_CaoZuoYuanGong_SJB").toStdString(), money(100 + 1.5 * cash));
  EXPECT_EQ(member("KH_DangQianYuCun").toStdString(), money(200 - 1.5 * account));
  EXPECT_EQ(member("KH_XiaoFeiZongE").toStdString(), money(300 + 1.5 * posted));
  EXPECT_EQ(member("KH_DangQianJiFen").toInt(), 10 + 2 * posted);
  EXPECT_EQ(count("XTWH_GongSiLiuShuiXiangXi_SJB"), posted);
}

TEST_P(CheckoutTest, TheOperatorPaysFromStoredValueWithThePassword) {
  jx::sales::CheckoutRequest r;
  r.I_DanHao = "XF20261213093000";
  r.C_LeiXing = "快速消费";
  r.M_ChengBenJinE = "0";
  r.memberId = "KH000001";
  r.memberName = "李四";
  r.balance = "200.00";
  r.consumption = "100.00";
  r.discount = "12.40";
  r.fees = "0";
  r.tax = "0";
  r.payable = "87.60";
  PayingWindow window(ctx_);  // the window the checkout is opened from holds the payment's attempt
  r.posting = &window.checkout();
  bool shown = false;
  // The handler is registered before openCheckout and runs when the payment dialog opens modally.
  jx::sales::testing::whenModal<TJFuFeiZhaoLing>([&](TJFuFeiZhaoLing* d) {
    shown = true;
    // The payable 87.60 is shown in words, with the 88 points it would earn.
    EXPECT_EQ(d->Label15->text(), "捌十柒元陆角");
    EXPECT_EQ(d->Label18->text(), "88");
    EXPECT_EQ(d->Edit8->text(), "87.60");
    // Change is received minus payable: 100 − 87.60 = 12.40, and 80 gives −7.60.
    retype(d->Edit8, "100");
    EXPECT_EQ(d->Label11->text(), "12.40元");
    retype(d->Edit8, "80");
    EXPECT_EQ(d->Label11->text(), "-7.60元");
    // This option chooses stored value, which is why the password dialog follows and the result is
    // 账户支付.
    d->RadioButton5->click();
    int tries = 0;
    // A std::function so the handler can call itself: try 1 submits nothing, try 2 a wrong
    // password, and try 3 the right one, which closes the dialog.
    std::function<void(TJMiMaYanZheng*)> typePassword = [&](TJMiMaYanZheng* p) {
      EXPECT_EQ(p->Label1->text(), "请输入会员密码");
      // Nothing typed, then a wrong password: each is told and the dialog stays for another try.
      ++tries;
      retype(p->Edit1, tries == 1 ? "" : tries == 2 ? "wrong" : "123456");
      QTest::keyClick(p->Edit1, Qt::Key_Return);
      if (tries < 3) {
        EXPECT_EQ(ui_->lastText(), tries == 1 ? "请输入密码" : "密码错误，请从新输入");
        EXPECT_TRUE(p->isVisible());
        EXPECT_TRUE(p->Edit1->text().isEmpty());
        typePassword(p);
      }
    };
    // Registered before the confirm click, which is what opens the password dialog.
    jx::sales::testing::whenModal<TJMiMaYanZheng>(typePassword);
    d->SpeedButton1->click();
  });
  jx::sales::openCheckout(ctx_, r);
  EXPECT_TRUE(shown);
  // The first shown message is the confirmation question for the chosen kind.
  EXPECT_EQ(ui_->shown.front().text, "是否确定《账户支付》金额");
  EXPECT_EQ(ctx_.jx.ShouFei_True, "1");
  EXPECT_EQ(ctx_.jx.FangShi, "账户支付");
  EXPECT_EQ(ctx_.jx.ShiFu, "87.60");
  EXPECT_EQ(ctx_.jx.JiFen, "88");
  EXPECT_EQ(member("KH_DangQianYuCun"), "112.40");
  // The journal cost is the request's M_ChengBenJinE, "0".
  EXPECT_EQ(scalar("select LS_ChengBenJinE from XTWH_GongSiLiuShuiXiangXi_SJB"), "0");
}

// Leaving the dialog must post nothing and leave ShouFei_True at "0".
TEST_P(CheckoutTest, GivingUpPostsNothing) {
  jx::sales::CheckoutRequest r;
  r.I_DanHao = "XF20261213093000";
  r.C_LeiXing = "欠款结算";
  r.memberId = "KH000001";
  r.payable = "10.00";
  PayingWindow window(ctx_);
  r.posting = &window.checkout();
  const QStringList before = everything();
  jx::sales::testing::whenModal<TJFuFeiZhaoLing>([&](TJFuFeiZhaoLing* d) {
    EXPECT_TRUE(d->RadioButton6->isHidden());
    // The queued No answers the confirmation that SpeedButton1 asks, so the dialog stays open;
    // SpeedButton2 then closes it.
    ui_->answers.push_back(jx::ui::Answer::No);
    d->SpeedButton1->click();  // "No" to the question: stays open
    EXPECT_TRUE(d->isVisible());
    d->SpeedButton2->click();
  });
  jx::sales::openCheckout(ctx_, r);
  EXPECT_EQ(ctx_.jx.ShouFei_True, "0");
  EXPECT_EQ(everything(), before);
}

// Every test in the suite runs once for each backend kind.
INSTANTIATE_TEST_SUITE_P(Backends, CheckoutTest, ::testing::ValuesIn(jx::test::backendKinds()));


// A stock refusal says the stock for the stock, and the line's own quantity for that; a value
// the server refused names itself, a stored value that is no number only fails.
TEST(CheckoutRefusalText, ARefusalNamesWhatWasWrong) {
  using jx::posting::Fault;
  using jx::posting::Reason;
  using jx::posting::Refusal;
  using jx::posting::Subject;
  // The two stock NotANumber cases differ only in field: KC_ShuLiang gives the shortfall text with
  // the stored stock, and ShuLiang names the sale line's quantity. A garbled balance yields the
  // bare 结算失败, the same text the stored-value test expects.
  const struct {
    Refusal refusal;
    QString text;
  } cases[] = {
      {{.reason = Reason::Shortfall, .subject = Subject::Stock, .key = "CP001", .name = "毛巾", .have = "3"},
       "当前《毛巾》商品库存数量不足，目前库存数量--《3》"},
      {{.reason = Reason::Invalid, .subject = Subject::Stock, .key = "CP001", .name = "毛巾", .have = "abc",
        .field = "KC_ShuLiang", .fault = Fault::NotANumber},
       "当前《毛巾》商品库存数量不足，目前库存数量--《abc》"},  // the stored stock
      {{.reason = Reason::Invalid, .subject = Subject::Stock, .key = "CP001", .name = "毛巾", .have = "1.2.3",
        .field = "ShuLiang", .fault = Fault::NotANumber},
       "结算失败：《毛巾》的数量“1.2.3”不是数字"},  // the sale line's quantity
      {{.reason = Reason::Invalid, .subject = Subject::Debt, .key = "3", .name = "XS002", .have = "HY000002",
        .need = "HY000001", .field = "QK_QianKuanRenID", .fault = Fault::NotTheirs},
       "结算失败：欠款XS002不是会员HY000001的欠款"},
      {{.reason = Reason::Invalid, .field = "DanJu", .fault = Fault::Several}, "结算失败：一次付款只能结算一张单据"},
      {{.reason = Reason::AlreadyPosted, .subject = Subject::Document, .key = "XF1"}, "结算失败：单号XF1已经入账"},
      {{.reason = Reason::Invalid, .subject = Subject::Balance, .key = "KH1", .have = "abc", .field = "KH_DangQianYuCun",
        .fault = Fault::NotANumber},
       "结算失败"},
  };
  // The refusal's field is printed on a mismatch, so the failing case is named.
  for (const auto& c : cases)
    EXPECT_EQ(jx::sales::paymentRefusalText(PayKind::Cash, c.refusal).toStdString(), c.text.toStdString()) << c.refusal.field;
}

}  // namespace
