/*
 * Builds the monthly finance window: year and month pickers that both start at today, and a 统计
 * button over three chart pages. count takes the year from the first picker and the month from the
 * second. It reads every day of that month for the context's company and draws each day's income,
 * expense and profit as one bar per day.
 */
#include "sales/analysis/TJYueDuCaiWuFenXi.h"

#include <QDateEdit>
#include <QTabWidget>
#include <QToolBar>

#include "sales/analysis/finance_figures.h"
#include "platform/ui/services.h"
#include "kit/client_context.h"

namespace {
double shown(jx::Money m) { return static_cast<double>(m.units()) / 10000.0; }
}  // namespace

TJYueDuCaiWuFenXi::TJYueDuCaiWuFenXi(jx::kit::ClientContext& ctx, QWidget* parent)
    : ChartWindow(ctx, QStringLiteral("月度财务分析"), parent) {
  const QDate today = ctx.ui().now().date();
  DateTimePicker1 = new QDateEdit(today);
  // Each picker shows only its own part of the date, and count reads only the year of this one and
  // only the month of the other.
  DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy年"));
  DateTimePicker2 = new QDateEdit(today);
  DateTimePicker2->setDisplayFormat(QStringLiteral("MM月"));
  toolBar()->addWidget(DateTimePicker1);
  toolBar()->addWidget(DateTimePicker2);
  addButton(QStringLiteral("统计"), [this] { ToolButton1Click(); });
  const auto charts = addChartPages({{QStringLiteral("月度收入统计"), QStringLiteral("打印月度收入统计")},
                                     {QStringLiteral("月度支出统计"), QStringLiteral("打印月度支出统计")},
                                     {QStringLiteral("月度利润统计"), QStringLiteral("打印月度利润统计")}});
  Chart1 = charts[0];
  Chart2 = charts[1];
  Chart3 = charts[2];
}

void TJYueDuCaiWuFenXi::ToolButton1Click() { startRun(1000, [this] { count(); }); }

void TJYueDuCaiWuFenXi::count() {
  const int year = DateTimePicker1->date().year(), month = DateTimePicker2->date().month();
  // The month is padded to two digits, so year 2024 and month 3 give the head 2024年03月.
  const QString head = QString::number(year) + QStringLiteral("年") + QStringLiteral("%1").arg(month, 2, 10, QChar('0')) +
                       QStringLiteral("月");
  const QString t1 = head + QStringLiteral("收入财务分析图"), t2 = head + QStringLiteral("支出财务分析图"),
                t3 = head + QStringLiteral("利润财务分析图");
  // The three charts are cleared under their new titles before the read, so a failure leaves them
  // empty.
  for (auto [c, t] : {std::pair{Chart1, t1}, std::pair{Chart2, t2}, std::pair{Chart3, t3}})
    c->draw(t, jx::kit::ChartKind::Bar, {});
  context().goData();
  const auto days = jx::sales::monthFigures(context().connection(), context().fields().GongSiID, year, month);
  std::vector<jx::kit::ChartPoint> in, out, profit;
  // monthFigures returns one entry per day of the month, so February 2024 gives 29 bars labelled
  // 1号 to 29号.
  for (size_t k = 0; k < days.size(); ++k) {
    const QString label = QString::number(k + 1) + QStringLiteral("号");
    in.push_back({label, shown(days[k].income), {}});
    out.push_back({label, shown(days[k].expense), {}});
    // Unlike the yearly chart, this profit also subtracts cost.
    profit.push_back({label, shown(days[k].profit()), {}});
  }
  Chart1->draw(t1, jx::kit::ChartKind::Bar, in);
  Chart2->draw(t2, jx::kit::ChartKind::Bar, out);
  Chart3->draw(t3, jx::kit::ChartKind::Bar, profit);
}
