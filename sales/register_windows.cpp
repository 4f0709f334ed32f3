#include "sales/register_windows.h"

#include "sales/TJKuaiSuXiaoFeiGuanLi.h"
#include "sales/TJShangPinXiaoFeiGuanLi.h"
#include "sales/TJXiaoFeiGuaDanGuanLi.h"
#include "shell/kit/window_registry.h"

void registerSalesWindows() {
  jx::shell::registerWindow(QStringLiteral("快速消费管理"),
                            [](jx::kit::ClientContext& ctx) { return new TJKuaiSuXiaoFeiGuanLi(ctx); });
  jx::shell::registerWindow(QStringLiteral("商品消费管理"),
                            [](jx::kit::ClientContext& ctx) { return new TJShangPinXiaoFeiGuanLi(ctx); });
  jx::shell::registerWindow(QStringLiteral("消费挂单管理"),
                            [](jx::kit::ClientContext& ctx) { return new TJXiaoFeiGuaDanGuanLi(ctx); });
}
