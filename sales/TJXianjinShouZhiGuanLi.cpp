// The cash window: its controls, the checks before the posting and the receipt.
#include "sales/TJXianjinShouZhiGuanLi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/ui/services.h"
#include "sales/counter_forms.h"
#include "kit/button_row.h"
#include "kit/client_context.h"
#include "kit/document_number.h"
#include "kit/form_posting.h"
#include "kit/print_staging.h"
#include "kit/posting_attempt.h"
#include "kit/required_inputs.h"
#include "kit/texts.h"

TJXianjinShouZhiGuanLi::TJXianjinShouZhiGuanLi(jx::kit::ClientContext& ctx, QWidget* parent)
    : QDialog(parent), ctx_(ctx), posting_(ctx, this) {
  ComboBox1 = new QComboBox(this);
  ComboBox1->setEditable(true);
  Memo1 = new QPlainTextEdit(this);
  RadioButton1 = new QRadioButton(QStringLiteral("收入"), this);
  RadioButton2 = new QRadioButton(QStringLiteral("支出"), this);
  RadioButton1->setChecked(true);
  Edit2 = jx::sales::amountBox(this);
  CheckBox1 = new QCheckBox(QStringLiteral("打印小票"), this);
  CheckBox1->setChecked(true);
  Label2 = jx::sales::numberLabel(this);
  Label6 = new QLabel(this);
  SpeedButton1 = new QPushButton(QStringLiteral("现金结算"), this);
  SpeedButton2 = new QPushButton(QStringLiteral("关闭"), this);
  for (QPushButton* b : {SpeedButton1, SpeedButton2}) b->setAutoDefault(false);

  connect(SpeedButton1, &QPushButton::clicked, this, &TJXianjinShouZhiGuanLi::SpeedButton1Click);
  connect(SpeedButton2, &QPushButton::clicked, this, &TJXianjinShouZhiGuanLi::SpeedButton2Click);

  auto* kind = new QHBoxLayout;
  kind->addWidget(RadioButton1);
  kind->addWidget(RadioButton2);
  kind->addStretch();
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("单号："), Label2);
  form->addRow(QStringLiteral("时间："), Label6);
  form->addRow(QStringLiteral("名称"), ComboBox1);
  form->addRow(QStringLiteral("类别"), kind);
  form->addRow(QStringLiteral("金额"), Edit2);
  form->addRow(QStringLiteral("说明"), Memo1);
  auto* buttons = jx::kit::buttonRow(CheckBox1, {SpeedButton1, SpeedButton2});
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);
  jx::sales::enterMovesFocus(this, {{Edit2, [this] { SpeedButton1Click(); }}});
  posting_.carries({ComboBox1, Memo1, RadioButton1, RadioButton2, Edit2});
  setWindowTitle(QStringLiteral("现金收支管理"));
  setAttribute(Qt::WA_DeleteOnClose);
}

void TJXianjinShouZhiGuanLi::showEvent(QShowEvent* e) {
  if (Label2->text() == jx::sales::kNoNumber) {
    const QDateTime now = ctx_.ui().now();
    jx::kit::startDocument(ctx_, Label2, QStringLiteral("XJ"));
    Label6->setText(now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
  }
  ComboBox1->setFocus();
  QDialog::showEvent(e);
}

void TJXianjinShouZhiGuanLi::SpeedButton1Click() {
  const QString& hello = jx::kit::kHello;
  if (posting_.settleOpen()) return;
  if (!jx::kit::checkRequired(this, {jx::kit::required(ComboBox1, QStringLiteral("请输入收支名称")),
                                     jx::kit::requiredAmount(Edit2, QStringLiteral("请输入收支金额"))}))
    return;
  const QString name = ComboBox1->currentText().trimmed();
  const QString amount = Edit2->text().trimmed();
  const bool income = RadioButton1->isChecked();
  if (!jx::ui::question(this, hello, income ? QStringLiteral("是否确定收入当前现金") : QStringLiteral("是否确定支出当前现金")))
    return;
  const QString kind = income ? QStringLiteral("现金收入") : QStringLiteral("现金支出");
  QString number;
  try {
    number = jx::kit::documentNumberIn(ctx_, Label2, QStringLiteral("XJ"));
  } catch (const std::exception&) {
    jx::ui::warning(this, hello, QStringLiteral("结算失败，请确定数据连接或更新数据连接"));
    return;
  }
  const QStringList args{number, income ? QStringLiteral("收入") : QStringLiteral("支出"), name, Memo1->toPlainText().trimmed(), amount};
  posting_.post({{QStringLiteral("SW_XianJinShouZhi"), jx::kit::callerArgs(ctx_) + args}}, {kind + QStringLiteral("失败"), kind},
                [this, kind, amount](const jx::posting::Outcome&) {
                  if (CheckBox1->isChecked()) {
                    jx::kit::DanJu d;
                    d.BiaoTi = QStringLiteral("现金收支单");
                    d.BianHao = Label2->text().trimmed();
                    d.ShuoMing = Memo1->toPlainText().trimmed();
                    d.NeiRong = {{1, ComboBox1->currentText()}, {2, Memo1->toPlainText()}, {3, jx::sales::receiptAmount(amount)}, {4, kind}};
                    d.TiShi = QStringLiteral("是否打印当前现金收支单");
                    d.MoBan = QStringLiteral("现金收支单");
                    jx::kit::DaYinDanJu(ctx_, d, this);
                  } else {
                    jx::ui::warning(this, jx::kit::kHello, kind + QStringLiteral("成功"));
                  }
                  done(QDialog::Accepted);
                });
}

void TJXianjinShouZhiGuanLi::SpeedButton2Click() {
  if (!posting_.mayClose()) return;
  if (jx::ui::question(this, QStringLiteral("您好"), QStringLiteral("是否确定退出") + windowTitle())) done(QDialog::Rejected);
}
