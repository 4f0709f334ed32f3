// The client context as tests want it: its own fields, a connection the test opened, counted
// GO_Data/GengXin_Data, scripted grants with every check recorded, log entries kept instead of
// written, the process's (fake) services and a fake clock: later() waits for advance().
#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <algorithm>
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
  void later(int ms, QObject* owner, std::function<void()> fn) override {
    pending_.push_back({now_ + std::max(ms, 0), seq_++, QPointer<QObject>(owner), std::move(fn)});
  }
  // Moves the clock on by `ms`, running each call that falls due in time order (calls made
  // meanwhile included); a call whose owner is gone is dropped.
  void advance(int ms) {
    const long long until = now_ + ms;
    for (;;) {
      auto next = std::min_element(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
      });
      if (next == pending_.end() || next->due > until) break;
      Pending p = std::move(*next);
      pending_.erase(next);
      now_ = p.due;
      if (p.owner) p.fn();
    }
    now_ = until;
  }
  QString programDir() override { return folder; }
  void dock(QWidget*) override {}

 private:
  struct Pending {
    long long due, seq;
    QPointer<QObject> owner;
    std::function<void()> fn;
  };
  jx::remote::TSQLConnection* connection_;
  std::vector<Pending> pending_;
  long long now_ = 0, seq_ = 0;
};

}  // namespace jx::test
