// The rows of a list without a view: reading by source, sorting as the lists sort, ticks that
// move with their rows, colours by position with a row's own colour over them, removals.
#include <gtest/gtest.h>

#include <QBrush>

#include "kit/lists/list_model.h"

using jx::kit::ListModel;

namespace {

// Column 0 the ticks, then 序号, the key and a name.
std::unique_ptr<ListModel> model() {
  auto m = std::make_unique<ListModel>(
      std::vector<ListModel::Column>{{}, {"序号"}, {"ID", "KH_ID"}, {"姓名", "KH_MingCheng"}}, true);
  m->setRows({{"", "1", "3", "b类"}, {"", "2", "2", "A类"}, {"", "3", "1", "c类"}, {"", "4", "4", "a类"}});
  return m;
}

QStringList column(const ListModel& m, const QString& source) {
  QStringList v;
  for (int r = 0; r < m.rowCount(); ++r) v << m.text(r, source);
  return v;
}

QColor background(const ListModel& m, int row, int column) {
  return m.data(m.index(row, column), Qt::BackgroundRole).value<QBrush>().color();
}

}  // namespace

TEST(ListModel, ReadsBySourceAndSortsAscendingStably) {
  auto m = model();
  EXPECT_EQ(m->columnCount(), 4);
  EXPECT_EQ(m->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), "姓名");
  EXPECT_EQ(m->text(0, QString("kh_mingcheng")), "b类");  // a source is found whatever its case
  EXPECT_EQ(m->columnOf("KH_XingBie"), -1);
  EXPECT_EQ(m->text(9, 3), "");  // outside the list: empty
  m->setTicked(0, true);  // b类
  m->sort(3);
  // Latin letters without case, equal texts in their order: A类 before a类.
  EXPECT_EQ(column(*m, "KH_MingCheng"), (QStringList{"A类", "a类", "b类", "c类"}));
  EXPECT_EQ(m->tickedRows(), std::vector<int>{2});  // the tick went with its row
  m->sort(3, Qt::DescendingOrder);                   // a second click sorts the same way
  EXPECT_EQ(column(*m, "KH_MingCheng"), (QStringList{"A类", "a类", "b类", "c类"}));
}

TEST(ListModel, TicksByClickAndAll) {
  auto m = model();
  EXPECT_TRUE(m->flags(m->index(0, 0)) & Qt::ItemIsUserCheckable);
  EXPECT_FALSE(m->flags(m->index(0, 1)) & Qt::ItemIsUserCheckable);
  std::vector<int> changed;
  QObject::connect(m.get(), &ListModel::tickChanged, [&](int row) { changed.push_back(row); });
  EXPECT_TRUE(m->setData(m->index(1, 0), Qt::Checked, Qt::CheckStateRole));
  EXPECT_EQ(m->data(m->index(1, 0), Qt::CheckStateRole).toInt(), Qt::Checked);
  m->setAllTicked(true);
  EXPECT_EQ(m->tickedRows(), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(changed, (std::vector<int>{1, 0, 2, 3}));  // only rows whose tick changed
  m->setRows({{"", "1", "9", "x"}});
  EXPECT_TRUE(m->tickedRows().empty());  // new rows start unticked
}

TEST(ListModel, ColoursGoByPositionAndARowsOwnColourWins) {
  auto m = model();
  EXPECT_FALSE(m->data(m->index(0, 3), Qt::BackgroundRole).isValid());  // no colouring: the view's
  m->recolour([](int row, int) { return row % 2 ? QColor(0xF8F8FF) : QColor(0xFFFFFF); },
              [&](int row) { return m->text(row, QString("KH_MingCheng")) == "c类" ? QColor(Qt::red) : QColor(); });
  EXPECT_EQ(background(*m, 1, 3), QColor(0xF8F8FF));
  EXPECT_EQ(background(*m, 2, 1), QColor(Qt::red));  // the whole row
  EXPECT_EQ(m->data(m->index(2, 1), Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::black));
  // A cell's own colour shows until the rows are coloured again.
  m->setData(m->index(0, 3), QBrush(QColor(1, 2, 3)), Qt::BackgroundRole);
  EXPECT_EQ(background(*m, 0, 3), QColor(1, 2, 3));
  EXPECT_EQ(background(*m, 0, 2), QColor(0xFFFFFF));
  m->sort(3);  // c类 moves last; its own colour waits for the next colouring
  m->recolour([](int row, int) { return row % 2 ? QColor(0xF8F8FF) : QColor(0xFFFFFF); },
              [&](int row) { return m->text(row, QString("KH_MingCheng")) == "c类" ? QColor(Qt::red) : QColor(); });
  EXPECT_EQ(background(*m, 3, 3), QColor(Qt::red));
  EXPECT_EQ(background(*m, 2, 3), QColor(0xFFFFFF));  // by position: row 2 is even
  EXPECT_EQ(background(*m, 0, 3), QColor(0xFFFFFF));  // the cell's own colour went
}

TEST(ListModel, RemovesRowsInAnyOrder) {
  auto m = model();
  m->setTicked(3, true);
  m->removeRows({2, 0, 7, 2});
  EXPECT_EQ(column(*m, "KH_ID"), (QStringList{"2", "4"}));
  EXPECT_EQ(m->tickedRows(), std::vector<int>{1});
  m->removeRow(0);
  m->setText(0, 3, "d类");
  EXPECT_EQ(m->text(0, QString("KH_MingCheng")), "d类");
  m->clear();
  EXPECT_EQ(m->rowCount(), 0);
}
