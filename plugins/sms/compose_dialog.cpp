/*
 * The dialog collects phone numbers and a message, offers preset texts as a tree, and sends the
 * message to each number when Send is clicked. Send is wired to send() instead of accept(), so the
 * dialog stays open after sending. The status label reports each step, and answer_ keeps the last
 * outcome for the caller. The presets tree is built in two passes: one item is made per preset and
 * keyed by id, then each item is hung under the item whose id equals its pid.
 */
#include "plugins/sms/compose_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace jx::sms {

ComposeDialog::ComposeDialog(const QString& number, const std::vector<Preset>& presets,
                             const QString& presetError, SmsSettings settings, QWidget* parent)
    : QDialog(parent), settings_(std::move(settings)) {
  number_ = new QLineEdit(number.trimmed(), this);
  number_->setObjectName(QStringLiteral("number"));
  text_ = new QPlainTextEdit(this);
  text_->setObjectName(QStringLiteral("text"));
  presets_ = new QTreeWidget(this);
  presets_->setObjectName(QStringLiteral("presets"));
  presets_->setHeaderLabel(QStringLiteral("预设内容"));
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("status"));

  // Nodes whose parent is missing (or that would form a cycle) go to the top, so a broken tree still shows every text.
  QHash<QString, QTreeWidgetItem*> byId;
  for (const auto& p : presets) {
    auto* item = new QTreeWidgetItem({p.text});
    // The text is also stored under UserRole, and a double click inserts that stored copy.
    item->setData(0, Qt::UserRole, p.text);
    byId.insert(p.id, item);
  }
  for (const auto& p : presets) {
    QTreeWidgetItem* item = byId.value(p.id);
    // An item that is already placed is not placed a second time.
    if (item->parent() || presets_->indexOfTopLevelItem(item) >= 0) continue;
    QTreeWidgetItem* parentItem = byId.value(p.pid);
    // The walk goes upward from the proposed parent. For A with pid B and B with pid A, A first
    // goes under B. B's parent would then be A, but the walk from A reaches B itself, so B goes to
    // the top. A preset whose pid is its own id or is unknown also goes to the top.
    for (auto* up = parentItem; up; up = up->parent())
      if (up == item) parentItem = nullptr;  // a cycle in the data
    if (parentItem) parentItem->addChild(item);
    else presets_->addTopLevelItem(item);
  }
  presets_->expandAll();
  // Only a fixed message is shown, not the error text itself.
  if (!presetError.isEmpty()) status_->setText(QStringLiteral("预设内容读取失败"));

  auto* buttons = new QDialogButtonBox(this);
  auto* sendButton = buttons->addButton(QStringLiteral("发送"), QDialogButtonBox::AcceptRole);
  sendButton->setObjectName(QStringLiteral("send"));
  buttons->addButton(QStringLiteral("关闭"), QDialogButtonBox::RejectRole);

  connect(presets_, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* item, int) {
            text_->insertPlainText(item->data(0, Qt::UserRole).toString());
          });
  connect(sendButton, &QPushButton::clicked, this, &ComposeDialog::send);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("手机号码"), number_);
  form->addRow(QStringLiteral("短信内容"), text_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(presets_);
  layout->addWidget(status_);
  layout->addWidget(buttons);
  setWindowTitle(QStringLiteral("在线短信发送"));
}

// Whitespace-only text is rejected, but the text is sent untrimmed. Numbers are sent one by one in
// order. The first failure stops the loop and keeps the text for another try, so with three
// numbers and the second failing, only the first was sent. Success on every number clears the
// text.
void ComposeDialog::send() {
  const QStringList numbers = parseNumbers(number_->text());
  if (numbers.isEmpty()) {
    status_->setText(QStringLiteral("请输入正确的手机号码"));
    return;
  }
  if (text_->toPlainText().trimmed().isEmpty()) {
    status_->setText(QStringLiteral("请输入短信内容"));
    return;
  }
  for (const auto& n : numbers) {
    const SendResult r = sendMessage(settings_, n, text_->toPlainText());
    if (r.delivery == Delivery::Failed) {
      status_->setText(QStringLiteral("发送失败：") + r.error);
      answer_ = QStringLiteral("发送失败");
      return;
    }
    // Any delivery other than Failed or Gateway counts as saved to the outbox. answer_ ends up
    // holding the last number's outcome.
    answer_ = r.delivery == Delivery::Gateway ? QStringLiteral("发送成功")
                                              : QStringLiteral("已保存到发件箱");
  }
  status_->setText(answer_);
  text_->clear();
}

}  // namespace jx::sms
