// See generation_run.h.
#include "staff/payroll/generation_run.h"

#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QtDebug>

#include "kit/analysis_chart.h"
#include "kit/client_context.h"
#include "kit/close_holds.h"
#include "kit/texts.h"
#include "platform/ui/services.h"
#include "staff/payroll/payroll_generation.h"
#include "staff/payroll/payroll_lists.h"

namespace jx::staff::payroll {

using jx::kit::kHello;

namespace {
const QString kBusyText = QStringLiteral("系统正在生成工资中，请等待......");
}  // namespace

GenerationRun::GenerationRun(jx::kit::ClientContext& ctx, QWidget* window, QWidget* busyOver)
    : QObject(window), ctx_(ctx), window_(window) {
  memo_ = new QPlainTextEdit(window);
  memo_->setReadOnly(true);
  memo_->hide();
  memo_->viewport()->installEventFilter(this);
  busy_ = new jx::kit::BusyPanel(busyOver, kBusyText, 20, window);
  // Closed mid-run, the window would wait for the request in flight before it could go: it
  // stays, and says why, until the month is written or not.
  jx::kit::holdOpen(window, this, {.refusal = [this] { return busy() ? kBusyText : QString(); }});
}

GenerationRun::~GenerationRun() = default;  // the job's own destructor cancels and waits

bool GenerationRun::eventFilter(QObject* watched, QEvent* event) {
  if (watched == memo_->viewport() && event->type() == QEvent::MouseButtonDblClick) memo_->hide();
  return QObject::eventFilter(watched, event);
}

void GenerationRun::setBusy(bool on) {
  busyNow_ = on;
  if (on) busy_->showBusy();
  else busy_->hide();
  emit busyChanged(on);
}

void GenerationRun::generate(int year, int month) {
  // One generation per window at a time; 生成 stays usable meanwhile and says so.
  if (job_ || busy()) {
    jx::ui::warning(window_, kHello, kBusyText);
    return;
  }
  const QVariantMap m{{QStringLiteral("m"), monthText(year, month)}, {QStringLiteral("p"), kSlipPaid}};
  const auto run = firstValue(ctx_, window_, QStringLiteral("select top 1 SC_ID from ") + kRuns +
                                                 QStringLiteral(" where SC_YueFen=:m"), m);
  if (!run) return;
  QString ask = QStringLiteral("是否生成当前月份工资单");
  if (!run->isEmpty()) {
    const auto paid = firstValue(ctx_, window_, QStringLiteral("select top 1 LS_ID from ") + kSlips +
                                                    QStringLiteral(" where LS_YueFen=:m and LS_FFQK=:p"), m);
    if (!paid) return;
    if (!paid->isEmpty()) {
      jx::ui::warning(window_, kHello, QStringLiteral("当前月份工资已开始发放，不能再次生成工资单"));
      return;
    }
    ask = QStringLiteral("当前月份工资已生成，是否从新生成工资单");
  }
  if (!jx::ui::question(window_, kHello, ask)) return;
  year_ = year;
  month_ = month;
  setBusy(true);
  memo_->clear();
  memo_->show();
  ctx_.later(1000, this, [this] { Timer1Timer(); });
}

void GenerationRun::Timer1Timer() {
  const QDateTime now = ctx_.ui().now();
  const QString month = monthText(year_, month_);
  Stamp stamp{month, ctx_.fields().CaoZuoYuanID.trimmed(), now.toString(QStringLiteral("yyyy-MM-dd")),
              now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))};
  job_ = std::make_unique<PayrollJob>(
      ctx_.connection(), year_, month_, stamp, this,
      PayrollJob::Callbacks{[this](const QStringList& l) { memo_->appendPlainText(l.join('\n')); },
                            [this](const JobOutcome& o) { ended(o); }});
  // The log row goes into the month's one transaction: both are written, or neither.
  ctx_.addLog(job_->batch(), {kWindow, QStringLiteral("自动生成员工工资"), QStringLiteral("生成成功"),
                              QStringLiteral("自动生成员工工资，月份：") + month});
  job_->start();
}

void GenerationRun::ShengChengChuCuo(const QString& text) {
  memo_->hide();
  setBusy(false);
  jx::ui::warning(window_, kHello, text);
}

void GenerationRun::ended(const JobOutcome& o) {
  job_.reset();  // its thread has ended: this was its last word
  using K = JobOutcome::Kind;
  switch (o.kind) {
    case K::Done:
      memo_->appendPlainText(QStringLiteral("员工工资生成完成，时间：") +
                             ctx_.ui().now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
      setBusy(false);
      jx::ui::information(window_, kHello, QStringLiteral("系统自动生成工资单成功"));
      emit generated();
      return;
    case K::NoStaff: ShengChengChuCuo(QStringLiteral("当前员工为空，不能自动生成工资")); return;
    case K::PaidMeanwhile: ShengChengChuCuo(QStringLiteral("当前月份工资已开始发放，不能再次生成工资单")); return;
    case K::Cancelled: return;
    case K::Failed:
      qWarning().noquote() << "payroll generation of" << monthText(year_, month_) << "failed:" << o.error;
      // A value the payroll cannot read is named, so the operator knows what to mend.
      ShengChengChuCuo(QStringLiteral("工资自动生成出错，请从新生成") +
                       (o.reason.isEmpty() ? QString() : QStringLiteral("\n") + o.reason));
      return;
  }
}

}  // namespace jx::staff::payroll
