// The list host answered by the main window: its list settings, GO_Data, GengXin_Data and the
// function check. Kept apart from paged_list.cpp so the list itself links without the shell.
#include "shell/main/TJX.h"
#include "shell/kit/paged_list.h"

namespace jx::lists {
namespace {

class JxHost final : public ListHost {
 public:
  int rowsPerPage() override { return JX->Xing_shu; }
  int maxDisplay() override { return JX->ZuiDaXianShi; }
  int pauseMs() override { return JX->YanChi; }
  bool columnColours() override { return JX->XianShi == QStringLiteral("True"); }
  void goData() override { JX->GO_Data(); }
  void dataFailed() override { JX->GengXin_Data(); }
  bool functionGranted(const QString& window, const QString& action) override {
    JX->MuCanShu = window;
    JX->ZiCanShu = action;
    JX->SW_GongNengQuanXian();
    return JX->GQuanXian == QStringLiteral("1");
  }
};

}  // namespace

ListHost& jxHost() {
  static JxHost host;
  return host;
}

}  // namespace jx::lists
