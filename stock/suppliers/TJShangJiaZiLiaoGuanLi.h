// "商家资料管理": the own company's suppliers page by page on the kit's list window. Date, day
// and text queries (exact over nine columns, or one column by pattern), a category tab whose
// query the head company runs over every company; add, edit and view through the supplier
// dialog; delete with every row hanging on the supplier as one batch; dialling, QQ chat, web
// site and e-mail; SMS, export and print.
#pragma once

#include <QString>

#include <functional>

#include "kit/lists/list_window.h"
#include "kit/lists/query_panel.h"

class QMenu;

namespace jx::remote {
class TBatch;
}

namespace jx::stock {
jx::kit::QueryPanelSetup supplierQueryPanel();
// The category query: the head company "GS000001" every company's suppliers carrying the name,
// a branch its own; the page that was current is kept.
jx::kit::ListQuery supplierCategoryQuery(const QString& company, const QString& category);
// The supplier delete: its custom fields, pictures, contacts, statement lines, then the row.
void addSupplierDeleteSteps(jx::remote::TBatch& batch, const QString& number);
}  // namespace jx::stock

class TJShangJiaZiLiaoGuanLi : public jx::kit::ListWindow {
  Q_OBJECT

 public:
  explicit TJShangJiaZiLiaoGuanLi(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);

  QMenu* LianXi = nullptr;  // the contact menu

  // The supplier dialog; a test puts its own opener here.
  std::function<void(jx::kit::ClientContext&, QWidget*, const QString& mode, const QString& number)> openSupplierDialog;

  void TianJiaClick();
  void XiuGaiClick();
  void XiangXiClick();
  void ShanChuClick();
  void DuanXinClick();
  void N36Click();  // dial the telephone
  void N18Click();  // dial the fax
  void N19Click();  // dial the mobile (also "联系")
  void N30Click();  // QQ chat
  void N16Click();  // web site
  void N37Click();  // e-mail

 private:
  void dial(int kind);
  void openLink(const QString& column, const QString& invalidText, int kind);
};
