// "短信预设管理": the preset SMS texts, one tree shared by every company, on the kit's tree
// editor. The text is the node; "连续添加" keeps adding; deleting needs the function right
// "删除短信".
#pragma once

#include "kit/trees/tree_editor.h"

class QPlainTextEdit;

namespace jx::members {

jx::kit::TreeEditorSetup smsPresetEditor();

}  // namespace jx::members

class TJDuanXinYuSheGuanLi : public jx::kit::TreeEditor {
  Q_OBJECT

 public:
  // `context` must outlive the window; it frees itself on close.
  explicit TJDuanXinYuSheGuanLi(jx::kit::ClientContext& context, QWidget* parent = nullptr);

  QPlainTextEdit* Memo1 = nullptr;  // the text
  QCheckBox* CheckBox1 = nullptr;   // 连续添加
};
