// The one login window: made on first use (it needs the main window and the data module)
// and shown modally, never a second time while it is already up.
#include "shell/main/login_entry.h"

#include <QTimer>

#include "shell/data/TTData.h"
#include "shell/login/TTDengLu.h"
#include "shell/main/TJX.h"

namespace {

class MainWindowLogin final : public jx::shell::LoginShell {
 public:
  jx::kit::JXFields& fields() override { return *JX; }
  QString programFolder() override { return TJX::programFolder(); }
  QString connectionFailedText() override { return TJX::connectionFailedText(); }
  void readSystemInfo() override { JX->SC_XiTongXinXiClick(); }
  void sessionStarted() override {
    JX->SJ_GongNengPeiZhiClick();
    JX->TongJi->start();
    JX->SQL_Go->start();
    JX->JianCe->start();
  }
  bool mayEnd(QWidget* parent) override { return JX->mayEnd(parent); }
};

}  // namespace

jx::shell::LoginShell& mainWindowLogin() {
  static MainWindowLogin shell;
  return shell;
}

void showLoginWindow() {
  if (!JX || !TData) return;
  if (!TDengLu) TDengLu = new TTDengLu(mainWindowLogin(), JX);  // a child of the main window: it goes with it
  if (TDengLu->isVisible()) return;
  TDengLu->exec();
}
