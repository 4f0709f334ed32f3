// "库存变动情况": the movement vouchers page by page, newest first (the head company sees every
// company's), the selected voucher's lines beside them; searches by number or by company,
// operator, type and dates; delete (stock untouched), export, print.
#pragma once

#include "kit/list_window.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QToolButton;

class TJKuCunBianDongQingKuang : public jx::kit::ListWindow {
  Q_OBJECT

 public:
  explicit TJKuCunBianDongQingKuang(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);

  QLineEdit* Edit1 = nullptr;           // number
  QToolButton* SpeedButton13 = nullptr;  // number search
  QComboBox* ComboBox1 = nullptr;       // type
  QLineEdit* Edit2 = nullptr;           // chosen operator's name
  QToolButton* SpeedButton1 = nullptr;  // operator chooser
  QLineEdit* Edit3 = nullptr;           // chosen company's name
  QToolButton* SpeedButton7 = nullptr;  // company chooser
  QDateEdit* CalendarPicker1 = nullptr;
  QDateEdit* CalendarPicker2 = nullptr;
  QToolButton* SpeedButton2 = nullptr;  // condition search
  QToolButton* SpeedButton3 = nullptr;  // 重置

  void SpeedButton13Click();
  void SpeedButton1Click();
  void SpeedButton7Click();
  void SpeedButton2Click();
  void SpeedButton3Click();
  void deleteVoucher();  // 记录删除
  void printVoucher();   // 记录打印

 private:
  bool head() const;
  QString companyId_, operatorId_;  // the chosen ones; empty until chosen
};
