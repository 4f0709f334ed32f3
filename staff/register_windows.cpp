#include "staff/register_windows.h"

#include "shell/kit/window_registry.h"
#include "staff/TJGongSiXinXiGuanLi.h"
#include "staff/TJGongSiYuanGongGuanLi.h"
#include "staff/TJGongZiMoBanGuanLi.h"
#include "staff/payroll/register_payroll.h"

void registerStaffWindows() {
  registerStaffListWindow();
  registerCompanyListWindow();
  registerSalaryTemplateWindow();
  registerPayrollWindows();
}
