// "员工交班管理": the signed-in operator hands the cash of his account to another operator of
// the same company at the end of his shift (SW_YuanGongJiaoBan under a "JB" number), after the
// receiver typed his password; the window then ends accepted and the main window signs the
// giver out.
#pragma once

#include "kit/postings/counter_form.h"

class QLineEdit;
class QPlainTextEdit;

class TJYuanGongJiaoBanGuinLi : public jx::kit::CounterForm {
 public:
  // The giver's id, name and cash as the main window read them.
  TJYuanGongJiaoBanGuinLi(jx::kit::ClientContext& ctx, const QString& id, const QString& name, const QString& cash,
                          QWidget* parent = nullptr);

  QLineEdit *Edit1, *Edit2, *Edit3;  // 交班员工: 编号, 姓名, 余额
  QLineEdit *Edit4, *Edit5, *Edit6;  // 接班员工: 编号, 姓名; 交接金额
  QPushButton* SpeedButton11;        // receiver chooser
  QPlainTextEdit* Memo1;             // 说明
  QCheckBox* CheckBox1;              // 打印小票
  QLabel* Label8;                    // the JB number
  QPushButton *SpeedButton1, *SpeedButton2;  // 交班, 关闭

  void SpeedButton11Click();

 protected:
  void post() override;

 private:
  void handOver();
};

namespace jx::sales {
void registerHandover();  // the main window's "员工交班" command opens this window
}
