#include "staff/register_windows.h"

#include "shell/kit/window_registry.h"
#include "staff/payroll/register_payroll.h"

void registerStaffWindows() {
  registerPayrollWindows();
}
