// "月度财务分析": one month day by day on three bar charts (income, expense, profit).
#pragma once

#include "kit/analysis_chart.h"

class QDateEdit;

class TJYueDuCaiWuFenXi : public jx::kit::ChartWindow {
  Q_OBJECT

 public:
  explicit TJYueDuCaiWuFenXi(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);

  QDateEdit* DateTimePicker1 = nullptr;  // year
  QDateEdit* DateTimePicker2 = nullptr;  // month
  jx::kit::AnalysisChart* Chart1 = nullptr;  // 月度收入统计
  jx::kit::AnalysisChart* Chart2 = nullptr;  // 月度支出统计
  jx::kit::AnalysisChart* Chart3 = nullptr;  // 月度利润统计

  void ToolButton1Click();  // 统计
  void count();             // the timer's work
};
