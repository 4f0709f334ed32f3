// The supplier category editor's description; the editor itself is the kit's.
#include "stock/TJShangJiaLeiBieGuanli.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "kit/data_call.h"
#include "stock/public/category_trees.h"

namespace jx::stock {

jx::kit::TreeEditorSetup supplierCategoryEditor() {
  using F = jx::kit::TreeField;
  jx::kit::TreeEditorSetup s;
  s.source = supplierCategoryTree();
  s.fields = {{.column = "LB_MingCheng", .label = "类别", .required = "请输入类别名称", .maxLength = 18},
              {.column = "LB_ShuoMing", .label = "说明", .kind = F::Kind::Memo},
              // The creation date is written by 添加类别 only, never below a node nor by a change.
              {.column = "LB_RiQi", .label = "创建日期", .kind = F::Kind::Date, .writes = jx::kit::WriteAddBeside}};
  auto& t = s.texts;
  t.title = "商家类别管理";
  t.group = "商家类别";
  t.addBeside = "添加类别";
  t.addBelow = "添加下级类别";
  t.change = "修改类别";
  t.remove = "删除类别";
  t.ask = {"是否添加当前商家类别信息", "是否添加当前下级商家类别", "是否修改商家类别"};
  t.failed = {"商家类别添加失败", "商家类别添加失败", "商家类别修改失败"};
  t.done = {"商家类别添加成功", "商家类别添加成功", "商家类别修改成功"};
  t.abandon = {"是否放弃当前商家类别添加", "是否放弃当前下级商家类别添加", "是否放弃当前商家类别修改"};
  t.deleted = "当前商家类别删除成功";
  // Only the own company's suppliers keep a category; another company may use the same name.
  s.inUse = {{"SJZL_ShangJiaJiBenXianXi_SJB", "SJ_GongSiID=:g and SJ_LeiBieID=:name",
              "当前类别还有商家存在，不能进行删除操作"}};
  s.logs = {{{"商家类别管理", "添加商家类别", "添加成功", "添加商家类别"},
             {"商家类别管理", "添加商家类别", "添加成功", "添加下级商家类别"},
             {"商家类别管理", "修改商家类别", "修改成功", "修改商家类别"},
             {"商家类别管理", "删除商家类别", "删除成功", "删除商家类别"}}};
  // No handler anywhere: every failure is the general one and ends the operator's step.
  s.loadFailText = s.selectFailText = s.saveFailText = s.removeFailText = jx::kit::kGeneralFailureText;
  return s;
}

}  // namespace jx::stock

TJShangJiaLeiBieGuanli::TJShangJiaLeiBieGuanli(jx::kit::ClientContext& context, QWidget* parent)
    : TreeEditor(jx::stock::supplierCategoryEditor(), context, parent) {
  Edit2 = qobject_cast<QLineEdit*>(input("LB_MingCheng"));
  Memo1 = qobject_cast<QPlainTextEdit*>(input("LB_ShuoMing"));
  DateTimePicker1 = qobject_cast<QDateEdit*>(input("LB_RiQi"));
}
