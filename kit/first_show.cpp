// See first_show.h.
#include "kit/first_show.h"

#include <QEvent>
#include <QWidget>

#include <utility>
#include <vector>

namespace jx::kit {
namespace {

// The steps of one window, run at its first show event and then dropped.
class FirstShow final : public QObject {
 public:
  explicit FirstShow(QWidget* window) : QObject(window) { window->installEventFilter(this); }

  bool pending() const { return !fired_; }
  void add(std::function<void()> step) { steps_.push_back(std::move(step)); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show || fired_) return false;
    fired_ = true;
    watched->removeEventFilter(this);
    // Moved out first: a step may close the window.
    const std::vector<std::function<void()>> steps = std::exchange(steps_, {});
    for (const auto& step : steps) step();
    return false;
  }

 private:
  std::vector<std::function<void()>> steps_;
  bool fired_ = false;
};

}  // namespace

void onFirstShow(QWidget* window, std::function<void()> step) {
  FirstShow* first = nullptr;
  for (QObject* child : window->children())
    if (auto* f = dynamic_cast<FirstShow*>(child); f && f->pending()) first = f;
  if (!first) first = new FirstShow(window);
  first->add(std::move(step));
}

}  // namespace jx::kit
