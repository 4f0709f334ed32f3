// The month's payroll as one unit of work: read every source with one query for the whole
// month (grouped by staff member or template), compute the payslips in memory, and replace
// the month in one short transaction. PayrollJob runs that on a worker thread with its own
// connection, hands the progress lines to the UI thread in batches and can be cancelled; the
// window's generation (generation_run.h) and the bench drive the same code.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "staff/payroll/payroll_rules.h"

namespace jx::remote {
class TBatch;
class TSQLConnection;
}  // namespace jx::remote

namespace jx::staff::payroll {

struct StaffMember {
  QString rowId;  // YG_ID
  QString id, name, templateNo;
};

// A value the payroll cannot read: what kind of row holds it ("补贴项目", "欠款金额") and the
// value as stored.
struct Unreadable {
  QString kind, value;
};

// Everything a month's payslips are made of, keyed as the rows key them. A value the payroll
// cannot read is kept with its kind (template number or staff id → the row), so the failure
// can name the staff member it stops at.
struct Sources {
  std::vector<StaffMember> staff;                        // every staff row of every company
  std::map<QString, std::map<QString, Money>> items;     // template number → kind → sum
  std::map<QString, QString> fractions;                  // template number → MB_JSFS1 (first row)
  std::map<QString, Money> debts, rewards, fines, sales;  // staff id → sum
  std::map<QString, Unreadable> unreadableItems;         // template number → an item amount
  std::map<QString, Unreadable> unreadableSums;          // staff id → a debt, reward, fine or sale
};

// A value the payroll cannot read (no number, more than four decimals, beyond the range of
// amounts), said for the operator: the staff member, the template when the value is one of
// its own, the kind of row, the value and why.
class UnreadableValue : public std::runtime_error {
 public:
  UnreadableValue(const StaffMember& who, const QString& templateNo, const Unreadable& value,
                  const QString& why = QString());
  const QString& text() const { return text_; }

 private:
  QString text_;
};

struct Slip {
  QString id, name;  // trimmed, as written
  Amounts a;
};

// One query per source for the whole month. Throws jx::remote::RemoteError.
Sources readSources(jx::remote::TSQLConnection& connection, const Period& period);

// The payslips, one per staff row in the order read. `line` gets the seven progress lines of
// each staff member; `now` gives their time. Stops early (answering what was made) once
// `cancel` is set. Throws UnreadableValue at the first staff member whose template or sums hold
// a value the payroll cannot read, and MoneyOutOfRange when a payslip leaves the range.
std::vector<Slip> computeSlips(const Sources& s, const std::function<void(const QString&)>& line,
                               const std::function<QString()>& now, const std::atomic<bool>* cancel = nullptr);

Money totalDue(const std::vector<Slip>& slips);

// What the generation writes besides the amounts.
struct Stamp {
  QString month, operatorId;
  QString today;  // yyyy-MM-dd
  QString now;    // yyyy-MM-dd hh:mm:ss
};

// Adds the month's replacement to `batch`: touch `lockRowId`'s staff row (so two generations
// on PostgreSQL run one after the other), delete the month's unpaid payslips, fail (Conflict)
// when a payslip of the month is left (a paid one), delete the month's runs, insert the
// payslips and the run, and expect exactly one run of the month at the end.
void addReplacement(jx::remote::TBatch& batch, const Stamp& stamp, const std::vector<Slip>& slips,
                    const QString& lockRowId);

// ---- The worker

struct JobOutcome {
  enum class Kind { Done, NoStaff, PaidMeanwhile, Failed, Cancelled };
  Kind kind = Kind::Failed;
  QString error;  // for the administrator's log: what failed, where
  Money total;
  int slips = 0;
  QString reason = {};  // Failed on a value: for the operator, which staff member, template and value
};

// Runs one generation on a thread of its own. The caller builds the batch's log step on the
// UI thread (prepare()), then start()s; progress lines and the outcome arrive on `receiver`'s
// thread through queued calls, lines at least every `flushMs`. The destructor cancels and
// waits, so a closed window never leaves a worker behind or half a month written.
class PayrollJob {
 public:
  struct Callbacks {
    std::function<void(const QStringList&)> lines;
    std::function<void(const JobOutcome&)> finished;
  };
  // `uiConnection` gives the server address and credentials; the job opens its own connection.
  PayrollJob(const jx::remote::TSQLConnection& uiConnection, int year, int month, Stamp stamp,
             QObject* receiver, Callbacks callbacks, int flushMs = 200);
  ~PayrollJob();
  PayrollJob(const PayrollJob&) = delete;
  PayrollJob& operator=(const PayrollJob&) = delete;

  jx::remote::TBatch& batch();  // add the log row here before start()
  void start();
  void cancel();
  bool running() const { return running_.load(); }

 private:
  void run();
  void emitLine(const QString& line);
  void flush(bool force);
  void finish(JobOutcome outcome);

  struct State;
  std::unique_ptr<State> state_;
  std::thread thread_;
  std::atomic<bool> cancel_{false};
  std::atomic<bool> running_{false};
};

}  // namespace jx::staff::payroll
