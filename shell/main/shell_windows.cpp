#include "shell/main/shell_windows.h"

#include "shell/lists/TJXCaoZuoJiLuChaXun.h"
#include "shell/main/TJXiTongJiBenPeiZhi.h"
#include "kit/window_registry.h"
#include "shell/operators/TJXCaoZuoYuanGongGuanLi.h"
#include "shell/print/TJDaYinMoBanGuanLi.h"

void registerShellWindows() {
  registerPrintWindows();        // 打印模板管理
  registerOperationLogWindow();  // 操作记录查询
  registerOperatorWindows();     // 操作员工管理
  // 系统基本配置: modal; the command frees it when exec() returns.
  jx::kit::registerWindow(QStringLiteral("系统基本配置"), [](jx::kit::ClientContext&) { return new TJXiTongJiBenPeiZhi; });
}
