// Points change and points for cash, driven as the operator drives them: the member found by
// mobile with his remark as the reason, the checks before the posting, the member's password,
// and what the server moved; the cash of a number of points.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include "members/TJJiFenXianJinDuiHuan.h"
#include "members/TJKeHuJiFenBianDong.h"
#include "members/points_forms.h"
#include "members/public/ChaXunHuiYuan.h"
#include "sales/public/TJMiMaYanZheng.h"
#include "shell/kit/print_staging.h"
#include "tests/sales/sales_fixture.h"

namespace {

using jx::sales::testing::whenModal;

TEST(PointsCash, IsATenthOfACentAPointRoundedToTheCent) {
  const std::pair<const char*, const char*> cases[] = {
      {"5000", "5.00"}, {"1234", "1.23"}, {"1235", "1.24"}, {"5", "0.01"}, {"4", "0.00"}, {"0", "0.00"},
      {"", ""},         {"1.5", ""},      {"-5", ""},       {"abc", ""}};
  for (auto [points, cash] : cases) EXPECT_EQ(jx::members::pointsCash(points), cash) << points;
}

class PointsTest : public jx::sales::testing::SalesServerTest {
 protected:
  void SetUp() override {
    SalesServerTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(dir_.isValid());
    staging_.open(dir_.filePath("LSsjdb.sqlite"), jx::print::stagingTables());
    ctx_.staging = &staging_;
  }
  static void typePassword(const QString& password) {
    whenModal<TJMiMaYanZheng>([password](TJMiMaYanZheng* d) {
      if (password.isEmpty()) return d->SpeedButton2->click();
      d->Edit1->setText(password);
      d->SpeedButton1->click();
    });
  }
  QString staged(const QString& column) { return jx::print::readStaging(staging_).NeiRong[column]; }

  QTemporaryDir dir_;
  jx::localdb::LocalDatabase staging_;
};

TEST_P(PointsTest, PointsChangeChecksThenLetsTheServerDecide) {
  QPointer<TJKeHuJiFenBianDong> w = new TJKeHuJiFenBianDong(ctx_);
  w->show();
  EXPECT_EQ(w->Label2->text(), "JF20261213093000");
  w->CheckBox1->setChecked(false);
  w->SpeedButton1->click();
  EXPECT_EQ(ui_->lastText(), "请选择会员");

  // The expired member is refused before any question.
  w->HuiYuan->Edit11->setText("KH000002");
  w->HuiYuan->SpeedButton14->click();
  w->Memo1->setPlainText("补录");
  w->SpeedButton1->click();
  EXPECT_EQ(ui_->lastText(), "当前会员已过期，不能进行积分变动处理");

  w->HuiYuan->Edit11->setText("13800000000");
  w->HuiYuan->SpeedButton14->click();
  EXPECT_EQ(w->Memo1->toPlainText(), "老顾客");  // the remark stands in for the reason
  w->Memo1->clear();
  w->Edit2->setText("25");
  w->SpeedButton1->click();
  EXPECT_EQ(ui_->lastText(), "请输入变动原因");
  w->Memo1->setPlainText("活动赠送");

  // Taking away more than he holds: the window asks, the server refuses, nothing changes.
  const QStringList before = everything();
  w->RadioButton2->setChecked(true);
  w->SpeedButton1->click();
  EXPECT_EQ(ui_->shown.at(ui_->shown.size() - 2).text, "是否确定为当前客户减小积分");
  EXPECT_EQ(ui_->lastText(), "会员积分减小失败");
  EXPECT_EQ(everything(), before);

  w->RadioButton1->setChecked(true);
  w->SpeedButton1->click();
  EXPECT_EQ(ui_->lastText(), "会员积分增加成功");
  EXPECT_FALSE(w && w->isVisible());  // closed
  EXPECT_EQ(member("KH_DangQianJiFen"), "35");
  EXPECT_EQ(member("KH_ZongJiFen"), "75");
  EXPECT_EQ(rows("select JF_DanHao,JF_LeiXing,JF_JiFen,JF_ShuoMing from KHZL_KeHuJiFenJiLu_SJB"),
            QStringList{"JF20261213093000|积分变动|25|活动赠送"});
}

TEST_P(PointsTest, PointsForCashNeedTheMembersPasswordAndPayOutOfTheTill) {
  exec("update KHZL_KeHuZiLiaoXiangXi_SJB set KH_DangQianJiFen='6000' where KH_BianHao='KH000001'");
  QPointer<TJJiFenXianJinDuiHuan> w = new TJJiFenXianJinDuiHuan(ctx_);
  w->show();
  w->HuiYuan->Edit11->setText("KH000001");
  w->HuiYuan->SpeedButton14->click();
  EXPECT_EQ(w->Label11->text(), "6000");
  EXPECT_EQ(w->Label12->text(), "6.00");

  w->Edit2->setText("4");
  EXPECT_EQ(w->Label15->text(), "0.00");
  w->SpeedButton1->click();
  EXPECT_EQ(ui_->lastText(), "兑换金额为 0");

  w->Edit2->setText("5000");
  EXPECT_EQ(w->Label15->text(), "5.00");
  const QStringList before = everything();
  const auto shown = ui_->shown.size();
  typePassword("");  // given up: nothing, no message
  w->SpeedButton1->click();
  EXPECT_EQ(ui_->shown.size(), shown);
  EXPECT_EQ(everything(), before);

  typePassword("123456");
  w->SpeedButton1->click();
  EXPECT_FALSE(w && w->isVisible());  // closed
  EXPECT_EQ(member("KH_DangQianJiFen"), "1000");
  EXPECT_EQ(scalar("select CZY_JinE from CZY_CaoZuoYuanGong_SJB where CZY_CaoZuoYuanID='CZ001'"), "95.00");
  EXPECT_EQ(ctx_.jx.MoBan, "积分现金兑换");
  EXPECT_EQ(staged("内容3"), "5000");
  EXPECT_EQ(staged("内容4"), "5.00元");
}

INSTANTIATE_TEST_SUITE_P(Backends, PointsTest, ::testing::ValuesIn(jx::test::backendKinds()));

}  // namespace
