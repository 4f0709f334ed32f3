// "客户会员选择": the member chooser every window with a member field opens. A paged list of the
// members the operator's company may see (all of them for the head company), searched over
// number, name and mobile together. The choice comes back in the context's `ShuJuID` (member
// number) and `LinShi` (name); "放弃" and the close box empty both.
#pragma once

#include "kit/lists/chooser_dialog.h"

namespace jx::members {
// The chooser's description; callers normally construct TJKeHuHuiYuanXuanZe instead.
jx::kit::ChooserSetup memberChooserSetup();
}  // namespace jx::members

class TJKeHuHuiYuanXuanZe : public jx::kit::ChooserDialog {
  Q_OBJECT

 public:
  // `context` must outlive the dialog. Set the caption with setCaption (`MingCheng`), then exec();
  // the dialog frees itself on close.
  explicit TJKeHuHuiYuanXuanZe(jx::kit::ClientContext& context, QWidget* parent = nullptr);

 protected:
  ~TJKeHuHuiYuanXuanZe() override = default;  // opened through jx::kit::execModal, never on the stack
};

namespace jx::members {
// Opens the chooser with `caption` and waits; true with `ShuJuID`/`LinShi` set when the operator
// chose a member, false (both empty) when he gave up.
bool chooseMember(jx::kit::ClientContext& context, QWidget* parent, const QString& caption);
}  // namespace jx::members
