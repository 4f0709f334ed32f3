#include "members/charts/TJKeHuQuYuFenBu.h"

#include "members/charts/member_counts.h"
#include "kit/client_context.h"

TJKeHuQuYuFenBu::TJKeHuQuYuFenBu(jx::kit::ClientContext& ctx, QWidget* parent)
    : MemberChartWindow(ctx, {QStringLiteral("客户区域分布"), QStringLiteral("统计"), QStringLiteral("是否打印当前分布图")}, parent) {}

void TJKeHuQuYuFenBu::count() {
  const QString title = QStringLiteral("会员区域分布图");
  Chart1->draw(title, kind(), {});
  context().goData();
  std::vector<jx::kit::ChartPoint> points;
  for (const auto& n : jx::members::membersPerRegion(context().connection(), context().fields().GongSiID))
    points.push_back({n.label, double(n.count), {}});
  Chart1->draw(title, kind(), points);
}
