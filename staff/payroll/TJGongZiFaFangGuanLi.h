// The payroll window "工资发放管理": the run list beside its query and generation controls
// (run_controls.h), the generation (generation_run.h) with its progress memo and busy panel,
// and the payslip page (payslip_page.h) with its search and payouts; the window itself selects
// the run, audits, voids, exports and prints. Both lists are the kit's list, not paged.
#pragma once

#include <QString>
#include <QWidget>

#include "kit/postings/window_posting.h"

class QTabWidget;

namespace jx::kit { class ClientContext; }
namespace jx::kit { class PagedList; }

namespace jx::staff::payroll {
class GenerationRun;
class PayslipPage;
class RunControls;
}  // namespace jx::staff::payroll

class TJGongZiFaFangGuanLi : public QWidget {
  Q_OBJECT

 public:
  // `ctx` must outlive the window. The window frees itself when closed; a generation still
  // running is cancelled and waited for (nothing or the whole month is written).
  explicit TJGongZiFaFangGuanLi(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);

  QTabWidget* PageControl1;  // the tabs holding the payslip page, disabled while a generation is busy

  // The window's parts, each with its own widgets: the query and generation controls, the
  // generation with its memo and busy panel, and the payslip page.
  jx::staff::payroll::RunControls* controls() const { return controls_; }
  jx::staff::payroll::GenerationRun* generation() const { return generation_; }
  jx::staff::payroll::PayslipPage* payslips() const { return page_; }
  jx::kit::PagedList* runs() const { return runs_; }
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
  bool runAudited() const;  // a run selected, and audited

  jx::kit::ClientContext& ctx_;
  jx::kit::WindowPosting posting_;  // open while a posting's outcome is unknown
  jx::kit::PagedList* runs_ = nullptr;
  jx::staff::payroll::RunControls* controls_ = nullptr;
  QString month_, runId_;  // the selected run
  jx::staff::payroll::GenerationRun* generation_ = nullptr;
  jx::staff::payroll::PayslipPage* page_ = nullptr;
};

void registerPayrollWindow();
