// "产品入库管理": goods taken into the own company from a supplier. The product page and the line
// grid of the stock documents, the supplier from the supplier chooser, date, discount, fees,
// tax and payment kind; "入库" posts the lines through the stock service (stock rows raised or
// created, the voucher of kind "产品入库") as one batch and offers the print.
#pragma once

#include <QString>

#include "stock/public/product_page.h"
#include "stock/public/stock_posting.h"
#include "stock/stock_in/stock_in_rules.h"

class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QToolButton;

class TJChanPinRuKuGuanLi : public jx::stock::StockDocumentPage {
  Q_OBJECT

 public:
  // `ctx` must outlive the window.
  explicit TJChanPinRuKuGuanLi(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);

  jx::kit::LineGrid* Grid = nullptr;   // the document's StringGrid1
  QDateEdit* CalendarPicker1 = nullptr; // 入库时间
  QLineEdit* Edit1 = nullptr;           // 供应商 (name; the code is kept beside it)
  QToolButton* SpeedButton3 = nullptr;  // the supplier chooser
  QLineEdit* Edit2 = nullptr;           // 优惠率
  QLineEdit* Edit3 = nullptr;           // 优惠金额
  QLineEdit* Edit4 = nullptr;           // 相关费用
  QLineEdit* Edit5 = nullptr;           // 税收
  QLabel* Label19 = nullptr;            // 优惠后金额
  QLineEdit* Edit7 = nullptr;           // 实付金额
  QRadioButton* RadioButton5 = nullptr; // 现金
  QRadioButton* RadioButton4 = nullptr; // 银联
  QRadioButton* RadioButton3 = nullptr; // 欠款
  QPlainTextEdit* Memo1 = nullptr;      // 摘要

  QString supplierCode() const { return supplierCode_; }

  void SpeedButton1Click();
  void SpeedButton3Click();
  void JiSuanYouHui(QLineEdit* changed);

 protected:

 private:
  void totalsChanged(const jx::kit::GridTotals& totals);
  jx::stock::StockInDocument document() const;

  jx::kit::ClientContext& ctx_;
  QString supplierCode_;
  QString totalAmount_;        // the grid's last total amount; empty until one was computed
  bool keepPaid_ = false;      // the posting's own totals pass keeps a discounted amount paid
};
