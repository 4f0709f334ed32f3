// "操作员工选择": picks any operator of any company. The choice comes back in the main window's
// `ShuJuID` (number) and `LinShi` (name); "放弃" empties both. A chooser of the kit: this file
// holds its description and the names the callers and tests use.
#pragma once

#include "kit/lists/chooser_dialog.h"


namespace jx::shell::operators {
// Every operator of every company; the search runs number and name together.
jx::kit::ChooserSetup chooserSetup();
}  // namespace jx::shell::operators

class TJCaoZuoYuanGongXuanZe : public jx::kit::ChooserDialog {
  Q_OBJECT

 public:
  // `context` must outlive the dialog.
  explicit TJCaoZuoYuanGongXuanZe(jx::kit::ClientContext& context, QWidget* parent = nullptr);

 protected:
  ~TJCaoZuoYuanGongXuanZe() override = default;  // opened through jx::kit::execModal, never on the stack
};
