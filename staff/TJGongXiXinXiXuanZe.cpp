// The company chooser's description and expiry rule.
#include "staff/TJGongXiXinXiXuanZe.h"

#include "platform/ui/services.h"
#include "staff/public/company_chooser.h"
#include "kit/data_call.h"
#include "kit/modal.h"

namespace jx::staff {

// The stored text is trimmed before any test, so a blank or all-space expiry never expires.
bool companyExpired(const QString& qiXian, const QDate& today) {
  const QString text = qiXian.trimmed();
  if (text.isEmpty()) return false;
  const QDate until = QDate::fromString(text, "yyyy-MM-dd");
  // A text that is not a "yyyy-MM-dd" date gives an invalid QDate and counts as expired. A valid
  // one refuses only when today is strictly later, so on the expiry day itself the company can
  // still be chosen.
  return !until.isValid() || today > until;
}

jx::kit::ChooserSetup companyChooserSetup(jx::kit::ClientContext& context) {
  jx::kit::ChooserSetup s;
  s.title = QStringLiteral("公司信息选择");
  s.table = QStringLiteral("XTWH_GongSiJiBenXinXi_SJB");
  s.columns = {{QStringLiteral("GS_GongSiID"), QStringLiteral("编号"), 98},
               {QStringLiteral("GS_MingCheng"), QStringLiteral("名称"), 298},
               {QStringLiteral("GS_ZhuangTai"), QStringLiteral("状态"), 88},
               {QStringLiteral("GS_QiXian"), QStringLiteral("期限"), 98}};
  s.chooseBy(QStringLiteral("GS_GongSiID"), QStringLiteral("GS_MingCheng"));
  s.searchHint = QStringLiteral("请输入查询信息");
  s.checkBoxes = true;
  s.countTexts(QStringLiteral("系统提示：共有 %1 条公司信息。"),
               QStringLiteral("系统提示：系统共查询到 %1 条公司信息。"));
  s.failureWarning = jx::kit::kGeneralFailureText;  // no failure of its own: the general one
  // The clock is read inside the lambda each time a row is picked, not when the setup is built. An
  // empty string lets the row through, and any non-empty text is the refusal shown.
  s.refuse = [&context](const QHash<QString, QString>& row) {
    return companyExpired(row.value(QStringLiteral("GS_QiXian")), context.ui().now().date())
               ? QStringLiteral("当前公司已过期，不能进行选择")
               : QString();
  };
  return s;
}

// The dialog is created on the heap and handed to execModal. The result is only whether ShuJuID
// holds a number once the modal run has ended.
bool openCompanyChooser(jx::kit::ClientContext& context, QWidget* parent) {
  auto* chooser = new TJGongXiXinXiXuanZe(context, parent);
  jx::kit::execModal(chooser);
  return !context.fields().ShuJuID.isEmpty();
}

}  // namespace jx::staff

TJGongXiXinXiXuanZe::TJGongXiXinXiXuanZe(jx::kit::ClientContext& context, QWidget* parent)
    : ChooserDialog(jx::staff::companyChooserSetup(context), context, parent) {
  setObjectName(QStringLiteral("TJGongXiXinXiXuanZe"));
}
