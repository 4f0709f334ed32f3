/*
 * Builds the shared chart window: the kinds box filled from the setup's list, the run, 打印 and exit
 * buttons, and the chart filling the body. run() goes through startRun, which calls count() after
 * 100 ms. drawCounts empties the chart under its title before reading, then redraws with one point
 * per label.
 */
#include "members/charts/member_chart_window.h"

#include <QComboBox>
#include <QToolBar>
#include <QVBoxLayout>

#include "kit/client_context.h"

namespace jx::members {

MemberChartWindow::MemberChartWindow(jx::kit::ClientContext& ctx, MemberChartSetup setup, QWidget* parent)
    : ChartWindow(ctx, setup.caption, parent), setup_(std::move(setup)) {
  ComboBox1 = new QComboBox;
  jx::kit::fillChartKinds(ComboBox1, *setup_.kinds);
  Chart1 = new jx::kit::AnalysisChart;
  toolBar()->addWidget(ComboBox1);
  addButton(setup_.runText, [this] { run(); });
  addButton(QStringLiteral("打印"), [this] { Chart1->printChart(context(), setup_.printQuestion); });
  addExitButton();
  auto* layout = new QVBoxLayout(body());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Chart1);
}

void MemberChartWindow::run() { startRun(100, [this] { count(); }); }

void MemberChartWindow::drawCounts(const QString& title, const std::function<std::vector<LabelCount>()>& read) {
  Chart1->draw(title, kind(), {});
  context().goData();
  std::vector<jx::kit::ChartPoint> points;
  for (const auto& n : read()) points.push_back({n.label, double(n.count), {}});
  Chart1->draw(title, kind(), points);
}

// Reads the kind afresh at each call, so a changed box takes effect at the next draw.
jx::kit::ChartKind MemberChartWindow::kind() const { return jx::kit::chosenKind(ComboBox1, *setup_.kinds); }

}  // namespace jx::members
