#include "sales/register_windows.h"

#include "sales/TJKuaiSuXiaoFeiGuanLi.h"
#include "shell/kit/window_registry.h"

void registerSalesWindows() {
  jx::shell::registerWindow(QStringLiteral("快速消费管理"),
                            [](jx::kit::ClientContext& ctx) { return new TJKuaiSuXiaoFeiGuanLi(ctx); });
}
