#include "sales/analysis/TJNianDuCaiWuFenXi.h"

#include <QDateEdit>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "sales/analysis/finance_figures.h"
#include "platform/ui/services.h"
#include "kit/client_context.h"

namespace {
double shown(jx::Money m) { return static_cast<double>(m.units()) / 10000.0; }
}  // namespace

TJNianDuCaiWuFenXi::TJNianDuCaiWuFenXi(jx::kit::ClientContext& ctx, QWidget* parent)
    : ChartWindow(ctx, QStringLiteral("年度财务分析"), parent) {
  DateTimePicker1 = new QDateEdit(ctx.ui().now().date());
  DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy年"));
  toolBar()->addWidget(DateTimePicker1);
  addButton(QStringLiteral("统计"), [this] { ToolButton1Click(); });
  PageControl1 = new QTabWidget(body());
  Chart1 = new jx::kit::AnalysisChart;
  Chart2 = new jx::kit::AnalysisChart;
  PageControl1->addTab(Chart1, QStringLiteral("年度收支统计"));
  PageControl1->addTab(Chart2, QStringLiteral("年度利润统计"));
  printMenu = new QMenu(this);
  const QString ask = QStringLiteral("是否打印当前分析图");
  for (auto [text, chart] : {std::pair{QStringLiteral("打印年度收支统计"), Chart1},
                             std::pair{QStringLiteral("打印年度利润统计"), Chart2}})
    connect(printMenu->addAction(text), &QAction::triggered, this, [this, chart, ask] { chart->printChart(context(), ask); });
  addButton(QStringLiteral("打印"), [this] { printMenu->popup(QCursor::pos()); });
  addExitButton();
  auto* layout = new QVBoxLayout(body());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(PageControl1);
}

void TJNianDuCaiWuFenXi::ToolButton1Click() { startRun(1000, [this] { count(); }); }

void TJNianDuCaiWuFenXi::count() {
  const int year = DateTimePicker1->date().year();
  PageControl1->setCurrentIndex(0);
  const QString t1 = QString::number(year) + QStringLiteral("年度收支财务分析图");
  const QString t2 = QString::number(year) + QStringLiteral("年度利润财务分析图");
  Chart1->draw(t1, jx::kit::ChartKind::Bar, {});
  Chart2->draw(t2, jx::kit::ChartKind::Bar, {});
  context().goData();
  const auto months = jx::sales::yearFigures(context().connection(), context().fields().GongSiID, year);
  std::vector<jx::kit::ChartPoint> both, profit;
  for (int i = 0; i < 12; ++i) {
    const QString m = QString::number(i + 1);
    both.push_back({m + QStringLiteral("月收入"), shown(months[i].income), QColor(255, 0, 0)});
    both.push_back({m + QStringLiteral("月支出"), shown(months[i].expense), QColor(0, 255, 0)});
    profit.push_back({m + QStringLiteral("月利润"), shown(months[i].profitWithoutCost()), QColor(0, 255, 0)});
  }
  Chart1->draw(t1, jx::kit::ChartKind::Bar, both);
  Chart2->draw(t2, jx::kit::ChartKind::Bar, profit);
}
