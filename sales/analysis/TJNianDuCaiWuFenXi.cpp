/*
 * Builds the yearly finance window: a year picker and a 统计 button on the toolbar over two chart
 * pages. count reads the picked year's twelve month figures for the context's company and draws
 * them. Chart1 shows each month's income and expense side by side, and Chart2 shows each month's
 * profit.
 */
#include "sales/analysis/TJNianDuCaiWuFenXi.h"

#include <QDateEdit>
#include <QTabWidget>
#include <QToolBar>

#include "sales/analysis/finance_figures.h"
#include "platform/ui/services.h"
#include "kit/client_context.h"

namespace {
// Turns a Money into the chart's number by dividing its units by 10000, so 12345 units show as
// 1.2345.
double shown(jx::Money m) { return static_cast<double>(m.units()) / 10000.0; }
}  // namespace

TJNianDuCaiWuFenXi::TJNianDuCaiWuFenXi(jx::kit::ClientContext& ctx, QWidget* parent)
    : ChartWindow(ctx, QStringLiteral("年度财务分析"), parent) {
  DateTimePicker1 = new QDateEdit(ctx.ui().now().date());
  DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy年"));
  toolBar()->addWidget(DateTimePicker1);
  addButton(QStringLiteral("统计"), [this] { ToolButton1Click(); });
  const auto charts = addChartPages({{QStringLiteral("年度收支统计"), QStringLiteral("打印年度收支统计")},
                                     {QStringLiteral("年度利润统计"), QStringLiteral("打印年度利润统计")}});
  Chart1 = charts[0];
  Chart2 = charts[1];
}

void TJNianDuCaiWuFenXi::ToolButton1Click() { startRun(1000, [this] { count(); }); }

void TJNianDuCaiWuFenXi::count() {
  const int year = DateTimePicker1->date().year();
  chartPages()->setCurrentIndex(0);
  const QString t1 = QString::number(year) + QStringLiteral("年度收支财务分析图");
  const QString t2 = QString::number(year) + QStringLiteral("年度利润财务分析图");
  // Both charts are first drawn empty under the new titles, so a failed read leaves them empty
  // rather than showing the previous run's year.
  Chart1->draw(t1, jx::kit::ChartKind::Bar, {});
  Chart2->draw(t2, jx::kit::ChartKind::Bar, {});
  context().goData();
  const auto months = jx::sales::yearFigures(context().connection(), context().fields().GongSiID, year);
  std::vector<jx::kit::ChartPoint> both, profit;
  for (int i = 0; i < 12; ++i) {
    const QString m = QString::number(i + 1);
    both.push_back({m + QStringLiteral("月收入"), shown(months[i].income), QColor(255, 0, 0)});
    both.push_back({m + QStringLiteral("月支出"), shown(months[i].expense), QColor(0, 255, 0)});
    // This profit is income minus expense; cost is not subtracted, unlike the monthly window's
    // profit.
    profit.push_back({m + QStringLiteral("月利润"), shown(months[i].profitWithoutCost()), QColor(0, 255, 0)});
  }
  Chart1->draw(t1, jx::kit::ChartKind::Bar, both);
  Chart2->draw(t2, jx::kit::ChartKind::Bar, profit);
}
