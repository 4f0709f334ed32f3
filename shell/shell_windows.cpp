/*
 * Registers the shell's windows: print templates, operation log query, then operator management.
 */
#include "shell/shell_windows.h"

#include "shell/TJDaYinMoBanGuanLi.h"
#include "shell/TJXCaoZuoJiLuChaXun.h"
#include "shell/TJXCaoZuoYuanGongGuanLi.h"

void registerShellWindows() {
  registerPrintWindows();        // 打印模板管理
  registerOperationLogWindow();  // 操作记录查询
  registerOperatorWindows();     // 操作员工管理
}
