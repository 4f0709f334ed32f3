// The telephony stand-in's window: hidden until a number is dialled or the operator opens it.
#include "plugins/telephony/telephony_window.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVBoxLayout>

namespace jx::telephony {

// An ordinary top-level window: no tool window and no parent, so it never stays above the
// program's windows, and a dial shows it without taking the focus.
TelephonyWindow::TelephonyWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("TelephonyWindow"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  dialled_ = new QListWidget(this);
  dialled_->setObjectName(QStringLiteral("dialled"));
  incoming_ = new QLineEdit(this);
  incoming_->setObjectName(QStringLiteral("incoming"));
  incoming_->setPlaceholderText(QStringLiteral("来电号码"));
  auto* report = new QPushButton(QStringLiteral("模拟来电"), this);
  report->setObjectName(QStringLiteral("report"));
  status_ = new QLabel(this);
  poll_ = new QTimer(this);
  poll_->setInterval(100);

  connect(poll_, &QTimer::timeout, this, &TelephonyWindow::pollDialRequest);
  connect(report, &QPushButton::clicked, this, &TelephonyWindow::reportIncoming);
  connect(incoming_, &QLineEdit::returnPressed, this, &TelephonyWindow::reportIncoming);

  auto* row = new QHBoxLayout;
  row->addWidget(incoming_);
  row->addWidget(report);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("已拨号码"), this));
  layout->addWidget(dialled_);
  layout->addLayout(row);
  layout->addWidget(status_);
  setWindowTitle(QStringLiteral("电脑拨号"));
  resize(360, 300);
  poll_->start();

  // Where the desktop has a tray, the window is opened from there (to report a call by hand).
  if (QSystemTrayIcon::isSystemTrayAvailable()) {
    auto* tray = new QSystemTrayIcon(windowIcon().isNull() ? style()->standardIcon(QStyle::SP_ComputerIcon) : windowIcon(), this);
    tray->setToolTip(QStringLiteral("电脑拨号"));
    connect(tray, &QSystemTrayIcon::activated, this, [this] {
      show();
      raise();
      activateWindow();
    });
    tray->show();
  }
}

void TelephonyWindow::pollDialRequest() {
  const QString number = channel_.takeDialRequest();
  if (number.isEmpty()) return;
  dialled_->addItem(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) +
                    QStringLiteral("  拨打 ") + number);
  dialled_->scrollToBottom();
  if (!isVisible()) show();
}

void TelephonyWindow::reportIncoming() {
  const QString number = incoming_->text().trimmed();
  if (number.isEmpty()) return;
  if (channel_.reportIncoming(number)) {
    status_->setText(QStringLiteral("已报告来电 ") + number);
    incoming_->clear();
  } else {
    status_->setText(jx::plugin::kNoSettingsFileText);
  }
}

}  // namespace jx::telephony
