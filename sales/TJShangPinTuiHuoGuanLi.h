// "商品退货管理": goods taken back from a customer. Products are picked from the product page
// into the line grid, the member (optional) brings the level's rate, the depreciation gives the
// refund, and "退货" posts the refund, the points and every line's stock as one server posting
// (SW_ShangPinTuiHuo), prints the return document made when it was sent and starts the next one.
// While a return's outcome is unknown its inputs and number stay locked as sent, and 退货 sends
// it again as it was.
#pragma once

#include <QStringList>

#include "kit/postings/document_page.h"
#include "kit/print_staging.h"

class QLineEdit;

namespace jx::members {
class ChaXunHuiYuan;
}
namespace jx::stock {
class ProductPage;
}
namespace jx::sales {
struct ReturnDocument;
}

class TJShangPinTuiHuoGuanLi : public jx::kit::DocumentPage {
 public:
  explicit TJShangPinTuiHuoGuanLi(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);

  jx::stock::ProductPage* products = nullptr;
  jx::members::ChaXunHuiYuan* member = nullptr;
  QLabel *Label19, *Label25, *Label15;       // after depreciation, points cleared, capitals
  QLineEdit *Edit2, *Edit3, *Edit4, *Edit6;  // rate, depreciation, refund, remark
  QAbstractButton* SpeedButton12;            // 关闭

  void SpeedButton1Click();   // 退货
  void JiSuanZheJiu();

 private:
  void refundChanged();
  jx::kit::DanJu returnSlip(const jx::sales::ReturnDocument& doc) const;  // what `doc` books, as printed
  void returned(const jx::kit::DanJu& slip);  // the slip and the next document

  jx::kit::ClientContext& ctx_;
  QString depreciatedTotal_;  // the total the refund was last computed from
};
