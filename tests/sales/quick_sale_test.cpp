// The quick sale driven as the operator drives it: the member found by mobile, the level's
// discount, the checkout, and the receipt printed through the real print dialog, read back
// with pdftotext and its QR code with zbarimg; the walk-in sale without a receipt; and a
// payment whose answer is lost, given up and settled again, posting once.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QCheckBox>
#include <QTemporaryDir>
#include <QTest>

#include "members/public/ChaXunHuiYuan.h"
#include "sales/TJFuFeiZhaoLing.h"
#include "sales/TJKuaiSuXiaoFeiGuanLi.h"
#include "tests/support/pickers.h"
#include "tests/support/type_text.h"
#include "printing_fixture.h"
#include "kit/dialogs/TJMiMaYanZheng.h"
#include "kit/print_staging.h"
#include "shell/print/TJXiTongDaYin.h"
#include "shell/print/printing.h"
#include "tests/support/relayed_connection.h"

namespace {

using jx::sales::testing::runTool;
using jx::test::tick;
using jx::test::retype;

class QuickSaleTest : public jx::sales::testing::PrintingSalesTest {};

TEST_P(QuickSaleTest, AMemberPaysTheDiscountedAmountAndGetsAReceipt) {
  QPointer<TJKuaiSuXiaoFeiGuanLi> w = new TJKuaiSuXiaoFeiGuanLi(ctx_);
  w->show();
  EXPECT_EQ(w->Label2->text(), "XF20261213093000");
  retype(w->Edit2, "100");
  EXPECT_EQ(w->Edit4->text(), "100.00");  // walk-in: no rate
  EXPECT_EQ(w->Edit3->text(), "0.00");

  retype(w->Edit11, "无此人");
  w->SpeedButton14->click();
  EXPECT_EQ(ui_->lastText(), "没有查询到当前信息");

  retype(w->Edit11, "13800000000");
  w->SpeedButton14->click();
  EXPECT_EQ(w->Edit1->text(), "KH000001");
  EXPECT_EQ(w->Edit10->text(), "金卡");
  EXPECT_EQ(w->Label13->text(), "9");
  EXPECT_EQ(w->Edit12->text(), "200.00");
  EXPECT_EQ(w->Memo1->toPlainText(), "老顾客");
  EXPECT_EQ(w->Edit4->text(), "90.00");  // the member's rate applies at once
  EXPECT_EQ(w->Edit3->text(), "10.00");
  // 重置 charges the whole amount again, and no discount stays behind for the receipt.
  w->SpeedButton4->click();
  EXPECT_EQ(w->Label13->text(), "0");
  EXPECT_EQ(w->Edit4->text(), "100.00");
  EXPECT_EQ(w->Edit3->text(), "0.00");
  w->SpeedButton14->click();
  EXPECT_EQ(w->Edit3->text(), "10.00");

  // "会员详细": the member's dialog in view mode, after the function permission.
  QString shown;
  jx::sales::testing::whenModal<QDialog>([&shown](QDialog* d) {
    shown = d->objectName();
    QTest::keyClick(d, Qt::Key_Escape);
  });
  w->SpeedButton10->click();
  EXPECT_TRUE(ctx_.checks.contains("客户会员管理/详细"));
  EXPECT_EQ(shown, "TJKeHuHuiYuanXiangXi");

  const QString pdf = QDir(root_.path()).filePath("quick.pdf");
  jx::print::pdfOutput() = pdf;
  payInCash();
  jx::sales::testing::whenModal<TJXiTongDaYin>([](TJXiTongDaYin* d) { d->DaYin->click(); });
  w->SpeedButton1->click();
  EXPECT_TRUE(w.isNull() || !w->isVisible());  // closed after the posted payment

  EXPECT_EQ(rows("select XF_LeiXing,XF_YingFuJinE,XF_ShiFuJinE,XF_JiFen from KHZL_KeHuXiaoFeiJiLu_SJB"),
            QStringList{"快速消费|100|90.00|90"});
  EXPECT_EQ(scalar("select LS_ChengBenJinE from XTWH_GongSiLiuShuiXiangXi_SJB"), "0");
  EXPECT_EQ(ctx_.printed, QStringList{"XF20261213093000"});
  ASSERT_TRUE(QFileInfo::exists(pdf));
  const QString text = runTool("pdftotext", {"-layout", pdf, "-"}).normalized(QString::NormalizationForm_KC);
  for (const char* shown : {"消费单", "XF20261213093000", "100.00元", "10.00元", "90.00元", "现金支付", "老顾客"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(shown).normalized(QString::NormalizationForm_KC))) << shown << "\n" << text.toStdString();
  EXPECT_EQ(runTool("zbarimg", {"--raw", "-q", jx::print::qrImagePath(root_.path())}).trimmed(), "XF20261213093000");
}

TEST_P(QuickSaleTest, AWalkInSaleWithoutReceiptSaysSoAndCreditsNoPoints) {
  QPointer<TJKuaiSuXiaoFeiGuanLi> w = new TJKuaiSuXiaoFeiGuanLi(ctx_);
  w->show();
  w->SpeedButton1->click();
  EXPECT_EQ(ui_->lastText(), "请输入消费金额");
  tick(w->CheckBox1, false);
  retype(w->Edit2, "25.5");
  payInCash();
  QTest::keyClick(w->Edit2, Qt::Key_Return);  // Enter in the amount settles, where other boxes move on
  EXPECT_EQ(ui_->lastText(), "结算成功");
  EXPECT_TRUE(ctx_.printed.isEmpty());
  EXPECT_EQ(ctx_.jx.JiFen, "0");
  EXPECT_EQ(count("KHZL_KeHuXiaoFeiJiLu_SJB"), 0);
  EXPECT_EQ(scalar("select CZY_JinE from CZY_CaoZuoYuanGong_SJB"), "125.50");
}

// An amount past the fourteen whole digits an amount holds is refused as it is typed, with its
// reason; the box keeps the last amount and the amount due follows that, never 0.00 unsaid, so
// the checkout is handed what the operator sees. A fifth decimal is dropped like a letter.
TEST_P(QuickSaleTest, AnAmountPastFourteenDigitsIsRefusedWhereItIsTyped) {
  QPointer<TJKuaiSuXiaoFeiGuanLi> w = new TJKuaiSuXiaoFeiGuanLi(ctx_);
  w->show();
  w->Edit2->setFocus();
  w->Edit2->selectAll();
  QTest::keyClicks(w->Edit2, "123456789012345");
  EXPECT_EQ(w->Edit2->text(), "12345678901234");
  ASSERT_EQ(ui_->shown.size(), 1);
  EXPECT_EQ(ui_->lastText(), "金额超出范围，整数部分最多14位");
  EXPECT_EQ(w->Edit4->text(), "12345678901234.00");
  QTest::keyClicks(w->Edit2, ".123456");
  EXPECT_EQ(w->Edit2->text(), "12345678901234.1234");
  EXPECT_EQ(w->Edit4->text(), "12345678901234.12");
  EXPECT_EQ(ui_->shown.size(), 1);
  QString payable;
  jx::sales::testing::whenModal<TJFuFeiZhaoLing>([&payable](TJFuFeiZhaoLing* d) {
    payable = d->Edit15->text();
    d->SpeedButton2->click();
  });
  w->SpeedButton1->click();
  EXPECT_EQ(payable, "12345678901234.12");
}

TEST_P(QuickSaleTest, AnExpiredMemberIsOnlyWarnedAbout) {
  QPointer<TJKuaiSuXiaoFeiGuanLi> w = new TJKuaiSuXiaoFeiGuanLi(ctx_);
  w->show();
  tick(w->CheckBox1, false);
  retype(w->Edit11, "KH000002");  // expired 2026-01-01, no level
  w->SpeedButton14->click();
  EXPECT_EQ(w->Label13->text(), "0");
  retype(w->Edit2, "10");
  payInCash();
  w->SpeedButton1->click();
  ASSERT_GE(ui_->shown.size(), 2);
  EXPECT_EQ(ui_->shown[0].text, "当前会员已过期，请注意对当前会员续期");
  EXPECT_EQ(ui_->lastText(), "结算成功");
  EXPECT_EQ(member("KH_XiaoFeiZongE", "KH000002"), "10.00");
}

// The window holds its payment's attempt: the answer is lost (the sale is in), the operator
// gives the checkout up; the amount, the member and the note stay as sent, the window cannot be
// closed, and 确定结算 again resends the same attempt: the sale stands once.
TEST_P(QuickSaleTest, ALostAnswerGivenUpAndSettledAgainPostsOnce) {
  jx::test::RelayedConnection via(server_, ctx_);
  QPointer<TJKuaiSuXiaoFeiGuanLi> w = new TJKuaiSuXiaoFeiGuanLi(ctx_);
  w->show();
  tick(w->CheckBox1, false);
  retype(w->Edit2, "30");
  jx::sales::testing::whenModal<TJFuFeiZhaoLing>([&](TJFuFeiZhaoLing* d) {
    via.relay.dropAnswers(2);  // the posting's answer and that of its own resend
    d->SpeedButton1->click();
    EXPECT_TRUE(ui_->lastText().startsWith("结算结果未知")) << ui_->lastText().toStdString();
    d->SpeedButton2->click();
  });
  w->SpeedButton1->click();
  EXPECT_EQ(scalar("select CZY_JinE from CZY_CaoZuoYuanGong_SJB"), "130.00");  // it did land
  EXPECT_EQ(w->Label2->text(), "XF20261213093000");
  EXPECT_TRUE(ui_->lastText().endsWith("稍后再按“确定结算”，系统将按原单查询")) << ui_->lastText().toStdString();
  for (QWidget* carried : std::initializer_list<QWidget*>{w->Edit2, w->member, w->Memo1}) EXPECT_FALSE(carried->isEnabled());

  for (auto close : std::initializer_list<std::function<void()>>{[&] { w->SpeedButton2->click(); },
                                                                   [&] { QTest::keyClick(w, Qt::Key_Escape); }}) {
    ui_->shown.clear();
    close();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(ui_->lastText(), "结算（单号XF20261213093000）结果未知，请先再次提交，确认结果后再关闭");
  }

  payInCash();
  w->SpeedButton1->click();
  EXPECT_EQ(ui_->lastText(), "结算成功");
  EXPECT_TRUE(w.isNull() || !w->isVisible());
  EXPECT_EQ(scalar("select CZY_JinE from CZY_CaoZuoYuanGong_SJB"), "130.00");
  EXPECT_EQ(count("XTWH_GongSiLiuShuiXiangXi_SJB"), 1);
  EXPECT_EQ(count("CZY_CaoZuoYuanGongShouZhi_SJB"), 1);
  via.connection.Close();
}

// The payment's answer is lost; the operator presses 确定结算 again and the client's own deferred
// resend lands while he is still asked: under the question, under the member's password (he
// chose stored value this time), or after he gave the checkout up. The press that was overtaken
// sends nothing: the member pays once, in cash, and is told what landed.
TEST_P(QuickSaleTest, AResendLandingWhileTheOperatorIsAskedBooksTheSaleOnce) {
  enum class Moment { Question, Password, GivenUp };
  for (Moment moment : {Moment::Question, Moment::Password, Moment::GivenUp}) {
    SCOPED_TRACE(static_cast<int>(moment));
    TearDown();
    SetUp();
    jx::test::RelayedConnection via(server_, ctx_);
    QPointer<TJKuaiSuXiaoFeiGuanLi> w = new TJKuaiSuXiaoFeiGuanLi(ctx_);
    w->show();
    tick(w->CheckBox1, false);
    retype(w->Edit11, "13800000000");
    w->SpeedButton14->click();
    retype(w->Edit2, "33.33");
    const QString due = w->Edit4->text();
    auto resendLands = [&] { ctx_.clock.advance(1100); };  // the first deferred resend, 1 s after
    jx::sales::testing::whenModal<TJFuFeiZhaoLing>([&](TJFuFeiZhaoLing* d) {
      via.relay.dropAnswers(2);  // the posting's answer and that of its own resend
      d->SpeedButton1->click();
      ASSERT_TRUE(ui_->lastText().startsWith("结算结果未知")) << ui_->lastText().toStdString();
      if (moment == Moment::GivenUp) return d->SpeedButton2->click();
      if (moment == Moment::Question) {
        ui_->whileAsking = [&] {
          ui_->whileAsking = nullptr;
          resendLands();
        };
      } else {
        d->RadioButton5->click();
        jx::sales::testing::whenModal<TJMiMaYanZheng>([&](TJMiMaYanZheng* p) {
          retype(p->Edit1, "123456");
          resendLands();
          p->SpeedButton1->click();
        });
      }
      d->SpeedButton1->click();
    });
    w->SpeedButton1->click();
    if (moment == Moment::GivenUp) {
      EXPECT_FALSE(w->Edit2->isEnabled());  // the document waits, as it was sent
      resendLands();
    }

    for (const auto& m : ui_->shown) EXPECT_FALSE(m.text.startsWith("结算失败")) << m.text.toStdString();
    bool told = false;
    for (const auto& m : ui_->shown) told |= m.text == "结算已入账：单号XF20261213093000，金额" + due + "元，现金支付";
    EXPECT_TRUE(told);
    EXPECT_EQ(ui_->lastText(), "结算成功");
    EXPECT_TRUE(w.isNull() || !w->isVisible());
    EXPECT_EQ(rows("select XF_ShiFuJinE from KHZL_KeHuXiaoFeiJiLu_SJB"), QStringList{due});
    EXPECT_EQ(count("XTWH_GongSiLiuShuiXiangXi_SJB"), 1);
    EXPECT_EQ(count("CZY_CaoZuoYuanGongShouZhi_SJB"), 1);
    EXPECT_EQ(count("KHZL_KeHuJiFenJiLu_SJB"), 1);
    EXPECT_EQ(member("KH_DangQianYuCun"), "200.00");  // stored value untouched: paid in cash
    EXPECT_EQ(ctx_.jx.FangShi, "现金支付");
    delete w;
    via.connection.Close();
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, QuickSaleTest, ::testing::ValuesIn(jx::test::backendKinds()));

}  // namespace
