/*
 * Charts the own company's members per region: count() hands drawCounts a reader that calls
 * membersPerRegion with the context's connection and company id.
 */
#include "members/charts/TJKeHuQuYuFenBu.h"

#include "members/charts/member_counts.h"
#include "kit/client_context.h"

TJKeHuQuYuFenBu::TJKeHuQuYuFenBu(jx::kit::ClientContext& ctx, QWidget* parent)
    : MemberChartWindow(ctx, {QStringLiteral("客户区域分布"), QStringLiteral("统计"), QStringLiteral("是否打印当前分布图")}, parent) {}

void TJKeHuQuYuFenBu::count() {
  drawCounts(QStringLiteral("会员区域分布图"),
             [this] { return jx::members::membersPerRegion(context().connection(), context().fields().GongSiID); });
}
