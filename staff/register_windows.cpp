#include "staff/register_windows.h"

#include "shell/kit/window_registry.h"
#include "staff/TJGongSiXinXiGuanLi.h"
#include "staff/TJGongZiMoBanGuanLi.h"
#include "staff/TJGongSiYuanGongGuanLi.h"

void registerStaffWindows() {
  registerStaffListWindow();
  registerCompanyListWindow();
  registerSalaryTemplateWindow();
}
