/*
 * Runs the checkout dialog: the request's figures are shown in disabled boxes, and the cashier
 * picks a pay kind and types the amount received. A change to the payable box fills the amount in
 * words, the points and the received box; a change to the received box recomputes the change.
 * Confirming asks first, checks the member's password for a new stored-value payment, then builds
 * a CheckoutInput from the request plus the typed fields and hands it to the window's
 * CheckoutPosting, whose policy closes the dialog. openCheckout builds the dialog, sets
 * ShouFei_True to "0", registers the dialog with the policy and runs it modally.
 */
#include "sales/TJFuFeiZhaoLing.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <stdexcept>

#include "platform/ui/services.h"
#include "kit/dialogs/TJMiMaYanZheng.h"
#include "sales/public/amounts.h"
#include "sales/public/checkout.h"
#include "kit/button_row.h"
#include "kit/client_context.h"
#include "kit/first_show.h"
#include "kit/texts.h"
#include "kit/modal.h"

using jx::sales::PayKind;

namespace {
// The payment's attempt belongs to the window holding the document: giving the dialog up must
// not lose one whose answer is missing.
jx::sales::CheckoutPosting& windowsPosting(const jx::sales::CheckoutRequest& r) {
  // The dialog only holds a reference to the posting, so it cannot be built without one; this
  // reads request_ after the move, which works because request_ is declared before posting_.
  if (!r.posting) throw std::invalid_argument("the checkout is opened without its window's posting");
  return *r.posting;
}
}  // namespace

TJFuFeiZhaoLing::TJFuFeiZhaoLing(jx::kit::ClientContext& ctx, jx::sales::CheckoutRequest request, QWidget* parent)
    : QDialog(parent),
      ctx_(ctx),
      request_(std::move(request)),
      posting_(windowsPosting(request_)) {
  // Every box is parented to the dialog, so Qt deletes them with it.
  auto line = [this](bool enabled) {
    auto* e = new QLineEdit(this);
    e->setEnabled(enabled);
    return e;
  };
  Edit1 = line(false); Edit2 = line(false); Edit3 = line(false); Edit4 = line(false);
  Edit5 = line(false); Edit6 = line(false); Edit14 = line(false); Edit15 = line(false);
  // The amount received is the only editable box.
  Edit8 = line(true);
  Edit8->setText(QStringLiteral("0"));
  // The pattern only limits which characters can be typed, so texts like "." or "1.2.3" still get
  // through and Edit8Change has to cope with them.
  Edit8->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), Edit8));
  Edit7 = line(false); Edit10 = line(false);  // 支付条码: enabled with WeChat or Alipay, read by nobody
  Memo1 = new QPlainTextEdit(this);
  Label15 = new QLabel(QStringLiteral("零元整"), this);
  Label11 = new QLabel(QStringLiteral("0.00元"), this);
  Label18 = new QLabel(QStringLiteral("0"), this);

  // The captions come from payKindText, so each button reads the same as its pay kind elsewhere.
  auto radio = [this](PayKind k) { return new QRadioButton(jx::sales::payKindText(k).caption, this); };
  RadioButton2 = radio(PayKind::Cash);
  RadioButton5 = radio(PayKind::Account);
  RadioButton3 = radio(PayKind::WeChat);
  RadioButton4 = radio(PayKind::Alipay);
  RadioButton1 = radio(PayKind::UnionPay);
  RadioButton6 = radio(PayKind::Credit);
  RadioButton2->setChecked(true);

  SpeedButton1 = jx::kit::commandButton(QStringLiteral("确定结算"), this);
  SpeedButton2 = jx::kit::commandButton(QStringLiteral("放弃"), this);

  // Edit15 is disabled, but setText still emits textChanged, so filling it from the request below
  // runs Edit15Change and copies the payable into the received box.
  connect(Edit15, &QLineEdit::textChanged, this, &TJFuFeiZhaoLing::Edit15Change);
  connect(Edit8, &QLineEdit::textChanged, this, &TJFuFeiZhaoLing::Edit8Change);
  // Enter in the received box confirms, just like the button.
  connect(Edit8, &QLineEdit::returnPressed, this, &TJFuFeiZhaoLing::SpeedButton1Click);
  connect(SpeedButton1, &QPushButton::clicked, this, &TJFuFeiZhaoLing::SpeedButton1Click);
  connect(SpeedButton2, &QPushButton::clicked, this, &TJFuFeiZhaoLing::SpeedButton2Click);
  for (QRadioButton* r : {RadioButton2, RadioButton5, RadioButton3, RadioButton4, RadioButton1, RadioButton6})
    connect(r, &QRadioButton::toggled, this, [this] {
      // toggled fires for the button being unchecked as well, so the state is worked out from both
      // buttons rather than from the signal's argument.
      const bool code = RadioButton3->isChecked() || RadioButton4->isChecked();
      Edit7->setEnabled(code);
      Edit10->setEnabled(code);
    });

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("账户编号"), Edit1);
  form->addRow(QStringLiteral("账户名称"), Edit2);
  form->addRow(QStringLiteral("账户余额"), Edit3);
  form->addRow(QStringLiteral("消费金额"), Edit4);
  form->addRow(QStringLiteral("优惠金额"), Edit5);
  form->addRow(QStringLiteral("相关费用"), Edit6);
  form->addRow(QStringLiteral("税收费用"), Edit14);
  form->addRow(QStringLiteral("实际应付"), Edit15);
  form->addRow(QStringLiteral("说明"), Memo1);
  auto* kinds = new QGroupBox(QStringLiteral("支付方式"), this);
  auto* grid = new QGridLayout(kinds);
  grid->addWidget(RadioButton2, 0, 0); grid->addWidget(RadioButton5, 0, 1); grid->addWidget(RadioButton3, 0, 2);
  grid->addWidget(RadioButton4, 1, 0); grid->addWidget(RadioButton1, 1, 1); grid->addWidget(RadioButton6, 1, 2);
  auto* codes = new QFormLayout;
  codes->addRow(QStringLiteral("支付条码"), Edit7);
  codes->addRow(QStringLiteral("支付条码"), Edit10);
  auto* paid = new QFormLayout;
  paid->addRow(QStringLiteral("实际收付"), Edit8);
  paid->addRow(QStringLiteral("大写："), Label15);
  paid->addRow(QStringLiteral("找零："), Label11);
  paid->addRow(QStringLiteral("积分："), Label18);
  auto* buttons = jx::kit::buttonRow(nullptr, {SpeedButton1, SpeedButton2});
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(kinds);
  layout->addLayout(codes);
  layout->addLayout(paid);
  layout->addLayout(buttons);

  setWindowTitle(QStringLiteral("付费找零"));
  // Only the title hint is turned back on, so the title bar shows no close button; Escape still
  // goes through reject.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  jx::kit::onFirstShow(this, [this] { Edit8->setFocus(); });

  // The request as data; the boxes only show it.
  const jx::sales::CheckoutRequest& r = request_;
  Edit1->setText(r.memberId.trimmed());
  Edit2->setText(r.memberName.trimmed());
  Edit3->setText(r.balance.trimmed());
  Edit4->setText(r.consumption.trimmed());
  Edit5->setText(r.discount.trimmed());
  Edit6->setText(r.fees.trimmed());
  Edit14->setText(r.tax.trimmed());
  // This triggers Edit15Change: a payable of "12.50" puts "12.50" into the received box, so the
  // change starts at zero.
  Edit15->setText(r.payable.trimmed());
  Memo1->setPlainText(r.note.trimmed());
  // Credit is offered only for the types takesCredit accepts.
  RadioButton6->setVisible(jx::sales::takesCredit(r.C_LeiXing));
  // This must come after the payable is filled in, because that step overwrites the received box
  // with the payable.
  showPending();
}

TJFuFeiZhaoLing::~TJFuFeiZhaoLing() = default;

void TJFuFeiZhaoLing::showPending() {
  if (!posting_.open()) return;
  const jx::sales::CheckoutInput& sent = posting_.sentInput();
  QRadioButton* kinds[] = {RadioButton2, RadioButton5, RadioButton3, RadioButton4, RadioButton1, RadioButton6};
  // The pay kind's numeric value is used as an index, so the array must follow the PayKind order:
  // Cash, Account, WeChat, Alipay, UnionPay, Credit.
  kinds[static_cast<int>(sent.kind)]->setChecked(true);
  Edit8->setText(sent.received);
  Memo1->setPlainText(sent.note);
}

// For text that is not a number, the words and points labels keep their old values, but the
// received box is still overwritten with it.
void TJFuFeiZhaoLing::Edit15Change() {
  const QString t = Edit15->text();
  const auto payable = jx::sales::amountOf(t);
  if (t.isEmpty()) {
    Label15->clear();
    Label18->setText(QStringLiteral("0"));
  } else if (payable) {
    Label15->setText(jx::sales::DaXieJinE(*payable));
    // Points go only to a member: a walk-in customer is not shown points as credited.
    Label18->setText(Edit1->text().trimmed().isEmpty() ? QStringLiteral("0") : jx::sales::text0(jx::sales::pointsFor(*payable)));
  }
  Edit8->setText(t);
}

// Received "20" against payable "12.50" shows a change of 7.50元; an amount short of the payable
// gives a negative change.
void TJFuFeiZhaoLing::Edit8Change() {
  const QString t = Edit8->text();
  if (t.isEmpty()) {
    Label11->setText(QStringLiteral("0.00元"));
    return;
  }
  const auto received = jx::sales::amountOf(t), payable = jx::sales::amountOf(Edit15->text());
  // A typed text that is no number (".", "1.2.3") shows no change rather than a wrong one.
  Label11->setText(received && payable ? jx::sales::text2(*received - *payable) + QStringLiteral("元") : QString());
}

// Cash is the fallback when none of the other buttons is checked.
PayKind TJFuFeiZhaoLing::checkedKind() const {
  if (RadioButton5->isChecked()) return PayKind::Account;
  if (RadioButton3->isChecked()) return PayKind::WeChat;
  if (RadioButton4->isChecked()) return PayKind::Alipay;
  if (RadioButton1->isChecked()) return PayKind::UnionPay;
  if (RadioButton6->isChecked()) return PayKind::Credit;
  return PayKind::Cash;
}

void TJFuFeiZhaoLing::SpeedButton1Click() {
  const PayKind kind = checkedKind();
  const auto& text = jx::sales::payKindText(kind);
  const QString& hello = jx::kit::kHello;
  jx::kit::WindowPosting& policy = posting_.policy();
  // The press is recorded before any check, so the policy can tell later whether this press was
  // overtaken.
  policy.beginPress();
  // This compares against the request's text, not the box, and only the exact text "0.00" is
  // stopped here.
  if (request_.payable.trimmed() == QStringLiteral("0.00")) {
    jx::ui::warning(this, hello, QStringLiteral("当前实际应付为 0"));
    return;
  }
  if (!jx::ui::question(this, hello, QStringLiteral("是否确定《") + text.question + QStringLiteral("》金额"))) return;
  if (policy.overtaken()) return;  // settled while the question was up: nothing is sent

  // The document's fields come from the request, not from the display boxes; only the amount
  // received, the note and the pay kind come from what the cashier entered.
  jx::sales::CheckoutInput in;
  in.DanHao = request_.I_DanHao;
  in.LeiXing = request_.C_LeiXing;
  in.ChengBenJinE = request_.M_ChengBenJinE;
  in.ShiYou = request_.ShiYou;
  in.memberId = request_.memberId.trimmed();
  in.memberName = request_.memberName.trimmed();
  in.consumption = request_.consumption.trimmed();
  in.payable = request_.payable.trimmed();
  in.received = Edit8->text();
  in.note = Memo1->toPlainText();
  in.kind = kind;
  // The member's password guards a new payment from stored value; a resend of the one he
  // confirmed already asks no more.
  if (kind == PayKind::Account && !posting_.resends(in, request_.document)) {
    // A stored-value payment needs a member, so the password is never asked for an empty id.
    if (in.memberId.isEmpty()) {
      jx::ui::warning(this, hello, QStringLiteral("当前账户为空，请选择结算会员"));
      return;
    }
    // A failed or cancelled password resets ShouFei_True and leaves the dialog open for another
    // try.
    if (!jx::kit::verifyPasswordDialog(ctx_, QStringLiteral("客户"), QStringLiteral("请输入会员密码"), in.memberId, this)) {
      ctx_.fields().ShouFei_True = QStringLiteral("0");
      return;
    }
    // The password dialog is modal too, so the document may have been settled while it was up.
    if (policy.overtaken()) return;
  }

  ctx_.goData();
  // Posted: the policy closes this dialog, and the window's step runs once it is closed.
  posting_.post(in, request_.document);
}

void TJFuFeiZhaoLing::SpeedButton2Click() {
  // Resetting ShouFei_True tells the caller that nothing was settled.
  ctx_.fields().ShouFei_True = QStringLiteral("0");
  done(QDialog::Rejected);
}

// Escape and any other close go through the same path as "放弃".
void TJFuFeiZhaoLing::reject() { SpeedButton2Click(); }

namespace jx::sales {

void openCheckout(jx::kit::ClientContext& ctx, const CheckoutRequest& r, QWidget* parent) {
  // The dialog is parented to the caller's widget.
  auto* d = new TJFuFeiZhaoLing(ctx, r, parent);
  jx::kit::WindowPosting& policy = d->posting().policy();
  // This is set before the dialog is shown, so a dialog closed without posting leaves it at "0".
  ctx.fields().ShouFei_True = QStringLiteral("0");
  // The policy knows the dialog while it is up; the callback below clears it once the modal loop
  // ends, and the reference stays valid because the posting belongs to the window.
  policy.showIn(d);
  // A payment booked while the dialog was up is handled once it is closed, before it goes.
  jx::kit::execModal(d, [&policy](int) { policy.showIn(nullptr); });
}

}  // namespace jx::sales
