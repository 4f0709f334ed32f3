// The member level editor's description; the editor itself is the kit's.
#include "members/TJKeHuLeiBieGuanLi.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "kit/data_call.h"
#include "members/public/member_trees.h"

namespace jx::members {

jx::kit::TreeEditorSetup levelEditor() {
  using F = jx::kit::TreeField;
  jx::kit::TreeEditorSetup s;
  s.source = levelTree();
  // A new level starts from the discount and points shown, so they are kept on clearing.
  s.fields = {{.column = "LB_MingCheng", .label = "等级", .required = "请输入等级名称", .maxLength = 18},
              {.column = "LB_SheKou", .label = "折扣", .kind = F::Kind::Number, .initial = "1",
               .required = "请输入折扣", .keptOnClear = true, .note = "消费折扣(1~10)"},
              {.column = "LB_JiFen", .label = "积分", .kind = F::Kind::Number, .initial = "0",
               .required = "请输入积分", .keptOnClear = true, .note = "升级到本等级所需积分"},
              {.column = "LB_BeiZhu", .label = "备注", .kind = F::Kind::Memo},
              {.column = "LB_RiQi", .label = "创建日期", .kind = F::Kind::Date, .writes = jx::kit::WriteAdd}};
  auto& t = s.texts;
  t.title = "会员等级管理";
  t.group = "客户会员等级";
  t.addBeside = "添加等级";
  t.addBelow = "添加下级等级";
  t.change = "修改等级";
  t.remove = "删除等级";
  t.ask = {"是否添加当前客户会员等级信息", "是否添加当前下级客户会员等级", "是否修改客户会员等级"};
  t.failed = {"客户会员等级添加失败", "客户会员等级添加失败", "客户会员等级修改失败"};
  t.done = {"客户会员等级添加成功", "客户会员等级添加成功", "客户会员等级修改成功"};
  t.abandon = {"是否放弃当前客户会员类别添加", "是否放弃当前下级客户会员类别添加", "是否放弃当前客户会员类别修改"};
  t.deleted = "当前客户会员类别删除成功";
  // Members of every company count.
  s.inUse = {{"KHZL_KeHuZiLiaoXiangXi_SJB", "KH_LeiBieID=:id", "当前类别还有客户会员存在，不能进行删除操作"}};
  // Only the load and the save reconnect; a lost select or delete is the general failure.
  s.selectFailText = jx::kit::kGeneralFailureText;
  s.removeFailText = jx::kit::kGeneralFailureText;
  s.logs = {{{"客户会员等级管理", "添加客户会员等级", "添加成功", "添加客户会员等级"},
             {"客户会员等级管理", "添加客户会员等级", "添加成功", "添加公司下级客户会员等级"},
             {"客户会员类别管理", "修改客户会员等级", "修改成功", "修改客户会员等级"},
             {"客户会员类别管理", "删除客户会员类别", "删除成功", "删除客户会员类别"}}};
  return s;
}

}  // namespace jx::members

TJKeHuLeiBieGuanLi::TJKeHuLeiBieGuanLi(jx::kit::ClientContext& context, QWidget* parent)
    : TreeEditor(jx::members::levelEditor(), context, parent) {
  Edit2 = qobject_cast<QLineEdit*>(input("LB_MingCheng"));
  Edit1 = qobject_cast<QLineEdit*>(input("LB_SheKou"));
  Edit3 = qobject_cast<QLineEdit*>(input("LB_JiFen"));
  Memo1 = qobject_cast<QPlainTextEdit*>(input("LB_BeiZhu"));
  DateTimePicker1 = qobject_cast<QDateEdit*>(input("LB_RiQi"));
}
