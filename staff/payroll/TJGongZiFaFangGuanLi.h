// The payroll window "工资发放管理": the run list beside its query and generation controls
// (run_controls.h), the generation (generation_run.h) with its progress memo and busy panel,
// and the payslip page (payslip_page.h) with its search and payouts; the window itself selects
// the run, audits, voids, exports and prints. Both lists are the kit's list, not paged.
#pragma once

#include <QString>
#include <QWidget>

#include "kit/window_posting.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace jx::kit { class ClientContext; }
namespace jx::kit { class PagedList; }
namespace jx::kit { class ColourBox; }

namespace jx::staff::payroll {
class GenerationRun;
class PayslipPage;
}  // namespace jx::staff::payroll

class TJGongZiFaFangGuanLi : public QWidget {
  Q_OBJECT

 public:
  // `ctx` must outlive the window. The window frees itself when closed; a generation still
  // running is cancelled and waited for (nothing or the whole month is written).
  explicit TJGongZiFaFangGuanLi(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);

  // Top panel.
  QDateEdit *DateTimePicker1, *DateTimePicker2, *DateTimePicker3, *DateTimePicker4;
  QPushButton *SpeedButton1, *SpeedButton2, *SpeedButton3, *SpeedButton4, *SpeedButton5, *SpeedButton6,
      *SpeedButton7, *SpeedButton8;
  QPlainTextEdit* Memo1;
  QWidget* Panel3;  // busy panel
  QTabWidget* PageControl1;
  // Payslip page.
  QComboBox* ComboBox1;
  QToolButton *ToolButton7, *ToolButton9, *ToolButton10, *ToolButton13;
  QLabel* StatusBar1;
  jx::kit::ColourBox *ColorBox1, *ColorBox2;  // 发放完成颜色, 等待发放颜色

  jx::kit::PagedList* runs() const { return runs_; }
  jx::kit::PagedList* slips() const { return slips_; }
  const QString& selectedMonth() const { return month_; }
  bool generating() const;

  void FormShow();
  void JiaZaiYueFen();
  void SpeedButton1Click();  // 生成
  void SpeedButton2Click();  // 审核
  void SpeedButton3Click();  // 作废
  void SpeedButton4Click();  // 导出
  void SpeedButton5Click();  // 打印
  void SpeedButton6Click();  // 退出
  void SpeedButton7Click();  // 查询
  void ListView1Change(int row);

 private:
  void setRunButtons(bool on);
  void buildPopups();

  jx::kit::ClientContext& ctx_;
  jx::kit::WindowPosting posting_;  // open while a posting's outcome is unknown
  jx::kit::PagedList* runs_ = nullptr;
  jx::kit::PagedList* slips_ = nullptr;
  QString month_, runId_;  // the selected run
  jx::staff::payroll::GenerationRun* generation_ = nullptr;
  jx::staff::payroll::PayslipPage* page_ = nullptr;
};

void registerPayrollWindow();
