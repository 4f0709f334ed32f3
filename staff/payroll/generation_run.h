// A month's payroll generation as the operator runs it: the look-ups and the question first, the
// worker (payroll_generation.h) a second later, its progress lines in a memo, a busy panel
// meanwhile, and the outcome told. Kept apart from the window, which only places the memo and
// the panel and reacts to busyChanged and generated.
#pragma once

#include <QObject>

#include <memory>

class QPlainTextEdit;
class QWidget;

namespace jx::kit {
class BusyPanel;
class ClientContext;
}  // namespace jx::kit

namespace jx::staff::payroll {

class PayrollJob;
struct JobOutcome;

class GenerationRun : public QObject {
  Q_OBJECT

 public:
  // The memo and the panel are children of `window`, hidden at first; the panel shows over
  // `busyOver` (inside the window), the messages over the window. `ctx` must outlive the run.
  GenerationRun(jx::kit::ClientContext& ctx, QWidget* window, QWidget* busyOver);
  ~GenerationRun() override;  // a worker still running is cancelled and waited for

  QPlainTextEdit* memo() const { return memo_; }  // the progress lines; a double click hides it
  jx::kit::BusyPanel* busyPanel() const { return busy_; }
  bool running() const { return job_ != nullptr; }
  // From the operator's Yes until the outcome is told: the window is held open meanwhile.
  bool busy() const { return busyNow_; }

  // 生成, its right granted: one generation at a time, never of a month whose payout has begun;
  // on the operator's Yes the worker starts a second later.
  void generate(int year, int month);

 signals:
  void busyChanged(bool busy);  // what the generation writes is not to be worked on meanwhile
  void generated();             // the month's run was written and the operator told

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Timer1Timer();  // starts the worker
  void ended(const JobOutcome& o);
  void ShengChengChuCuo(const QString& text);
  void setBusy(bool on);

  jx::kit::ClientContext& ctx_;
  QWidget* window_;
  QPlainTextEdit* memo_;
  jx::kit::BusyPanel* busy_;
  int year_ = 0, month_ = 0;  // the month being generated
  bool busyNow_ = false;
  std::unique_ptr<PayrollJob> job_;
};

}  // namespace jx::staff::payroll
