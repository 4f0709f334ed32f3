// The controls beside the payroll runs, stacked as the window shows them: the month query
// (year, month, 查询) with 退出 at its right, and the generation box (year, month, 生成, 审核,
// 作废, 导出, 打印, 更新). The window wires the commands.
#pragma once

#include <QWidget>

class QDateEdit;
class QPushButton;

namespace jx::staff::payroll {

class RunControls : public QWidget {
  Q_OBJECT

 public:
  explicit RunControls(QWidget* parent = nullptr);

  QDateEdit *DateTimePicker1 = nullptr, *DateTimePicker2 = nullptr;  // the query's year and month
  QDateEdit *DateTimePicker3 = nullptr, *DateTimePicker4 = nullptr;  // the generation's year and month
  QPushButton *SpeedButton1 = nullptr, *SpeedButton2 = nullptr, *SpeedButton3 = nullptr, *SpeedButton4 = nullptr,
              *SpeedButton5 = nullptr, *SpeedButton6 = nullptr, *SpeedButton7 = nullptr, *SpeedButton8 = nullptr;
};

}  // namespace jx::staff::payroll
