// The payroll window's page of the selected month's payslips: the list under its bar, the
// staff-number search (ComboBox1, 查询), 批量, 发放, 更新 and the legend of the colours of paid
// rows and of rows waiting for payout, the operator's to change. The window wires the commands.
#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QToolButton;

namespace jx::kit {
class ClientContext;
class ColourBox;
class PagedList;
}  // namespace jx::kit

namespace jx::staff::payroll {

class PayslipPage : public QWidget {
  Q_OBJECT

 public:
  // `ctx` must outlive the page.
  PayslipPage(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);

  QComboBox* ComboBox1 = nullptr;
  QToolButton *ToolButton7 = nullptr, *ToolButton9 = nullptr, *ToolButton10 = nullptr, *ToolButton13 = nullptr;
  jx::kit::ColourBox *ColorBox1 = nullptr, *ColorBox2 = nullptr;  // 发放完成颜色, 等待发放颜色
  jx::kit::PagedList* slips = nullptr;
  QLabel* StatusBar1 = nullptr;  // the slips' count, in their list's own status line under it
};

}  // namespace jx::staff::payroll
