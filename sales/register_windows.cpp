#include "sales/register_windows.h"

#include "sales/TJKuaiSuXiaoFeiGuanLi.h"
#include "sales/TJXiaoFeiGuaDanGuanLi.h"
#include "sales/TJXianjinShouZhiGuanLi.h"
#include "sales/TJYeWuZhuanZhangGuanLi.h"
#include "sales/TJYuanGongJiaoBanGuinLi.h"
#include "shell/kit/window_registry.h"

void registerSalesWindows() {
  jx::shell::registerWindow(QStringLiteral("快速消费管理"),
                            [](jx::kit::ClientContext& ctx) { return new TJKuaiSuXiaoFeiGuanLi(ctx); });
  jx::shell::registerWindow(QStringLiteral("消费挂单管理"),
                            [](jx::kit::ClientContext& ctx) { return new TJXiaoFeiGuaDanGuanLi(ctx); });
  jx::shell::registerWindow(QStringLiteral("现金收支管理"),
                            [](jx::kit::ClientContext& ctx) { return new TJXianjinShouZhiGuanLi(ctx); });
  jx::shell::registerWindow(QStringLiteral("业务转账管理"),
                            [](jx::kit::ClientContext& ctx) { return new TJYeWuZhuanZhangGuanLi(ctx); });
  jx::sales::registerHandover();
}
