// The two staff pieces payroll windows use, behind one seam until the staff folder's public
// chooser and staff dialog are on main: pick a staff member (ShuJuID and LinShi of the
// context, as every chooser answers) and show one staff member's record.
#pragma once

#include <QString>

class QWidget;

namespace jx::kit { class ClientContext; }

namespace jx::staff::payroll {

// The staff chooser with `caption` (TJGongSiYuanGongXuanZe): the own company's staff, every
// company's for the head company.
void chooseStaff(jx::kit::ClientContext& ctx, QWidget* parent, const QString& caption);

// The staff dialog in view mode for `staffId` (TJGongSiYuanGongXiangXi, Var_GongNeng "0").
void showStaff(jx::kit::ClientContext& ctx, QWidget* parent, const QString& staffId);

}  // namespace jx::staff::payroll
