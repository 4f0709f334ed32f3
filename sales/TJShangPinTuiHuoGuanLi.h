// "商品退货管理": goods taken back from a customer. Products are picked from the product page
// into the line grid, the member (optional) brings the level's rate, the depreciation gives the
// refund, and "退货" posts the refund, the points and every line's stock as one server posting
// (SW_ShangPinTuiHuo), prints the return document and starts the next one. A return whose answer
// was lost is resent as it was confirmed; with other lines, whether it landed is read first.
#pragma once

#include <QStringList>

#include "kit/document_page.h"

class QLineEdit;

namespace jx::members {
class ChaXunHuiYuan;
}
namespace jx::stock {
class ProductPage;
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
  void returned(const std::vector<QStringList>& printed);  // the slip and the next document

  jx::kit::ClientContext& ctx_;
  QString depreciatedTotal_;  // the total the refund was last computed from
};
