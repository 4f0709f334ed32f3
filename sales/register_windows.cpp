/*
 * Registers a factory for each sales window under its Chinese caption, each factory building a new
 * window from the ClientContext it is given and nothing else. The handover window is the
 * exception: registerHandover registers it, called among the other registrations.
 */
#include "sales/register_windows.h"

#include "sales/TJHuiYuanChongZhiGuanLi.h"
#include "sales/TJHuiYuanQianKuanJieSuan.h"
#include "sales/TJHuiYuanTiXianGuanLi.h"
#include "sales/TJKuaiSuXiaoFeiGuanLi.h"
#include "sales/TJShangPinXiaoFeiGuanLi.h"
#include "sales/TJShangPinTuiHuoGuanLi.h"
#include "sales/TJXiaoFeiGuaDanGuanLi.h"
#include "sales/analysis/TJJinRiCaiWuFenxi.h"
#include "sales/analysis/TJNianDuCaiWuFenXi.h"
#include "sales/analysis/TJYueDuCaiWuFenXi.h"
#include "sales/records/TJGongsiLiuShuiGuanLi.h"
#include "sales/records/TJXiaoFeiJiLuGuanLi.h"
#include "sales/TJXianjinShouZhiGuanLi.h"
#include "sales/TJYeWuZhuanZhangGuanLi.h"
#include "sales/TJYuanGongJiaoBanGuinLi.h"
#include "kit/window_registry.h"

// The captions are the registry's keys; the two record windows are registered under the same
// captions as their windowName in records_setup, 公司流水管理 and 消费记录管理, so a change to one should be
// made in both places.
void registerSalesWindows() {
  jx::kit::registerWindow(QStringLiteral("快速消费管理"),
                            [](jx::kit::ClientContext& ctx) { return new TJKuaiSuXiaoFeiGuanLi(ctx); });
  jx::kit::registerWindow(QStringLiteral("商品消费管理"),
                            [](jx::kit::ClientContext& ctx) { return new TJShangPinXiaoFeiGuanLi(ctx); });
  jx::kit::registerWindow(QStringLiteral("消费挂单管理"),
                            [](jx::kit::ClientContext& ctx) { return new TJXiaoFeiGuaDanGuanLi(ctx); });
  jx::kit::registerWindow(QStringLiteral("今日财务分析"), [](jx::kit::ClientContext& c) { return new TJJinRiCaiWuFenxi(c); });
  jx::kit::registerWindow(QStringLiteral("月度财务分析"), [](jx::kit::ClientContext& c) { return new TJYueDuCaiWuFenXi(c); });
  jx::kit::registerWindow(QStringLiteral("年度财务分析"), [](jx::kit::ClientContext& c) { return new TJNianDuCaiWuFenXi(c); });
  jx::kit::registerWindow(QStringLiteral("公司流水管理"), [](jx::kit::ClientContext& c) { return new TJGongsiLiuShuiGuanLi(c); });
  jx::kit::registerWindow(QStringLiteral("消费记录管理"), [](jx::kit::ClientContext& c) { return new TJXiaoFeiJiLuGuanLi(c); });
  jx::kit::registerWindow(QStringLiteral("现金收支管理"),
                            [](jx::kit::ClientContext& ctx) { return new TJXianjinShouZhiGuanLi(ctx); });
  jx::kit::registerWindow(QStringLiteral("业务转账管理"),
                            [](jx::kit::ClientContext& ctx) { return new TJYeWuZhuanZhangGuanLi(ctx); });
  // Registered by its own function, in this position among the others, rather than by a factory
  // line here.
  jx::sales::registerHandover();
  jx::kit::registerWindow(QStringLiteral("会员充值管理"),
                            [](jx::kit::ClientContext& ctx) { return new TJHuiYuanChongZhiGuanLi(ctx); });
  jx::kit::registerWindow(QStringLiteral("会员提现管理"),
                            [](jx::kit::ClientContext& ctx) { return new TJHuiYuanTiXianGuanLi(ctx); });
  jx::kit::registerWindow(QStringLiteral("会员欠款结算"),
                            [](jx::kit::ClientContext& ctx) { return new TJHuiYuanQianKuanJieSuan(ctx); });
  jx::kit::registerWindow(QStringLiteral("商品退货管理"),
                            [](jx::kit::ClientContext& ctx) { return new TJShangPinTuiHuoGuanLi(ctx); });
}
