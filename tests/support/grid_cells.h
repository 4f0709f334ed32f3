// A line grid's cell typed into as an operator does: the cell double-clicked, its editor's text
// replaced by typing (its validator sees every key), Enter to hand it over.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "kit/postings/line_grid.h"
#include "tests/support/type_text.h"

namespace jx::test {

// The cell clicked, which makes it the current one. `line` counts from 1, as the grid's model does.
inline void clickCell(jx::kit::LineGrid* grid, int line, int column) {
  QTableWidgetItem* cell = grid->item(line - 1, column);
  ASSERT_NE(cell, nullptr) << "no cell " << line << "/" << column;
  ASSERT_TRUE(grid->isVisible()) << "the grid is not on screen";
  grid->scrollToItem(cell);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(cell).center());
  ASSERT_EQ(grid->currentRow(), line - 1);
  ASSERT_EQ(grid->currentColumn(), column);
}

// `line` counts from 1, as the grid's model does.
inline void typeCell(jx::kit::LineGrid* grid, int line, int column, const QString& text) {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the last cell's editor
  QTableWidgetItem* cell = grid->item(line - 1, column);
  ASSERT_NE(cell, nullptr) << "no cell " << line << "/" << column;
  ASSERT_TRUE(grid->isVisible()) << "the grid is not on screen";
  grid->scrollToItem(cell);
  const QPoint at = grid->visualItemRect(cell).center();
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
  auto* editor = grid->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr) << "the cell " << line << "/" << column << " did not open for typing";
  retype(editor, text);
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();  // the view takes the editor's text through a queued call
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the closed editor gone
}

}  // namespace jx::test
