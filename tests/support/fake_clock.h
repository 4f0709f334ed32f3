// Time a test advances by hand: calls deferred with ClientContext::later run when the test
// moves the clock past their time, in time order, never by themselves. No test sleeps to wait
// for a deferred call, and none races one.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <map>
#include <utility>

namespace jx::test {

class FakeClock {
 public:
  // The time the deferred calls count from; tests that also fake the services' clock set
  // `onAdvance` to move it along (see FakeContext).
  std::function<void(int ms)> onAdvance;

  // Runs `fn` once the clock has been advanced by `ms` more, unless `owner` is gone by then.
  void later(int ms, QObject* owner, std::function<void()> fn) {
    due_.emplace(std::make_pair(now_ + std::max(ms, 0), seq_++), Call{QPointer<QObject>(owner), owner != nullptr,
                                                                      std::move(fn)});
  }

  // Moves the clock `ms` forward, running every call due by then, also those the calls defer
  // in turn, each at its own time.
  void advance(int ms) {
    const qint64 until = now_ + std::max(ms, 0);
    while (!due_.empty() && due_.begin()->first.first <= until) {
      auto it = due_.begin();
      const qint64 at = it->first.first;
      Call call = std::move(it->second);
      due_.erase(it);
      step(at);
      if (!call.owned || call.owner) call.fn();
    }
    step(until);
  }

  int pending() const { return static_cast<int>(due_.size()); }
  qint64 elapsedMs() const { return now_; }

 private:
  struct Call {
    QPointer<QObject> owner;
    bool owned;  // a null owner never expires; a deleted one does
    std::function<void()> fn;
  };
  void step(qint64 to) {
    const int moved = static_cast<int>(to - now_);
    now_ = to;
    if (moved > 0 && onAdvance) onAdvance(moved);
  }

  qint64 now_ = 0;
  quint64 seq_ = 0;  // keeps calls due at the same time in the order they were made
  std::map<std::pair<qint64, quint64>, Call> due_;
};

// A QTimer of a real window, run as if its interval had just passed (a single-shot one stops
// first, as Qt's does), without waiting for it.
inline void fire(QTimer& timer) {
  if (timer.isSingleShot()) timer.stop();
  QMetaObject::invokeMethod(&timer, "timeout", Qt::DirectConnection);
}

}  // namespace jx::test
