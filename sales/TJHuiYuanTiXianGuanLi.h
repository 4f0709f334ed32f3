// "会员提现管理": cash paid out of a member's account after the member's password, through
// SW_HuiYuanTiXian (the server refuses more than the balance); an expired member is refused.
// Receipt "会员提现单".
#pragma once

#include "sales/member_account_dialog.h"

class QLineEdit;

class TJHuiYuanTiXianGuanLi : public jx::sales::MemberAccountDialog {
 public:
  explicit TJHuiYuanTiXianGuanLi(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);

  QLineEdit* Edit2;  // 提现金额

 protected:
  void post() override;  // 确定提现

 private:
  void posted();  // the slip or "提现成功", then closed
};
