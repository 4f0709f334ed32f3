// Window set-up helpers shared by every window of the client.
#include "platform/ui/window_setup.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextEdit>
#include <QTimeEdit>

#include <algorithm>

namespace jx::ui {
namespace {

const char* const kRootProperty = "jxWindowRoot";
const char* const kKeepEnterProperty = "jxKeepEnter";

// The window whose set-up governs `w`: the nearest ancestor (or `w` itself) that is a real
// window or a docked window.
QWidget* governingWindow(QWidget* w) {
  for (QWidget* p = w; p; p = p->parentWidget())
    if (p->isWindow() || p->property(kRootProperty).toBool()) return p;
  return nullptr;
}

// QObject::receivers is protected; naming it through a derived class reads it for any object.
struct Receivers : QObject {
  static int of(const QObject* o, const char* signal) { return (o->*(&Receivers::receivers))(signal); }
};

// `w` acts on Enter itself: marked so, a memo, a list or grid (and the editors inside it), or a
// line edit whose Enter runs something (an editable combo box's own connection aside).
bool keepsEnter(QWidget* w, QWidget* window) {
  auto* combo = qobject_cast<QComboBox*>(w);
  QLineEdit* edit = combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(w);
  if (edit && edit->property(kKeepEnterProperty).toBool()) return true;
  if (edit && Receivers::of(edit, SIGNAL(returnPressed())) > (qobject_cast<QComboBox*>(edit->parentWidget()) ? 1 : 0))
    return true;
  for (QWidget* p = w; p && p != window; p = p->parentWidget())
    if (p->property(kKeepEnterProperty).toBool() || qobject_cast<QPlainTextEdit*>(p) || qobject_cast<QTextEdit*>(p) ||
        qobject_cast<QAbstractItemView*>(p))
      return true;
  return false;
}

// The control the operator sees: a spin box's or combo box's own line edit stands for its box.
QWidget* controlOf(QWidget* w) {
  QWidget* p = w->parentWidget();
  return p && (qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QComboBox*>(p)) ? p : w;
}

// Tab's move, done directly: a date editor would take a Tab for its next section.
void focusNext(QWidget* w) {
  QWidget* from = controlOf(w);
  for (QWidget* next = from->nextInFocusChain(); next && next != from; next = next->nextInFocusChain())
    if (!from->isAncestorOf(next) && next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus)) {
      next->setFocus(Qt::TabFocusReason);
      return;
    }
}

class EnterAsTab final : public QObject {
 public:
  explicit EnterAsTab(QWidget* window) : QObject(window), window_(window) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    if (key->modifiers() & ~Qt::KeypadModifier) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || governingWindow(w) != window_) return false;
    // A key the focused control ignored travels on to its parents: act on it once, at the
    // control, so a control that keeps Enter is not overruled by its window.
    if (QApplication::focusWidget() && w != QApplication::focusWidget()) return false;
    if (keepsEnter(w, window_)) return false;
    focusNext(w);
    return true;
  }

 private:
  QPointer<QWidget> window_;
};

// Widens a box to its hint when it first shows (styled by then: font and padding from the style
// sheet), so the hint is read whole.
class HintWidth final : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show) return false;
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (!edit || edit->placeholderText().isEmpty() || qobject_cast<QComboBox*>(edit->parentWidget())) return false;
    // What the style's border and padding and the text margins take from any width.
    QStyleOptionFrame opt;
    opt.initFrom(edit);
    opt.rect = QRect(0, 0, 1000, edit->sizeHint().height());
    opt.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit) : 0;
    const QRect text = edit->style()->subElementRect(QStyle::SE_LineEditContents, &opt, edit) - edit->textMargins();
    // The box's own 2-pixel margin on each side, as QLineEdit lays its text out.
    const int need = 1000 - text.width() + edit->fontMetrics().horizontalAdvance(edit->placeholderText()) + 4;
    if (edit->minimumWidth() < need) edit->setMinimumWidth(need);
    return false;
  }
};

}  // namespace

void keepHintsWhole() {
  static QPointer<HintWidth> filter;
  if (filter || !qApp) return;
  filter = new HintWidth(qApp);
  qApp->installEventFilter(filter);
}

void ChuShiHuaChuangTi(QWidget* window) {
  if (!window) return;
  // The most derived editor type decides the format, so test them from the narrowest.
  for (auto* edit : window->findChildren<QDateTimeEdit*>()) {
    if (qobject_cast<QDateEdit*>(edit))
      edit->setDisplayFormat(kDateFormat);
    else if (qobject_cast<QTimeEdit*>(edit))
      edit->setDisplayFormat(kTimeFormat);
    else
      edit->setDisplayFormat(kDateTimeFormat);
  }
  for (auto* w : window->findChildren<QWidget*>())
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QTextEdit*>(w) ||
        qobject_cast<QPlainTextEdit*>(w))
      w->setInputMethodHints(Qt::ImhNone);
}

void installEnterAsTab(QWidget* window) {
  if (!window || !qApp) return;
  qApp->installEventFilter(new EnterAsTab(window));
}

void markWindowRoot(QWidget* w) {
  if (w) w->setProperty(kRootProperty, true);
}

void keepEnter(QWidget* w) {
  if (w) w->setProperty(kKeepEnterProperty, true);
}

QRect availableArea(const QWidget* window) {
  QScreen* screen = nullptr;
  if (window && window->parentWidget()) screen = window->parentWidget()->window()->screen();
  if (!screen && window) screen = window->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return QRect();
  QRect area = screen->availableGeometry();
  if (area == screen->geometry()) area.setBottom(area.bottom() - kTaskBarHeight);
  return area;
}

void fitToScreen(QWidget* window, QSize wanted) {
  const QRect area = availableArea(window);
  // Room for the title bar, and for a border round the window that is not known before the
  // window is first framed.
  constexpr int border = 4;
  if (!area.isEmpty())
    wanted = wanted.boundedTo(QSize(area.width() - 2 * border, area.height() - kTitleBarHeight - border));
  window->resize(wanted);
}

namespace {

// The desktop's frame round a window, with a title bar's height above it at least: before the
// window is first framed (or with no window manager) the frame is not known. Only where the
// frame starts is read: while a window manager frames a window, Qt pairs the frame's size from
// before (or 1×1) with the window's new one, which would make the frame's right and foot huge
// or negative and put the window off centre, or its top left at its parent's centre. A frame's
// sides and foot are as wide as its left border. A frameless window has no frame.
QMargins frameOf(const QWidget* window) {
  if (window->windowFlags() & Qt::FramelessWindowHint) return {};
  const QPoint start = window->geometry().topLeft() - window->frameGeometry().topLeft();
  const bool known = start.x() >= 0 && start.y() >= 0 && start.x() <= kTitleBarHeight && start.y() <= 3 * kTitleBarHeight;
  const int side = known ? start.x() : 0;
  return {side, std::max(known ? start.y() : 0, kTitleBarHeight), side, side};
}

}  // namespace

void placeCentred(QWidget* window) {
  if (!window || !window->isWindow()) return;
  const QRect area = availableArea(window);
  if (area.isEmpty()) return;
  const QMargins frame = frameOf(window);
  const QWidget* over = window->parentWidget() ? window->parentWidget()->window() : nullptr;
  const QRect around = over && over->isVisible() && !over->isMinimized() ? over->geometry().marginsAdded(frameOf(over)) : area;
  // The size it will have: one the desktop reported from before it laid itself out may lie
  // below its least (and setGeometry would take the least, placed for the smaller one).
  const QSize size = window->size().expandedTo(window->minimumSize()).boundedTo(window->maximumSize());
  QRect framed = QRect(QPoint(), size).marginsAdded(frame);
  framed.moveCenter(around.center());
  // Whole on the screen; one larger than the screen shows its title bar and top left.
  framed.moveLeft(std::max(area.left(), std::min(framed.left(), area.right() + 1 - framed.width())));
  framed.moveTop(std::max(area.top(), std::min(framed.top(), area.bottom() + 1 - framed.height())));
  window->setGeometry(framed.marginsRemoved(frame));
}

namespace {

// Centres a window when it is shown and after each resize while it stays where it was put.
// Where it was put is the window's own corner, not its frame's: a window manager framing it
// moves the frame's corner (pos()) but leaves the window where it was placed.
class CentreWhenShown final : public QObject {
 public:
  explicit CentreWhenShown(QWidget* window) : QObject(window) { window->installEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* w = static_cast<QWidget*>(watched);
    // A window placed by its own code before it is shown keeps its place (Qt marks it moved).
    if (event->type() == QEvent::Show && !event->spontaneous() && !w->testAttribute(Qt::WA_Moved)) place(w);
    // One that sizes itself again once shown (its rows loaded, its style's fonts applied, the
    // desktop reporting the size it framed) is centred again about its new size, unless the
    // operator has moved it meanwhile.
    if (event->type() == QEvent::Resize && w->isVisible() && placed_ && w->geometry().topLeft() == at_) place(w);
    return false;
  }

 private:
  void place(QWidget* w) {
    placeCentred(w);
    placed_ = true;
    at_ = w->geometry().topLeft();
  }
  bool placed_ = false;
  QPoint at_;
};

}  // namespace

void centreWhenShown(QWidget* window) {
  if (!window || window->property("jxCentred").toBool()) return;
  window->setProperty("jxCentred", true);
  new CentreWhenShown(window);
}

void fadeOut(QWidget* window, int ms, std::function<void()> done) {
  auto* animation = new QPropertyAnimation(window, "windowOpacity", window);
  animation->setDuration(ms);
  animation->setStartValue(window->windowOpacity());
  animation->setEndValue(0.0);
  QObject::connect(animation, &QPropertyAnimation::finished, window, [done = std::move(done)] {
    if (done) done();
  });
  animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void keepTitleWhole(QWidget* window) {
  // The title bar's font is the desktop's; the application's is a fair measure of it. The room
  // beside the title: the icon and the close button, at a title bar's height each, and margins.
  const QFontMetrics fm(QApplication::font());
  const int needed = fm.horizontalAdvance(window->windowTitle()) + 3 * kTitleBarHeight + 24;
  window->setMinimumWidth(std::max(window->minimumWidth(), needed));
}

}  // namespace jx::ui
