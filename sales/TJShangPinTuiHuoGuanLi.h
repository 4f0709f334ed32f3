// "商品退货管理": goods taken back from a customer. Products are picked from the product page
// into the line grid, the member (optional) brings the level's rate, the depreciation gives the
// refund, and "退货" posts the refund, the points and every line's stock as one server posting
// (SW_ShangPinTuiHuo), prints the return document and starts the next one. The window owns
// the return's posting attempt: a return whose answer was lost is resent as it was confirmed.
#pragma once

#include <QWidget>

#include "kit/posting_attempt.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace jx::kit {
class ClientContext;
class LineGrid;
}  // namespace jx::kit
namespace jx::members {
class ChaXunHuiYuan;
}
namespace jx::stock {
class ProductPage;
}

class TJShangPinTuiHuoGuanLi : public QWidget {
 public:
  explicit TJShangPinTuiHuoGuanLi(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);

  jx::stock::ProductPage* products = nullptr;
  jx::members::ChaXunHuiYuan* member = nullptr;
  jx::kit::LineGrid* StringGrid1 = nullptr;
  QLabel *Label2, *Label10, *Label12, *Label19, *Label25, *Label15;
  QLineEdit *Edit2, *Edit3, *Edit4, *Edit6;  // rate, depreciation, refund, remark
  QPushButton *SpeedButton1, *SpeedButton12;  // 退货, 关闭

  void SpeedButton1Click();   // 退货
  void SpeedButton12Click();  // 关闭
  void JiSuanZheJiu();

 private:
  void newNumber();
  void refundChanged();
  QString DanHao() const;

  jx::kit::ClientContext& ctx_;
  jx::kit::PostingAttempt attempt_;  // the confirmed return whose answer was lost, retried as such
  QStringList requestDoc_;           // and what it posted
};
