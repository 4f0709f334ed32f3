// The idle lock of the main window: the application-wide hook that counts any key press or
// mouse move as activity, the one-second timer that warns in the caption and locks at 600
// idle seconds, and the two ways to log off.
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include "shell/login/TTDengLu.h"
#include "shell/main/TJX.h"
#include "shell/main/login_entry.h"

namespace {

constexpr int kWarnFrom = 500;  // idle seconds before the caption starts counting down
constexpr int kLockAt = 600;

// YingYongXiaoXi: sees every event of the program before its receiver does.
class YingYongXiaoXi final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (JX && (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseMove)) JX->flag = 0;
    return QObject::eventFilter(watched, event);
  }
};

QPointer<YingYongXiaoXi> hook;

}  // namespace

void installIdleHook() {
  if (hook || !QCoreApplication::instance()) return;
  hook = new YingYongXiaoXi(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(hook);
}

void TJX::SQL_GoTimer() {
  ++flag;
  ++DataShiJian;
  if (flag < kWarnFrom)
    setWindowTitle(MingCheng);
  else
    setWindowTitle(MingCheng + QStringLiteral("     当前您有 ") + QString::number(flag) +
                   QStringLiteral(" 秒钟没有操作本系统，为了保证操作安全，系统将在 ") + QString::number(kLockAt - flag) +
                   QStringLiteral(" 秒钟后自动锁定。"));
  if (flag < kLockAt) return;
  flag = 1;
  SQL_Go->stop();
  setWindowTitle(MingCheng);
  if (TDengLu) TDengLu->Mima->clear();
  // After a log-off the window may be up already; showLoginWindow() does not show it twice.
  showLoginWindow();
}

// Signing out while a posting's outcome is unknown is refused as closing is: signed in again as
// someone else, the open posting would land on the first operator's till under the second's
// name on its notice and slip.
void TJX::ZhuXiao() {
  if (!mayEnd(this)) return;
  if (TDengLu) TDengLu->Mima->clear();
  showLoginWindow();
}

void TJX::SpeedButton1Click() {
  if (!mayEnd(this)) return;
  showLoginWindow();
}
