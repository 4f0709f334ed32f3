// A restartable one-shot call through the client context's clock: the start timers of the
// lists (ChuShi) and the delayed loads after a selection (TongJi). Starting again while armed
// moves the moment, as a restarted single-shot timer does; tests drive it with a fake clock.
#pragma once

#include <QObject>

#include <functional>
#include <memory>

namespace jx::kit {

class ClientContext;

class Deferred {
 public:
  // The call is dropped once `owner` or this object is gone.
  Deferred(ClientContext& ctx, QObject* owner, int intervalMs, std::function<void()> fn);
  Deferred(const Deferred&) = delete;
  Deferred& operator=(const Deferred&) = delete;

  void start();  // (re-)arms: `fn` runs intervalMs from now, unless stopped or re-armed first
  void stop();
  bool isActive() const { return armed_; }
  int interval() const { return interval_; }
  void setInterval(int ms) { interval_ = ms; }
  // What runs when it fires: a window that does more at start-up than its list wraps the list's own.
  void setAction(std::function<void()> fn) { fn_ = std::move(fn); }

 private:
  ClientContext& ctx_;
  QObject* owner_;
  int interval_;
  std::function<void()> fn_;
  bool armed_ = false;
  std::shared_ptr<int> generation_ = std::make_shared<int>(0);  // a stale call sees another value
};

}  // namespace jx::kit
