// "商家类别管理": the supplier category editor, one tree per company, on the kit's tree editor.
// Suppliers carry a category by its name, so the in-use test compares the node's text.
#pragma once

#include "kit/trees/tree_editor.h"

class QDateEdit;
class QLineEdit;
class QPlainTextEdit;

namespace jx::stock {

jx::kit::TreeEditorSetup supplierCategoryEditor();

}  // namespace jx::stock

class TJShangJiaLeiBieGuanli : public jx::kit::TreeEditor {
  Q_OBJECT

 public:
  // `context` must outlive the window; it frees itself on close.
  explicit TJShangJiaLeiBieGuanli(jx::kit::ClientContext& context, QWidget* parent = nullptr);

  QLineEdit* Edit2 = nullptr;             // 类别
  QPlainTextEdit* Memo1 = nullptr;        // 说明
  QDateEdit* DateTimePicker1 = nullptr;   // 创建日期
};
