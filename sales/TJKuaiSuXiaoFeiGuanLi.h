// "快速消费管理": an amount sold without product lines. The operator finds a member (or sells to
// a walk-in customer), types the amount, sees the level's discount, and hands the sale to the
// checkout; a posted payment prints the receipt "快速消费单" or says "结算成功", and closes.
#pragma once

#include <QString>

#include "kit/postings/counter_form.h"
#include "sales/public/checkout.h"
#include "sales/public/checkout_posting.h"
#include "sales/sale_posting.h"

class QDateEdit;
class QLineEdit;
class QPlainTextEdit;

namespace jx::members {
class ChaXunHuiYuan;
}

namespace jx::sales {
// `JiSuanYouHui` of the quick sale: the amount due and the discount for a typed amount and the
// level rate in tenths ("0" or empty: no discount, the whole amount due).
struct QuickAmounts {
  QString due, discount;
  QString error;  // the amounts would leave the range: nothing to show
};
QuickAmounts quickAmounts(const QString& amount, const QString& rate);
}  // namespace jx::sales

class TJKuaiSuXiaoFeiGuanLi : public jx::kit::CounterForm {
 public:
  explicit TJKuaiSuXiaoFeiGuanLi(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);

  jx::members::ChaXunHuiYuan* member;
  // The look-up box's controls under the window's names.
  QLineEdit *Edit11, *Edit1, *Edit9, *Edit10, *Edit12, *Edit13;
  QDateEdit* CalendarPicker1;
  QLineEdit *Edit3, *Edit4, *Edit2;
  QLabel *Label2, *Label6, *Label13;
  QPlainTextEdit* Memo1;
  QCheckBox* CheckBox1;
  QPushButton *SpeedButton14, *SpeedButton7, *SpeedButton10, *SpeedButton4;  // look-up, 高级查询, 会员详细, 重置
  QPushButton *SpeedButton1, *SpeedButton2;  // 确定结算, 关闭

  void JiSuanYouHui();

 protected:
  void post() override;  // 确定结算: the checkout (the open payment's again while it is unknown)

 private:
  jx::sales::CheckoutPosting checkout_;  // the checkout's side of the form's posting
  jx::sales::CheckoutRequest sent_;      // the request of the payment last handed to the checkout
  jx::sales::QuickSale sale_;            // and the sale it books, for the receipt
};
