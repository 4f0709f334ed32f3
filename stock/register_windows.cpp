/*
 * Registers the twelve stock windows with the kit's window registry, each under its caption and
 * built by a factory that passes the client context to the window's constructor. No window is
 * created here; a window exists only once its factory is called.
 */
#include "stock/register_windows.h"

#include "kit/window_registry.h"
#include "stock/TJChanPinLeiBieGuanLi.h"
#include "stock/TJShangJiaLeiBieGuanli.h"
#include "stock/products/TJChanPinXiangXiXinXi.h"
#include "stock/products/TJChanPinXinXiGuanLi.h"
#include "stock/stock_in/TJChanPinRuKuGuanLi.h"
#include "stock/stock_list/TJGongSiKuCunGuanLi.h"
#include "stock/suppliers/TJShangJiaZiLiaoGuanLi.h"
#include "stock/movements/TJKuCunBianDongQingKuang.h"
#include "stock/taking/TJGongSiKuCunPanDian.h"
#include "stock/transfers/TJChanPinCiaoBoQingDan.h"
#include "stock/transfers/TJChanPinDiaoBoGuanL.h"
#include "stock/warnings/TJKuCunChanPinYuJing.h"

void registerStockWindows() {
  using jx::kit::ClientContext;
  // The factory creates its window without a parent, so whoever calls the factory owns the window
  // it returns.
  jx::kit::registerWindow(QStringLiteral("产品类别管理"), [](ClientContext& c) { return new TJChanPinLeiBieGuanLi(c); });
  jx::kit::registerWindow(QStringLiteral("商家类别管理"), [](ClientContext& c) { return new TJShangJiaLeiBieGuanli(c); });
  jx::kit::registerWindow(QStringLiteral("产品信息添加"), [](ClientContext& c) { return new TJChanPinXiangXiXinXi(c); });
  jx::kit::registerWindow(QStringLiteral("产品信息管理"), [](ClientContext& c) { return new TJChanPinXinXiGuanLi(c); });
  // 公司库存盘点 is also the voucher kind that stockStep sends for a stock-taking.
  jx::kit::registerWindow(QStringLiteral("公司库存盘点"), [](ClientContext& c) { return new TJGongSiKuCunPanDian(c); });
  jx::kit::registerWindow(QStringLiteral("库存变动情况"), [](ClientContext& c) { return new TJKuCunBianDongQingKuang(c); });
  jx::kit::registerWindow(QStringLiteral("库存产品预警"), [](ClientContext& c) { return new TJKuCunChanPinYuJing(c); });
  jx::kit::registerWindow(QStringLiteral("产品调拨管理"), [](ClientContext& c) { return new TJChanPinDiaoBoGuanL(c); });
  jx::kit::registerWindow(QStringLiteral("产品调拨清单"), [](ClientContext& c) { return new TJChanPinCiaoBoQingDan(c); });
  jx::kit::registerWindow(QStringLiteral("公司库存管理"), [](ClientContext& c) { return new TJGongSiKuCunGuanLi(c); });
  // 产品入库管理 is also the stock-in window's own kCaption, the title it describes itself with.
  jx::kit::registerWindow(QStringLiteral("产品入库管理"), [](ClientContext& c) { return new TJChanPinRuKuGuanLi(c); });
  jx::kit::registerWindow(QStringLiteral("商家资料管理"), [](ClientContext& c) { return new TJShangJiaZiLiaoGuanLi(c); });
}
