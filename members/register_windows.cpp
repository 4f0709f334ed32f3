/*
 * Maps each member menu command's text to a factory that builds its window on the client context,
 * and registers two further hooks: the details opener under "客户会员详细" and the quick-search finder
 * under "客户会员". Nothing is built here; each lambda runs only when the registry calls it, so this
 * registration has to happen before any of these commands is used.
 */
#include "members/register_windows.h"

#include "members/TJDuanXinYuSheGuanLi.h"
#include "members/TJJiFenBianDongJiLu.h"
#include "members/TJJiFenLiPinDuiHuan.h"
#include "members/TJJiFenXianJinDuiHuan.h"
#include "members/TJKeHuJiFenBianDong.h"
#include "members/TJKeHuHuiYuanGuanLi.h"
#include "members/TJKeHuHuiYuanXiangXi.h"
#include "members/TJKeHuLeiBieGuanLi.h"
#include "members/TJKeHuMiMaGuanLi.h"
#include "members/TJKeHuQuYuGuanLi.h"
#include "members/public/ChaXunHuiYuan.h"
#include "members/public/member_details.h"
#include "members/calls/TJTongHuaJiLuGuanLi.h"
#include "members/charts/TJHuiYuanDengJiFenBu.h"
#include "members/charts/TJHuiYuanPaiHangFenXi.h"
#include "members/charts/TJHuiYuanZengZhangQuShi.h"
#include "members/charts/TJKeHuQuYuFenBu.h"
#include "kit/window_registry.h"

void registerMembersWindows() {
  using jx::kit::ClientContext;
  // Each factory builds its window with no parent and hands it straight to the registry.
  jx::kit::registerWindow(QStringLiteral("会员区域管理"), [](ClientContext& c) { return new TJKeHuQuYuGuanLi(c); });
  jx::kit::registerWindow(QStringLiteral("会员等级管理"), [](ClientContext& c) { return new TJKeHuLeiBieGuanLi(c); });
  jx::kit::registerWindow(QStringLiteral("短信预设管理"), [](ClientContext& c) { return new TJDuanXinYuSheGuanLi(c); });
  // 会员登记: the details dialog in add mode (the command sets Var_GongNeng to "1").
  jx::kit::registerWindow(QStringLiteral("会员登记管理"), [](ClientContext& c) { return new TJKeHuHuiYuanXiangXi(c); });
  jx::kit::registerWindow(QStringLiteral("客户会员管理"), [](ClientContext& c) { return new TJKeHuHuiYuanGuanLi(c); });
  jx::kit::registerWindow(QStringLiteral("会员密码管理"), [](ClientContext& c) { return new TJKeHuMiMaGuanLi(c); });
  jx::kit::registerWindow(QStringLiteral("会员积分变动"), [](ClientContext& c) { return new TJKeHuJiFenBianDong(c); });
  jx::kit::registerWindow(QStringLiteral("积分现金兑换"), [](ClientContext& c) { return new TJJiFenXianJinDuiHuan(c); });
  jx::kit::registerWindow(QStringLiteral("积分礼品兑换"), [](ClientContext& c) { return new TJJiFenLiPinDuiHuan(c); });
  jx::kit::registerWindow(QStringLiteral("积分变动记录"), [](ClientContext& c) { return new TJJiFenBianDongJiLu(c); });
  // Registered as a plain function, so callers reach openMemberDetails with a mode and member
  // number rather than through a window factory.
  jx::kit::registerDetailsOpener(QStringLiteral("客户会员详细"), &jx::members::openMemberDetails);
  // The four chart windows are ordinary factories like the rest.
  jx::kit::registerWindow(QStringLiteral("会员区域分布"), [](ClientContext& c) { return new TJKeHuQuYuFenBu(c); });
  jx::kit::registerWindow(QStringLiteral("会员等级分布"), [](ClientContext& c) { return new TJHuiYuanDengJiFenBu(c); });
  jx::kit::registerWindow(QStringLiteral("会员增长趋势"), [](ClientContext& c) { return new TJHuiYuanZengZhangQuShi(c); });
  jx::kit::registerWindow(QStringLiteral("会员排行分析"), [](ClientContext& c) { return new TJHuiYuanPaiHangFenXi(c); });
  jx::kit::registerWindow(QStringLiteral("通话记录管理"), [](ClientContext& c) { return new TJTongHuaJiLuGuanLi(c); });
  // The main window's quick search resolves typed text through findMember, which matches members
  // of every company and may return a pick-one callback.
  jx::kit::registerRecordFinder(QStringLiteral("客户会员"), &jx::members::findMember);
}
