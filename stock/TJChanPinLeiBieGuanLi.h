// "产品类别管理": the product category editor, one tree per company, on the kit's tree editor.
// A category that a product of any company carries cannot be deleted.
#pragma once

#include "kit/trees/tree_editor.h"

class QLineEdit;
class QPlainTextEdit;

namespace jx::stock {

jx::kit::TreeEditorSetup productCategoryEditor();

}  // namespace jx::stock

class TJChanPinLeiBieGuanLi : public jx::kit::TreeEditor {
  Q_OBJECT

 public:
  // `context` must outlive the window; it frees itself on close.
  explicit TJChanPinLeiBieGuanLi(jx::kit::ClientContext& context, QWidget* parent = nullptr);

  QLineEdit* Edit2 = nullptr;       // 类别
  QPlainTextEdit* Memo1 = nullptr;  // 备注
};
