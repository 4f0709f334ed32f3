// Typing any text into a widget as key presses, Chinese included (QTest::keyClicks takes ASCII
// only): each character is one key event carrying its text, so validators, length limits and
// key filters see it as they see an operator's typing. A line break is Shift+Enter, as in a
// memo whose Enter presses 确定.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QDateTimeEdit>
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
// over the selection (an empty text deletes it). A date edit refuses a year typed over all of
// it and skips a section on a typed separator, so there the first section is selected (Home,
// then Shift+Right over its digits) and the digits alone typed: the edit carries them from
// section to section ("2019-01-05" types 20190105).
inline void retype(QWidget* w, const QString& text) {
  if (const auto* date = qobject_cast<QDateTimeEdit*>(w)) {
    QTest::keyClick(w, Qt::Key_Home);
    const QString shown = date->text();
    for (int i = 0; i < shown.size() && shown[i].isDigit(); ++i) QTest::keyClick(w, Qt::Key_Right, Qt::ShiftModifier);
    QString digits;
    for (const QChar c : text)
      if (c.isDigit()) digits += c;
    typeText(w, digits);
    return;
  }
  QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
  if (text.isEmpty()) QTest::keyClick(w, Qt::Key_Delete);
  else typeText(w, text);
}

// `date` typed into a date edit in its own display format.
inline void typeDate(QDateTimeEdit* edit, const QDate& date) {
  retype(edit, date.toString(edit->displayFormat()));
  EXPECT_EQ(edit->text(), date.toString(edit->displayFormat()));
}

}  // namespace jx::test
