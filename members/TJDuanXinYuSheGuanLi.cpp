// The SMS preset editor's description; the editor itself is the kit's.
#include "members/TJDuanXinYuSheGuanLi.h"

#include <QPlainTextEdit>

#include "kit/data_call.h"

namespace jx::members {

jx::kit::TreeEditorSetup smsPresetEditor() {
  using F = jx::kit::TreeField;
  jx::kit::TreeEditorSetup s;
  s.source = {QStringLiteral("DXPT_DuanXinYuSheNeiRong_SJB"), QStringLiteral("ID"), QStringLiteral("PID"),
              QStringLiteral("DX_MingCheng"), QString()};  // no company column: shared by all
  s.fields = {{.column = "DX_MingCheng", .label = "内容", .kind = F::Kind::Memo, .required = "请输入短信内容"}};
  s.continuousAdd = true;
  s.inputsBelow = true;
  s.remove = {"短信预设管理", "删除短信"};
  auto& t = s.texts;
  t.title = "短信预设管理";
  t.group = "短信内容";
  t.addBeside = "添加短信";
  t.addBelow = "添加下级短信";
  t.change = "修改短信";
  t.remove = "删除短信";
  t.ask = {"是否添加当前短信内容", "是否添加当前下级短信预设内容", "是否修改短信预设内容"};
  t.failed = {"短信预设内容添加失败", "短信预设内容添加失败", "短信预设内容修改失败"};
  t.done = {"短信预设内容添加成功", "短信预设内容添加成功", "短信预设内容修改成功"};
  t.abandon = {"是否放弃当前短信预设内容添加", "是否放弃当前下级短信预设内容添加", "是否放弃当前短信预设内容修改"};
  t.pickFirst = "请选择删除短信预设内容";
  t.deleted = "当前短信预设内容删除成功";
  s.logs = {{{"短信预设管理", "添加短信预设内容", "添加成功", "添加短信预设内容"},
             {"短信预设管理", "添加短信预设内容", "添加成功", "添加下级短信预设内容"},
             {"短信预设管理", "修改短信预设内容", "修改成功", "修改短信预设内容"},
             {"短信预设管理", "删除短信预设内容", "删除成功", "删除短信预设内容"}}};
  // The editor handles no failed data access of its own: each is the general failure.
  s.loadFailText = s.selectFailText = s.saveFailText = s.removeFailText = jx::kit::kGeneralFailureText;
  return s;
}

}  // namespace jx::members

TJDuanXinYuSheGuanLi::TJDuanXinYuSheGuanLi(jx::kit::ClientContext& context, QWidget* parent)
    : TreeEditor(jx::members::smsPresetEditor(), context, parent) {
  Memo1 = qobject_cast<QPlainTextEdit*>(input("DX_MingCheng"));
  CheckBox1 = continuous;
}
