// "会员增长趋势": the own company's new members (by card date) per day over at most 32 days.
#pragma once

#include "members/charts/member_chart_window.h"

class QDateEdit;

class TJHuiYuanZengZhangQuShi : public jx::members::MemberChartWindow {
  Q_OBJECT

 public:
  explicit TJHuiYuanZengZhangQuShi(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);

  QDateEdit* CalendarPicker1 = nullptr;  // start, today less 10 days
  QDateEdit* CalendarPicker2 = nullptr;  // end, today

  void run() override;  // 分析 (ToolButton1): the 31-day limit, then the run
  void count() override;
};
