// The operator chooser's description: one list over all companies, a search across number
// and name.
#include "shell/operators/TJCaoZuoYuanGongXuanZe.h"

#include "kit/data_call.h"

namespace jx::shell::operators {

jx::kit::ChooserSetup chooserSetup() {
  jx::kit::ChooserSetup s;
  s.title = QStringLiteral("操作员工选择");
  s.table = QStringLiteral("CZY_CaoZuoYuanGong_SJB");
  s.columns = {{QStringLiteral("CZY_CaoZuoYuanID"), QStringLiteral("编号"), 90},
               {QStringLiteral("CZY_XingMing"), QStringLiteral("姓名"), 110},
               {QStringLiteral("CZY_GongSiID"), QStringLiteral("所属公司"), 100}};
  s.chooseBy(QStringLiteral("CZY_CaoZuoYuanID"), QStringLiteral("CZY_XingMing"));
  s.failureWarning = jx::kit::kGeneralFailureText;  // its queries are not its to catch
  s.countTexts(QStringLiteral("系统提示：共有 %1 位操作员信息。"),
               QStringLiteral("系统提示：系统共查询到 %1 位操作员信息。"));
  return s;
}

}  // namespace jx::shell::operators

TJCaoZuoYuanGongXuanZe::TJCaoZuoYuanGongXuanZe(jx::kit::ClientContext& context, QWidget* parent)
    : ChooserDialog(jx::shell::operators::chooserSetup(), context, parent) {
  setObjectName(QStringLiteral("TJCaoZuoYuanGongXuanZe"));
}
