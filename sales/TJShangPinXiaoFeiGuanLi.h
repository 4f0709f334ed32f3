// "商品消费管理": one sale document per docked page. The own company's stock on the product page,
// the member look-up box, the line grid, rate, discount, fees and tax, the commission staff;
// "结算" checks the stock and posts payment and settle as one posting through the checkout, then
// prints the receipt and starts a new document; "挂单" parks the document. The page holds the
// document's posting attempt: when a settle's answer is missing, the document stays as it was
// sent (its inputs locked) and the next "结算" settles that attempt before anything else. Opened with
// GongNeng "2" it resumes the suspended order ShuJu1 under the caption ShuJu2 + "挂单结算".
#pragma once

#include <QString>

#include <optional>

#include "kit/postings/document_page.h"
#include "sales/public/checkout_posting.h"
#include "sales/sale_document.h"
#include "sales/sale_page.h"
#include "sales/sale_suspension.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace jx::members {
class ChaXunHuiYuan;
}
namespace jx::stock {
class ProductPage;
}

class TJShangPinXiaoFeiGuanLi : public jx::kit::DocumentPage, public jx::sales::SalePage {
 public:
  explicit TJShangPinXiaoFeiGuanLi(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);

  jx::stock::ProductPage* page = nullptr;
  jx::members::ChaXunHuiYuan* member = nullptr;
  QPlainTextEdit* Memo1 = nullptr;  // the member's description
  QLineEdit *Edit2, *Edit3, *Edit4, *Edit5, *Edit7;  // rate, discount, fees, tax, commission staff
  QPlainTextEdit* Edit6;                             // remark
  QLabel *Label19, *Label25;  // payable, capitals
  QPushButton *SpeedButton8;   // 提成员工
  QPushButton *SpeedButton5;   // 挂单
  QAbstractButton* SpeedButton2;  // 关闭

  void ChuShiTimer();   // the product page's start, then new document or resume
  void JiSuanYouHui();
  void SpeedButton8Click();
  void SpeedButton1Click();

  QString staffId() const { return staffId_; }

  // The page's face (sale_page.h).
  QWidget* widget() override { return this; }
  jx::sales::SaleDocument document() const override;
  void showDocument(const jx::sales::SaleDocument& doc) override;
  void clearNumber() override;
  QString numberToPost() override { return documentNumber(); }
  void XinJianDanJu() override;

 private:
  void settle(const jx::sales::SaleDocument& d);
  void paid(const jx::sales::SaleDocument& d, const jx::sales::CheckoutFacts& facts);
  void pick(const jx::kit::GridProduct& p, bool fromList);
  void checkQuantity(int line);

  jx::kit::ClientContext& ctx_;
  jx::sales::CheckoutPosting checkout_;          // the checkout's side of the page's posting
  std::optional<jx::sales::SaleDocument> sent_;  // the document as its open attempt sent it
  jx::sales::SaleSuspension suspension_;  // 挂单, and the order the page was opened on
  QString staffId_;
  QString mode_;  // GongNeng as opened
};
