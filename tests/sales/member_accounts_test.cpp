// Recharge and withdrawal driven as the operator drives them, against jx-server in-process:
// the sums, the payment word, the expired member (warned on recharge, refused on withdrawal),
// the member's password, and a withdrawal above the balance refused with nothing written.
// The return's depreciation rules are checked without widgets.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "members/public/ChaXunHuiYuan.h"
#include "sales/TJHuiYuanChongZhiGuanLi.h"
#include "sales/TJHuiYuanTiXianGuanLi.h"
#include "sales/account_postings.h"
#include "kit/dialogs/TJMiMaYanZheng.h"
#include "tests/support/pickers.h"
#include "tests/support/type_text.h"
#include "sales_fixture.h"

namespace {

using jx::sales::testing::SalesServerTest;
using jx::test::tick;
using jx::test::retype;
using jx::sales::testing::whenModal;

TEST(RechargeSums, TotalAndPointsFollowPaidAndBonus) {
  struct Case {
    const char *paid, *bonus, *total, *points;
  } cases[] = {{"100", "0", "100.00", "100"}, {"100.5", "0", "100.50", "101"}, {"100.49", "0", "100.49", "100"},
               {"0", "20", "20.00", "20"},    {"0", "0", "0.00", "0"},         {"0.005", "0", "0.01", "0"}};
  for (const Case& c : cases) {
    const auto s = jx::sales::rechargeSums(c.paid, c.bonus);
    ASSERT_TRUE(s) << c.paid;
    EXPECT_EQ(s->total, c.total) << c.paid;
    EXPECT_EQ(s->points, c.points) << c.paid;
  }
  EXPECT_FALSE(jx::sales::rechargeSums("", "5"));   // an empty box keeps the last sums
  EXPECT_FALSE(jx::sales::rechargeSums("1..2", "0"));
}

TEST(ReturnDepreciation, RateInTenthsOrTypedAmount) {
  struct Case {
    const char *total, *rate, *typed, *amount, *refund;
  } cases[] = {{"200.00", "9", "0", "20.00", "180.00"},
               {"200.00", "10", "0", "0.00", "200.00"},
               {"100.00", "9", "0", "10.00", "90.00"},
               {"100.00", "0", "15", "15", "85.00"},      // rate 0: the typed amount counts
               {"99.99", "8.5", "0", "15.00", "84.99"},   // factor 0.15 as shown, then the cent
               {"100.00", "8.75", "0", "13.00", "87.00"}};  // factor 0.13, as the sale takes it
  for (const Case& c : cases) {
    const auto d = jx::sales::returnDepreciation(c.total, c.rate, c.typed);
    ASSERT_TRUE(d) << c.total << " " << c.rate;
    EXPECT_EQ(d->amount, c.amount) << c.rate;
    EXPECT_EQ(d->refund, c.refund) << c.rate;
  }
  EXPECT_FALSE(jx::sales::returnDepreciation("100.00", "", "0"));
  EXPECT_EQ(jx::sales::returnPoints("90.00", true), "90");
  EXPECT_EQ(jx::sales::returnPoints("90.50", true), "91");
  EXPECT_EQ(jx::sales::returnPoints("90.00", false), "0");
}

class MemberAccountsTest : public SalesServerTest {};

TEST_P(MemberAccountsTest, RechargeByWeChatCreditsTotalAndPoints) {
  QPointer<TJHuiYuanChongZhiGuanLi> w = new TJHuiYuanChongZhiGuanLi(ctx_);
  w->show();
  EXPECT_EQ(w->Label2->text(), "CZ20261213093000");
  w->SpeedButton1->click();
  EXPECT_EQ(ui_->lastText(), "充值金额为 0");
  retype(w->Edit3, "100.5");
  retype(w->Edit4, "20");
  EXPECT_EQ(w->Edit5->text(), "120.50");
  EXPECT_EQ(w->Edit6->text(), "121");
  w->SpeedButton1->click();
  EXPECT_EQ(ui_->lastText(), "请选择充值客户");

  retype(w->member->Edit11, "13800000000");
  w->member->SpeedButton14->click();
  ASSERT_EQ(w->member->Edit1->text(), "KH000001");
  EXPECT_EQ(w->Memo1->toPlainText(), "老顾客");
  w->RadioButton3->click();
  tick(w->CheckBox1, false);
  // Enter moves from box to box; in the remark it posts.
  w->Edit3->setFocus();
  QTest::keyClick(w->Edit3, Qt::Key_Return);
  EXPECT_EQ(w->focusWidget(), w->Edit4);
  QTest::keyClick(w->Memo1, Qt::Key_Return);
  EXPECT_EQ(ui_->lastText(), "充值成功");
  EXPECT_TRUE(w.isNull() || !w->isVisible());

  EXPECT_EQ(member("KH_DangQianYuCun"), "320.50");
  EXPECT_EQ(member("KH_DangQianJiFen"), "131");
  EXPECT_EQ(rows("select XF_LeiXing,XF_FangShi,XF_JiFen from KHZL_KeHuXiaoFeiJiLu_SJB"),
            QStringList{"会员充值|微信结算|121"});
  EXPECT_EQ(scalar("select GS_WeiXin from XTWH_GongSiJiBenXinXi_SJB"), "110.50");
  EXPECT_EQ(scalar("select CZY_JinE from CZY_CaoZuoYuanGong_SJB"), "100.00");  // not cash: the till stays
}

TEST_P(MemberAccountsTest, RechargeOfAnExpiredMemberIsWarnedAboutAndGoesOn) {
  QPointer<TJHuiYuanChongZhiGuanLi> w = new TJHuiYuanChongZhiGuanLi(ctx_);
  w->show();
  retype(w->member->Edit11, "KH000002");  // expired 2026-01-01
  w->member->SpeedButton14->click();
  retype(w->Edit3, "10");
  tick(w->CheckBox1, false);
  w->SpeedButton1->click();
  QStringList texts;
  for (const auto& m : ui_->shown) texts << m.text;
  EXPECT_EQ(texts, (QStringList{"当前会员已过期，请注意对当前会员续期", "是否确定为当前客户充值", "充值成功"}));
  EXPECT_EQ(member("KH_DangQianYuCun", "KH000002"), "10.00");
  EXPECT_EQ(scalar("select CZY_JinE from CZY_CaoZuoYuanGong_SJB"), "110.00");  // cash into the till
}

TEST_P(MemberAccountsTest, WithdrawalNeedsThePasswordAndNeverOverdraws) {
  QPointer<TJHuiYuanTiXianGuanLi> w = new TJHuiYuanTiXianGuanLi(ctx_);
  w->show();
  tick(w->CheckBox1, false);
  retype(w->member->Edit11, "KH000002");
  w->member->SpeedButton14->click();
  retype(w->Edit2, "5");
  w->SpeedButton1->click();
  EXPECT_EQ(ui_->lastText(), "当前会员已过期，不能进行提现处理");

  retype(w->member->Edit11, "KH000001");
  w->member->SpeedButton14->click();
  retype(w->Edit2, "0");
  w->SpeedButton1->click();
  EXPECT_EQ(ui_->lastText(), "金额不能为0或空");

  // Above the balance of 200.00: the server refuses, nothing is written.
  const QStringList before = everything();
  retype(w->Edit2, "200.01");
  whenModal<TJMiMaYanZheng>([](TJMiMaYanZheng* d) {
    retype(d->Edit1, "123456");
    d->SpeedButton1->click();
  });
  w->SpeedButton1->click();
  EXPECT_EQ(ui_->lastText(), "提现失败：会员余额不足（现有 200.00，需要 200.01）");
  EXPECT_EQ(everything(), before);

  // A wrong password ends without a message and without a posting.
  const int shown = ui_->shown.size();
  retype(w->Edit2, "50");
  whenModal<TJMiMaYanZheng>([](TJMiMaYanZheng* d) { d->SpeedButton2->click(); });
  w->SpeedButton1->click();
  EXPECT_EQ(everything(), before);
  EXPECT_EQ(ui_->shown.size(), shown);

  // Enter in the remark moves on, as in every other box: the remark keeps its one line.
  w->Memo1->setFocus();
  jx::test::typeText(w->Memo1, "取现");
  QTest::keyClick(w->Memo1, Qt::Key_Return);
  EXPECT_NE(w->focusWidget(), w->Memo1);
  EXPECT_FALSE(w->Memo1->toPlainText().contains('\n'));
  EXPECT_TRUE(w->Memo1->toPlainText().contains("取现"));

  whenModal<TJMiMaYanZheng>([](TJMiMaYanZheng* d) {
    retype(d->Edit1, "123456");
    d->SpeedButton1->click();
  });
  w->SpeedButton1->click();
  EXPECT_EQ(ui_->lastText(), "提现成功");
  EXPECT_EQ(member("KH_DangQianYuCun"), "150.00");
  EXPECT_EQ(scalar("select CZY_JinE from CZY_CaoZuoYuanGong_SJB"), "50.00");
  EXPECT_EQ(rows("select XF_LeiXing,XF_ShiFuJinE from KHZL_KeHuXiaoFeiJiLu_SJB"), QStringList{"会员提现|50.00"});
}

INSTANTIATE_TEST_SUITE_P(Backends, MemberAccountsTest, ::testing::ValuesIn(jx::test::backendKinds()));

}  // namespace
