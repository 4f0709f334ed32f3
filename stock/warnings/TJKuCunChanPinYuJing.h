// "库存产品预警": the own company's stock warnings that SW_YuJingFenXi rebuilt on the server,
// narrowed by category, type or text; the analysis, deleting a warning, print and export.
#pragma once

#include "stock/product_filters.h"

namespace jx::kit {
class BusyPanel;
}

class TJKuCunChanPinYuJing : public jx::stock::ProductFilteredList {
  Q_OBJECT

 public:
  explicit TJKuCunChanPinYuJing(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);

  void SpeedButton2Click();  // 产品预警分析
  void deleteWarning();      // 删除产品预警

  jx::kit::BusyPanel* Panel3 = nullptr;  // "系统正在统计中，请等待......" while the analysis runs
};
