/*
 * Charts the own company's members per level: count() hands drawCounts a reader that calls
 * membersPerLevel with the context's connection and company id.
 */
#include "members/charts/TJHuiYuanDengJiFenBu.h"

#include "members/charts/member_counts.h"
#include "kit/client_context.h"

TJHuiYuanDengJiFenBu::TJHuiYuanDengJiFenBu(jx::kit::ClientContext& ctx, QWidget* parent)
    : MemberChartWindow(ctx, {QStringLiteral("会员等级分布"), QStringLiteral("统计"), QStringLiteral("是否打印当前分布图")}, parent) {}

void TJHuiYuanDengJiFenBu::count() {
  drawCounts(QStringLiteral("会员等级分布图"),
             [this] { return jx::members::membersPerLevel(context().connection(), context().fields().GongSiID); });
}
