// The member region editor's description; the editor itself is the kit's.
#include "members/TJKeHuQuYuGuanLi.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "members/public/member_trees.h"

namespace jx::members {

// The column names here are also the keys the TJKeHuQuYuGuanLi constructor passes to input().
// Renaming one means changing both places.
jx::kit::TreeEditorSetup regionEditor() {
  using F = jx::kit::TreeField;
  jx::kit::TreeEditorSetup s;
  s.source = regionTree();
  s.fields = {{.column = "QY_MingCheng", .label = "区域", .required = "请输入类别名称", .maxLength = 18},
              // Clearing for a new region leaves the tick as it was.
              {.column = "QY_TongJI", .label = "统计", .kind = F::Kind::Check, .initial = "0", .keptOnClear = true},
              {.column = "QY_BeiZhu", .label = "备注", .kind = F::Kind::Memo},
              {.column = "QY_RiQi", .label = "创建日期", .kind = F::Kind::Date, .writes = jx::kit::WriteAdd}};
  s.companyOnChange = true;  // a change writes QY_GongSiID again
  s.changeOnSelect = true;
  auto& t = s.texts;
  t.title = "会员区域管理";
  t.group = "会员区域";
  t.addBeside = "添加区域";
  t.addBelow = "添加下级区域";
  t.change = "修改区域";
  t.remove = "删除区域";
  // The three ask, failed, done and abandon entries line up by index: add beside, add below, then
  // change. The logs list adds a fourth entry for delete.
  t.ask = {"是否添加当前会员区域信息", "是否添加当前下级会员区域", "是否修改会员区域"};
  t.failed = {"会员区域添加失败", "会员区域添加失败", "会员区域修改失败"};
  t.done = {"会员区域添加成功", "会员区域添加成功", "会员区域修改成功"};
  t.abandon = {"是否放弃当前会员区域添加", "是否放弃当前下级会员区域添加", "是否放弃当前会员区域修改"};
  t.deleted = "当前会员区域删除成功";
  // Members of every company count.
  s.inUse = {{"KHZL_KeHuZiLiaoXiangXi_SJB", "KH_QuYuID=:id", "当前类别还有会员存在，不能进行删除操作"}};
  s.logs = {{{"会员区域管理", "添加会员区域", "添加成功", "添加会员区域"},
             {"会员区域管理", "添加会员区域", "添加成功", "添加下级会员区域"},
             {"会员区域管理", "修改会员区域", "修改成功", "修改会员区域"},
             {"会员区域管理", "删除会员区域", "删除成功", "删除会员区域"}}};
  return s;
}

}  // namespace jx::members

TJKeHuQuYuGuanLi::TJKeHuQuYuGuanLi(jx::kit::ClientContext& context, QWidget* parent)
    : TreeEditor(jx::members::regionEditor(), context, parent) {
  // qobject_cast gives null if input() returns no widget or one of another type for that column.
  Edit2 = qobject_cast<QLineEdit*>(input("QY_MingCheng"));
  CheckBox1 = qobject_cast<QCheckBox*>(input("QY_TongJI"));
  Memo1 = qobject_cast<QPlainTextEdit*>(input("QY_BeiZhu"));
  DateTimePicker1 = qobject_cast<QDateEdit*>(input("QY_RiQi"));
}
