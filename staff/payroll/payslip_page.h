// The payroll window's page of the selected month's payslips: the list under its bar, the
// staff-number search (ComboBox1, 查询), 批量, 发放, 更新 and the legend of the colours of paid
// rows and of rows waiting for payout, the operator's to change; and those commands. The window
// says which month is selected and whether its run allows payouts (批量 and 发放 enabled for a
// selected payslip).
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QComboBox;
class QLabel;
class QToolButton;

namespace jx::kit {
class ClientContext;
class ColourBox;
class WindowPosting;
class PagedList;
}  // namespace jx::kit

namespace jx::staff::payroll {

class PayslipPage : public QWidget {
  Q_OBJECT

 public:
  // `ctx` and `posting` (the window's, which the batch payout shares with the run's audit and
  // void) must outlive the page; the messages and the payout dialog stand over `window`.
  // `payoutsAllowed` answers whether the window's selected run allows payouts, asked each time
  // a payslip is selected.
  PayslipPage(jx::kit::ClientContext& ctx, jx::kit::WindowPosting& posting, QWidget* window,
              std::function<bool()> payoutsAllowed, QWidget* parent = nullptr);

  QComboBox* ComboBox1 = nullptr;
  QToolButton *ToolButton7 = nullptr, *ToolButton9 = nullptr, *ToolButton10 = nullptr, *ToolButton13 = nullptr;
  jx::kit::ColourBox *ColorBox1 = nullptr, *ColorBox2 = nullptr;  // 发放完成颜色, 等待发放颜色
  jx::kit::PagedList* slips = nullptr;
  QLabel* StatusBar1 = nullptr;  // the slips' count, in their list's own status line under it

  // The month whose payslips the page lists: loaded a moment later (TongJi). Empty: none, the
  // list cleared and the payouts disabled.
  void showMonth(const QString& month);
  // The payslips' popup: 更新, 批量工资发放, 员工工资发放, each pressing its button, and 退出
  // pressing the window's `exit`.
  void addPopup(QAbstractButton* exit);
  void JiaZaiGongZiDan();    // the month's payslips, now
  void ToolButton7Click();   // 查询 a staff member's payslip
  void ToolButton9Click();   // 批量
  void ToolButton10Click();  // 发放
  void ToolButton13Click();  // 更新

 private:
  void TongJi();

  jx::kit::ClientContext& ctx_;
  jx::kit::WindowPosting& posting_;
  QWidget* window_;
  std::function<bool()> payoutsAllowed_;
  QString month_;
};

}  // namespace jx::staff::payroll
