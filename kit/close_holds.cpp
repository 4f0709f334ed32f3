// See close_holds.h.
#include "kit/close_holds.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <vector>

#include "kit/texts.h"
#include "platform/ui/services.h"

namespace jx::kit {
namespace {

constexpr const char* kGuarded = "jxFrameGuarded";

struct Hold {
  QPointer<QWidget> window;
  QPointer<QObject> holder;
  CloseHold hold;
};

std::vector<Hold>& holds() {
  static std::vector<Hold> all;
  return all;
}

// The live holds of `window` and the windows inside it (null: of every window), copied: telling
// a refusal runs a box, and what runs meanwhile may add or drop holds. Holds whose holder or
// window is gone are dropped here.
std::vector<Hold> holdsWithin(const QWidget* window) {
  auto& all = holds();
  all.erase(std::remove_if(all.begin(), all.end(), [](const Hold& h) { return !h.window || !h.holder; }), all.end());
  std::vector<Hold> out;
  for (const Hold& h : all)
    if (!window || h.window == window || window->isAncestorOf(h.window)) out.push_back(h);
  return out;
}

// The frame's close and Escape give up nothing while a hold refuses.
class FrameGuard final : public QObject {
 public:
  explicit FrameGuard(QWidget* window) : QObject(window), window_(window) { window->installEventFilter(this); }

  bool eventFilter(QObject*, QEvent* e) override {
    const bool escape = e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape;
    if (e->type() != QEvent::Close && !escape) return false;
    if (mayClose(window_)) return false;
    e->ignore();
    return true;
  }

 private:
  QWidget* window_;
};

}  // namespace

void holdOpen(QWidget* window, QObject* holder, CloseHold hold) {
  if (!window->property(kGuarded).toBool()) {
    window->setProperty(kGuarded, true);
    new FrameGuard(window);
  }
  holds().push_back({window, holder, std::move(hold)});
}

QString closeRefusal(const QWidget* window) {
  for (const Hold& h : holdsWithin(window)) {
    const QString refused = h.holder ? h.hold.refusal() : QString();
    if (!refused.isEmpty()) return refused;
  }
  return {};
}

bool mayClose(QWidget* window) {
  for (const Hold& h : holdsWithin(window)) {
    const QString refused = h.holder ? h.hold.refusal() : QString();
    if (refused.isEmpty()) continue;
    if (h.hold.tell) h.hold.tell(refused);
    else jx::ui::warning(window, kHello, refused);
    return false;
  }
  return true;
}

QString anyCloseRefusal() { return closeRefusal(nullptr); }

}  // namespace jx::kit
