// "年度财务分析": one year month by month: income and expense side by side, and the profit.
#pragma once

#include "kit/analysis_chart.h"

class QDateEdit;

class TJNianDuCaiWuFenXi : public jx::kit::ChartWindow {
  Q_OBJECT

 public:
  explicit TJNianDuCaiWuFenXi(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);

  QDateEdit* DateTimePicker1 = nullptr;  // year
  jx::kit::AnalysisChart* Chart1 = nullptr;  // 年度收支统计: 24 bars
  jx::kit::AnalysisChart* Chart2 = nullptr;  // 年度利润统计: 12 bars

  void ToolButton1Click();  // 统计
  void count();
};
