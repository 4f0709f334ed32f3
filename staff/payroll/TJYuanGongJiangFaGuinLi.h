// The rewards and fines dialog "员工奖罚管理": one reward or one fine for one staff member of
// the own company, written with its log row in one batch, then the ticket or a message.
#pragma once

#include <QString>

#include "kit/postings/counter_form.h"

class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

class TJYuanGongJiangFaGuinLi : public jx::kit::CounterForm {
  Q_OBJECT

 public:
  explicit TJYuanGongJiangFaGuinLi(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);

  QLabel* Label2;  // record number
  QLineEdit* Edit1;  // amount
  QRadioButton *RadioButton1, *RadioButton2;  // 奖励 / 罚款
  QDateEdit* CalendarPicker1;
  QPlainTextEdit *Memo1, *Memo2;  // 事由, 摘要
  QLineEdit *Edit2, *Edit3, *Edit4, *Edit5;  // 员工编号, 姓名, 电话, 手机
  QPushButton* SpeedButton1;  // staff chooser
  QCheckBox* CheckBox1;  // 打印小票
  QPushButton *SpeedButton3, *SpeedButton4;  // 确定, 关闭

  void SpeedButton1Click();

 protected:
  void post() override;  // 确定
  bool eventFilter(QObject* watched, QEvent* event) override;  // Enter moves on
};

void registerRewardWindow();
