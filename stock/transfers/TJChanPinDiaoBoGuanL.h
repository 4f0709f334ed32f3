// "产品调拨管理": a transfer request between the own company and a chosen one, in either
// direction, from the own stock rows picked into the line grid. A request moves no stock; the
// transfer list carries it out.
#pragma once

#include <QWidget>

#include "kit/form_posting.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QToolButton;

namespace jx::kit {
class ClientContext;
class LineGrid;
}  // namespace jx::kit
namespace jx::stock {
class ProductPage;
}

class TJChanPinDiaoBoGuanL : public QWidget {
  Q_OBJECT

 public:
  // `ctx` must outlive the window; the window frees itself when closed.
  explicit TJChanPinDiaoBoGuanL(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);

  jx::stock::ProductPage* page = nullptr;
  jx::kit::LineGrid* StringGrid1 = nullptr;
  QLabel* Label2 = nullptr;   // the transfer number
  QLabel* Label10 = nullptr;  // 合计数量
  QLabel* Label12 = nullptr;  // 合计金额
  QLineEdit* Edit1 = nullptr;  // the chosen company's name
  QToolButton* SpeedButton3 = nullptr;  // company chooser
  QDateEdit* CalendarPicker1 = nullptr;
  QRadioButton* RadioButton1 = nullptr;  // 本店调出
  QRadioButton* RadioButton2 = nullptr;  // 其他店调入
  QPlainTextEdit* Memo1 = nullptr;
  QToolButton* SpeedButton1 = nullptr;  // 申请调拨
  QToolButton* SpeedButton2 = nullptr;  // 退出

  void SpeedButton1Click();
  void SpeedButton2Click();
  void SpeedButton3Click();

 private:
  void ChuShiTimer();  // a new number, then the product page
  jx::kit::ClientContext& ctx_;
  jx::kit::FormPosting posting_;
  QString companyId_;  // the chosen company; empty until chosen
};
