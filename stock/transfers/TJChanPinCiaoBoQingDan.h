// "产品调拨清单": the own company's transfer requests page by page, the selected request's lines
// in a grid beside them (quantities and remarks editable), processing, voiding, export, print.
#pragma once

#include <map>

#include "kit/postings/window_posting.h"
#include "kit/lists/list_window.h"

class QLabel;
class QPlainTextEdit;
class QToolButton;

namespace jx::kit {
class Deferred;
class LineGrid;
struct DanJu;
}  // namespace jx::kit

class TJChanPinCiaoBoQingDan : public jx::kit::ListWindow {
  Q_OBJECT

 public:
  explicit TJChanPinCiaoBoQingDan(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);
  ~TJChanPinCiaoBoQingDan() override;

  jx::kit::LineGrid* StringGrid1 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QLabel* Label10 = nullptr;  // 合计数量
  QLabel* Label12 = nullptr;  // 合计金额
  QToolButton* SpeedButton1 = nullptr;  // 调拨处理

  void TongJiTimer();        // the selected request's lines into the grid
  void SpeedButton1Click();  // 调拨处理
  void N3Click();            // 调拨作废
  void N4Click();            // 调拨打印

 private:
  void rowSelected(int row);
  void processed(const jx::kit::DanJu& d);  // the request off the list, its slip, an empty grid
  QString number_;  // the selected request
  QString loaded_;  // the request whose lines the grid holds; empty while none are loaded
  std::map<int, QString> requested_;  // that request's quantity by grid line, as loaded
  std::unique_ptr<jx::kit::Deferred> tongJi_;
  jx::kit::WindowPosting posting_;  // the processing, open while its outcome is unknown
};
