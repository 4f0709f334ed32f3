/*
 * Charts the signed-in company's finances on two tabs: the current balance of each payment
 * account, and one chosen day's income by payment method next to total income, expense, cost and
 * profit. On each tab both the 分析 button and a change of chart kind start a run through startRun,
 * which calls drawAccounts or drawDay. Printing hands the chart and a confirmation question to
 * printChart. The figures come from accountBalances, hasJournal and dayFigures, and become doubles
 * only for drawing.
 */
#include "sales/analysis/TJJinRiCaiWuFenxi.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/remote/dataset.h"
#include "sales/analysis/finance_figures.h"
#include "platform/ui/services.h"
#include "kit/client_context.h"

namespace {

// Money units divided by 10000 give the plotted value; for example, 1234500 units plot as 123.45.
double shown(jx::Money m) { return static_cast<double>(m.units()) / 10000.0; }

// One page: its chart-kind box, its own controls, its run and print buttons, the chart.
jx::kit::AnalysisChart* page(QTabWidget* tabs, const QString& caption, QComboBox*& kind, QWidget* extra,
                             QPushButton*& run, QPushButton*& print) {
  // The page has no parent until addTab takes it; run and print are handed back by reference so
  // the constructor can connect them.
  auto* w = new QWidget;
  auto* bar = new QHBoxLayout;
  bar->addWidget(new QLabel(QStringLiteral("图形：")));
  kind = new QComboBox;
  jx::kit::fillChartKinds(kind, jx::kit::standardChartKinds());
  bar->addWidget(kind);
  if (extra) bar->addWidget(extra);
  run = new QPushButton(QStringLiteral("分析"));
  print = new QPushButton(QStringLiteral("打印"));
  bar->addWidget(run);
  bar->addWidget(print);
  bar->addStretch();
  auto* chart = new jx::kit::AnalysisChart;
  chart->setThreeD(true);
  auto* v = new QVBoxLayout(w);
  v->addLayout(bar);
  v->addWidget(chart, 1);
  tabs->addTab(w, caption);
  return chart;
}

}  // namespace

TJJinRiCaiWuFenxi::TJJinRiCaiWuFenxi(jx::kit::ClientContext& ctx, QWidget* parent)
    : ChartWindow(ctx, QStringLiteral("今日财务分析"), parent) {
  // The date starts at today by the UI's clock and is shown only on the second tab, as its extra
  // control.
  CalendarPicker1 = new QDateEdit(ctx.ui().now().date());
  CalendarPicker1->setDisplayFormat("yyyy-MM-dd");
  CalendarPicker1->setCalendarPopup(true);
  PageControl1 = new QTabWidget(body());
  QPushButton *run1, *print1, *run2, *print2;
  Chart1 = page(PageControl1, QStringLiteral("公司账户分析"), ComboBox2, nullptr, run1, print1);
  Chart2 = page(PageControl1, QStringLiteral("今日财务分析"), ComboBox3, CalendarPicker1, run2, print2);
  addExitButton();
  auto* layout = new QVBoxLayout(body());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(PageControl1);

  connect(run1, &QPushButton::clicked, this, &TJJinRiCaiWuFenxi::ToolButton0Click);
  connect(run2, &QPushButton::clicked, this, &TJJinRiCaiWuFenxi::ToolButton4Click);
  // Changing the chart kind redraws at once, without pressing 分析.
  connect(ComboBox2, &QComboBox::currentIndexChanged, this, &TJJinRiCaiWuFenxi::ToolButton0Click);
  connect(ComboBox3, &QComboBox::currentIndexChanged, this, &TJJinRiCaiWuFenxi::ToolButton4Click);
  const QString ask = QStringLiteral("是否打印当前分析图");
  connect(print1, &QPushButton::clicked, this, [this, ask] { Chart1->printChart(context(), ask); });
  connect(print2, &QPushButton::clicked, this, [this, ask] { Chart2->printChart(context(), ask); });
}

void TJJinRiCaiWuFenxi::ToolButton0Click() { startRun(100, [this] { drawAccounts(); }); }
void TJJinRiCaiWuFenxi::ToolButton4Click() { startRun(100, [this] { drawDay(); }); }

void TJJinRiCaiWuFenxi::drawAccounts() {
  const QString title = QStringLiteral("公司账户财务分析图");
  const auto kind = jx::kit::chosenKind(ComboBox2, jx::kit::standardChartKinds());
  // An empty chart with the new title and kind is drawn before querying, so the old figures are
  // gone while the data loads.
  Chart1->draw(title, kind, {});
  context().goData();
  const auto b = jx::sales::accountBalances(context().connection(), context().fields().GongSiID);
  Chart1->draw(title, kind,
               {{QStringLiteral("现金"), shown(b.cash), QColor(255, 0, 0)},
                {QStringLiteral("银联"), shown(b.unionPay), QColor(0, 255, 0)},
                {QStringLiteral("微信"), shown(b.weChat), QColor(166, 202, 240)},
                {QStringLiteral("支付宝"), shown(b.alipay), QColor(255, 140, 0)},
                {QStringLiteral("其它"), shown(b.other), QColor(255, 255, 0)}});
}

void TJJinRiCaiWuFenxi::drawDay() {
  const QDate day = CalendarPicker1->date();
  const QString title = day.toString("yyyy-MM-dd") + QStringLiteral("日财务收入分析图");
  const auto kind = jx::kit::chosenKind(ComboBox3, jx::kit::standardChartKinds());
  Chart2->draw(title, kind, {});
  context().goData();
  auto& c = context().connection();
  const QString company = context().fields().GongSiID;
  // Without a journal, the empty chart drawn above is what remains.
  if (!jx::sales::hasJournal(c, company)) return;
  const auto f = jx::sales::dayFigures(c, company, day);
  static const QColor methodColours[] = {{245, 222, 179}, {255, 255, 0}, {255, 0, 255}, {192, 220, 192}, {147, 112, 219}};
  static const QString methodLabels[] = {QStringLiteral("现金收入"), QStringLiteral("银联收入"), QStringLiteral("微信收入"),
                                         QStringLiteral("支付宝收入"), QStringLiteral("其它方式收入")};
  std::vector<jx::kit::ChartPoint> points;
  // The five labels and colours follow byMethod's order, one entry per income method.
  for (int i = 0; i < jx::sales::kIncomeMethods; ++i) points.push_back({methodLabels[i], shown(f.byMethod[i]), methodColours[i]});
  points.push_back({QStringLiteral("共计收入"), shown(f.total.income), QColor(0, 255, 0)});
  points.push_back({QStringLiteral("支出"), shown(f.total.expense), QColor(255, 140, 0)});
  points.push_back({QStringLiteral("成本"), shown(f.total.cost), QColor(255, 255, 0)});
  // Profit comes from the day's totals through profit(), not from the points drawn above.
  points.push_back({QStringLiteral("今日利润"), shown(f.total.profit()), QColor(255, 0, 0)});
  Chart2->draw(title, kind, points);
}
