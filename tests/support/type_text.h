// Typing any text into a widget as key presses, Chinese included (QTest::keyClicks takes ASCII
// only): each character is one key event carrying its text, so validators, length limits and
// key filters see it as they see an operator's typing. A line break is Shift+Enter, as in a
// memo whose Enter presses 确定.
#pragma once

#include <QCoreApplication>
#include <QKeyEvent>
#include <QString>
#include <QTest>
#include <QWidget>

namespace jx::test {

inline void typeText(QWidget* w, const QString& text) {
  for (const QChar c : text) {
    if (c == QLatin1Char('\n')) {
      QTest::keyClick(w, Qt::Key_Return, Qt::ShiftModifier);
      continue;
    }
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(w, &release);
  }
}

// What `w` holds replaced by `text` as an operator does it: Ctrl+A, then the new text typed
// over the selection (an empty text deletes it).
inline void retype(QWidget* w, const QString& text) {
  QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
  if (text.isEmpty()) QTest::keyClick(w, Qt::Key_Delete);
  else typeText(w, text);
}

}  // namespace jx::test
