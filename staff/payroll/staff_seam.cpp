// The payroll windows' two staff pieces: the staff chooser of staff/public and the staff
// dialog in view mode.
#include "staff/payroll/staff_seam.h"

#include "staff/TJGongSiYuanGongXiangXi.h"
#include "staff/public/staff_chooser.h"

namespace jx::staff::payroll {

void chooseStaff(jx::kit::ClientContext& ctx, QWidget* parent, const QString& caption) {
  jx::staff::chooseStaff(ctx, parent, caption);
}

void showStaff(jx::kit::ClientContext& ctx, QWidget* parent, const QString& staffId) {
  jx::kit::openDetails<TJGongSiYuanGongXiangXi>(ctx, parent, QStringLiteral("0"), staffId);
}

}  // namespace jx::staff::payroll
