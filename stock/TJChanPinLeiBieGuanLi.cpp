// The product category editor's description; the editor itself is the kit's.
#include "stock/TJChanPinLeiBieGuanLi.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include "kit/data_call.h"
#include "stock/public/category_trees.h"

namespace jx::stock {

jx::kit::TreeEditorSetup productCategoryEditor() {
  using F = jx::kit::TreeField;
  jx::kit::TreeEditorSetup s;
  s.source = productCategoryTree();
  s.fields = {{.column = "LB_MingCheng", .label = "类别", .required = "请输入类别名称", .maxLength = 18},
              {.column = "LB_BeiZhu", .label = "备注", .kind = F::Kind::Memo}};
  auto& t = s.texts;
  t.title = "产品类别管理";
  t.group = "产品类别详细";
  t.addBeside = "添加类别";
  t.addBelow = "添加下级类别";
  t.change = "修改类别";
  t.remove = "删除类别";
  t.ask = {"是否添加当前产品类别信息", "是否添加当前下级产品类别信息", "是否修改产品类别信息"};
  t.failed = {"产品类别添加失败", "产品品类别添加失败", "产品类别修改失败"};
  t.done = {"产品类别添加成功", "产品类别添加成功", "产品类别修改成功"};
  t.abandon = {"是否放弃当前产品类别添加", "是否放弃当前下级产品类别添加", "是否放弃当前产品类别修改"};
  t.deleted = "当前产品类别删除成功";
  // Products of every company count: a category id is never reused.
  s.inUse = {{"XSYW_ChanPinjiBenZiLiaoXiangXi_SJB", "CP_LeiBieID=:id", "当前类别还有产品存在，不能进行删除操作"}};
  s.logs = {{{"产品类别管理", "添加产品类别", "添加成功", "添加产品类别"},
             {"产品类别管理", "添加下级产品类别", "添加成功", "添加下级产品类别信息"},
             {"产品类别管理", "修改产品类别", "修改成功", "修改产品类别信息"},
             {"产品类别管理", "删除产品类别", "删除成功", "删除产品类别"}}};
  // A failed load or read reconnects; the saves and the delete have no handler of their own.
  s.saveFailText = s.removeFailText = jx::kit::kGeneralFailureText;
  return s;
}

}  // namespace jx::stock

TJChanPinLeiBieGuanLi::TJChanPinLeiBieGuanLi(jx::kit::ClientContext& context, QWidget* parent)
    : TreeEditor(jx::stock::productCategoryEditor(), context, parent) {
  Edit2 = qobject_cast<QLineEdit*>(input("LB_MingCheng"));
  Memo1 = qobject_cast<QPlainTextEdit*>(input("LB_BeiZhu"));
}
