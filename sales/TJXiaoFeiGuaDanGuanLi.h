// "消费挂单管理": the counter's suspended sales orders of the own company, page by page, with
// the clicked order's lines; resume opens a new sale page on the order ("结算"), void deletes
// it with its lines ("作废"). A list window on the kit: the description and these two actions.
#pragma once

#include "kit/lists/list_window.h"

class QLabel;

class TJXiaoFeiGuaDanGuanLi : public jx::kit::ListWindow {
 public:
  explicit TJXiaoFeiGuaDanGuanLi(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);

  void SpeedButton7Click();   // 会员
  void SpeedButton11Click();  // 消费结算 (resume)
  void SpeedButton12Click();  // 作废
  void SpeedButton14Click();  // 退出

  QLabel* Label10 = nullptr;  // 合计数量 of the selected order
  QLabel* Label12 = nullptr;  // 合计金额 (before the discount)

 private:
  void removeSelected();
};

namespace jx::sales {
jx::kit::ListWindowSetup suspendedOrdersSetup(jx::kit::ClientContext& ctx);
}
