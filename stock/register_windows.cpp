#include "stock/register_windows.h"

#include "shell/kit/window_registry.h"
#include "stock/TJChanPinLeiBieGuanLi.h"
#include "stock/TJShangJiaLeiBieGuanli.h"

void registerStockWindows() {
  using jx::kit::ClientContext;
  jx::shell::registerWindow(QStringLiteral("产品类别管理"), [](ClientContext& c) { return new TJChanPinLeiBieGuanLi(c); });
  jx::shell::registerWindow(QStringLiteral("商家类别管理"), [](ClientContext& c) { return new TJShangJiaLeiBieGuanli(c); });
}
