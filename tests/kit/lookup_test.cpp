// The widget-free rules under the choosers and trees: literal search patterns and where the
// rows of an id/pid table are placed.
#include <gtest/gtest.h>

#include "kit/trees/id_tree.h"
#include "kit/lists/lookup_text.h"

namespace {

using jx::kit::PlacedRow;
using jx::kit::TreeRow;

TEST(LikeLiteral, PatternCharactersAreMatchedAsTyped) {
  struct Case {
    const char* typed;
    const char* pattern;
  };
  const Case cases[] = {
      {"  张三 ", "%张三%"},   {"10%", "%10\\%%"},   {"a_b", "%a\\_b%"},
      {"[x]", "%\\[x]%"},       {"c:\\d", "%c:\\\\d%"}, {"O'Brien", "%O'Brien%"},
      {"", "%%"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(jx::kit::likeLiteral(QString::fromUtf8(c.typed)), QString::fromUtf8(c.pattern)) << c.typed;
}

TEST(LikeLiteral, ConditionRunsTheColumnsTogetherAndBindsTheText) {
  const auto c = jx::kit::containsText({"SJ_BianHao", "SJ_MingCheng"}, "x' or '1'='1");
  EXPECT_EQ(c.where, "SJ_BianHao+SJ_MingCheng like :p escape '\\'");
  EXPECT_EQ(c.params.value("p").toString(), "%x' or '1'='1%");
  EXPECT_EQ(jx::kit::selectSql({"A", "B"}, "T", c), "select A,B from T where " + c.where);
  EXPECT_EQ(jx::kit::selectSql({"A"}, "T", {}), "select A from T");
}

// Rows as "id:pid" in load order; the result as "id<parent id" in placing order.
QStringList place(const QStringList& layout) {
  std::vector<TreeRow> rows;
  for (const QString& s : layout) rows.push_back({s.section(':', 0, 0), s.section(':', 1, 1), s});
  QStringList out;
  for (const PlacedRow& p : jx::kit::placeRows(rows))
    out << rows[p.row].id + "<" + (p.parent < 0 ? QString("top") : rows[p.parent].id);
  return out;
}

TEST(PlaceRows, ParentsFirstSiblingsInLoadOrderAndUnreachableRowsLeftOut) {
  struct Case {
    const char* name;
    QStringList rows, placed;
  };
  const Case cases[] = {
      {"empty", {}, {}},
      {"siblings keep load order under each parent",
       {"1:0", "2:0", "3:1", "4:2", "5:1"},
       {"1<top", "3<1", "5<1", "2<top", "4<2"}},
      // A child stored before its parent still finds it: nothing that has a way up is lost.
      {"unordered rows", {"7:9", "9:0", "8:7"}, {"9<top", "7<9", "8<7"}},
      {"missing parent drops the row and everything below it",
       {"1:0", "2:42", "3:2", "4:1"},
       {"1<top", "4<1"}},
      {"a loop never reaches the top", {"1:2", "2:1", "3:0"}, {"3<top"}},
      {"a node that is its own parent", {"5:5"}, {}},
      {"empty parent is not the top", {"1:", "2:0"}, {"2<top"}},
      {"duplicate id: children go to the first", {"1:0", "1:0", "2:1"}, {"1<top", "2<1", "1<top"}},
  };
  for (const Case& c : cases) EXPECT_EQ(place(c.rows), c.placed) << c.name;
}

TEST(PlaceRows, ADeepChainIsPlacedWithoutRecursion) {
  std::vector<TreeRow> rows;
  for (int i = 1; i <= 50000; ++i) rows.push_back({QString::number(i), QString::number(i - 1), {}});
  const auto placed = jx::kit::placeRows(rows);
  ASSERT_EQ(placed.size(), rows.size());
  EXPECT_EQ(placed.back().parent, 49998);
}

}  // namespace
