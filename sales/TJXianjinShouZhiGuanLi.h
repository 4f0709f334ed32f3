// "现金收支管理": cash taken in or paid out at the counter, posted through SW_XianJinShouZhi
// under an "XJ" number, with an optional receipt "现金收支单".
#pragma once

#include "kit/postings/counter_form.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

class TJXianjinShouZhiGuanLi : public jx::kit::CounterForm {
 public:
  explicit TJXianjinShouZhiGuanLi(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);

  QComboBox* ComboBox1;       // 名称
  QPlainTextEdit* Memo1;      // 说明
  QRadioButton *RadioButton1, *RadioButton2;  // 收入, 支出
  QLineEdit* Edit2;           // 金额
  QCheckBox* CheckBox1;       // 打印小票
  QLabel *Label2, *Label6;    // number, time
  QPushButton *SpeedButton1, *SpeedButton2;  // 现金结算, 关闭

 protected:
  void post() override;
};
