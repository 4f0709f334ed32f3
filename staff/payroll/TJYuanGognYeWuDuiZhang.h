// The staff commissions window "员工业务对账": the paged list of the commission rows the sale
// writes, the kit's query panel plus a tab of its own (one staff member over a date range),
// open the staff member, void a row, export and print.
#pragma once

#include "kit/list_window.h"

class QDateEdit;
class QLineEdit;
class QPushButton;

class TJYuanGognYeWuDuiZhang : public jx::kit::ListWindow {
  Q_OBJECT

 public:
  explicit TJYuanGognYeWuDuiZhang(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);

  // Tab 员工业务.
  QLineEdit* Edit1 = nullptr;
  QPushButton* SpeedButton1 = nullptr;  // staff chooser
  QDateEdit *CalendarPicker1 = nullptr, *CalendarPicker2 = nullptr;
  QPushButton* SpeedButton3 = nullptr;  // 查询

  void SpeedButton1Click();
  void SpeedButton3Click();
  void staffClick();  // 员工
  void voidClick();   // 作废

 private:
  QString staffId_;  // chosen staff member
};

void registerCommissionWindow();
