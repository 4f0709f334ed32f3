// "产品信息管理": the own company's products page by page, with a quick search, an advanced
// search and a category tab; add, change, view and delete through the product dialog; a label
// for one product, the list print and the export of the ticked rows.
#pragma once

#include "kit/list_window.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace jx::kit {
class IdTreeView;
}

namespace jx::stock {
jx::kit::PagedListSetup productListSetup(std::function<QString()> company);
}

class TJChanPinXinXiGuanLi : public jx::kit::ListWindow {
  Q_OBJECT

 public:
  explicit TJChanPinXinXiGuanLi(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);

  // 快速查询
  QLineEdit* Edit1 = nullptr;
  QPushButton* SpeedButton7 = nullptr;
  // 高级查询
  QComboBox* ComboBox1 = nullptr;       // category (read-only)
  QToolButton* SpeedButton12 = nullptr;  // its chooser
  QComboBox* ComboBox2 = nullptr;       // type
  QLineEdit* Edit2 = nullptr;           // name
  QLineEdit* Edit3 = nullptr;           // lowest price
  QPushButton* SpeedButton14 = nullptr;  // 查询
  QPushButton* SpeedButton3 = nullptr;   // 重置
  // 产品类别
  QTabWidget* PageControl1 = nullptr;
  jx::kit::IdTreeView* TreeView1 = nullptr;

  void SpeedButton7Click();   // quick search
  void SpeedButton14Click();  // advanced search
  void SpeedButton12Click();  // category chooser of the advanced search
  void SpeedButton3Click();   // reset
  void TreeView1Change();     // category tab
  void ToolButton2Click();    // 添加
  void ToolButton3Click();    // 修改
  void ToolButton4Click();    // 详细
  void ToolButton5Click();    // 删除
  void ToolButton10Click();   // 标签
  void GengXinClick();        // row refresh

  // The dialog the record commands open; tests replace it to drive the dialog themselves.
  std::function<void(const QString& mode, const QString& number)> openDetails;

 private:
  QString categoryId_;  // the node last selected in either tree
};
