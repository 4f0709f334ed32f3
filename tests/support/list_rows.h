// A list's rows in tests: clicked as an operator does (the row scrolled into view and clicked,
// or double-clicked, in its first shown column that is not the check boxes'; the list must be
// on screen), a row's tick clicked, an item of the list's popup clicked, and the colour a cell is
// painted in; a tree's node, or its check box, clicked or double-clicked the same way.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QBrush>
#include <QContextMenuEvent>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeWidget>

#include "kit/lists/list_view.h"
#include "kit/trees/tree_view.h"

namespace jx::test {

inline QPoint rowPoint(jx::kit::ListView* view, int row) {
  EXPECT_TRUE(view->isVisible()) << "the list is not on screen";
  const auto* model = view->model();
  int column = model->flags(model->index(row, 0)) & Qt::ItemIsUserCheckable ? 1 : 0;
  while (column + 1 < model->columnCount() && (view->isColumnHidden(column) || view->columnWidth(column) < 8)) ++column;
  const QModelIndex index = model->index(row, column);
  view->scrollTo(index);
  return view->visualRect(index).center();
}

inline void clickRow(jx::kit::ListView* view, int row) {
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rowPoint(view, row));
}

// The selected row let go: Ctrl and a click on it.
inline void unselectRow(jx::kit::ListView* view, int row) {
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, rowPoint(view, row));
}

inline void doubleClickRow(jx::kit::ListView* view, int row) {
  const QPoint at = rowPoint(view, row);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

// Right-clicks `row` (the click selects it; a row below 0: the empty space under the rows, the
// selection kept), as the context-menu event a right click brings opens `popup`, and clicks its
// `item`, which must be there and enabled.
inline void clickPopupItem(jx::kit::ListView* view, QMenu* popup, int row, const QString& item) {
  const QPoint at = row >= 0 ? rowPoint(view, row) : QPoint(view->viewport()->width() / 2, view->viewport()->height() - 4);
  if (row >= 0) QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseClick(view->viewport(), Qt::RightButton, {}, at);
  QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
  QApplication::sendEvent(view->viewport(), &menuEvent);
  for (int i = 0; i < 1000 && !popup->isVisible(); ++i) QTest::qWait(10);
  ASSERT_TRUE(popup->isVisible()) << "the popup did not open";
  QAction* chosen = nullptr;
  for (QAction* a : popup->actions())
    if (a->text() == item) chosen = a;
  ASSERT_TRUE(chosen) << "no popup item " << item.toStdString();
  ASSERT_TRUE(chosen->isEnabled()) << "popup item " << item.toStdString() << " is disabled";
  QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(chosen).center());
}

// The row's tick turned over by a click on its check box, where the list's delegate looks for it.
inline void clickTick(jx::kit::ListView* view, int row) {
  EXPECT_TRUE(view->isVisible()) << "the list is not on screen";
  const QModelIndex index = view->model()->index(row, 0);
  ASSERT_TRUE(index.flags() & Qt::ItemIsUserCheckable) << "row " << row << " has no check box";
  view->scrollTo(index);
  QStyleOptionViewItem option;
  option.initFrom(view);
  option.rect = view->visualRect(index);
  option.features = QStyleOptionViewItem::HasCheckIndicator;
  if (!index.data(Qt::DisplayRole).isNull()) option.features |= QStyleOptionViewItem::HasDisplay;
  if (!index.data(Qt::DecorationRole).isNull()) option.features |= QStyleOptionViewItem::HasDecoration;
  const QRect box = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
  const QVariant before = index.data(Qt::CheckStateRole);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box.center());
  ASSERT_NE(index.data(Qt::CheckStateRole), before) << "the click missed row " << row << "'s check box";
}

inline QPoint nodePoint(QTreeWidget* tree, QTreeWidgetItem* node) {
  EXPECT_TRUE(tree->isVisible()) << "the tree is not on screen";
  tree->scrollToItem(node);
  return tree->visualItemRect(node).center();
}

inline void clickNode(QTreeWidget* tree, QTreeWidgetItem* node) {
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, nodePoint(tree, node));
}

// A node's check box clicked where the tree paints it (the tree on screen).
inline void clickNodeTick(QTreeWidget* tree, QTreeWidgetItem* node) {
  ASSERT_TRUE(tree->isVisible());
  tree->scrollToItem(node);
  QStyleOptionViewItem option;
  option.initFrom(tree);
  option.rect = tree->visualItemRect(node);
  option.rect.setWidth(tree->columnWidth(0));
  option.features |= QStyleOptionViewItem::HasCheckIndicator;
  const QRect box = tree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, tree);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, box.center());
}

// The node carrying `id`, clicked.
inline void clickNodeId(jx::kit::IdTreeView* tree, const QString& id) {
  QTreeWidgetItem* node = tree->SearchNode(id);
  ASSERT_NE(node, nullptr) << "no node " << id.toStdString();
  clickNode(tree, node);
}

inline void doubleClickNode(QTreeWidget* tree, QTreeWidgetItem* node) {
  const QPoint at = nodePoint(tree, node);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
}

inline QColor background(const jx::kit::ListModel* rows, int row, int column) {
  return rows->data(rows->index(row, column), Qt::BackgroundRole).value<QBrush>().color();
}

}  // namespace jx::test
