// What a person sees wrong in a window on a small screen, measured on the widgets as laid out
// under the application's style sheet: a text cut by its button, label, tab or group box, an
// input lying over another, a window larger than the screen, placed off it or (one that is
// placed centred) not centred, a title the title bar cuts, a grid or list too small to work
// in or hiding the columns it is read by, a list cutting a column while another keeps empty
// room, a popup drawing a disabled item as an enabled one, and a tree of records with a node
// current that nobody chose. The checks read
// geometry, size hints and drawn pixels; only the columns read and the centred windows are
// named, by window.
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

#include "platform/ui/services.h"

class QWidget;

namespace jx::test {

// The screen the client must fit, with what a desktop takes from it.
struct ScreenLimits {
  QSize screen{1366, 768};
  int panel = 40;          // the desktop's task bar
  int titleBar = 30;       // a window's title bar
  int titleButtons = jx::ui::kTitleBarChrome;  // the title bar's icon and buttons: the title gets the rest
  int gridLines = 6;       // a document grid shows at least these lines without scrolling
  int listRows = 8;        // a list shows at least these rows
  // The largest inside of a window, the maximised main window's: the screen less the panel and
  // the title bar.
  QSize client() const { return {screen.width(), screen.height() - panel - titleBar}; }
};

// Every fault of `window` (a top-level window, shown and laid out), one line each, naming the
// widget by its text or object name.
QStringList layoutFaults(QWidget* window, const ScreenLimits& limits);

// "QPushButton「查找」" or "QLineEdit#Edit11": how a fault names a widget.
QString describe(const QWidget* w);

}  // namespace jx::test
