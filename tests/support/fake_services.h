// A scripted stand-in for the services (platform/ui/services.h), for tests: records every
// message box and answers from a queue (Yes/Ok when empty), with a settable clock and file
// choices.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <deque>
#include <functional>

#include "platform/ui/services.h"
#include "tests/support/fake_clock.h"

namespace jx::ui {

struct ShownMessage {
  QString title, text;
  Icon icon;
  Buttons buttons;
  int depth = 0;  // boxes already open beneath it: 0 unless shown from inside another box
};

class FakeServices : public Services {
 public:
  QList<ShownMessage> shown;
  std::deque<Answer> answers;  // consumed by each box that asks
  // Runs while a box that asks is open, before it is answered: what the program's event loop
  // does meanwhile (timers firing while the operator reads the question).
  std::function<void()> whileAsking;
  // The same for every box, with its text (timers firing while the operator reads a warning).
  std::function<void(const QString& text)> whileShowing;
  QDateTime clock = QDateTime(QDate(2026, 12, 13), QTime(9, 30, 0));
  QString nextSaveFile, nextOpenFile;
  bool printerChosen = true;
  QList<QStringList> started;  // program followed by its arguments
  QList<QUrl> opened;
  bool urlsOpen = true;  // false: no program opens what openUrl is given (it is still recorded)

  Answer messageBox(QWidget*, const QString& title, const QString& text, Icon icon, Buttons buttons) override {
    shown.push_back({title, text, icon, buttons, open_});
    ++open_;
    if (whileShowing) whileShowing(text);
    if (buttons != Buttons::Ok && whileAsking) whileAsking();
    --open_;
    if (buttons == Buttons::Ok) return Answer::Ok;
    if (answers.empty()) return buttons == Buttons::OkCancel ? Answer::Ok : Answer::Yes;
    Answer a = answers.front();
    answers.pop_front();
    return a;
  }
  QDateTime now() override { return clock; }
  // Deferred calls wait for advance(), which moves `clock` along with them.
  jx::test::FakeClock timers;
  void later(int ms, QObject* owner, std::function<void()> fn) override { timers.later(ms, owner, std::move(fn)); }
  void advance(int ms) {
    timers.onAdvance = [this](int moved) { clock = clock.addMSecs(moved); };
    timers.advance(ms);
  }
  QString saveFileName(QWidget*, const QString&, const QString&) override { return nextSaveFile; }
  QString openFileName(QWidget*, const QString&, const QString&) override { return nextOpenFile; }
  bool choosePrinter(QWidget*, QPrinter&) override { return printerChosen; }
  bool startProgram(const QString& program, const QStringList& args) override {
    started.push_back(QStringList{program} + args);
    return true;
  }
  bool openUrl(const QUrl& url) override {
    opened.push_back(url);
    return urlsOpen;
  }
  QString lastText() const { return shown.isEmpty() ? QString() : shown.back().text; }

 private:
  int open_ = 0;
};

// Installs a FakeServices for the lifetime of the guard.
class FakeServicesGuard {
 public:
  FakeServicesGuard() {
    auto f = std::make_unique<FakeServices>();
    fake_ = f.get();
    setServices(std::move(f));
  }
  ~FakeServicesGuard() { setServices(nullptr); }
  FakeServices& operator*() { return *fake_; }
  FakeServices* operator->() { return fake_; }

 private:
  FakeServices* fake_;
};

}  // namespace jx::ui
