// "产品调拨管理": a transfer request between the own company and a chosen one, in either
// direction, from the own stock rows picked into the line grid. A request moves no stock; the
// transfer list carries it out.
#pragma once

#include "stock/public/product_page.h"

class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QToolButton;

class TJChanPinDiaoBoGuanL : public jx::stock::StockDocumentPage {
  Q_OBJECT

 public:
  // `ctx` must outlive the window; the window frees itself when closed.
  explicit TJChanPinDiaoBoGuanL(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);

  QLineEdit* Edit1 = nullptr;  // the chosen company's name
  QToolButton* SpeedButton3 = nullptr;  // company chooser
  QDateEdit* CalendarPicker1 = nullptr;
  QRadioButton* RadioButton1 = nullptr;  // 本店调出
  QRadioButton* RadioButton2 = nullptr;  // 其他店调入
  QPlainTextEdit* Memo1 = nullptr;

  void SpeedButton1Click();  // 申请调拨
  void SpeedButton3Click();

 private:
  jx::kit::ClientContext& ctx_;
  QString companyId_;  // the chosen company; empty until chosen
};
