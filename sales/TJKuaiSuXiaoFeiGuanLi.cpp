#include "sales/TJKuaiSuXiaoFeiGuanLi.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "platform/remote/connection.h"
#include "platform/ui/services.h"
#include "members/public/ChaXunHuiYuan.h"
#include "sales/public/amounts.h"
#include "sales/public/checkout.h"
#include "sales/sale_posting.h"
#include "kit/client_context.h"
#include "kit/inputs.h"
#include "kit/print_staging.h"
#include "kit/dialogs/required_inputs.h"
#include "kit/texts.h"

namespace jx::sales {

QuickAmounts quickAmounts(const QString& amount, const QString& rate) {
  const auto a = amountOf(amount);
  if (amount.trimmed().isEmpty() || !a) return {QStringLiteral("0.00"), QStringLiteral("0.00"), {}};
  // A level without a rate (or with text that is no number) gives no discount. A discount
  // kept from an earlier rate would reach the checkout and the receipt of a sale charged in full.
  const auto r = amountOf(rate);
  if (!r || rate.trimmed().isEmpty() || *r == jx::Money()) return {text2(*a), QStringLiteral("0.00"), {}};
  try {
    const jx::Money due = quickSaleDue(*a, *r);
    return {text2(due), text2(*a - due), {}};
  } catch (const jx::MoneyOutOfRange&) {
    return {{}, {}, kOutOfRange};
  }
}

}  // namespace jx::sales

TJKuaiSuXiaoFeiGuanLi::TJKuaiSuXiaoFeiGuanLi(jx::kit::ClientContext& ctx, QWidget* parent)
    : CounterForm(ctx, QStringLiteral("确定结算"), parent), checkout_(ctx, posting()) {
  auto line = [this](bool enabled, const QString& text = {}) {
    auto* e = new QLineEdit(text, this);
    e->setEnabled(enabled);
    return e;
  };
  Memo1 = new QPlainTextEdit(this);
  jx::members::ChaXunHuiYuanSetup box;
  box.found = [this](const jx::members::MemberRow& row) {
    const QString rate = row.value(QStringLiteral("LB_SheKou")).trimmed();
    Label13->setText(rate.isEmpty() ? QStringLiteral("0") : rate);
    JiSuanYouHui();
  };
  box.reset = [this] {
    Label13->setText(QStringLiteral("0"));
    JiSuanYouHui();  // the amounts follow the reset rate at once
  };
  member = new jx::members::ChaXunHuiYuan(box, ctx, this);
  member->setMemo(Memo1);
  Edit11 = member->Edit11;
  Edit1 = member->Edit1;
  Edit9 = member->Edit9;
  Edit10 = member->Edit10;
  Edit12 = member->Edit12;
  Edit13 = member->Edit13;
  CalendarPicker1 = member->CalendarPicker1;
  SpeedButton14 = member->SpeedButton14;
  SpeedButton7 = member->SpeedButton7;
  SpeedButton10 = member->SpeedButton10;
  SpeedButton4 = member->resetButton;
  Label2 = numberLabel();
  Label6 = timeLabel();
  Label13 = new QLabel(QStringLiteral("0"), this);
  Edit3 = line(false, QStringLiteral("0.00"));
  Edit4 = line(false, QStringLiteral("0.00"));
  Edit2 = line(true, QStringLiteral("0"));
  jx::kit::takeAmount(Edit2);  // past the range it is refused as typed, never taken as 0
  CheckBox1 = printTick();
  SpeedButton1 = postButton();
  SpeedButton2 = closeButton();
  connect(Edit2, &QLineEdit::textChanged, this, &TJKuaiSuXiaoFeiGuanLi::JiSuanYouHui);
  connect(Edit2, &QLineEdit::returnPressed, this, &TJKuaiSuXiaoFeiGuanLi::postClick);

  auto* rate = new QHBoxLayout;
  rate->addWidget(Label13);
  rate->addWidget(new QLabel(QStringLiteral("折"), this));
  rate->addStretch();
  // The sale's number is stamped once: a payment left unknown keeps it when shown again.
  describe({.title = QStringLiteral("快速消费管理"),
            .prefix = QStringLiteral("XF"),
            .numberCaption = QStringLiteral("消费单号："),
            .timeCaption = QStringLiteral("消费时间："),
            .numberMarked = false,
            .above = member,
            .focus = Edit11,
            .sections = {{{},
                          {{QStringLiteral("消费折扣："), rate},
                           {QStringLiteral("实际消费金额"), Edit2},
                           {QStringLiteral("优惠金额"), Edit3},
                           {QStringLiteral("折后金额"), Edit4},
                           {QStringLiteral("说明"), Memo1}}}},
            .carried = {member, Edit2, Memo1},  // locked as sent while the payment is unknown
            .enterMovesOn = true,
            .postSettles = true});
  // A booked payment (also one a deferred resend or a read-back found landed): the receipt of
  // the sale as it was sent, and the form closes.
  checkout_.onBooked([this](const jx::sales::CheckoutBooking& b) {
    receipt(jx::sales::quickSaleReceipt(sale_, b.facts), QStringLiteral("结算成功"));
  });
}

void TJKuaiSuXiaoFeiGuanLi::JiSuanYouHui() {
  const auto a = jx::sales::quickAmounts(Edit2->text(), Label13->text());
  if (!a.error.isEmpty()) {
    jx::ui::warning(this, jx::kit::kHello, a.error);
    return;
  }
  Edit4->setText(a.due);
  Edit3->setText(a.discount);
}

void TJKuaiSuXiaoFeiGuanLi::post() {
  // The open payment first, as it was sent (its inputs are locked meanwhile).
  if (checkout_.open()) {
    jx::sales::openCheckout(context(), sent_, this);
    return;
  }
  const QString& hello = jx::kit::kHello;
  if (!jx::kit::checkRequired(this, {jx::kit::requiredAmount(Edit2, QStringLiteral("请输入消费金额"))})) return;
  if (member->expired(context().ui().now().date()))
    jx::ui::warning(this, hello, QStringLiteral("当前会员已过期，请注意对当前会员续期"));

  jx::sales::CheckoutRequest r;
  try {
    r.I_DanHao = documentNumber();
  } catch (const jx::remote::RemoteError&) {
    context().dataFailed();
    return;
  }
  r.C_LeiXing = QStringLiteral("快速消费");
  r.M_ChengBenJinE = QStringLiteral("0");
  r.memberId = Edit1->text();
  r.memberName = Edit9->text();
  r.balance = Edit12->text();
  r.consumption = Edit2->text();
  r.discount = Edit3->text();
  r.fees = QStringLiteral("0");
  r.tax = QStringLiteral("0");
  r.payable = Edit4->text();
  r.note = Memo1->toPlainText();
  r.posting = &checkout_;
  sent_ = r;
  sale_ = {r.I_DanHao, Edit2->text(), Edit3->text(), Memo1->toPlainText()};
  jx::sales::openCheckout(context(), r, this);
}
