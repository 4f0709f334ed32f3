// The set-up every window runs when it is created, Enter-as-Tab, and the fade-out on close.
// Kept apart from services.h because these touch widgets directly and tests need no fake.
#pragma once

#include <QRect>
#include <QSize>
#include <QString>

#include <functional>

class QWidget;

namespace jx::ui {

// The system's text formats for dates and times (Qt format strings).
inline const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
inline const QString kTimeFormat = QStringLiteral("hh:mm:ss");
inline const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// Date, time and date-time editors inside `window` show the formats above; text inputs drop
// any input-method hints set on them so the desktop's own input method is used.
void ChuShiHuaChuangTi(QWidget* window);

// Enter (or keypad Enter) pressed anywhere inside `window` acts as Tab: the focus moves to the
// next control. Controls that act on Enter keep it: memos, lists and grids, line edits whose
// Enter runs something (returnPressed connected) and those marked with keepEnter. Windows
// docked inside `window` are left to their own set-up (see markWindowRoot). The filter lives
// as long as `window`.
void installEnterAsTab(QWidget* window);
// Marks `w` as a window of its own even while it is docked into another one, so the host's
// Enter-as-Tab leaves it alone.
void markWindowRoot(QWidget* w);
// `w` keeps its own Enter handling (a search box that searches on Enter).
void keepEnter(QWidget* w);

// Every text box with a hint ("请输入编号或手机号") is at least as wide as its hint once the
// style sheet has given it its font and padding, wherever a window sized it before. Installed
// once, on the application (the main window does it).
void keepHintsWhole();

// `window` is at least as wide as its title needs beside the title bar's icon and buttons, so
// a small dialog's title is never cut to "…". Call after setting the title.
void keepTitleWhole(QWidget* window);

// What a desktop's title bar takes above a window: a window placed before the desktop has
// framed it keeps this much room above it on the screen.
inline constexpr int kTitleBarHeight = 30;

// What a desktop's task bar may take at the screen's foot without the screen saying so (one
// that hides the windows under it rather than shrinking the screen's area).
inline constexpr int kTaskBarHeight = 40;

// The part of the screen a window of `window`'s may use (the desktop's panels left out, or a
// task bar's height at its foot where the screen reports none): the screen its parent window
// is on, else its own, else the primary screen.
QRect availableArea(const QWidget* window);

// Resizes the top-level `window` to `wanted`, or to less where its screen (less the title bar)
// has not that much room.
void fitToScreen(QWidget* window, QSize wanted);

// Centres the top-level `window` on its parent's window while that is shown, else on its
// screen, and keeps it there whole, title bar included. Called once its size is final: Qt's
// own placing of a dialog uses the size it had before it laid itself out. The desktop's frame
// is read only where it is known for sure (see window_setup.cpp).
void placeCentred(QWidget* window);

// `window` is centred as placeCentred says each time it is shown, unless it was placed itself
// (moved before it was shown), and again whenever its size changes while it stays where it
// was put: laid out anew, styled, or sized by the desktop as it frames it. The one way the
// program's windows, dialogs and message boxes are placed.
void centreWhenShown(QWidget* window);

// Fades `window` out over `ms` milliseconds, then calls `done` (which usually closes it).
void fadeOut(QWidget* window, int ms, std::function<void()> done);

}  // namespace jx::ui
