#include "members/charts/TJHuiYuanDengJiFenBu.h"

#include "members/charts/member_counts.h"
#include "kit/client_context.h"

TJHuiYuanDengJiFenBu::TJHuiYuanDengJiFenBu(jx::kit::ClientContext& ctx, QWidget* parent)
    : MemberChartWindow(ctx, {QStringLiteral("会员等级分布"), QStringLiteral("统计"), QStringLiteral("是否打印当前分布图")}, parent) {}

void TJHuiYuanDengJiFenBu::count() {
  const QString title = QStringLiteral("会员等级分布图");
  Chart1->draw(title, kind(), {});
  context().goData();
  std::vector<jx::kit::ChartPoint> points;
  for (const auto& n : jx::members::membersPerLevel(context().connection(), context().fields().GongSiID))
    points.push_back({n.label, double(n.count), {}});
  Chart1->draw(title, kind(), points);
}
