// "今日财务分析": the company's five account balances on the first page and one day's income by
// settlement method, expense, cost and profit on the second, each in the chart kind chosen.
#pragma once

#include "kit/analysis_chart.h"

class QComboBox;
class QDateEdit;
class QTabWidget;

class TJJinRiCaiWuFenxi : public jx::kit::ChartWindow {
  Q_OBJECT

 public:
  explicit TJJinRiCaiWuFenxi(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);

  QTabWidget* PageControl1 = nullptr;
  QComboBox* ComboBox2 = nullptr;  // kind of Chart1
  QComboBox* ComboBox3 = nullptr;  // kind of Chart2
  QDateEdit* CalendarPicker1 = nullptr;
  jx::kit::AnalysisChart* Chart1 = nullptr;  // 公司账户分析
  jx::kit::AnalysisChart* Chart2 = nullptr;  // 今日财务分析

  void ToolButton0Click();  // 分析 the accounts
  void ToolButton4Click();  // 分析 the day
  void drawAccounts();      // the timer's work, also called by tests
  void drawDay();
};
