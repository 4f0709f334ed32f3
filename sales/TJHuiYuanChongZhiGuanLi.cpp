/*
 * Runs the member top-up dialog on top of MemberAccountDialog: it adds four pay kinds, a paid box
 * and a bonus box, and recomputes the total and the points whenever either amount changes. Posting
 * checks the total, the member and the recharge rules, asks to confirm, gets a document number
 * from number(), and hands a HuiYuanChongZhi step to posting(). Once that succeeds, posted builds
 * the slip and passes it to receipt.
 */
#include "sales/TJHuiYuanChongZhiGuanLi.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

#include "members/public/ChaXunHuiYuan.h"
#include "platform/remote/connection.h"
#include "platform/remote/server_methods.h"
#include "platform/ui/services.h"
#include "sales/account_postings.h"
#include "sales/public/amounts.h"
#include "kit/button_row.h"
#include "kit/client_context.h"
#include "kit/postings/posting_methods.h"
#include "kit/print_staging.h"
#include "kit/dialogs/required_inputs.h"
#include "kit/texts.h"

TJHuiYuanChongZhiGuanLi::TJHuiYuanChongZhiGuanLi(jx::kit::ClientContext& ctx, QWidget* parent)
    : MemberAccountDialog(ctx, QStringLiteral("会员充值管理"), QStringLiteral("充值结算"), parent) {
  auto line = [this](const QString& text, bool enabled) {
    auto* e = new QLineEdit(text, this);
    e->setEnabled(enabled);
    // Only the two editable amounts get the digits-and-dots validator; the computed boxes are
    // filled by code.
    if (enabled) e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), e));
    return e;
  };
  RadioButton3 = new QRadioButton(QStringLiteral("微信支付"), this);
  RadioButton4 = new QRadioButton(QStringLiteral("支付宝付"), this);
  RadioButton1 = new QRadioButton(QStringLiteral("银联支付"), this);
  RadioButton2 = new QRadioButton(QStringLiteral("现金支付"), this);
  RadioButton2->setChecked(true);
  Edit3 = line(QStringLiteral("0"), true);
  Edit4 = line(QStringLiteral("0"), true);
  // The total starts as "0.00", the exact text post() refuses, so posting before an amount is
  // typed is stopped.
  Edit5 = line(QStringLiteral("0.00"), false);
  Edit6 = line(QStringLiteral("0"), false);

  // Both typed amounts feed the same recomputation.
  connect(Edit3, &QLineEdit::textChanged, this, &TJHuiYuanChongZhiGuanLi::sums);
  connect(Edit4, &QLineEdit::textChanged, this, &TJHuiYuanChongZhiGuanLi::sums);
  jx::kit::enterPresses(Memo1, SpeedButton1);  // Enter in the remark posts
  posting().carries({RadioButton1, RadioButton2, RadioButton3, RadioButton4, Edit3, Edit4});

  auto* group = new QGroupBox(QStringLiteral("消费信息"), this);
  auto* kinds = new QHBoxLayout;
  for (QRadioButton* r : {RadioButton3, RadioButton4, RadioButton1, RadioButton2}) kinds->addWidget(r);
  auto* form = new QFormLayout(group);
  form->addRow(kinds);
  form->addRow(QStringLiteral("充值金额"), Edit3);
  form->addRow(QStringLiteral("赠送金额"), Edit4);
  form->addRow(QStringLiteral("充值合计"), Edit5);
  form->addRow(QStringLiteral("可得积分"), Edit6);
  body()->addWidget(group);
}

void TJHuiYuanChongZhiGuanLi::sums() {
  const auto s = jx::sales::rechargeSums(Edit3->text(), Edit4->text());
  if (!s) return;  // an empty box keeps the last sums
  Edit5->setText(s->total);
  Edit6->setText(s->points);
}

void TJHuiYuanChongZhiGuanLi::post() {
  const QString& hello = jx::kit::kHello;
  auto& ctx = context();
  if (Edit5->text() == QStringLiteral("0.00")) {
    jx::ui::warning(this, hello, QStringLiteral("充值金额为 0"));
    return;
  }
  if (member->Edit1->text().isEmpty()) {
    jx::ui::warning(this, hello, QStringLiteral("请选择充值客户"));
    return;
  }
  // An expired member only gets a warning; the top-up still goes ahead.
  if (member->expired(ctx.ui().now().date()))
    jx::ui::warning(this, hello, QStringLiteral("当前会员已过期，请注意对当前会员续期"));
  // The rule check is given the text of the member's Edit12 along with the paid and bonus amounts.
  if (jx::kit::refused(this, jx::sales::rechargeRefusal(member->Edit12->text(), Edit3->text(), Edit4->text()))) return;
  if (!jx::ui::question(this, hello, QStringLiteral("是否确定为当前客户充值"))) return;

  // Cash is the default caption; the buttons share one parent and are auto-exclusive, so at most
  // one of the other three replaces it.
  QString caption = RadioButton2->text();
  for (QRadioButton* r : {RadioButton3, RadioButton4, RadioButton1})
    if (r->isChecked()) caption = r->text();
  // fangShi also picks the failure text below: "现金结算" reports "充值收入失败", and every other kind
  // reports "充值失败".
  const QString fangShi = jx::sales::rechargeFangShi(caption);
  QString document;
  try {
    // If getting the number fails remotely, nothing is posted and the dialog stays open.
    document = number();
  } catch (const jx::remote::RemoteError&) {
    jx::ui::warning(this, hello, QStringLiteral("充值失败，请确定数据连接或与管理员联系"));
    return;
  }
  // The callback runs only with the outcome of a successful post, and it captures fangShi by value
  // for the slip.
  posting().post(jx::kit::postingStep(jx::kit::HuiYuanChongZhi{.caller = jx::kit::callerArgs(ctx),
                                                                .DanHao = document,
                                                                .HuiYuanID = member->Edit1->text(),
                                                                .FangShi = fangShi,
                                                                .ChongZhiJinE = Edit3->text(),
                                                                .ZengSongJine = Edit4->text(),
                                                                .ChongZhiHeJi = Edit5->text(),
                                                                .JiFen = Edit6->text(),
                                                                .ShuoMing = Memo1->toPlainText()}),
                 {.failed = fangShi == QStringLiteral("现金结算") ? QStringLiteral("充值收入失败") : QStringLiteral("充值失败"),
                  .action = QStringLiteral("会员充值"),
                  .amount = Edit5->text()},
                 [this, fangShi](const jx::posting::Outcome&) { posted(fangShi); });
}

void TJHuiYuanChongZhiGuanLi::posted(const QString& fangShi) {
  // Posted: a failing receipt is reported by the print path and never posts again.
  jx::kit::DanJu d;
  d.BiaoTi = QStringLiteral("充值单");
  d.BianHao = Label2->text();
  d.ShuoMing = Memo1->toPlainText().trimmed();
  using jx::sales::receiptAmount;
  // Slots 1 to 3 hold the total, the bonus and the paid amount formatted as receipt amounts; slot
  // 4 holds the points and slot 5 the pay kind, unformatted.
  d.NeiRong = {{1, receiptAmount(Edit5->text())}, {2, receiptAmount(Edit4->text())}, {3, receiptAmount(Edit3->text())},
               {4, Edit6->text()}, {5, fangShi}};
  d.TiShi = QStringLiteral("是否打印当前消费单");
  d.MoBan = QStringLiteral("会员充值单");
  // The slip is built from the boxes as they stand after posting, so they must not be cleared
  // before this runs.
  receipt(d, QStringLiteral("充值成功"));
}
