#include "sales/register_windows.h"

#include "sales/TJHuiYuanChongZhiGuanLi.h"
#include "sales/TJHuiYuanQianKuanJieSuan.h"
#include "sales/TJHuiYuanTiXianGuanLi.h"
#include "sales/TJKuaiSuXiaoFeiGuanLi.h"
#include "sales/TJShangPinTuiHuoGuanLi.h"
#include "sales/TJXiaoFeiGuaDanGuanLi.h"
#include "shell/kit/window_registry.h"

void registerSalesWindows() {
  jx::shell::registerWindow(QStringLiteral("快速消费管理"),
                            [](jx::kit::ClientContext& ctx) { return new TJKuaiSuXiaoFeiGuanLi(ctx); });
  jx::shell::registerWindow(QStringLiteral("消费挂单管理"),
                            [](jx::kit::ClientContext& ctx) { return new TJXiaoFeiGuaDanGuanLi(ctx); });
  jx::shell::registerWindow(QStringLiteral("会员充值管理"),
                            [](jx::kit::ClientContext& ctx) { return new TJHuiYuanChongZhiGuanLi(ctx); });
  jx::shell::registerWindow(QStringLiteral("会员提现管理"),
                            [](jx::kit::ClientContext& ctx) { return new TJHuiYuanTiXianGuanLi(ctx); });
  jx::shell::registerWindow(QStringLiteral("会员欠款结算"),
                            [](jx::kit::ClientContext& ctx) { return new TJHuiYuanQianKuanJieSuan(ctx); });
  jx::shell::registerWindow(QStringLiteral("商品退货管理"),
                            [](jx::kit::ClientContext& ctx) { return new TJShangPinTuiHuoGuanLi(ctx); });
}
