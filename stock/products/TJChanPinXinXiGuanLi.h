// "产品信息管理": the own company's products page by page, with a quick search, an advanced
// search and a category tab (the kit's query panel); add, change, view and delete through the product dialog; a label
// for one product, the list print and the export of the ticked rows.
#pragma once

#include "kit/lists/list_window.h"

namespace jx::stock {
jx::kit::PagedListSetup productListSetup(std::function<QString()> company);
}

class TJChanPinXinXiGuanLi : public jx::kit::ListWindow {
  Q_OBJECT

 public:
  explicit TJChanPinXinXiGuanLi(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);

  void ToolButton2Click();    // 添加
  void ToolButton3Click();    // 修改
  void ToolButton4Click();    // 详细
  void ToolButton5Click();    // 删除
  void ToolButton10Click();   // 标签
  void GengXinClick();        // row refresh

  // The dialog the record commands open; tests replace it to drive the dialog themselves.
  std::function<void(const QString& mode, const QString& number)> openDetails;
};
