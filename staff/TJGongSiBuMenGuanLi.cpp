// The department editor's description; the tree, modes, guarded writes and refusals are the
// kit's tree editor.
#include "staff/TJGongSiBuMenGuanLi.h"

namespace jx::staff {

// Builds the description the TreeEditor base takes; the constructor below builds a fresh one for
// each dialog.
jx::kit::TreeEditorSetup departmentEditorSetup() {
  using F = jx::kit::TreeField;
  const QString category = QStringLiteral("公司部门管理");
  jx::kit::TreeEditorSetup s;
  s.source = {QStringLiteral("YGJBZL_GongSiBuMenXiangXi_SJB"), QStringLiteral("ID"), QStringLiteral("PID"),
              QStringLiteral("BM_MingCheng"), QStringLiteral("BM_GongSiID")};
  // Only BM_MingCheng is required and limited to 18 characters; the other fields are optional
  // plain text, memo or date.
  s.fields = {{.column = "BM_MingCheng", .label = "部门", .required = "请输入类别名称", .maxLength = 18},
              {.column = "BM_DianHua", .label = "电话"},
              {.column = "BM_ChuanZhen", .label = "传真"},
              {.column = "BM_Email", .label = "信箱"},
              {.column = "BM_WangZhi", .label = "网址"},
              {.column = "BM_DiZhi", .label = "地址"},
              {.column = "BM_BeiZhu", .label = "备注", .kind = F::Kind::Memo},
              {.column = "BM_RiQi", .label = "创建日期", .kind = F::Kind::Date}};
  s.texts.title = category;
  s.texts.group = QStringLiteral(" 公司部门信息 ");
  s.texts.addBeside = QStringLiteral("添加部门");
  s.texts.addBelow = QStringLiteral("添加下级部门");
  s.texts.change = QStringLiteral("修改部门");
  s.texts.remove = QStringLiteral("删除部门");
  // ask, failed, done and abandon each hold three texts in the same order: add beside, add below,
  // change.
  s.texts.ask = {QStringLiteral("是否添加当前部门信息"), QStringLiteral("是否添加当前下级部门信息"),
                 QStringLiteral("是否修改部门信息")};
  s.texts.failed = {QStringLiteral("公司部门信息添加失败"), QStringLiteral("公司下级部门信息添加失败"),
                    QStringLiteral("公司部门信息修改失败")};
  s.texts.done = {QStringLiteral("公司部门信息添加成功"), QStringLiteral("公司下级部门信息添加成功"),
                  QStringLiteral("公司部门信息修改成功")};
  s.texts.abandon = {QStringLiteral("是否放弃当前部门添加"), QStringLiteral("是否放弃当前下级部门添加"),
                     QStringLiteral("是否放弃当前部门修改")};
  s.texts.deleted = QStringLiteral("当前类别删除成功");
  s.companyOnChange = true;
  // Staff of every company count: a department id is unique over the table.
  s.inUse = {{QStringLiteral("YGJBZL_YuanGongJibenXinXi_SJB"), QStringLiteral("YG_BuMenID=:id"),
              QStringLiteral("当前类别有公司部门存在，不能进行删除操作")}};
  // Four log rows: the three save kinds in the same order as the texts, then the delete.
  s.logs = {{{category, QStringLiteral("添加公司部门信息"), QStringLiteral("添加成功"), QStringLiteral("添加公司部门信息")},
             {category, QStringLiteral("添加公司下级部门信息"), QStringLiteral("添加成功"),
              QStringLiteral("添加公司下级部门信息")},
             {category, QStringLiteral("修改公司部门信息"), QStringLiteral("修改成功"), QStringLiteral("修改公司部门信息")},
             {category, QStringLiteral("删除公司部门信息"), QStringLiteral("删除成功"), QStringLiteral("删除公司部门信息")}}};
  // Every failure, the saves' and the delete's too, goes to GengXin_Data: the kit's default.
  return s;
}

}  // namespace jx::staff

// The setup is passed while the base is constructed, before this object's name is set.
TJGongSiBuMenGuanLi::TJGongSiBuMenGuanLi(jx::kit::ClientContext& context, QWidget* parent)
    : TreeEditor(jx::staff::departmentEditorSetup(), context, parent) {
  setObjectName(QStringLiteral("TJGongSiBuMenGuanLi"));
}
