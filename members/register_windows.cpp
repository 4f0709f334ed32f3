#include "members/register_windows.h"

#include "members/TJDuanXinYuSheGuanLi.h"
#include "members/TJKeHuLeiBieGuanLi.h"
#include "members/TJKeHuQuYuGuanLi.h"
#include "shell/kit/window_registry.h"

void registerMembersWindows() {
  using jx::kit::ClientContext;
  jx::shell::registerWindow(QStringLiteral("会员区域管理"), [](ClientContext& c) { return new TJKeHuQuYuGuanLi(c); });
  jx::shell::registerWindow(QStringLiteral("会员等级管理"), [](ClientContext& c) { return new TJKeHuLeiBieGuanLi(c); });
  jx::shell::registerWindow(QStringLiteral("短信预设管理"), [](ClientContext& c) { return new TJDuanXinYuSheGuanLi(c); });
}
