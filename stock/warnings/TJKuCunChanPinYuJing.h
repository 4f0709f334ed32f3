// "库存产品预警": the own company's stock warnings that SW_YuJingFenXi rebuilt on the server,
// narrowed by category, type or text; the analysis, deleting a warning, print and export.
#pragma once

#include "kit/list_window.h"

class QAction;
class QComboBox;
class QLineEdit;
class QToolButton;

namespace jx::kit {
class IdTreeView;
}
namespace jx::stock {
class ProductFilters;
}

class TJKuCunChanPinYuJing : public jx::kit::ListWindow {
  Q_OBJECT

 public:
  explicit TJKuCunChanPinYuJing(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);

  jx::kit::IdTreeView* TreeView1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QToolButton* SpeedButton1 = nullptr;  // text search
  QComboBox* ComboBox1 = nullptr;       // type

  void SpeedButton2Click();  // 产品预警分析
  void deleteWarning();      // 删除产品预警

 private:
  jx::stock::ProductFilters* filters_ = nullptr;
  void ChuShiTimer();
};
