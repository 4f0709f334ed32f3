// "会员区域管理": the member region editor, one tree per company, on the kit's tree editor.
// Selecting a region enters its change at once; "统计" marks the regions the region chart counts.
#pragma once

#include "kit/trees/tree_editor.h"

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;

namespace jx::members {

jx::kit::TreeEditorSetup regionEditor();

}  // namespace jx::members

class TJKeHuQuYuGuanLi : public jx::kit::TreeEditor {
  Q_OBJECT

 public:
  // `context` must outlive the window; it frees itself on close.
  explicit TJKeHuQuYuGuanLi(jx::kit::ClientContext& context, QWidget* parent = nullptr);

  QLineEdit* Edit2 = nullptr;            // 区域
  QCheckBox* CheckBox1 = nullptr;        // 统计
  QPlainTextEdit* Memo1 = nullptr;       // 备注
  QDateEdit* DateTimePicker1 = nullptr;  // 创建日期
};
