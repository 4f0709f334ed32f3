#include "sales/analysis/TJYueDuCaiWuFenXi.h"

#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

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
  DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy年"));
  DateTimePicker2 = new QDateEdit(today);
  DateTimePicker2->setDisplayFormat(QStringLiteral("MM月"));
  toolBar()->addWidget(DateTimePicker1);
  toolBar()->addWidget(DateTimePicker2);
  addButton(QStringLiteral("统计"), [this] { ToolButton1Click(); });
  PageControl1 = new QTabWidget(body());
  Chart1 = new jx::kit::AnalysisChart;
  Chart2 = new jx::kit::AnalysisChart;
  Chart3 = new jx::kit::AnalysisChart;
  PageControl1->addTab(Chart1, QStringLiteral("月度收入统计"));
  PageControl1->addTab(Chart2, QStringLiteral("月度支出统计"));
  PageControl1->addTab(Chart3, QStringLiteral("月度利润统计"));
  printMenu = new QMenu(this);
  const QString ask = QStringLiteral("是否打印当前分析图");
  for (auto [text, chart] : {std::pair{QStringLiteral("打印月度收入统计"), Chart1},
                             std::pair{QStringLiteral("打印月度支出统计"), Chart2},
                             std::pair{QStringLiteral("打印月度利润统计"), Chart3}})
    connect(printMenu->addAction(text), &QAction::triggered, this, [this, chart, ask] { chart->printChart(context(), ask); });
  addButton(QStringLiteral("打印"), [this] { printMenu->popup(QCursor::pos()); });
  addExitButton();
  auto* layout = new QVBoxLayout(body());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(PageControl1);
}

void TJYueDuCaiWuFenXi::ToolButton1Click() { startRun(1000, [this] { count(); }); }

void TJYueDuCaiWuFenXi::count() {
  const int year = DateTimePicker1->date().year(), month = DateTimePicker2->date().month();
  const QString head = QString::number(year) + QStringLiteral("年") + QStringLiteral("%1").arg(month, 2, 10, QChar('0')) +
                       QStringLiteral("月");
  const QString t1 = head + QStringLiteral("收入财务分析图"), t2 = head + QStringLiteral("支出财务分析图"),
                t3 = head + QStringLiteral("利润财务分析图");
  for (auto [c, t] : {std::pair{Chart1, t1}, std::pair{Chart2, t2}, std::pair{Chart3, t3}})
    c->draw(t, jx::kit::ChartKind::Bar, {});
  context().goData();
  const auto days = jx::sales::monthFigures(context().connection(), context().fields().GongSiID, year, month);
  std::vector<jx::kit::ChartPoint> in, out, profit;
  for (size_t k = 0; k < days.size(); ++k) {
    const QString label = QString::number(k + 1) + QStringLiteral("号");
    in.push_back({label, shown(days[k].income), {}});
    out.push_back({label, shown(days[k].expense), {}});
    profit.push_back({label, shown(days[k].profit()), {}});
  }
  Chart1->draw(t1, jx::kit::ChartKind::Bar, in);
  Chart2->draw(t2, jx::kit::ChartKind::Bar, out);
  Chart3->draw(t3, jx::kit::ChartKind::Bar, profit);
}
