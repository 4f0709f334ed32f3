// The staff chooser "公司员工选择", the one way every window picks a staff member (the member
// dialog's supervisor, the sale's commission staff, commissions, rewards and fines). The head
// company sees every company's staff, a branch only its own. The choice comes back in the
// context's `ShuJuID` (number) and `LinShi` (name); "放弃" and the close box empty both.
#pragma once

#include <QString>

#include "kit/lists/chooser_dialog.h"

class QWidget;

namespace jx::staff {

// The description: number, name, state and remark; a search runs number and name together.
jx::kit::ChooserSetup staffChooserSetup();

// Opens the chooser modally with `caption` (e.g. "业务主管选择") and answers the chosen
// number, empty when the operator gave up; the name is then in the context's `LinShi`.
QString chooseStaff(jx::kit::ClientContext& context, QWidget* parent, const QString& caption);

}  // namespace jx::staff

class TJGongSiYuanGongXuanZe : public jx::kit::ChooserDialog {
  Q_OBJECT

 public:
  // `context` must outlive the dialog; it frees itself when closed.
  explicit TJGongSiYuanGongXuanZe(jx::kit::ClientContext& context, QWidget* parent = nullptr);

 protected:
  ~TJGongSiYuanGongXuanZe() override = default;  // opened through jx::kit::execModal, never on the stack
};
