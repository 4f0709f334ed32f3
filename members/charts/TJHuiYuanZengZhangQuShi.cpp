/*
 * Charts new members per day between two date pickers, which start at ten days ago and today.
 * run() first refuses a span of more than 31 days. The base run later calls count(), which refuses
 * a start after the end, empties the chart under its title, and draws one point per day from
 * newMembersPerDay, with days without members included as zero.
 */
#include "members/charts/TJHuiYuanZengZhangQuShi.h"

#include <QDateEdit>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>

#include "kit/texts.h"
#include "members/charts/member_counts.h"
#include "platform/ui/services.h"
#include "kit/client_context.h"

TJHuiYuanZengZhangQuShi::TJHuiYuanZengZhangQuShi(jx::kit::ClientContext& ctx, QWidget* parent)
    : MemberChartWindow(ctx,
                        {QStringLiteral("会员增长趋势"), QStringLiteral("分析"), QStringLiteral("是否打印当前会员增长趋势图"),
                         &jx::kit::growthChartKinds()},
                        parent) {
  const QDate today = ctx.ui().now().date();
  CalendarPicker1 = new QDateEdit(today.addDays(-10));
  CalendarPicker2 = new QDateEdit(today);
  for (auto* d : {CalendarPicker1, CalendarPicker2}) {
    d->setDisplayFormat("yyyy-MM-dd");
    d->setCalendarPopup(true);
  }
  // Relies on the run button being the toolbar's second action, after the kinds box the base
  // constructor adds first. The pickers and 至 therefore sit between the two.
  QAction* runAction = toolBar()->actions().value(1);  // the dates go in front of "分析"
  toolBar()->insertWidget(runAction, CalendarPicker1);
  toolBar()->insertWidget(runAction, new QLabel(QStringLiteral(" 至 ")));
  toolBar()->insertWidget(runAction, CalendarPicker2);
}

void TJHuiYuanZengZhangQuShi::run() {
  // Only the span is checked here. A reversed range has a negative daysTo, passes, and is refused
  // in count(). A start 32 days before the end is refused, while 31 passes, so up to 32 days can
  // be charted.
  const QString refused = jx::members::growthRangeRefusal(CalendarPicker1->date(), CalendarPicker2->date());
  if (!refused.isEmpty()) {
    jx::ui::warning(this, jx::kit::kHello, refused);
    CalendarPicker1->setFocus();
    return;
  }
  MemberChartWindow::run();
}

void TJHuiYuanZengZhangQuShi::count() {
  const QDate from = CalendarPicker1->date(), to = CalendarPicker2->date();
  const QString refused = jx::members::growthOrderRefusal(from, to);
  if (!refused.isEmpty()) {  // the chart keeps its points
    jx::ui::warning(this, jx::kit::kHello, refused);
    CalendarPicker1->setFocus();
    return;
  }
  const QString title =
      from.toString("yyyy-MM-dd") + QStringLiteral("日 到 ") + to.toString("yyyy-MM-dd") + QStringLiteral("日会员增长趋势图");
  Chart1->draw(title, kind(), {});
  context().goData();
  std::vector<jx::kit::ChartPoint> points;
  for (const auto& n : jx::members::newMembersPerDay(context().connection(), context().fields().GongSiID, from, to))
    points.push_back({n.label, double(n.count), {}});
  Chart1->draw(title, kind(), points);
}
