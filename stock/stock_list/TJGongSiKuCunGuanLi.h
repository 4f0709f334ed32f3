// "公司库存管理": the own company's stock rows with their products page by page, narrowed by
// category, type or text; deleting a product's stock, printing and exporting ticked rows.
#pragma once

#include "stock/product_filters.h"

class QAction;

namespace jx::stock {
// 小计: cost price × quantity, exact decimal, "%10.2f"; a missing or non-number value counts 0.
QString stockSubtotal(const QString& price, const QString& quantity);
jx::kit::PagedListSetup companyStockSetup(std::function<QString()> company, std::function<QString()> companyName);
}  // namespace jx::stock

class TJGongSiKuCunGuanLi : public jx::stock::ProductFilteredList {
  Q_OBJECT

 public:
  explicit TJGongSiKuCunGuanLi(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);

  QAction* ShanChu = nullptr;           // popup "删除产品库存"

  void deleteStock();  // "删除产品库存"
};
