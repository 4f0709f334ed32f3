#include "members/register_windows.h"

#include "members/calls/TJTongHuaJiLuGuanLi.h"
#include "members/charts/TJHuiYuanDengJiFenBu.h"
#include "members/charts/TJHuiYuanPaiHangFenXi.h"
#include "members/charts/TJHuiYuanZengZhangQuShi.h"
#include "members/charts/TJKeHuQuYuFenBu.h"
#include "shell/kit/window_registry.h"

void registerMembersWindows() {
  jx::shell::registerWindow(QStringLiteral("会员区域分布"), [](jx::kit::ClientContext& c) { return new TJKeHuQuYuFenBu(c); });
  jx::shell::registerWindow(QStringLiteral("会员等级分布"), [](jx::kit::ClientContext& c) { return new TJHuiYuanDengJiFenBu(c); });
  jx::shell::registerWindow(QStringLiteral("会员增长趋势"), [](jx::kit::ClientContext& c) { return new TJHuiYuanZengZhangQuShi(c); });
  jx::shell::registerWindow(QStringLiteral("会员排行分析"), [](jx::kit::ClientContext& c) { return new TJHuiYuanPaiHangFenXi(c); });
  jx::shell::registerWindow(QStringLiteral("通话记录管理"), [](jx::kit::ClientContext& c) { return new TJTongHuaJiLuGuanLi(c); });
}
