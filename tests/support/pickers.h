// Choosing from a drop-down list and clicking a day in a month calendar as an operator does:
// the list opened by a click, the item reached with the arrow keys and taken with Enter (a click
// into the list can fall within the time the combo ignores a release after opening); the
// calendar paged with its month buttons and the day's cell clicked; a date box's calendar
// opened with its arrow; a check box or radio button clicked into the state wanted. All must be
// on screen.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace jx::test {

// The item `text` of `combo` chosen from its opened list (activated, as a mouse choice is).
inline void chooseItem(QComboBox* combo, const QString& text) {
  ASSERT_TRUE(combo->isVisible()) << "the list is not on screen";
  const int target = combo->findText(text);
  ASSERT_GE(target, 0) << "no item " << text.toStdString();
  QTest::mouseClick(combo, Qt::LeftButton, {}, combo->rect().center());
  QAbstractItemView* items = combo->view();
  ASSERT_TRUE(items->isVisible()) << "the list did not open";
  for (int row = items->currentIndex().row(); row != target; row += row < target ? 1 : -1)
    QTest::keyClick(items, row < target ? Qt::Key_Down : Qt::Key_Up);
  QTest::keyClick(items, Qt::Key_Return);
  ASSERT_EQ(combo->currentIndex(), target);
}

// Clicked if it is not already as wanted.
inline void tick(QAbstractButton* box, bool on) {
  if (box->isChecked() != on) box->click();
  EXPECT_EQ(box->isChecked(), on) << box->text().toStdString();
}

// Pages `calendar` to the month of `day` with its month buttons, then clicks the day.
inline void clickDay(QCalendarWidget* calendar, const QDate& day) {
  ASSERT_TRUE(calendar->isVisible()) << "the calendar is not on screen";
  auto* previous = calendar->findChild<QToolButton*>("qt_calendar_prevmonth");
  auto* next = calendar->findChild<QToolButton*>("qt_calendar_nextmonth");
  ASSERT_TRUE(previous && next);
  const QDate month(day.year(), day.month(), 1);
  for (int i = 0; i < 2400; ++i) {
    const QDate shown(calendar->yearShown(), calendar->monthShown(), 1);
    if (shown == month) break;
    QTest::mouseClick(shown < month ? next : previous, Qt::LeftButton);
  }
  ASSERT_EQ(QDate(calendar->yearShown(), calendar->monthShown(), 1), month);

  // The page shows up to a week of the month before (days 22 and later) and up to two weeks
  // of the month after (days 1 to 14): a day's own cell is the first of its number when it is
  // 14 or less, the last otherwise.
  auto* grid = calendar->findChild<QTableView*>("qt_calendar_calendarview");
  ASSERT_NE(grid, nullptr);
  const auto* cells = grid->model();
  const int firstRow = calendar->horizontalHeaderFormat() == QCalendarWidget::NoHorizontalHeader ? 0 : 1;
  const int firstColumn = calendar->verticalHeaderFormat() == QCalendarWidget::NoVerticalHeader ? 0 : 1;
  QModelIndex cell;
  for (int r = firstRow; r < cells->rowCount(); ++r)
    for (int c = firstColumn; c < cells->columnCount(); ++c) {
      const QModelIndex at = cells->index(r, c);
      if (cells->data(at).toInt() != day.day()) continue;
      if (!cell.isValid() || day.day() > 14) cell = at;
    }
  ASSERT_TRUE(cell.isValid());
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
  ASSERT_EQ(calendar->selectedDate(), day);
}

// The date box's calendar opened with its arrow and `day` clicked in it.
inline void pickDate(QDateEdit* box, const QDate& day) {
  ASSERT_TRUE(box->calendarPopup());
  ASSERT_TRUE(box->isVisible()) << "the date box is not on screen";
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 6, box->height() / 2));
  ASSERT_TRUE(box->calendarWidget()->isVisible()) << "the calendar did not open";
  clickDay(box->calendarWidget(), day);
  ASSERT_EQ(box->date(), day);
}

}  // namespace jx::test
