// "会员等级分布": members per level of the own company, one point each, in the chart kind chosen.
#pragma once

#include "members/charts/member_chart_window.h"

class TJHuiYuanDengJiFenBu : public jx::members::MemberChartWindow {
  Q_OBJECT

 public:
  explicit TJHuiYuanDengJiFenBu(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);
  void count() override;
};
