// The handover window: giver and receiver, the receiver's password, both accounts read within
// the signed-in company, the posting and the receipt "交班详细单".
#include "sales/TJYuanGongJiaoBanGuinLi.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "platform/remote/dataset.h"
#include "platform/ui/services.h"
#include "sales/counter_forms.h"
#include "kit/dialogs/TJMiMaYanZheng.h"
#include "sales/public/amounts.h"
#include "kit/button_row.h"
#include "kit/client_context.h"
#include "kit/postings/document_number.h"
#include "kit/postings/posting_methods.h"
#include "kit/print_staging.h"
#include "kit/dialogs/required_inputs.h"
#include "kit/texts.h"
#include "kit/window_registry.h"
#include "kit/data_call.h"

namespace {

// The operator's cash within the signed-in company; nullopt when he is not one of its operators.
std::optional<QString> cashOf(jx::kit::ClientContext& ctx, const QString& id) {
  // Returns CZY_JinE as the stored text and leaves parsing to the caller, so a row whose balance
  // is blank or not a number still counts as an existing operator.
  jx::remote::TClientDataSet ds(ctx.connection(), QStringLiteral("SQL"));
  ds.CommandText = QStringLiteral("select top 1 CZY_JinE from CZY_CaoZuoYuanGong_SJB where CZY_GongSiID=:g and CZY_CaoZuoYuanID=:c");
  ds.Params.set(QStringLiteral("g"), ctx.fields().GongSiID);
  ds.Params.set(QStringLiteral("c"), id);
  ds.Open();
  // No row for this company and id is what the caller reports as an operator that does not exist
  // or is locked.
  if (ds.IsEmpty()) return std::nullopt;
  return ds.FieldByName(QStringLiteral("CZY_JinE")).AsString();
}

}  // namespace

TJYuanGongJiaoBanGuinLi::TJYuanGongJiaoBanGuinLi(jx::kit::ClientContext& ctx, const QString& id, const QString& name,
                                                 const QString& cash, QWidget* parent)
    : CounterForm(ctx, QStringLiteral("交班"), parent) {
  // Every box made here is disabled, so the receiver's id and name can change only through
  // SpeedButton11Click, and the giver's three boxes keep what the main window passed in.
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
  SpeedButton11 = jx::kit::commandButton(QStringLiteral("选择"), this);
  Memo1 = new QPlainTextEdit(this);
  Label8 = numberLabel();
  CheckBox1 = printTick();
  SpeedButton1 = postButton();
  SpeedButton2 = closeButton();
  connect(SpeedButton11, &QPushButton::clicked, this, &TJYuanGongJiaoBanGuinLi::SpeedButton11Click);

  auto* pick = new QHBoxLayout;
  pick->addWidget(Edit4);
  pick->addWidget(SpeedButton11);
  describe({.title = QStringLiteral("员工交班管理"),
            .prefix = QStringLiteral("JB"),
            .numberLine = true,
            .numberCaption = QStringLiteral("交班单号："),
            .focus = Edit6,
            .sections = {{QStringLiteral("交班员工信息"),
                          {{QStringLiteral("员工编号"), Edit1}, {QStringLiteral("员工姓名"), Edit2}, {QStringLiteral("员工余额"), Edit3}}},
                         {QStringLiteral("接班员工信息"),
                          {{QStringLiteral("员工编号"), pick}, {QStringLiteral("员工姓名"), Edit5}, {QStringLiteral("交接金额"), Edit6}}},
                         {QStringLiteral("说明"), {jx::kit::FormRow::across(Memo1)}}},
            .carried = {SpeedButton11, Edit6, Memo1}});
  // Enter in the memo starts the post, the same as the post button.
  jx::sales::enterMovesFocus(this, {{Memo1, [this] { postClick(); }}});
}

void TJYuanGongJiaoBanGuinLi::SpeedButton11Click() {
  // The chooser leaves the picked operator's id in ShuJuID and name in LinShi of the shared
  // context fields; if nothing is picked, both boxes and the focus stay as they were.
  if (!jx::sales::chooseAccount(context(), this, jx::sales::Account::Operator)) return;
  Edit4->setText(context().fields().ShuJuID);
  Edit5->setText(context().fields().LinShi);
  Edit6->setFocus();
}

void TJYuanGongJiaoBanGuinLi::post() {
  // A failed query or call, or an amount that is no number: the window's failure text; the
  // window stays open.
  jx::kit::runGuarded(this, QStringLiteral("交班失败"), [this] { handOver(); });
}

void TJYuanGongJiaoBanGuinLi::handOver() {
  const QString& hello = jx::kit::kHello;
  const QString giver = Edit1->text().trimmed();
  const QString receiver = Edit4->text().trimmed();
  // Both rows read the raw text and have trimming turned off, so a box holding only spaces passes
  // the required check; the later comparisons use the trimmed ids.
  const auto typed = [](QLineEdit* box) { return [box] { return box->text(); }; };  // blanks count: tested as typed
  jx::kit::Required receiverRow = jx::kit::required(typed(Edit4), QStringLiteral("请选择接班员工"), {});
  jx::kit::Required amountRow = jx::kit::required(typed(Edit6), QStringLiteral("请输入交接金额"), {});
  receiverRow.trimmed = amountRow.trimmed = false;
  if (!jx::kit::checkRequired(this, {receiverRow, amountRow})) return;
  // Giver and receiver are compared after trimming, so " 01" and "01" count as the same operator.
  if (giver == receiver) return jx::ui::warning(this, hello, QStringLiteral("同一操作员不能进行交班"));
  // The receiver's password comes before any balance query; a wrong or cancelled password ends the
  // handover without reading either account.
  if (!jx::kit::verifyPasswordDialog(context(), QStringLiteral("操作员"), QStringLiteral("请输入接班员工密码"), receiver, this))
    return;
  // Both operators must have a row in the signed-in company, and the giver is checked first, so
  // his message wins when both are missing.
  const auto giverCash = cashOf(context(), giver);
  if (!giverCash) return jx::ui::warning(this, hello, QStringLiteral("当前交班员工不存在或已锁定。"));
  if (!cashOf(context(), receiver)) return jx::ui::warning(this, hello, QStringLiteral("当前接班员工不存在或已锁定。"));
  const auto amount = jx::sales::amountOf(Edit6->text());
  const auto held = jx::sales::amountOf(*giverCash);
  // A non-numeric amount throws, and runGuarded turns that into the "交班失败" message; a giver's cash
  // that is not a number skips the sufficiency check. Example: cash "100.00" and amount "150"
  // gives "交班账户金额不足".
  if (!amount) throw std::invalid_argument("the handover amount is not a number: " + Edit6->text().toStdString());
  if (held && *amount > *held) return jx::ui::warning(this, hello, QStringLiteral("交班账户金额不足"));

  // JinE is sent as the trimmed text typed, not as the parsed amount.
  posting().post(jx::kit::postingStep(jx::kit::YuanGongJiaoBan{.caller = jx::kit::callerArgs(context()),
                                                                .BianHao = documentNumber(),
                                                                .JinE = Edit6->text().trimmed(),
                                                                .JieBanID = receiver,
                                                                .ShuoMing = Memo1->toPlainText()}),
                {.failed = QStringLiteral("交班失败"), .action = QStringLiteral("交班"), .amount = Edit6->text()}, [this, giver, receiver](const jx::posting::Outcome&) {
                  // Runs only after the posting succeeds; NeiRong fills slots 1 to 5 of the
                  // "交班详细单" template, and the amount is normalised by receiptAmount, so "12.5"
                  // prints as "12.50元".
                  jx::kit::DanJu d;
                  d.BiaoTi = QStringLiteral("交班详细单");
                  // The receipt number is read back from the label that shows the JB number.
                  d.BianHao = Label8->text().trimmed();
                  d.ShuoMing = Memo1->toPlainText().trimmed();
                  d.NeiRong = {{1, giver}, {2, Edit2->text().trimmed()}, {3, receiver}, {4, Edit5->text().trimmed()},
                               {5, jx::sales::receiptAmount(Edit6->text())}};
                  d.TiShi = QStringLiteral("交班成功，是否打印当前交班详细单");
                  d.MoBan = QStringLiteral("交班详细单");
                  receipt(d, QStringLiteral("交班成功"), true);
                });
}

namespace jx::sales {

void registerHandover() {
  // The registered factory makes a window without a parent for each handover the main window
  // starts.
  jx::kit::registerHandoverWindow([](jx::kit::ClientContext& ctx, const QString& id, const QString& name, const QString& cash) {
    return new TJYuanGongJiaoBanGuinLi(ctx, id, name, cash);
  });
}

}  // namespace jx::sales
