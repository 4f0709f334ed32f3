// "会员充值管理": money paid plus a bonus into a member's account, with points on the total,
// through SW_HuiYuanChongZhi; an expired member is only warned about. Receipt "会员充值单".
#pragma once

#include "sales/member_account_dialog.h"

class QLineEdit;
class QRadioButton;

class TJHuiYuanChongZhiGuanLi : public jx::sales::MemberAccountDialog {
 public:
  explicit TJHuiYuanChongZhiGuanLi(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);

  QRadioButton *RadioButton3, *RadioButton4, *RadioButton1, *RadioButton2;  // 微信, 支付宝, 银联, 现金
  QLineEdit *Edit3, *Edit4, *Edit5, *Edit6;  // paid, bonus, total, points


 protected:
  void post() override;  // 充值结算

 private:
  void sums();
  void posted(const QString& fangShi);  // the slip or "充值成功", then closed
};
