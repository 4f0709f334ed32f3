// See TJGongZiFaFangGuanLi.h. Every write is one batch with its log row; the audit is a guarded
// update, so two operators never audit a run twice.
#include "staff/payroll/TJGongZiFaFangGuanLi.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>

#include "kit/analysis_chart.h"
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/remote/batch.h"
#include "platform/remote/dataset.h"
#include "platform/ui/services.h"
#include "kit/client_context.h"
#include "kit/data_call.h"
#include "kit/first_show.h"
#include "kit/window_posting.h"
#include "kit/export_xlsx.h"
#include "kit/list_actions.h"
#include "kit/paged_list.h"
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
  auto* controls = new RunControls(this);
  DateTimePicker1 = controls->DateTimePicker1, DateTimePicker2 = controls->DateTimePicker2;
  DateTimePicker3 = controls->DateTimePicker3, DateTimePicker4 = controls->DateTimePicker4;
  SpeedButton1 = controls->SpeedButton1, SpeedButton2 = controls->SpeedButton2, SpeedButton3 = controls->SpeedButton3;
  SpeedButton4 = controls->SpeedButton4, SpeedButton5 = controls->SpeedButton5, SpeedButton6 = controls->SpeedButton6;
  SpeedButton7 = controls->SpeedButton7, SpeedButton8 = controls->SpeedButton8;

  // Run list, the payslip tabs, the generation's progress memo and its busy panel over the tabs.
  runs_ = new jx::kit::PagedList(runList(), ctx_.connection(), nullptr, ctx_, this);
  PageControl1 = new QTabWidget(this);
  generation_ = new GenerationRun(ctx_, this, PageControl1);
  Memo1 = generation_->memo(), Panel3 = generation_->busyPanel();

  // Payslip page.
  page_ = new PayslipPage(ctx_, posting_, this, PageControl1);
  slips_ = page_->slips, StatusBar1 = page_->StatusBar1, ComboBox1 = page_->ComboBox1;
  ToolButton7 = page_->ToolButton7, ToolButton9 = page_->ToolButton9, ToolButton10 = page_->ToolButton10;
  ToolButton13 = page_->ToolButton13, ColorBox1 = page_->ColorBox1, ColorBox2 = page_->ColorBox2;
  posting_.carries({runs_, slips_});  // the month and payslips a posting carries
  // The runs have no status of their own: the line would only take a row from the list.
  runs_->statusLine()->hide();
  PageControl1->addTab(page_, QStringLiteral("工资发放i详细"));

  setRunButtons(false);
  buildPopups();

  // Connections.
  connect(SpeedButton1, &QPushButton::clicked, this, &TJGongZiFaFangGuanLi::SpeedButton1Click);
  connect(SpeedButton2, &QPushButton::clicked, this, &TJGongZiFaFangGuanLi::SpeedButton2Click);
  connect(SpeedButton3, &QPushButton::clicked, this, &TJGongZiFaFangGuanLi::SpeedButton3Click);
  connect(SpeedButton4, &QPushButton::clicked, this, &TJGongZiFaFangGuanLi::SpeedButton4Click);
  connect(SpeedButton5, &QPushButton::clicked, this, &TJGongZiFaFangGuanLi::SpeedButton5Click);
  connect(SpeedButton6, &QPushButton::clicked, this, &TJGongZiFaFangGuanLi::SpeedButton6Click);
  connect(SpeedButton7, &QPushButton::clicked, this, &TJGongZiFaFangGuanLi::SpeedButton7Click);
  connect(SpeedButton8, &QPushButton::clicked, this, &TJGongZiFaFangGuanLi::JiaZaiYueFen);
  connect(generation_, &GenerationRun::busyChanged, this, [this](bool busy) { PageControl1->setEnabled(!busy); });
  connect(generation_, &GenerationRun::generated, this, &TJGongZiFaFangGuanLi::JiaZaiYueFen);
  connect(runs_, &jx::kit::PagedList::rowSelected, this, &TJGongZiFaFangGuanLi::ListView1Change);
  connect(slips_, &jx::kit::PagedList::rowSelected, this, [this](int row) {
    const int run = runs_->selectedRow();
    const bool on = row >= 0 && run >= 0 && runs_->cell(run, QStringLiteral("SC_QingKuang")).trimmed() == kRunAudited;
    ToolButton9->setEnabled(on);
    ToolButton10->setEnabled(on);
  });

  // Layout: the query and generation boxes stacked beside the runs, whose columns need no
  // more than the rest of the width, so the runs and the slips under them both keep eight
  // rows on a 768-pixel screen.
  auto* upper = new QWidget(this);
  auto* ul = new QHBoxLayout(upper);
  ul->setContentsMargins(0, 0, 0, 0);
  ul->addWidget(runs_, 2);
  ul->addWidget(Memo1, 1);
  ul->addWidget(controls);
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

void TJGongZiFaFangGuanLi::buildPopups() {
  jx::kit::buttonPopup(*runs_, {{QStringLiteral("更新"), SpeedButton8}, {QStringLiteral("生成工资"), SpeedButton1},
                                {QStringLiteral("审核工资"), SpeedButton2}, {QStringLiteral("作废工资"), SpeedButton3},
                                {QStringLiteral("导出工资"), SpeedButton4}, {QStringLiteral("打印工资"), SpeedButton5},
                                {QStringLiteral("退出"), SpeedButton6}});
  jx::kit::buttonPopup(*slips_, {{QStringLiteral("更新"), ToolButton13}, {QStringLiteral("批量工资发放"), ToolButton9},
                                 {QStringLiteral("员工工资发放"), ToolButton10}, {QStringLiteral("退出"), SpeedButton6}});
}

bool TJGongZiFaFangGuanLi::generating() const { return generation_->running(); }

void TJGongZiFaFangGuanLi::FormShow() {
  const QDate today = ctx_.ui().now().date();
  for (QDateEdit* p : {DateTimePicker1, DateTimePicker2, DateTimePicker3, DateTimePicker4}) p->setDate(today);
  JiaZaiYueFen();
}

void TJGongZiFaFangGuanLi::setRunButtons(bool on) {
  for (QPushButton* b : {SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton5}) b->setEnabled(on);
}

// The run list's loads tell their own text and leave the connection be; every other read of
// this window is told as the general failure (firstValue, the payslip loads, the prints).
void TJGongZiFaFangGuanLi::JiaZaiYueFen() {
  runs_->run(ListQuery{.failText = QStringLiteral("数据读取失败，请确定数据连接或更新数据连接")});
}

void TJGongZiFaFangGuanLi::SpeedButton7Click() {
  const QString month = monthText(DateTimePicker1->date().year(), DateTimePicker2->date().month());
  runs_->run(ListQuery{.condition = Condition{QStringLiteral("SC_YueFen=:m"), {{QStringLiteral("m"), month}}},
                       .failText = QStringLiteral("查询失败，请确定数据连接或更新数据连接")});
}

void TJGongZiFaFangGuanLi::SpeedButton6Click() { jx::kit::confirmClose(this); }

void TJGongZiFaFangGuanLi::ListView1Change(int row) {
  setRunButtons(row >= 0);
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
  generation_->generate(DateTimePicker3->date().year(), DateTimePicker4->date().month());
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
    slips_->clearRows();
    jx::ui::information(this, kHello, QStringLiteral("工资单作废成功"));
  });
}

// ---- Export and print

void TJGongZiFaFangGuanLi::SpeedButton4Click() { jx::kit::DaoChuShuJu(*slips_, this); }

void TJGongZiFaFangGuanLi::SpeedButton5Click() {
  if (!ctx_.functionGranted(kWindow, QStringLiteral("打印"))) return;
  const int run = runs_->selectedRow();
  if (run < 0) return;
  jx::kit::DaYinDanJu(ctx_, payrollSheet(*runs_, run, *slips_, ctx_.ui().now()), this);
}

void registerPayrollWindow() {
  jx::kit::registerWindow(kWindow, [](jx::kit::ClientContext& ctx) { return new TJGongZiFaFangGuanLi(ctx); });
}
