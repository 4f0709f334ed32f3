// "客户区域分布": members per region of the own company, one point each, in the chart kind chosen.
#pragma once

#include "members/charts/member_chart_window.h"

class TJKeHuQuYuFenBu : public jx::members::MemberChartWindow {
  Q_OBJECT

 public:
  explicit TJKeHuQuYuFenBu(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);
  void count() override;
};
