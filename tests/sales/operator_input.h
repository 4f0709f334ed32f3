// The inputs the support helpers do not cover, worked as the operator works them: a combo's
// item picked from its opened list, a date typed part by part, a check box or radio button
// clicked into the state wanted.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFocusEvent>
#include <QRegularExpression>
#include <QTest>

#include "tests/support/type_text.h"

namespace jx::sales::testing {

// The list opened by a click on the combo, and `text`'s item reached with the arrow keys and
// taken with Enter (a click into the list can fall within the time the combo ignores a release
// after opening); the combo must be on screen.
inline void choose(QComboBox* box, const QString& text) {
  ASSERT_TRUE(box->isVisible()) << "the combo is not on screen";
  const int row = box->findText(text);
  ASSERT_GE(row, 0) << "no item " << text.toStdString();
  QTest::mouseClick(box, Qt::LeftButton);
  QAbstractItemView* view = box->view();
  ASSERT_TRUE(view->isVisible()) << "the list did not open";
  for (int at = view->currentIndex().row(); at < row; ++at) QTest::keyClick(view, Qt::Key_Down);
  for (int at = view->currentIndex().row(); at > row; --at) QTest::keyClick(view, Qt::Key_Up);
  QTest::keyClick(view, Qt::Key_Return);
  EXPECT_FALSE(view->isVisible());
  EXPECT_EQ(box->currentText(), text);
}

// The date typed as the operator does after tabbing into the edit: its first part selected, then
// the digits, the edit moving on to the next part as each is full.
inline void typeDate(QDateEdit* edit, const QDate& date) {
  QFocusEvent tabbedIn(QEvent::FocusIn, Qt::TabFocusReason);
  QCoreApplication::sendEvent(edit, &tabbedIn);
  QString digits = date.toString(edit->displayFormat());
  digits.remove(QRegularExpression(QStringLiteral("\\D")));
  jx::test::typeText(edit, digits);
  EXPECT_EQ(edit->text(), date.toString(edit->displayFormat()));
}

// Clicked if it is not already as wanted.
inline void tick(QAbstractButton* box, bool on) {
  if (box->isChecked() != on) box->click();
  EXPECT_EQ(box->isChecked(), on) << box->text().toStdString();
}

}  // namespace jx::sales::testing
