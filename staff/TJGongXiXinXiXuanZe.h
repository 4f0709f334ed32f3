// "公司信息选择": picks one company of any company's operator, refusing an expired one. The
// choice comes back in the main window's `ShuJuID` (number) and `LinShi` (name); "放弃"
// empties both. A chooser of the kit: this file holds its description, the expiry rule and
// the names the callers and tests use. Other folders open it through staff/public/.
#pragma once

#include <QDate>
#include <QString>

#include "kit/lists/chooser_dialog.h"


namespace jx::staff {

// A company whose expiry date (`GS_QiXian`, "yyyy-mm-dd") lies before `today` can no longer be
// chosen; an empty one never expires, a company expiring today is still current. A value that
// is not a date cannot show the company current and counts as expired.
bool companyExpired(const QString& qiXian, const QDate& today);

// Every company, number and name searched together, expired ones refused on the context's
// clock; the running state plays no part. `context` must outlive the setup's use.
jx::kit::ChooserSetup companyChooserSetup(jx::kit::ClientContext& context);

}  // namespace jx::staff

class TJGongXiXinXiXuanZe : public jx::kit::ChooserDialog {
  Q_OBJECT

 public:
  // `context` must outlive the dialog, which frees itself on close.
  explicit TJGongXiXinXiXuanZe(jx::kit::ClientContext& context, QWidget* parent = nullptr);

 protected:
  ~TJGongXiXinXiXuanZe() override = default;  // opened through jx::kit::execModal, never on the stack
};
