// The supplier chooser "商家资料选择", the one way a window picks a supplier (stock-in, the
// account transfers to and from a supplier). A branch sees its own suppliers, the head company
// every company's; number, name, telephone and mobile are searched run together. The choice
// comes back in the context's `ShuJuID` (supplier number) and `LinShi` (name); "放弃" empties
// both. There is no close box: a choice or "放弃" are the only ways out.
#pragma once

#include <QString>

#include "kit/lists/chooser_dialog.h"

class QWidget;

namespace jx::stock {

// The description; callers normally use chooseSupplier or construct TJShangJiaZiLiaoXuanZe.
jx::kit::ChooserSetup supplierChooserSetup();

// Shows the chooser modally with the caption "商家资料选择" and frees it. True when a supplier
// was chosen: its number is then in `context.fields().ShuJuID` and its name in `LinShi`; after
// "放弃" both are empty and the answer is false, so the caller keeps its earlier supplier.
bool chooseSupplier(jx::kit::ClientContext& context, QWidget* parent = nullptr);

}  // namespace jx::stock

class TJShangJiaZiLiaoXuanZe : public jx::kit::ChooserDialog {
  Q_OBJECT

 public:
  // `context` must outlive the dialog; set `MingCheng` with setCaption, then exec(). The dialog
  // frees itself on close.
  explicit TJShangJiaZiLiaoXuanZe(jx::kit::ClientContext& context, QWidget* parent = nullptr);

 protected:
  ~TJShangJiaZiLiaoXuanZe() override = default;  // opened through jx::kit::execModal, never on the stack
};
