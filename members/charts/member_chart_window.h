// The one-chart window the member charts share: the chart-kind box, a run button, "打印" and
// "退出" on the toolbar, the chart in the body. A window gives its caption, its run button and
// print question, its kinds and what a run draws.
#pragma once

#include <functional>
#include <vector>

#include "kit/analysis_chart.h"
#include "members/charts/member_counts.h"

class QComboBox;

namespace jx::members {

struct MemberChartSetup {
  QString caption, runText, printQuestion;
  const std::vector<jx::kit::ChartKindItem>* kinds = &jx::kit::standardChartKinds();
};

class MemberChartWindow : public jx::kit::ChartWindow {
  Q_OBJECT

 public:
  MemberChartWindow(jx::kit::ClientContext& ctx, MemberChartSetup setup, QWidget* parent = nullptr);

  QComboBox* ComboBox1 = nullptr;
  jx::kit::AnalysisChart* Chart1 = nullptr;

  virtual void run();      // the run button: busy panel, then count() 100 ms later
  virtual void count() = 0;
  jx::kit::ChartKind kind() const;

 protected:
  // A run of a count chart: emptied, then drawn with a bar per label of what `read` answers.
  void drawCounts(const QString& title, const std::function<std::vector<LabelCount>()>& read);

  MemberChartSetup setup_;
};

}  // namespace jx::members
