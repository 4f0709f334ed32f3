// "会员积分变动": points added to a member or taken away by hand with a reason, through
// SW_JiFenBianDong under a "JF" number; a receipt "积分变动单" on success.
#pragma once

#include "kit/postings/counter_form.h"

class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace jx::members {
class ChaXunHuiYuan;
}

class TJKeHuJiFenBianDong : public jx::kit::CounterForm {
 public:
  explicit TJKeHuJiFenBianDong(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);

  jx::members::ChaXunHuiYuan* HuiYuan;  // the member box (Edit11, Edit1, …)
  QLabel *Label2, *Label6;              // 变动单号, 变动时间
  QPlainTextEdit* Memo1;                // 原因
  QLineEdit* Edit2;                     // points
  QRadioButton *RadioButton1, *RadioButton2;  // 增加积分, 减小积分
  QCheckBox* CheckBox1;
  QPushButton *SpeedButton1, *SpeedButton2;   // 确定变动, 关闭

 protected:
  void post() override;
};
