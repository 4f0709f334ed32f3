// The payout dialog "工资发放详细": shows one payslip and, unless opened to look only, pays it
// out with the amount typed, a note and the payslip print. The payout is one guarded update:
// it pays only an unpaid payslip of an audited run, so a payslip is never paid twice.
#pragma once

#include <QString>

#include "kit/postings/counter_form.h"

class QDateEdit;
class QLineEdit;
class QPlainTextEdit;

namespace jx::remote { class TBatch; }

namespace jx::staff::payroll {

// The payout of payslip `id` as one step of `batch`: paid state, `paid` as 实发工资, `note` as
// 说明 and, when `day` is given, 签收时间. A payslip already paid or of a run not audited is
// never written; `whole` (one payslip) makes it fail the batch, otherwise (one of many) the
// step passes over it.
void addPayout(jx::remote::TBatch& batch, const QString& id, const QString& paid, const QString& note,
               const QString& day = {}, bool whole = true);

}  // namespace jx::staff::payroll

class TJGongZiFaFangXiangXi : public jx::kit::CounterForm {
  Q_OBJECT

 public:
  TJGongZiFaFangXiangXi(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);

  QString Var_ShuJuID;  // LS_ID of the payslip

  QLineEdit *Edit1, *Edit2;  // 员工编号, 员工姓名
  QDateEdit* DateTimePicker1;
  QLabel *FaFangQingKuang, *YueFen, *GZZE, *JTZE, *BTZE, *KCXE, *KGZE, *JKZE, *JLZE, *FKZE, *YWTC1, *HeJi;
  QPlainTextEdit* Memo1;
  QLineEdit* Edit12;  // 实发工资
  QCheckBox* CheckBox1;  // 打印工资单
  QPushButton *SpeedButton1, *SpeedButton2;  // 确定, 关闭

  bool FormShow();  // false: the payslip is gone or unreadable, and the dialog closes

 protected:
  ~TJGongZiFaFangXiangXi() override = default;  // opened through jx::kit::execModal, never on the stack
  void post() override;  // 确定: the payout, then the payslip's print

 private:
  jx::kit::DanJu payslip() const;
};
