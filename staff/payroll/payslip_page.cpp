// See payslip_page.h. The batch payout is one batch with its log row and pays only unpaid
// payslips of an audited run, so two operators never pay a payslip twice.
#include "staff/payroll/payslip_page.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/remote/batch.h"
#include "platform/ui/services.h"
#include "kit/client_context.h"
#include "kit/colour_box.h"
#include "kit/data_call.h"
#include "kit/lists/list_actions.h"
#include "kit/postings/window_posting.h"
#include "kit/modal.h"
#include "kit/lists/paged_list.h"
#include "kit/dialogs/required_inputs.h"
#include "kit/texts.h"
#include "staff/payroll/TJGongZiFaFangXiangXi.h"
#include "staff/payroll/payroll_lists.h"
#include "staff/payroll/payroll_rules.h"

namespace jx::staff::payroll {

using jx::kit::Condition;
using jx::kit::kHello;
using jx::kit::ListQuery;

PayslipPage::PayslipPage(jx::kit::ClientContext& ctx, jx::kit::WindowPosting& posting, QWidget* window,
                         std::function<bool()> payoutsAllowed, QWidget* parent)
    : QWidget(parent), ctx_(ctx), posting_(posting), window_(window), payoutsAllowed_(std::move(payoutsAllowed)) {
  // Widgets
  ComboBox1 = new QComboBox(this);
  ComboBox1->setEditable(true);
  ComboBox1->setMinimumWidth(160);
  ComboBox1->lineEdit()->setPlaceholderText(QStringLiteral("请输入员工编号"));
  ToolButton7 = new QToolButton(this);
  ToolButton9 = new QToolButton(this);
  ToolButton10 = new QToolButton(this);
  ToolButton13 = new QToolButton(this);
  ToolButton7->setText(QStringLiteral("查询"));
  ToolButton9->setText(QStringLiteral("批量"));
  ToolButton10->setText(QStringLiteral("发放"));
  ToolButton13->setText(QStringLiteral("更新"));
  // Both payout buttons start off and are turned on only by a selected row while payoutsAllowed_
  // answers true.
  ToolButton9->setEnabled(false);
  ToolButton10->setEnabled(false);
  ColorBox1 = new jx::kit::ColourBox(QColor(0, 255, 0), this);
  ColorBox2 = new jx::kit::ColourBox(QColor(255, 255, 0), this);
  // The colour boxes are made first because slipList's row colour keeps their pointers.
  slips = new jx::kit::PagedList(slipList(ColorBox1, ColorBox2), ctx.connection(), nullptr, ctx, this);
  StatusBar1 = slips->statusLine();

  // Connections
  for (auto* box : {ColorBox1, ColorBox2}) connect(box, &jx::kit::ColourBox::colourChanged, slips, &jx::kit::PagedList::recolour);
  connect(ToolButton7, &QToolButton::clicked, this, &PayslipPage::ToolButton7Click);
  connect(ToolButton9, &QToolButton::clicked, this, &PayslipPage::ToolButton9Click);
  connect(ToolButton10, &QToolButton::clicked, this, &PayslipPage::ToolButton10Click);
  connect(ToolButton13, &QToolButton::clicked, this, &PayslipPage::ToolButton13Click);
  // Return in the combo's text runs the same query as 查询.
  connect(ComboBox1->lineEdit(), &QLineEdit::returnPressed, this, &PayslipPage::ToolButton7Click);
  // A double click acts as 发放 only while that button is enabled, so it passes the same selection
  // and permission gate.
  connect(slips, &jx::kit::PagedList::rowDoubleClicked, this, [this] {
    if (ToolButton10->isEnabled()) ToolButton10->click();
  });
  connect(slips, &jx::kit::PagedList::rowSelected, this, [this](int row) {
    // No selection arrives as a negative row and disables both buttons; payoutsAllowed_ is asked
    // again at each selection.
    const bool on = row >= 0 && payoutsAllowed_();
    ToolButton9->setEnabled(on);
    ToolButton10->setEnabled(on);
  });

  // Layout
  auto* bar = new QHBoxLayout;
  bar->addWidget(ComboBox1);
  for (QToolButton* b : {ToolButton7, ToolButton9, ToolButton10, ToolButton13}) bar->addWidget(b);
  bar->addStretch();
  bar->addWidget(new QLabel(QStringLiteral("发放完成颜色"), this));
  bar->addWidget(ColorBox1);
  bar->addWidget(new QLabel(QStringLiteral("等待发放颜色"), this));
  bar->addWidget(ColorBox2);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(2, 2, 2, 2);
  column->addLayout(bar);
  column->addWidget(slips, 1);
}

void PayslipPage::showMonth(const QString& month) {
  month_ = month;
  // A month loads its payslips later through ctx_; an empty month instead clears the list and
  // disables payouts, and later queries stay empty until a month is set.
  if (!month.isEmpty()) {
    ctx_.later(258, this, [this] { TongJi(); });
    return;
  }
  ToolButton9->setEnabled(false);
  ToolButton10->setEnabled(false);
  slips->clearRows();
}

void PayslipPage::addPopup(QAbstractButton* exit) {
  jx::kit::buttonPopup(*slips, {{QStringLiteral("更新"), ToolButton13}, {QStringLiteral("批量工资发放"), ToolButton9},
                                {QStringLiteral("员工工资发放"), ToolButton10}, {QStringLiteral("退出"), exit}});
}

void PayslipPage::TongJi() { JiaZaiGongZiDan(); }

void PayslipPage::JiaZaiGongZiDan() {
  // With no month, nothing is queried.
  if (month_.isEmpty()) return;
  slips->run(ListQuery{.condition = Condition{QStringLiteral("LS_YueFen=:m"), {{QStringLiteral("m"), month_}}},
                       .failText = jx::kit::kGeneralFailureText});
}

void PayslipPage::ToolButton13Click() {
  // 更新 reloads through the same delayed path as showMonth.
  ctx_.later(258, this, [this] { TongJi(); });
}

void PayslipPage::ToolButton7Click() {
  if (!jx::kit::checkRequired(window_, {jx::kit::required(ComboBox1, QStringLiteral("请输入查询信息"))})) return;
  const QString id = ComboBox1->currentText().trimmed();
  // The search stays inside the shown month and matches the employee id exactly as typed, trimmed.
  Condition c{QStringLiteral("LS_YueFen=:m and LS_YuanGongID=:id"), {{QStringLiteral("m"), month_}, {QStringLiteral("id"), id}}};
  // On a failed query run answers false and the status line keeps its old text.
  if (!slips->run(ListQuery{.condition = c, .failText = jx::kit::kGeneralFailureText})) return;
  const int n = slips->rowCount();
  if (n == 0) jx::ui::warning(window_, kHello, QStringLiteral("没有查询到员工工资信息"));
  StatusBar1->setText(QStringLiteral("系统提示：共查询到 %1 条工资记录。").arg(n));
}

void PayslipPage::ToolButton10Click() {
  if (!ctx_.functionGranted(kWindow, QStringLiteral("发放"))) return;
  const int row = slips->selectedRow();
  if (row < 0) return;
  // A paid payslip asks first whether to view its detail, and opens with SpeedButton1 hidden.
  const bool paid = slips->cell(row, QStringLiteral("LS_FFQK")).trimmed() == kSlipPaid;
  if (paid && !jx::ui::question(window_, kHello, QStringLiteral("当前员工工资已发放，是否查看工资详细"))) return;
  auto* d = new TJGongZiFaFangXiangXi(ctx_, window_);
  d->Var_ShuJuID = slips->cell(row, QStringLiteral("LS_ID")).trimmed();
  d->SpeedButton1->setVisible(!paid);
  jx::kit::execModal(d);
  // After the dialog closes the month is reloaded, so anything the dialog changed shows in the
  // list.
  ToolButton13Click();
}

void PayslipPage::ToolButton9Click() {
  if (!ctx_.functionGranted(kWindow, QStringLiteral("批量"))) return;
  if (posting_.settleOpen()) return;  // the month's posting whose answer was lost, first
  if (!jx::ui::question(window_, kHello, QStringLiteral("是否批量发放当前选择员工工资"))) return;
  jx::remote::TBatch batch(ctx_.connection(), QStringLiteral("SQL"));
  // Ticked rows the list already shows as paid are skipped; each other one is paid its LS_YFGZ as
  // shown.
  for (int i : slips->tickedRows()) {
    if (slips->cell(i, QStringLiteral("LS_FFQK")).trimmed() == kSlipPaid) continue;
    addPayout(batch, slips->cell(i, QStringLiteral("LS_ID")).trimmed(),
              slips->cell(i, QStringLiteral("LS_YFGZ")).trimmed(), QStringLiteral("批量发放工资"), {}, false);
  }
  const jx::kit::LogEntry log{kWindow, QStringLiteral("批量发放工资"), QStringLiteral("发放成功"),
                              QStringLiteral("批量发放工资，发放月份：") + month_};
  // With no ticked unpaid row the batch holds no payout and is posted all the same. The callback
  // does not look at the outcome: it tells completion and reloads the month.
  posting_.post(batch, log, {QStringLiteral("员工工资发放失败"), QStringLiteral("批量工资发放")}, [this](const jx::posting::Outcome&) {
    jx::ui::information(window_, kHello, QStringLiteral("批量工资发放完成"));
    JiaZaiGongZiDan();
  });
}

}  // namespace jx::staff::payroll
