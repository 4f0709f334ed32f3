// The controls beside the payroll runs, stacked as the window shows them: the month query
// (year, month, 查询) with 退出 at its right, and the generation box (year, month, 生成, 审核,
// 作废, 导出, 打印, 更新). The window takes their clicks and asks them for the months chosen.
#pragma once

#include <QDate>
#include <QWidget>

class QAbstractButton;
class QDateEdit;
class QPushButton;

namespace jx::kit {
class PagedList;
}

namespace jx::staff::payroll {

class RunControls : public QWidget {
  Q_OBJECT

 public:
  explicit RunControls(QWidget* parent = nullptr);

  // Every year and month box on `day`.
  void setDate(const QDate& day);
  // The month to query and the month to generate: the first day of the year and month chosen.
  QDate queryMonth() const;
  QDate generationMonth() const;
  // 审核, 作废, 导出 and 打印, which work on the selected run.
  void enableRunCommands(bool on);
  // The runs' popup: 更新, 生成, 审核, 作废, 导出, 打印 and 退出, each pressing its button.
  void addPopup(jx::kit::PagedList& runs);
  QAbstractButton* exitButton() const;  // 退出, which other popups of the window press too

  QDateEdit *DateTimePicker1 = nullptr, *DateTimePicker2 = nullptr;  // the query's year and month
  QDateEdit *DateTimePicker3 = nullptr, *DateTimePicker4 = nullptr;  // the generation's year and month
  QPushButton *SpeedButton1 = nullptr, *SpeedButton2 = nullptr, *SpeedButton3 = nullptr, *SpeedButton4 = nullptr,
              *SpeedButton5 = nullptr, *SpeedButton6 = nullptr, *SpeedButton7 = nullptr, *SpeedButton8 = nullptr;

 signals:
  void generateClicked();  // 生成
  void auditClicked();     // 审核
  void voidClicked();      // 作废
  void exportClicked();    // 导出
  void printClicked();     // 打印
  void exitClicked();      // 退出
  void queryClicked();     // 查询
  void reloadClicked();    // 更新
};

}  // namespace jx::staff::payroll
