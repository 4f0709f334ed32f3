// See TJGongZiFaFangGuanLi.h. Every write is one batch with its log row; the audit is a guarded
// update, so two operators never audit a run twice.
#include "staff/payroll/TJGongZiFaFangGuanLi.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/remote/batch.h"
#include "platform/remote/dataset.h"
#include "platform/ui/services.h"
#include "kit/client_context.h"
#include "kit/data_call.h"
#include "kit/first_show.h"
#include "kit/postings/window_posting.h"
#include "kit/lists/export_xlsx.h"
#include "kit/lists/paged_list.h"
#include "kit/print_staging.h"
#include "kit/texts.h"
#include "kit/window_registry.h"
#include "staff/payroll/generation_run.h"
#include "staff/payroll/payroll_lists.h"
#include "staff/payroll/payroll_rules.h"
#include "staff/payroll/run_controls.h"
#include "staff/payroll/payslip_page.h"

using namespace jx::staff::payroll;
using jx::kit::Condition;
using jx::kit::ListQuery;
using jx::kit::kHello;

TJGongZiFaFangGuanLi::TJGongZiFaFangGuanLi(jx::kit::ClientContext& ctx, QWidget* parent)
    : QWidget(parent), ctx_(ctx), posting_(ctx, this) {
  setAttribute(Qt::WA_DeleteOnClose);
  // Top panel.
  controls_ = new RunControls(this);

  // Run list, the payslip tabs, the generation's progress memo and its busy panel over the tabs.
  runs_ = new jx::kit::PagedList(runList(), ctx_.connection(), nullptr, ctx_, this);
  PageControl1 = new QTabWidget(this);
  generation_ = new GenerationRun(ctx_, this, PageControl1);

  // Payslip page.
  page_ = new PayslipPage(ctx_, posting_, this, [this] { return runAudited(); }, PageControl1);
  posting_.carries({runs_, page_->slips});  // the month and payslips a posting carries
  // The runs have no status of their own: the line would only take a row from the list.
  runs_->statusLine()->hide();
  PageControl1->addTab(page_, QStringLiteral("工资发放i详细"));

  controls_->enableRunCommands(false);
  controls_->addPopup(*runs_);
  page_->addPopup(controls_->exitButton());

  // Connections.
  connect(controls_, &RunControls::generateClicked, this, &TJGongZiFaFangGuanLi::SpeedButton1Click);
  connect(controls_, &RunControls::auditClicked, this, &TJGongZiFaFangGuanLi::SpeedButton2Click);
  connect(controls_, &RunControls::voidClicked, this, &TJGongZiFaFangGuanLi::SpeedButton3Click);
  connect(controls_, &RunControls::exportClicked, this, &TJGongZiFaFangGuanLi::SpeedButton4Click);
  connect(controls_, &RunControls::printClicked, this, &TJGongZiFaFangGuanLi::SpeedButton5Click);
  connect(controls_, &RunControls::exitClicked, this, &TJGongZiFaFangGuanLi::SpeedButton6Click);
  connect(controls_, &RunControls::queryClicked, this, &TJGongZiFaFangGuanLi::SpeedButton7Click);
  connect(controls_, &RunControls::reloadClicked, this, &TJGongZiFaFangGuanLi::JiaZaiYueFen);
  connect(generation_, &GenerationRun::busyChanged, this, [this](bool busy) { PageControl1->setEnabled(!busy); });
  connect(generation_, &GenerationRun::generated, this, &TJGongZiFaFangGuanLi::JiaZaiYueFen);
  connect(runs_, &jx::kit::PagedList::rowSelected, this, &TJGongZiFaFangGuanLi::ListView1Change);

  // Layout: the query and generation boxes stacked beside the runs, whose columns need no
  // more than the rest of the width, so the runs and the slips under them both keep eight
  // rows on a 768-pixel screen.
  auto* upper = new QWidget(this);
  auto* ul = new QHBoxLayout(upper);
  ul->setContentsMargins(0, 0, 0, 0);
  ul->addWidget(runs_, 2);
  ul->addWidget(generation_->memo(), 1);
  ul->addWidget(controls_);
  auto* split = new QSplitter(Qt::Vertical, this);
  split->addWidget(upper);
  split->addWidget(PageControl1);
  split->setSizes({2000, 3000});  // scaled to the height it gets
  split->setStretchFactor(0, 2);
  split->setStretchFactor(1, 3);
  split->setChildrenCollapsible(false);
  auto* all = new QVBoxLayout(this);
  all->addWidget(split, 1);
  setWindowTitle(kWindow);
  jx::kit::onFirstShow(this, [this] { FormShow(); });
}

bool TJGongZiFaFangGuanLi::generating() const { return generation_->running(); }

bool TJGongZiFaFangGuanLi::runAudited() const {
  const int run = runs_->selectedRow();
  return run >= 0 && runs_->cell(run, QStringLiteral("SC_QingKuang")).trimmed() == kRunAudited;
}

void TJGongZiFaFangGuanLi::FormShow() {
  controls_->setDate(ctx_.ui().now().date());
  JiaZaiYueFen();
}

// The run list's loads tell their own text and leave the connection be; every other read of
// this window is told as the general failure (firstValue, the payslip loads, the prints).
void TJGongZiFaFangGuanLi::JiaZaiYueFen() {
  runs_->run(ListQuery{.failText = QStringLiteral("数据读取失败，请确定数据连接或更新数据连接")});
}

void TJGongZiFaFangGuanLi::SpeedButton7Click() {
  const QDate queried = controls_->queryMonth();
  const QString month = monthText(queried.year(), queried.month());
  runs_->run(ListQuery{.condition = Condition{QStringLiteral("SC_YueFen=:m"), {{QStringLiteral("m"), month}}},
                       .failText = QStringLiteral("查询失败，请确定数据连接或更新数据连接")});
}

void TJGongZiFaFangGuanLi::SpeedButton6Click() { jx::kit::confirmClose(this); }

void TJGongZiFaFangGuanLi::ListView1Change(int row) {
  controls_->enableRunCommands(row >= 0);
  runId_.clear();
  month_.clear();
  if (row >= 0) {
    runId_ = runs_->cell(row, QStringLiteral("SC_ID")).trimmed();
    month_ = runs_->cell(row, QStringLiteral("SC_YueFen")).trimmed();
  }
  page_->showMonth(month_);  // none: the payslips cleared, the payouts disabled
}

// ---- Generation

void TJGongZiFaFangGuanLi::SpeedButton1Click() {
  if (!ctx_.functionGranted(kWindow, QStringLiteral("生成"))) return;
  const QDate month = controls_->generationMonth();
  generation_->generate(month.year(), month.month());
}

// ---- Audit and void

void TJGongZiFaFangGuanLi::SpeedButton2Click() {
  if (!ctx_.functionGranted(kWindow, QStringLiteral("审核"))) return;
  if (posting_.settleOpen()) return;  // the month's posting whose answer was lost, first
  if (month_.isEmpty()) return;
  const auto state = firstValue(ctx_, this, QStringLiteral("select top 1 SC_QingKuang from ") + kRuns +
                                                QStringLiteral(" where SC_YueFen=:m"), {{QStringLiteral("m"), month_}});
  if (!state) return;
  if (state->trimmed() == kRunAudited) {
    jx::ui::information(this, kHello, QStringLiteral("当前月份工资已审核完成，不需要再审核。"));
    return;
  }
  if (!jx::ui::question(this, kHello, QStringLiteral("是否确定：《") + month_ + QStringLiteral("》工资发放审核通过\r") +
                                          QStringLiteral("注意：确定后系统将不能从新生成工资单")))
    return;
  const auto exists = firstValue(ctx_, this, QStringLiteral("select SC_ID from ") + kRuns + QStringLiteral(" where SC_ID=:id"),
                                 {{QStringLiteral("id"), runId_}});
  if (!exists) return;
  if (exists->isEmpty()) {
    jx::ui::warning(this, kHello, QStringLiteral("当前月份工资单不存在或处理"));
    return;
  }
  jx::remote::TBatch batch(ctx_.connection(), QStringLiteral("SQL"));
  addAudit(batch, runId_, ctx_.ui().now());
  const jx::kit::LogEntry log{kWindow, QStringLiteral("工资发放审核"), QStringLiteral("审核成功"),
                              QStringLiteral("工资发放审核，审核月份：") + month_};
  const jx::kit::PostingTexts texts{.failed = QStringLiteral("当月工资审核失败"), .action = QStringLiteral("当月工资审核"),
                                    .document = month_};
  posting_.post(batch, log, texts, [this](const jx::posting::Outcome&) {
    JiaZaiYueFen();
    jx::ui::information(this, kHello, QStringLiteral("当月工资审核成功"));
  });
}

void TJGongZiFaFangGuanLi::SpeedButton3Click() {
  if (!ctx_.functionGranted(kWindow, QStringLiteral("作废"))) return;
  if (posting_.settleOpen()) return;  // the month's posting whose answer was lost, first
  if (month_.isEmpty()) return;
  const QString month = month_;
  const auto run = firstValue(ctx_, this, QStringLiteral("select top 1 SC_ID from ") + kRuns +
                                              QStringLiteral(" where SC_YueFen=:m"), {{QStringLiteral("m"), month}});
  if (!run) return;
  if (run->isEmpty()) {
    jx::ui::warning(this, kHello, QStringLiteral("当前月份工资单不存在或处理"));
    return;
  }
  if (!jx::ui::question(this, kHello, QStringLiteral("是否确定作废：《") + month + QStringLiteral("》工资单\r") +
                                          QStringLiteral("注意：系统将会删除当前月份全部员工工资单，包括当月已发放工资。")))
    return;
  jx::remote::TBatch batch(ctx_.connection(), QStringLiteral("SQL"));
  addVoid(batch, month);
  const jx::kit::LogEntry log{kWindow, QStringLiteral("工资作废"), QStringLiteral("作废成功"),
                              QStringLiteral("工资作废，作废月份：") + month};
  const jx::kit::PostingTexts texts{.failed = QStringLiteral("工资单作废失败"), .action = QStringLiteral("工资单作废"),
                                    .document = month};
  posting_.post(batch, log, texts, [this](const jx::posting::Outcome&) {
    const int row = runs_->selectedRow();
    runs_->removeRow(row);
    page_->slips->clearRows();
    jx::ui::information(this, kHello, QStringLiteral("工资单作废成功"));
  });
}

// ---- Export and print

void TJGongZiFaFangGuanLi::SpeedButton4Click() { jx::kit::DaoChuShuJu(*page_->slips, this); }

void TJGongZiFaFangGuanLi::SpeedButton5Click() {
  if (!ctx_.functionGranted(kWindow, QStringLiteral("打印"))) return;
  const int run = runs_->selectedRow();
  if (run < 0) return;
  jx::kit::DaYinDanJu(ctx_, payrollSheet(*runs_, run, *page_->slips, ctx_.ui().now()), this);
}

void registerPayrollWindow() {
  jx::kit::registerWindow(kWindow, [](jx::kit::ClientContext& ctx) { return new TJGongZiFaFangGuanLi(ctx); });
}
