// The staff chooser seam: the own company's staff (every company's for the head company),
// searched over number and name.
#include "members/staff_choice.h"

#include "shell/kit/chooser_dialog.h"
#include "shell/kit/client_context.h"

namespace jx::members {

// Builds the chooser description in place and runs it modally; the result comes back through the
// context's ShuJuID and LinShi, cleared beforehand so a cancelled choice returns false.
bool chooseStaff(jx::kit::ClientContext& context, QWidget* parent, const QString& caption) {
  jx::kit::ChooserSetup s;
  s.title = QStringLiteral("公司员工选择");
  s.table = QStringLiteral("YGJBZL_YuanGongJibenXinXi_SJB");
  s.columns = {{QStringLiteral("YG_YuanGongID"), QStringLiteral("编号"), 118},
               {QStringLiteral("YG_XingMing"), QStringLiteral("姓名"), 98},
               {QStringLiteral("YG_ZaiZhiQingKuang"), QStringLiteral("在职情况"), 88},
               {QStringLiteral("YG_BeiZhu"), QStringLiteral("备注"), 300}};
  s.idSource = QStringLiteral("YG_YuanGongID");
  s.nameSource = QStringLiteral("YG_XingMing");
  s.searchSources = {QStringLiteral("YG_YuanGongID"), QStringLiteral("YG_XingMing")};
  s.closeBox = true;
  s.scope = [](jx::kit::JXFields& f) {
    jx::lists::Condition c;
    // For company GS000001 no condition is added and every company's staff are listed; any other
    // company sees only rows whose YG_GongSiID equals its own.
    if (f.GongSiID != QStringLiteral("GS000001")) c.andAlso(QStringLiteral("YG_GongSiID=:g"), {{QStringLiteral("g"), f.GongSiID}});
    return c;
  };
  // Only the row count is shown; the two page values are ignored.
  s.loadedStatus = [](int n, int, int) { return QStringLiteral("系统提示：共有 %1 位员工信息。").arg(n); };
  s.foundStatus = [](int n, int, int) { return QStringLiteral("系统提示：系统共查询到 %1 位员工信息。").arg(n); };
  auto& f = context.fields();
  f.ShuJuID.clear();
  f.LinShi.clear();
  auto* chooser = new jx::kit::ChooserDialog(std::move(s), context, parent);
  chooser->setObjectName(QStringLiteral("TJGongSiYuanGongXuanZe"));
  chooser->setCaption(caption);
  chooser->exec();  // frees itself on close
  return !f.ShuJuID.isEmpty();
}

}  // namespace jx::members
