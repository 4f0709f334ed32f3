#include "members/register_windows.h"

#include "members/TJKeHuHuiYuanGuanLi.h"
#include "members/TJKeHuHuiYuanXiangXi.h"
#include "members/TJKeHuMiMaGuanLi.h"
#include "members/public/member_details.h"
#include "shell/kit/window_registry.h"

void registerMembersWindows() {
  // 会员登记: the details dialog in add mode (the command sets Var_GongNeng to "1").
  jx::shell::registerWindow(QStringLiteral("会员登记管理"),
                            [](jx::kit::ClientContext& ctx) { return new TJKeHuHuiYuanXiangXi(ctx); });
  jx::shell::registerWindow(QStringLiteral("客户会员管理"),
                            [](jx::kit::ClientContext& ctx) { return new TJKeHuHuiYuanGuanLi(ctx); });
  jx::shell::registerWindow(QStringLiteral("会员密码管理"),
                            [](jx::kit::ClientContext& ctx) { return new TJKeHuMiMaGuanLi(ctx); });
  jx::shell::registerDetailsOpener(QStringLiteral("客户会员详细"), &jx::members::openMemberDetails);
}
