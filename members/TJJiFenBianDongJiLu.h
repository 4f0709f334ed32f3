// "积分变动记录": the points history of every company's members, page by page: a quick search
// over number, type and member, a date range of at most 30 days, one member's records through
// the look-up box, and on the ticked rows delete (with its log row, one batch), export, print.
#pragma once

#include "kit/lists/list_window.h"

class QDateEdit;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace jx::members {
class ChaXunHuiYuan;
}

class TJJiFenBianDongJiLu : public jx::kit::ListWindow {
 public:
  explicit TJJiFenBianDongJiLu(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);

  QTabWidget* PageControl1 = nullptr;             // the one page "积分查询"
  jx::members::ChaXunHuiYuan* HuiYuan = nullptr;  // 客户查询
  QLineEdit* Edit2 = nullptr;                      // 快速查询
  QPushButton* SpeedButton2 = nullptr;
  QDateEdit *CalendarPicker2 = nullptr, *CalendarPicker3 = nullptr;  // 开始日期, 结束日期
  QPushButton* SpeedButton15 = nullptr;

  void SpeedButton2Click();      // quick search: keeps the page
  void SpeedButton15Click();     // search by date: page 1
  void FenYeTongJi_HuiYuan();    // the loaded member's records
  void ToolButton3Click();       // 删除 the ticked rows
};
