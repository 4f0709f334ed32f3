/*
 * Registers the commission, reward-and-fine and payroll windows, in that order, each through its
 * own registrar.
 */
#include "staff/payroll/register_payroll.h"

#include "staff/payroll/TJGongZiFaFangGuanLi.h"
#include "staff/payroll/TJYuanGognYeWuDuiZhang.h"
#include "staff/payroll/TJYuanGongJiangFaGuinLi.h"

void registerPayrollWindows() {
  registerCommissionWindow();
  registerRewardWindow();
  registerPayrollWindow();
}
