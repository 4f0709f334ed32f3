#include "stock/register_windows.h"

#include "shell/kit/window_registry.h"
#include "stock/products/TJChanPinXiangXiXinXi.h"
#include "stock/products/TJChanPinXinXiGuanLi.h"
#include "stock/stock_list/TJGongSiKuCunGuanLi.h"

void registerStockWindows() {
  jx::shell::registerWindow(QStringLiteral("产品信息添加"), [](jx::kit::ClientContext& ctx) { return new TJChanPinXiangXiXinXi(ctx); });
  jx::shell::registerWindow(QStringLiteral("产品信息管理"), [](jx::kit::ClientContext& ctx) { return new TJChanPinXinXiGuanLi(ctx); });
  jx::shell::registerWindow(QStringLiteral("公司库存管理"), [](jx::kit::ClientContext& ctx) { return new TJGongSiKuCunGuanLi(ctx); });
}
