// What the whole-program tests share: every folder's windows registered as main() registers
// them, and the main window shown as after a start, its login (the first showing's) left at once.
#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include "members/register_windows.h"
#include "sales/register_windows.h"
#include "shell/login/TTDengLu.h"
#include "shell/main/TJX.h"
#include "shell/main/shell_windows.h"
#include "staff/register_windows.h"
#include "stock/register_windows.h"

namespace jx::test {

inline void registerEveryWindow() {
  registerShellWindows();
  registerMembersWindows();
  registerSalesWindows();
  registerStockWindows();
  registerStaffWindows();
}

// The docked pages are shown with the main window; its first showing brings up the login,
// which is dismissed (the fixture has signed in already).
inline void showMainWindow(TJX& jx) {
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&poll] {
    if (TDengLu && TDengLu->isVisible()) {
      TDengLu->done(0);
      poll.stop();
    }
  });
  poll.start();
  jx.show();
  QElapsedTimer waited;
  waited.start();
  while (poll.isActive() && waited.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace jx::test
