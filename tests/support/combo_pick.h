// A combo box's item chosen as an operator does: the list dropped down (F4), the item clicked.
// Unlike setCurrentText this emits `activated`, and it cannot choose an item the list lacks.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>

namespace jx::test {

inline void pick(QComboBox* box, const QString& text) {
  const int row = box->findText(text);
  ASSERT_GE(row, 0) << "no item " << text.toStdString();
  QTest::keyClick(box, Qt::Key_F4);
  QAbstractItemView* list = box->view();
  ASSERT_TRUE(list->isVisible()) << "the list did not drop down";
  const QModelIndex index = list->model()->index(row, box->modelColumn(), box->rootModelIndex());
  list->scrollTo(index);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
  ASSERT_FALSE(list->isVisible()) << "the click did not choose " << text.toStdString();
}

}  // namespace jx::test
