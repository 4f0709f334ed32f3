// Where the focus goes when the operator moves on from an input: Enter in a box (every window
// moves to the next control), Tab on a button (Enter there presses it or does nothing). The
// window must be active (QApplication::setActiveWindow), or offscreen the key goes astray.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QWidget>

namespace jx::test {

// True when moving on from `from` puts the focus in `to` (or in its own line edit).
inline bool movesOnTo(QWidget* from, QWidget* to) {
  from->setFocus();
  QWidget* at = QApplication::focusWidget();
  if (!at) return false;
  QTest::keyClick(at, qobject_cast<QAbstractButton*>(at) ? Qt::Key_Tab : Qt::Key_Return);
  QWidget* now = QApplication::focusWidget();
  return now && (now == to || to->isAncestorOf(now));
}

}  // namespace jx::test
