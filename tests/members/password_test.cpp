// Member passwords driven as an operator would: the reset after the mobile check, the change
// after the old password (a hash or the older encoding), the checks withdrawn for a new member.
#include <QLineEdit>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "common/password.h"
#include "members/TJKeHuMiMaGuanLi.h"
#include "members/public/ChaXunHuiYuan.h"
#include "members_fixture.h"

namespace {

class PasswordTest : public jx::members::testing::MembersTest {
 protected:
  void SetUp() override {
    MembersTest::SetUp();
    if (IsSkipped()) return;
    addMember("JX000001", "张三", "13800000001", "GS000002");
    addMember("JX000002", "李四", "13800000002", "GS000002");
    addMember("JX000003", "王五", "", "GS000002");  // no mobile
    // The settings' key, not the built-in one: the window must check with the context's.
    ctx_.key = jx::encKeyFromHex("0f1e2d3c4b5a6978");
    const QString legacy = QString::fromStdString(jx::Enc(std::string("old 1"), ctx_.key));
    exec("update KHZL_KeHuZiLiaoXiangXi_SJB set KH_MiMa=:m where KH_BianHao='JX000002'", {{"m", legacy}});
  }
  QPointer<TJKeHuMiMaGuanLi> window() {
    auto* w = new TJKeHuMiMaGuanLi(ctx_);
    w->show();
    return w;
  }
  void find(TJKeHuMiMaGuanLi& w, const QString& text) {
    w.HuiYuan->Edit11->setText(text);
    w.HuiYuan->SpeedButton14->click();
  }
  std::string stored(const QString& number) {
    return scalar("select KH_MiMa from KHZL_KeHuZiLiaoXiangXi_SJB where KH_BianHao=:b", {{"b", number}}).toStdString();
  }
};

TEST_P(PasswordTest, ResetAfterTheExactMobileNumber) {
  QPointer<TJKeHuMiMaGuanLi> w = window();
  w->SpeedButton1->click();
  EXPECT_EQ(ui_->lastText(), "会员信息为空");
  find(*w, "13800000001");
  ASSERT_EQ(w->HuiYuan->memberNumber(), "JX000001");
  for (const char* wrong : {" 13800000001", "13800000001 ", "13800000002"}) {
    w->Edit2->setText(wrong);
    w->SpeedButton1->click();
    EXPECT_EQ(ui_->lastText(), "会员手机号输入错误，请输入正确的手机号") << wrong;
    EXPECT_FALSE(w->SpeedButton2->isEnabled());
  }
  w->Edit2->setText("13800000001");
  w->SpeedButton1->click();
  ASSERT_TRUE(w->SpeedButton2->isEnabled());
  w->Edit3->setText(" new ");
  w->Edit4->setText("new");
  w->SpeedButton2->click();
  EXPECT_EQ(ui_->lastText(), "验证密码与管理密码输入不同，请从新输入管理密码");
  // Typed as the operator does: Enter in the password moves on to its repeat, whose Enter stores.
  QApplication::setActiveWindow(w);
  w->Edit3->setFocus();
  QTest::keyClick(w->Edit3, Qt::Key_Return);
  EXPECT_TRUE(w->Edit4->hasFocus());
  w->Edit4->setText(" new ");
  QTest::keyClick(w->Edit4, Qt::Key_Return);
  EXPECT_EQ(ui_->lastText(), "会员密码修改成功");
  EXPECT_TRUE(jx::verifyPassword(stored("JX000001"), " new ", jx::defaultEncKey()).ok);  // as typed, blanks kept
  EXPECT_FALSE(jx::verifyPassword(stored("JX000001"), "new", jx::defaultEncKey()).ok);
  EXPECT_EQ(rows("select JL_CaoZuoLeiBie,JL_CaoZuoQingKuang from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB"),
            QStringList{"会员密码管理|修改会员密码"});
  QTest::qWait(10);
  EXPECT_TRUE(w.isNull());
}

TEST_P(PasswordTest, ChecksAreWithdrawnForANewMemberAndAMissingMobileNeverPasses) {
  QPointer<TJKeHuMiMaGuanLi> w = window();
  find(*w, "JX000001");
  w->Edit2->setText("13800000001");
  w->SpeedButton1->click();
  ASSERT_TRUE(w->SpeedButton2->isEnabled());
  find(*w, "JX000003");  // another member: confirm again
  EXPECT_FALSE(w->SpeedButton2->isEnabled());
  w->Edit2->clear();
  w->SpeedButton1->click();
  EXPECT_EQ(ui_->lastText(), "会员手机号输入错误，请输入正确的手机号");
  EXPECT_FALSE(w->SpeedButton2->isEnabled());
  w->close();
}

TEST_P(PasswordTest, ChangeAfterTheOldPasswordInEitherStoredForm) {
  QPointer<TJKeHuMiMaGuanLi> w = window();
  w->PageControl1->setCurrentIndex(1);
  find(*w, "JX000001");  // no password stored: nothing typed matches
  w->SpeedButton6->click();
  EXPECT_EQ(ui_->lastText(), "请输入会员原密码");
  w->Edit5->setText("x");
  w->SpeedButton6->click();
  EXPECT_EQ(ui_->lastText(), "会员密码输入错误，请从新输入");

  find(*w, "JX000002");  // stored in the older encoding
  w->Edit5->setText("old 1");
  w->SpeedButton6->click();
  ASSERT_TRUE(w->SpeedButton8->isEnabled());
  w->Edit6->setText("n2");
  w->Edit7->setText("n2");
  w->SpeedButton8->click();
  EXPECT_EQ(ui_->lastText(), "会员密码修改成功");
  EXPECT_TRUE(jx::isPasswordHash(stored("JX000002")));
  EXPECT_TRUE(jx::verifyPassword(stored("JX000002"), "n2", jx::defaultEncKey()).ok);
}

TEST_P(PasswordTest, OtherCompanysMembersAreNotFoundByTyping) {
  addMember("JX000009", "别店", "13900000009", "GS000003");
  QPointer<TJKeHuMiMaGuanLi> w = window();
  find(*w, "13900000009");
  EXPECT_EQ(w->HuiYuan->memberNumber(), "");
  EXPECT_EQ(ui_->lastText(), "没有查询到当前信息");
  w->close();
}

INSTANTIATE_TEST_SUITE_P(Backends, PasswordTest, ::testing::ValuesIn(jx::test::backendKinds()));

}  // namespace
