// The client context as tests want it: its own fields, a connection the test opened, counted
// GO_Data/GengXin_Data, scripted grants with every check recorded, log entries kept (and
// written through the one log writer when `writeLogs` is set), print requests recorded, the
// process's (fake) services, deferred calls on a clock the test advances, and background
// network work run at once on the test's connection (or, with `realBackground`, as the program
// runs it: on a worker thread, answered through the event loop).
#pragma once

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/localdb/local_database.h"
#include "platform/remote/dataset.h"
#include "platform/ui/services.h"
#include "kit/background_calls.h"
#include "kit/client_context.h"
#include "kit/operation_log.h"
#include "tests/support/fake_clock.h"

namespace jx::test {

class FakeContext : public jx::kit::ClientContext {
 public:
  explicit FakeContext(jx::remote::TSQLConnection* connection = nullptr) : connection_(connection) {}

  jx::kit::JXFields jx;
  bool grant = true;
  int goDataCalls = 0, failures = 0, reconnects = 0;
  QStringList checks;                   // "window/action" of every function check, "window" of window checks
  std::vector<jx::kit::LogEntry> logs;  // writeLog and addLog, in order
  bool writeLogs = false;               // also write them to the connection, as the program does
  QString folder;
  jx::localdb::LocalDatabase* staging = nullptr;  // printStaging(); none: it throws as a closed file does
  QStringList printed;                  // ShuJu1 of every print request
  std::function<void()> onPrint;        // runs for each print request (e.g. the real dialog)
  FakeClock clock;                      // drives later()
  bool realBackground = false;          // runInBackground() as the program runs it

  void setConnection(jx::remote::TSQLConnection& c) { connection_ = &c; }

  jx::kit::JXFields& fields() override { return jx; }
  jx::remote::TSQLConnection& connection() override {
    if (!connection_) throw std::logic_error("FakeContext: no connection set");
    return *connection_;
  }
  bool windowGranted(const QString& window) override {
    checks << window;
    jx.MuCanShu = window;
    jx.GQuanXian = grant ? "1" : "0";
    return grant;
  }
  bool functionGranted(const QString& window, const QString& action) override {
    checks << window + "/" + action;
    jx.MuCanShu = window;
    jx.ZiCanShu = action;
    jx.GQuanXian = grant ? "1" : "0";
    return grant;
  }
  void goData() override { ++goDataCalls; }
  void dataFailed() override { ++failures; }
  void reconnectNow() override { ++reconnects; }
  void writeLog(const jx::kit::LogEntry& e) override {
    logs.push_back(e);
    if (!writeLogs) return;
    jx::remote::TClientDataSet ds(connection(), "SQL");
    jx::kit::XieCaoZuoJiLu(ds, jx.CaoZuoYuanGongCaoZuoJiLu, jx::kit::caoZuoJiLuRow(jx, e, ui().now()));
  }
  void addLog(jx::remote::TBatch& batch, const jx::kit::LogEntry& e) override {
    logs.push_back(e);
    if (writeLogs) jx::kit::XieCaoZuoJiLu(batch, jx.CaoZuoYuanGongCaoZuoJiLu, jx::kit::caoZuoJiLuRow(jx, e, ui().now()));
  }
  jx::ui::Services& ui() override { return jx::ui::services(); }
  void later(int ms, QObject* owner, std::function<void()> fn) override { clock.later(ms, owner, std::move(fn)); }
  void runInBackground(QObject* owner, BackgroundWork work) override {
    if (!realBackground) return work(connection())();  // `owner` lives: the caller is running
    if (!background_) background_ = std::make_unique<jx::kit::BackgroundCalls>();
    background_->run(connection(), owner, std::move(work));
  }
  QString programDir() override { return folder; }
  void dock(QWidget*) override {}
  jx::localdb::LocalDatabase& printStaging() override {
    if (!staging) throw std::runtime_error("print staging database is not open");
    return *staging;
  }
  void printRequest() override {
    printed << jx.ShuJu1;
    if (onPrint) onPrint();
  }
  QStringList smsTo;  // ShuJuID of every SMS request
  void sendSms() override { smsTo << jx.ShuJuID; }
  jx::EncKey key = jx::defaultEncKey();  // what the settings would give
  jx::EncKey encKey() override { return key; }

 private:
  struct Pending {
    long long due, seq;
    QPointer<QObject> owner;
    std::function<void()> fn;
  };
  jx::remote::TSQLConnection* connection_;
  std::unique_ptr<jx::kit::BackgroundCalls> background_;
  std::vector<Pending> pending_;
  long long now_ = 0, seq_ = 0;
};

}  // namespace jx::test
