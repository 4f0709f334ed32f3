// Whether a window may close now, from one source: what is busy in it. Each part of a window
// that can keep it open (a posting whose outcome is unknown, a payroll month being generated)
// holds it with a question that answers why it may not close now, or nothing when it may.
// Every way out asks the same holds: the window's close command, its frame and Escape
// (mayClose()), the main window's tab, sign-out and every way the program ends
// (anyCloseRefusal()). No part writes a flag another part could clear.
//
//   jx::kit::holdOpen(window, this, {.refusal = [this] { return busy_ ? kBusyText : QString(); }});
//   ...
//   if (!jx::kit::mayClose(window)) return;  // told, naming what keeps it open
#pragma once

#include <QString>

#include <functional>

class QObject;
class QWidget;

namespace jx::kit {

struct CloseHold {
  std::function<QString()> refusal;  // why the window may not close now; empty: it may
  // How the refusal is told when a way out is refused; empty: a warning over the window.
  std::function<void(const QString&)> tell = {};
};

// Adds `hold` to `window` for as long as `holder` lives (the part that is busy: a child of the
// window, or an object it owns). The first hold of a window also refuses its frame's close and
// Escape while any hold refuses.
void holdOpen(QWidget* window, QObject* holder, CloseHold hold);

// The first refusal of the holds of `window` and of the windows inside it (a docked page's
// dialogs); empty when it may close.
QString closeRefusal(const QWidget* window);
// True when `window` may close; otherwise its refusal is told and the answer is false.
bool mayClose(QWidget* window);
// The first refusal of any window's holds, for sign-out and the program's end; empty: none.
QString anyCloseRefusal();

}  // namespace jx::kit
