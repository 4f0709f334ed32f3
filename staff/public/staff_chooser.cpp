// The staff chooser's description on the kit's chooser.
#include "staff/public/staff_chooser.h"

#include <QPointer>

#include "kit/data_call.h"
#include "kit/client_context.h"
#include "kit/modal.h"

namespace {
}

namespace jx::staff {

// Rows are narrowed by the condition's company rule on YG_GongSiID against the context's GongSiID,
// evaluated when the chooser queries; each count text fills %1 with a count.
jx::kit::ChooserSetup staffChooserSetup() {
  jx::kit::ChooserSetup s;
  s.title = QStringLiteral("公司员工选择");
  s.table = QStringLiteral("YGJBZL_YuanGongJibenXinXi_SJB");
  s.columns = {{QStringLiteral("YG_YuanGongID"), QStringLiteral("编号"), 118},
               {QStringLiteral("YG_XingMing"), QStringLiteral("姓名"), 98},
               {QStringLiteral("YG_ZaiZhiQingKuang"), QStringLiteral("在职情况"), 88},
               {QStringLiteral("YG_BeiZhu"), QStringLiteral("备注"), 358}};
  // The number column is the chosen value and the name column goes with it, the pair the caller
  // later reads from ShuJuID and LinShi.
  s.chooseBy(QStringLiteral("YG_YuanGongID"), QStringLiteral("YG_XingMing"));
  s.searchHint = QStringLiteral("请输入查询信息");
  s.closeBox = true;  // the close box gives up like "放弃": the caller takes nothing
  s.checkBoxes = true;
  s.failureWarning = jx::kit::kGeneralFailureText;  // no failure of its own: the general one
  s.scope = [](jx::kit::JXFields& f) { return jx::kit::Condition{}.andCompany(QStringLiteral("YG_GongSiID"), f.GongSiID); };
  s.countTexts(QStringLiteral("系统提示：共有 %1 位员工信息。"),
               QStringLiteral("系统提示：系统共查询到 %1 位员工信息。"));
  return s;
}

// The dialog is created on the heap and frees itself when closed. The answer is read from the
// context after execModal returns, so it is whatever the dialog left in ShuJuID. An empty caption
// keeps the setup's title.
QString chooseStaff(jx::kit::ClientContext& context, QWidget* parent, const QString& caption) {
  auto* dialog = new TJGongSiYuanGongXuanZe(context, parent);
  if (!caption.isEmpty()) dialog->setCaption(caption);
  jx::kit::execModal(dialog);
  return context.fields().ShuJuID;
}

}  // namespace jx::staff

TJGongSiYuanGongXuanZe::TJGongSiYuanGongXuanZe(jx::kit::ClientContext& context, QWidget* parent)
    : ChooserDialog(jx::staff::staffChooserSetup(), context, parent) {
  setObjectName(QStringLiteral("TJGongSiYuanGongXuanZe"));
}
