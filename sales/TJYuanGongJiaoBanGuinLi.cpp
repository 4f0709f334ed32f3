// The handover window: giver and receiver, the receiver's password, both accounts read within
// the signed-in company, the posting and the receipt "交班详细单".
#include "sales/TJYuanGongJiaoBanGuinLi.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/remote/dataset.h"
#include "platform/ui/services.h"
#include "sales/counter_forms.h"
#include "kit/TJMiMaYanZheng.h"
#include "sales/public/amounts.h"
#include "kit/button_row.h"
#include "kit/client_context.h"
#include "kit/document_number.h"
#include "kit/form_posting.h"
#include "kit/print_staging.h"
#include "kit/required_inputs.h"
#include "kit/texts.h"
#include "kit/window_registry.h"
#include "kit/data_call.h"

namespace {

// The operator's cash within the signed-in company; nullopt when he is not one of its operators.
std::optional<QString> cashOf(jx::kit::ClientContext& ctx, const QString& id) {
  jx::remote::TClientDataSet ds(ctx.connection(), QStringLiteral("SQL"));
  ds.CommandText = QStringLiteral("select top 1 CZY_JinE from CZY_CaoZuoYuanGong_SJB where CZY_GongSiID=:g and CZY_CaoZuoYuanID=:c");
  ds.Params.set(QStringLiteral("g"), ctx.fields().GongSiID);
  ds.Params.set(QStringLiteral("c"), id);
  ds.Open();
  if (ds.IsEmpty()) return std::nullopt;
  return ds.FieldByName(QStringLiteral("CZY_JinE")).AsString();
}

}  // namespace

TJYuanGongJiaoBanGuinLi::TJYuanGongJiaoBanGuinLi(jx::kit::ClientContext& ctx, const QString& id, const QString& name,
                                                 const QString& cash, QWidget* parent)
    : QDialog(parent), ctx_(ctx), posting_(ctx, this) {
  auto fixed = [this](const QString& text = {}) {
    auto* e = new QLineEdit(text, this);
    e->setEnabled(false);
    return e;
  };
  Edit1 = fixed(id);
  Edit2 = fixed(name);
  Edit3 = fixed(cash);
  Edit4 = fixed();
  Edit5 = fixed();
  Edit6 = jx::sales::amountBox(this);
  SpeedButton11 = new QPushButton(QStringLiteral("选择"), this);
  Memo1 = new QPlainTextEdit(this);
  CheckBox1 = new QCheckBox(QStringLiteral("打印小票"), this);
  CheckBox1->setChecked(true);
  Label8 = jx::sales::numberLabel(this);
  SpeedButton1 = new QPushButton(QStringLiteral("交班"), this);
  SpeedButton2 = new QPushButton(QStringLiteral("关闭"), this);
  for (QPushButton* b : {SpeedButton11, SpeedButton1, SpeedButton2}) b->setAutoDefault(false);

  connect(SpeedButton11, &QPushButton::clicked, this, &TJYuanGongJiaoBanGuinLi::SpeedButton11Click);
  connect(SpeedButton1, &QPushButton::clicked, this, &TJYuanGongJiaoBanGuinLi::SpeedButton1Click);
  connect(SpeedButton2, &QPushButton::clicked, this, &TJYuanGongJiaoBanGuinLi::SpeedButton2Click);

  auto* giver = new QGroupBox(QStringLiteral("交班员工信息"), this);
  auto* gf = new QFormLayout(giver);
  gf->addRow(QStringLiteral("员工编号"), Edit1);
  gf->addRow(QStringLiteral("员工姓名"), Edit2);
  gf->addRow(QStringLiteral("员工余额"), Edit3);
  auto* receiver = new QGroupBox(QStringLiteral("接班员工信息"), this);
  auto* rf = new QFormLayout(receiver);
  auto* pick = new QHBoxLayout;
  pick->addWidget(Edit4);
  pick->addWidget(SpeedButton11);
  rf->addRow(QStringLiteral("员工编号"), pick);
  rf->addRow(QStringLiteral("员工姓名"), Edit5);
  rf->addRow(QStringLiteral("交接金额"), Edit6);
  auto* remark = new QGroupBox(QStringLiteral("说明"), this);
  (new QVBoxLayout(remark))->addWidget(Memo1);
  auto* number = new QHBoxLayout;
  number->addWidget(new QLabel(QStringLiteral("交班单号："), this));
  number->addWidget(Label8);
  number->addStretch();
  auto* buttons = jx::kit::buttonRow(CheckBox1, {SpeedButton1, SpeedButton2});
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(number);
  layout->addWidget(giver);
  layout->addWidget(receiver);
  layout->addWidget(remark);
  layout->addLayout(buttons);
  jx::sales::enterMovesFocus(this, {{Memo1, [this] { SpeedButton1Click(); }}});
  posting_.carries({SpeedButton11, Edit6, Memo1});
  setWindowTitle(QStringLiteral("员工交班管理"));
  setAttribute(Qt::WA_DeleteOnClose);
}

void TJYuanGongJiaoBanGuinLi::showEvent(QShowEvent* e) {
  if (Label8->text() == jx::sales::kNoNumber) jx::kit::startDocument(ctx_, Label8, QStringLiteral("JB"));
  QDialog::showEvent(e);
}

void TJYuanGongJiaoBanGuinLi::SpeedButton11Click() {
  if (!jx::sales::chooseAccount(ctx_, this, jx::sales::Account::Operator)) return;
  Edit4->setText(ctx_.fields().ShuJuID);
  Edit5->setText(ctx_.fields().LinShi);
  Edit6->setFocus();
}

void TJYuanGongJiaoBanGuinLi::SpeedButton1Click() {
  if (posting_.settleOpen()) return;
  // A failed query or call, or an amount that is no number: the window's failure text; the
  // window stays open.
  jx::kit::runGuarded(this, QStringLiteral("交班失败"), [this] { handOver(); });
}

void TJYuanGongJiaoBanGuinLi::handOver() {
  const QString& hello = jx::kit::kHello;
  const QString giver = Edit1->text().trimmed();
  const QString receiver = Edit4->text().trimmed();
  const auto typed = [](QLineEdit* box) { return [box] { return box->text(); }; };  // blanks count: tested as typed
  jx::kit::Required receiverRow = jx::kit::required(typed(Edit4), QStringLiteral("请选择接班员工"), {});
  jx::kit::Required amountRow = jx::kit::required(typed(Edit6), QStringLiteral("请输入交接金额"), {});
  receiverRow.trimmed = amountRow.trimmed = false;
  if (!jx::kit::checkRequired(this, {receiverRow, amountRow})) return;
  if (giver == receiver) return jx::ui::warning(this, hello, QStringLiteral("同一操作员不能进行交班"));
  if (!jx::kit::verifyPasswordDialog(ctx_, QStringLiteral("操作员"), QStringLiteral("请输入接班员工密码"), receiver, this))
    return;
  const auto giverCash = cashOf(ctx_, giver);
  if (!giverCash) return jx::ui::warning(this, hello, QStringLiteral("当前交班员工不存在或已锁定。"));
  if (!cashOf(ctx_, receiver)) return jx::ui::warning(this, hello, QStringLiteral("当前接班员工不存在或已锁定。"));
  const auto amount = jx::sales::amountOf(Edit6->text());
  const auto held = jx::sales::amountOf(*giverCash);
  if (!amount) throw std::invalid_argument("the handover amount is not a number: " + Edit6->text().toStdString());
  if (held && *amount > *held) return jx::ui::warning(this, hello, QStringLiteral("交班账户金额不足"));

  const QStringList args{jx::kit::documentNumberIn(ctx_, Label8, QStringLiteral("JB")), Edit6->text().trimmed(), receiver,
                         Memo1->toPlainText()};
  posting_.post({{QStringLiteral("SW_YuanGongJiaoBan"), jx::kit::callerArgs(ctx_) + args}},
                {QStringLiteral("交班失败"), QStringLiteral("交班")}, [this, giver, receiver](const jx::posting::Outcome&) {
                  if (CheckBox1->isChecked()) {
                    jx::kit::DanJu d;
                    d.BiaoTi = QStringLiteral("交班详细单");
                    d.BianHao = Label8->text().trimmed();
                    d.ShuoMing = Memo1->toPlainText().trimmed();
                    d.NeiRong = {{1, giver}, {2, Edit2->text().trimmed()}, {3, receiver}, {4, Edit5->text().trimmed()},
                                 {5, jx::sales::receiptAmount(Edit6->text())}};
                    d.TiShi = QStringLiteral("交班成功，是否打印当前交班详细单");
                    d.MoBan = QStringLiteral("交班详细单");
                    jx::kit::DaYinDanJu(ctx_, d, this);
                  } else {
                    jx::ui::warning(this, jx::kit::kHello, QStringLiteral("交班成功"));
                  }
                  done(QDialog::Accepted);
                });
}

void TJYuanGongJiaoBanGuinLi::SpeedButton2Click() {
  if (!posting_.mayClose()) return;
  if (jx::ui::question(this, QStringLiteral("您好"), QStringLiteral("是否确定退出") + windowTitle())) done(QDialog::Rejected);
}

namespace jx::sales {

void registerHandover() {
  jx::kit::registerHandoverWindow([](jx::kit::ClientContext& ctx, const QString& id, const QString& name, const QString& cash) {
    return new TJYuanGongJiaoBanGuinLi(ctx, id, name, cash);
  });
}

}  // namespace jx::sales
