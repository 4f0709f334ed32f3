// "业务转账管理": money moved between company accounts, operator accounts and suppliers
// (SW_YeWuZhuanZhang under a "ZZ" number). Six kinds name the source and destination accounts;
// the source's balance must cover the amount, except money coming in from a supplier.
#pragma once

#include <array>

#include "sales/counter_forms.h"
#include "kit/postings/counter_form.h"

class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace jx::sales {
// A transfer kind: the LeiBie sent, its caption, and the accounts on both sides.
struct TransferKind {
  QString leiBie, caption;
  Account source, destination;
};
const std::array<TransferKind, 6>& transferKinds();
}  // namespace jx::sales

class TJYeWuZhuanZhangGuanLi : public jx::kit::CounterForm {
 public:
  explicit TJYeWuZhuanZhangGuanLi(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);

  std::array<QRadioButton*, 6> RadioButton;  // RadioButton1 … RadioButton6
  QLineEdit *Edit1, *Edit2;   // 调出: 账户编号, 账户名称
  QLineEdit *Edit3, *Edit4;   // 调入: 账户编号, 账户名称
  QLineEdit* Edit5;           // 转账金额
  QPlainTextEdit* Memo1;      // 事由
  QCheckBox* CheckBox1;       // 打印小票
  QDateEdit* DateTimePicker1;
  QLabel* Label2;             // the ZZ number
  QPushButton *SpeedButton1, *SpeedButton2;  // source and destination choosers
  QPushButton *SpeedButton3, *SpeedButton4;  // 确定, 关闭

  void SpeedButton1Click();
  void SpeedButton2Click();

 protected:
  void post() override;

 private:
  const jx::sales::TransferKind& kind() const;
  void transfer();
};
