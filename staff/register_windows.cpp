/*
 * Registers the staff windows: the department window by name here, then the staff list, company
 * list, salary template and payroll windows through their own registrars.
 */
#include "staff/register_windows.h"

#include "kit/window_registry.h"
#include "staff/TJGongSiBuMenGuanLi.h"
#include "staff/TJGongSiXinXiGuanLi.h"
#include "staff/TJGongSiYuanGongGuanLi.h"
#include "staff/TJGongZiMoBanGuanLi.h"
#include "staff/payroll/register_payroll.h"

void registerStaffWindows() {
  jx::kit::registerWindow(QStringLiteral("公司部门管理"),
                            [](jx::kit::ClientContext& ctx) { return new TJGongSiBuMenGuanLi(ctx); });
  registerStaffListWindow();
  registerCompanyListWindow();
  registerSalaryTemplateWindow();
  registerPayrollWindows();
}
