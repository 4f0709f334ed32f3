// "公司部门管理": the own company's department tree (YGJBZL_GongSiBuMenXiangXi_SJB) on the kit's
// tree editor. A change writes the company and the creation date again; a department that any
// company's staff still belong to is never deleted.
#pragma once

#include "kit/trees/tree_editor.h"

namespace jx::staff {
// The editor's description: table, inputs, texts, the staff in-use test and the log rows.
jx::kit::TreeEditorSetup departmentEditorSetup();
}  // namespace jx::staff

class TJGongSiBuMenGuanLi : public jx::kit::TreeEditor {
  Q_OBJECT

 public:
  // `context` must outlive the editor, which frees itself on close.
  explicit TJGongSiBuMenGuanLi(jx::kit::ClientContext& context, QWidget* parent = nullptr);
};
