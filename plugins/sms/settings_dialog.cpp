/*
 * Shows the SMS settings from one ini file in a modal form and writes them back when Save is
 * pressed. The constructor reads the file once through loadSettings and fills the fields. save()
 * builds a fresh SmsSettings from the fields and hands it to saveSettings with the same path. The
 * dialog is accepted only after that write succeeds, and answer_ is set only there, so a caller
 * reading answer() after exec() gets text only for a completed save.
 */
#include "plugins/sms/settings_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>

namespace jx::sms {

SettingsDialog::SettingsDialog(QString path, QWidget* parent)
    : QDialog(parent), path_(std::move(path)) {
  const SmsSettings s = loadSettings(path_);
  gateway_ = new QLineEdit(s.gatewayUrl, this);
  gateway_->setPlaceholderText(QStringLiteral("http://网关地址/路径（为空时存入发件箱）"));
  outbox_ = new QLineEdit(s.outboxFile, this);
  signature_ = new QLineEdit(s.signature, this);
  timeout_ = new QSpinBox(this);
  // This is the same 1–60 range that loadSettings accepts, so any value saved here is read back
  // unchanged.
  timeout_->setRange(1, 60);
  timeout_->setValue(s.timeoutSeconds);

  // Wide enough for a gateway address and the outbox path, and Chinese buttons whatever
  // translations the machine has.
  for (QWidget* field : std::initializer_list<QWidget*>{gateway_, outbox_, signature_}) field->setMinimumWidth(340);
  timeout_->setMinimumWidth(90);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Save)->setText(QStringLiteral("保存"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
  // Save is routed to save() rather than accept(), so a failed write keeps the dialog open with
  // the values the operator entered.
  connect(buttons, &QDialogButtonBox::accepted, this, &SettingsDialog::save);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* form = new QFormLayout(this);
  form->addRow(QStringLiteral("短信网关地址"), gateway_);
  form->addRow(QStringLiteral("发件箱文件"), outbox_);
  form->addRow(QStringLiteral("短信签名"), signature_);
  form->addRow(QStringLiteral("超时（秒）"), timeout_);
  form->addRow(buttons);
  form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
  form->setSizeConstraint(QLayout::SetMinimumSize);
  setWindowTitle(QStringLiteral("短信平台配置"));
}

void SettingsDialog::save() {
  SmsSettings s;
  s.gatewayUrl = gateway_->text().trimmed();
  // A blank outbox field keeps the struct's default outbox path instead of saving an empty one.
  // The gateway may be saved empty, which sends messages to the outbox.
  s.outboxFile = outbox_->text().trimmed().isEmpty() ? s.outboxFile : outbox_->text().trimmed();
  s.signature = signature_->text();
  s.timeoutSeconds = timeout_->value();
  // saveSettings stops at the first key it cannot write, so after a failure the file may hold some
  // new values and some old ones.
  if (!saveSettings(s, path_)) {
    QMessageBox::warning(this, QStringLiteral("您好"), QStringLiteral("配置保存失败"));
    return;
  }
  answer_ = QStringLiteral("配置成功");
  accept();
}

}  // namespace jx::sms
