// The client context as tests want it: its own fields, a connection the test opened, counted
// GO_Data/GengXin_Data, scripted grants with every check recorded, log entries kept instead of
// written, and the process's (fake) services.
#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <vector>

#include "platform/ui/services.h"
#include "shell/kit/client_context.h"

namespace jx::test {

class FakeContext : public jx::kit::ClientContext {
 public:
  explicit FakeContext(jx::remote::TSQLConnection* connection = nullptr) : connection_(connection) {}

  jx::kit::JXFields jx;
  bool grant = true;
  int goDataCalls = 0, failures = 0;
  QStringList checks;                   // "window/action" of every function check, "window" of window checks
  std::vector<jx::kit::LogEntry> logs;  // writeLog and addLog, in order
  QString folder;

  void setConnection(jx::remote::TSQLConnection& c) { connection_ = &c; }

  jx::kit::JXFields& fields() override { return jx; }
  jx::remote::TSQLConnection& connection() override { return *connection_; }
  bool windowGranted(const QString& window) override {
    checks << window;
    return grant;
  }
  bool functionGranted(const QString& window, const QString& action) override {
    checks << window + "/" + action;
    return grant;
  }
  void goData() override { ++goDataCalls; }
  void dataFailed() override { ++failures; }
  void writeLog(const jx::kit::LogEntry& e) override { logs.push_back(e); }
  void addLog(jx::remote::TBatch&, const jx::kit::LogEntry& e) override { logs.push_back(e); }
  jx::ui::Services& ui() override { return jx::ui::services(); }
  void later(int ms, QObject* owner, std::function<void()> fn) override { QTimer::singleShot(ms, owner, std::move(fn)); }
  QString programDir() override { return folder; }
  void dock(QWidget*) override {}

 private:
  jx::remote::TSQLConnection* connection_;
};

}  // namespace jx::test
