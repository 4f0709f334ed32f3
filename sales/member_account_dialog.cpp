#include "sales/member_account_dialog.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "members/public/ChaXunHuiYuan.h"
#include "platform/remote/connection.h"
#include "platform/ui/services.h"
#include "kit/button_row.h"
#include "kit/client_context.h"
#include "kit/texts.h"
#include "kit/document_number.h"

namespace jx::sales {

MemberAccountDialog::MemberAccountDialog(jx::kit::ClientContext& ctx, const QString& caption, const QString& postCaption,
                                         QWidget* parent)
    : QDialog(parent), ctx_(ctx), posting_(ctx, this) {
  // Widgets
  jx::members::ChaXunHuiYuanSetup setup;
  member = new jx::members::ChaXunHuiYuan(setup, ctx_, this);
  member->setTitle(QStringLiteral("会员信息"));
  Label2 = new QLabel(QStringLiteral("0000000000"), this);
  Label2->setStyleSheet(QStringLiteral("color:red;font-weight:bold"));
  Label6 = new QLabel(this);
  Memo1 = new QPlainTextEdit(this);
  member->setMemo(Memo1);
  CheckBox1 = new QCheckBox(QStringLiteral("打印小票"), this);
  CheckBox1->setChecked(true);
  SpeedButton1 = new QPushButton(postCaption, this);
  SpeedButton2 = new QPushButton(QStringLiteral("关闭"), this);
  for (QPushButton* b : {SpeedButton1, SpeedButton2}) b->setAutoDefault(false);

  // Connections
  connect(SpeedButton2, &QPushButton::clicked, this, &MemberAccountDialog::SpeedButton2Click);
  posting_.carries({member, Memo1});
  enterActs(member->Edit11);  // Enter looks the member up

  // Layout
  auto* number = new QHBoxLayout;
  number->addWidget(new QLabel(QStringLiteral("单号："), this));
  number->addWidget(Label2);
  number->addStretch();
  number->addWidget(Label6);
  body_ = new QVBoxLayout;
  auto* buttons = jx::kit::buttonRow(CheckBox1, {SpeedButton1, SpeedButton2});
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(member);
  layout->addLayout(number);
  layout->addLayout(body_);
  layout->addWidget(new QLabel(QStringLiteral("说明"), this));
  layout->addWidget(Memo1);
  layout->addLayout(buttons);

  // Title
  setWindowTitle(caption);
  setAttribute(Qt::WA_DeleteOnClose);
}

void MemberAccountDialog::showEvent(QShowEvent* e) {
  const QDateTime now = ctx_.ui().now();
  jx::kit::startDocument(ctx_, Label2, QStringLiteral("CZ"));
  Label6->setText(now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
  member->Edit11->setFocus();
  QDialog::showEvent(e);
}

QString MemberAccountDialog::number() { return jx::kit::documentNumberIn(ctx_, Label2, QStringLiteral("CZ")); }

void MemberAccountDialog::keyPressEvent(QKeyEvent* e) {
  QWidget* focus = focusWidget();
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && focus && !enterActs_.contains(focus) &&
      !qobject_cast<QPlainTextEdit*>(focus) && !qobject_cast<QAbstractButton*>(focus)) {
    focusNextChild();
    return;
  }
  QDialog::keyPressEvent(e);
}

void MemberAccountDialog::SpeedButton2Click() {
  if (!posting_.mayClose()) return;
  if (jx::ui::question(this, QStringLiteral("您好"), QStringLiteral("是否确定退出") + windowTitle())) done(QDialog::Rejected);
}

}  // namespace jx::sales
