// The cash window: its description, the checks before the posting and the receipt.
#include "sales/TJXianjinShouZhiGuanLi.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "platform/ui/services.h"
#include "sales/counter_forms.h"
#include "sales/public/amounts.h"
#include "kit/client_context.h"
#include "kit/postings/posting_methods.h"
#include "kit/print_staging.h"
#include "kit/dialogs/required_inputs.h"
#include "kit/texts.h"

// Builds the cash window on CounterForm with "现金结算" handed to the base, then passes the widgets to
// describe, which lays them out under the "XJ" number prefix.
TJXianjinShouZhiGuanLi::TJXianjinShouZhiGuanLi(jx::kit::ClientContext& ctx, QWidget* parent)
    : CounterForm(ctx, QStringLiteral("现金结算"), parent) {
  ComboBox1 = new QComboBox(this);
  ComboBox1->setEditable(true);
  Memo1 = new QPlainTextEdit(this);
  RadioButton1 = new QRadioButton(QStringLiteral("收入"), this);
  RadioButton2 = new QRadioButton(QStringLiteral("支出"), this);
  // 收入 starts checked, and post decides income or expense from RadioButton1 alone, so a form left
  // as opened posts income.
  RadioButton1->setChecked(true);
  Edit2 = jx::sales::amountBox(this);
  Label2 = numberLabel();
  Label6 = timeLabel();
  CheckBox1 = printTick();
  SpeedButton1 = postButton();
  SpeedButton2 = closeButton();

  auto* kind = new QHBoxLayout;
  kind->addWidget(RadioButton1);
  kind->addWidget(RadioButton2);
  kind->addStretch();
  describe({.title = QStringLiteral("现金收支管理"),
            .prefix = QStringLiteral("XJ"),
            .timeCaption = QStringLiteral("时间："),
            .focus = ComboBox1,
            .sections = {{{}, {{QStringLiteral("名称"), ComboBox1}, {QStringLiteral("类别"), kind},
                               {QStringLiteral("金额"), Edit2}, {QStringLiteral("说明"), Memo1}}}},
            .carried = {ComboBox1, Memo1, RadioButton1, RadioButton2, Edit2}});
  // Enter in the amount box calls postClick, so the last field can post the form without reaching
  // for the button.
  jx::sales::enterMovesFocus(this, {{Edit2, [this] { postClick(); }}});
}

void TJXianjinShouZhiGuanLi::post() {
  const QString& hello = jx::kit::kHello;
  // Each required input carries its own prompt; when the name or the amount fails its check, post
  // returns before the confirmation is asked and nothing is posted.
  if (!jx::kit::checkRequired(this, {jx::kit::required(ComboBox1, QStringLiteral("请输入收支名称")),
                                     jx::kit::requiredAmount(Edit2, QStringLiteral("请输入收支金额"))}))
    return;
  const QString name = ComboBox1->currentText().trimmed();
  const QString amount = Edit2->text().trimmed();
  const bool income = RadioButton1->isChecked();
  // Declining the kind-worded question leaves every input as typed.
  if (!jx::ui::question(this, hello, income ? QStringLiteral("是否确定收入当前现金") : QStringLiteral("是否确定支出当前现金")))
    return;
  const QString kind = income ? QStringLiteral("现金收入") : QStringLiteral("现金支出");
  QString number;
  try {
    // documentNumber can throw; any std::exception there is shown as a connection failure and the
    // posting is never started.
    number = documentNumber();
  } catch (const std::exception&) {
    jx::ui::warning(this, hello, QStringLiteral("结算失败，请确定数据连接或更新数据连接"));
    return;
  }
  // The outcome texts are built from the kind: income gives failed "现金收入失败" and action "现金收入", and
  // the success text passed to receipt becomes "现金收入成功".
  posting().post(jx::kit::postingStep(
                     jx::kit::XianJinShouZhi{.caller = jx::kit::callerArgs(context()),
                                             .DanHao = number,
                                             .LeiBie = income ? QStringLiteral("收入") : QStringLiteral("支出"),
                                             .MingCheng = name,
                                             .ShuoMing = Memo1->toPlainText().trimmed(),
                                             .JinE = amount}),
                 {.failed = kind + QStringLiteral("失败"), .action = kind, .amount = amount}, [this, kind, amount](const jx::posting::Outcome&) {
                   jx::kit::DanJu d;
                   d.BiaoTi = QStringLiteral("现金收支单");
                   d.BianHao = Label2->text().trimmed();
                   d.ShuoMing = Memo1->toPlainText().trimmed();
                   // Name and memo are read from the widgets when the outcome arrives, while
                   // amount and kind are the captured values; slot 2 keeps the memo untrimmed,
                   // whereas ShuoMing holds it trimmed.
                   d.NeiRong = {{1, ComboBox1->currentText()}, {2, Memo1->toPlainText()}, {3, jx::sales::receiptAmount(amount)}, {4, kind}};
                   d.TiShi = QStringLiteral("是否打印当前现金收支单");
                   d.MoBan = QStringLiteral("现金收支单");
                   receipt(d, kind + QStringLiteral("成功"), true);
                 });
}
