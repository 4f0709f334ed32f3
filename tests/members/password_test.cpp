// Member passwords driven as an operator would: the reset after the mobile check, the change
// after the old password (a hash or the older encoding), the checks withdrawn for a new member.
#include <QLineEdit>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "common/password.h"
#include "members/TJKeHuMiMaGuanLi.h"
#include "members/public/ChaXunHuiYuan.h"
#include "members_fixture.h"
#include "tests/support/type_text.h"

namespace {

using jx::test::retype;

// Three GS000002 members: JX000001 with no stored password, JX000002 with one in the older
// encoding, and JX000003 with no mobile.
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
    // The older encoding is made with the context's key, so checking it with the default key would
    // not match.
    const QString legacy = QString::fromStdString(jx::Enc(std::string("old 1"), ctx_.key));
    exec("update KHZL_KeHuZiLiaoXiangXi_SJB set KH_MiMa=:m where KH_BianHao='JX000002'", {{"m", legacy}});
  }
  // The window is returned as a QPointer so a test can see whether it deleted itself after
  // success.
  QPointer<TJKeHuMiMaGuanLi> window() {
    auto* w = new TJKeHuMiMaGuanLi(ctx_);
    w->show();
    return w;
  }
  // The same search box finds a member either by number or by mobile, as the tests use both.
  void find(TJKeHuMiMaGuanLi& w, const QString& text) {
    retype(w.HuiYuan->Edit11, text);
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
  // The mobile is compared exactly, without trimming, so blanks at either end or another member's
  // number are refused.
  for (const char* wrong : {" 13800000001", "13800000001 ", "13800000002"}) {
    retype(w->Edit2, wrong);
    w->SpeedButton1->click();
    EXPECT_EQ(ui_->lastText(), "会员手机号输入错误，请输入正确的手机号") << wrong;
    EXPECT_FALSE(w->SpeedButton2->isEnabled());
  }
  retype(w->Edit2, "13800000001");
  w->SpeedButton1->click();
  ASSERT_TRUE(w->SpeedButton2->isEnabled());
  // The two entries differ only by blanks, which shows the password is not trimmed before the
  // match.
  retype(w->Edit3, " new ");
  retype(w->Edit4, "new");
  w->SpeedButton2->click();
  EXPECT_EQ(ui_->lastText(), "验证密码与管理密码输入不同，请从新输入管理密码");
  // Typed as the operator does: Enter in the password moves on to its repeat, whose Enter stores.
  QApplication::setActiveWindow(w);
  w->Edit3->setFocus();
  QTest::keyClick(w->Edit3, Qt::Key_Return);
  EXPECT_TRUE(w->Edit4->hasFocus());
  retype(w->Edit4, " new ");
  QTest::keyClick(w->Edit4, Qt::Key_Return);
  EXPECT_EQ(ui_->lastText(), "会员密码修改成功");
  EXPECT_TRUE(jx::verifyPassword(stored("JX000001"), " new ", jx::defaultEncKey()).ok);  // as typed, blanks kept
  EXPECT_FALSE(jx::verifyPassword(stored("JX000001"), "new", jx::defaultEncKey()).ok);
  // Only one log row is written, for the change; the failed checks before it add none.
  EXPECT_EQ(rows("select JL_CaoZuoLeiBie,JL_CaoZuoQingKuang from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB"),
            QStringList{"会员密码管理|修改会员密码"});
  // The wait lets the event loop run the window's deferred deletion, which nulls the QPointer.
  QTest::qWait(10);
  EXPECT_TRUE(w.isNull());
}

TEST_P(PasswordTest, ChecksAreWithdrawnForANewMemberAndAMissingMobileNeverPasses) {
  QPointer<TJKeHuMiMaGuanLi> w = window();
  find(*w, "JX000001");
  retype(w->Edit2, "13800000001");
  w->SpeedButton1->click();
  ASSERT_TRUE(w->SpeedButton2->isEnabled());
  find(*w, "JX000003");  // another member: confirm again
  EXPECT_FALSE(w->SpeedButton2->isEnabled());
  // An empty mobile typed for a member with none stored is still refused, because empty never
  // counts as a match.
  retype(w->Edit2, "");
  w->SpeedButton1->click();
  EXPECT_EQ(ui_->lastText(), "会员手机号输入错误，请输入正确的手机号");
  EXPECT_FALSE(w->SpeedButton2->isEnabled());
  w->close();
}

TEST_P(PasswordTest, ChangeAfterTheOldPasswordInEitherStoredForm) {
  QPointer<TJKeHuMiMaGuanLi> w = window();
  QTabBar* tabs = w->PageControl1->tabBar();
  // The second tab holds the change-by-old-password controls and is opened by clicking it.
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
  find(*w, "JX000001");  // no password stored: nothing typed matches
  w->SpeedButton6->click();
  EXPECT_EQ(ui_->lastText(), "请输入会员原密码");
  retype(w->Edit5, "x");
  w->SpeedButton6->click();
  EXPECT_EQ(ui_->lastText(), "会员密码输入错误，请从新输入");

  find(*w, "JX000002");  // stored in the older encoding
  retype(w->Edit5, "old 1");
  w->SpeedButton6->click();
  ASSERT_TRUE(w->SpeedButton8->isEnabled());
  retype(w->Edit6, "n2");
  retype(w->Edit7, "n2");
  w->SpeedButton8->click();
  EXPECT_EQ(ui_->lastText(), "会员密码修改成功");
  // After the change the older encoding is replaced by a hash, checked with the default key and
  // not the context's.
  EXPECT_TRUE(jx::isPasswordHash(stored("JX000002")));
  EXPECT_TRUE(jx::verifyPassword(stored("JX000002"), "n2", jx::defaultEncKey()).ok);
}

TEST_P(PasswordTest, OtherCompanysMembersAreNotFoundByTyping) {
  addMember("JX000009", "别店", "13900000009", "GS000003");
  QPointer<TJKeHuMiMaGuanLi> w = window();
  // The operator is of GS000002, so a GS000003 member's mobile finds nothing.
  find(*w, "13900000009");
  EXPECT_EQ(w->HuiYuan->memberNumber(), "");
  EXPECT_EQ(ui_->lastText(), "没有查询到当前信息");
  w->close();
}

// Each test runs once for every backend kind.
INSTANTIATE_TEST_SUITE_P(Backends, PasswordTest, ::testing::ValuesIn(jx::test::backendKinds()));

}  // namespace
