// "积分现金兑换": a member's points paid out in cash at 0.001 a point after his password,
// through SW_JiFenXianJinDuiHuan under a "JF" number; a receipt "积分现金兑换单" on success.
#pragma once

#include "kit/postings/counter_form.h"

class QLineEdit;
class QPlainTextEdit;

namespace jx::members {
class ChaXunHuiYuan;
}

class TJJiFenXianJinDuiHuan : public jx::kit::CounterForm {
 public:
  explicit TJJiFenXianJinDuiHuan(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);

  jx::members::ChaXunHuiYuan* HuiYuan;
  QLabel *Label2, *Label6;                  // 兑换单号, 兑换时间
  QLabel *Label11, *Label12, *Label15;      // 当前账户积分, 可兑换现金, 兑换现金
  QPlainTextEdit* Memo1;                    // 说明
  QLineEdit* Edit2;                         // 兑换积分
  QCheckBox* CheckBox1;
  QPushButton *SpeedButton1, *SpeedButton2; // 确定兑换, 关闭

 protected:
  void post() override;
};
