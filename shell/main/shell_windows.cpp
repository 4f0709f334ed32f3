#include "shell/main/shell_windows.h"

#include "shell/print/TJDaYinMoBanGuanLi.h"
#include "shell/lists/TJXCaoZuoJiLuChaXun.h"
#include "shell/operators/TJXCaoZuoYuanGongGuanLi.h"

void registerShellWindows() {
  registerPrintWindows();        // 打印模板管理
  registerOperationLogWindow();  // 操作记录查询
  registerOperatorWindows();     // 操作员工管理
}
