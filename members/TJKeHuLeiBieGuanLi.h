// "会员等级管理": the member level editor, one tree per company, on the kit's tree editor. A
// level carries the discount the sales windows apply and the points needed to reach it.
#pragma once

#include "kit/trees/tree_editor.h"

class QDateEdit;
class QLineEdit;
class QPlainTextEdit;

namespace jx::members {

jx::kit::TreeEditorSetup levelEditor();

}  // namespace jx::members

class TJKeHuLeiBieGuanLi : public jx::kit::TreeEditor {
  Q_OBJECT

 public:
  // `context` must outlive the window; it frees itself on close.
  explicit TJKeHuLeiBieGuanLi(jx::kit::ClientContext& context, QWidget* parent = nullptr);

  QLineEdit* Edit2 = nullptr;            // 等级
  QLineEdit* Edit1 = nullptr;            // 折扣
  QLineEdit* Edit3 = nullptr;            // 积分
  QPlainTextEdit* Memo1 = nullptr;       // 备注
  QDateEdit* DateTimePicker1 = nullptr;  // 创建日期
};
