// The document line grid: amounts and totals as exact decimals, adding and selecting lines,
// the document's extent, and the widget as an operator edits it (typing into cells, the popup's
// delete and clear with their questions).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

#include "kit/postings/line_grid.h"
#include "tests/support/fake_services.h"

namespace {

using jx::kit::GridProduct;
using jx::kit::LineGridModel;

GridProduct product(const QString& code, const QString& price = "2.5") {
  return {code, "名" + code, "规格", "个", "1", price, "说明" + code};
}

TEST(LineAmount, ExactDecimalHalvesAwayAndTenWide) {
  struct Case { const char* q; const char* p; const char* want; };
  const Case cases[] = {
      {"3", "2.5", "      7.50"},    {"0.1", "0.3", "      0.03"},   // a float product would be 0.030000000000000002
      {"1.5", "0.01", "      0.02"},  // 0.015: half away from zero
      {"-2", "0.005", "     -0.01"},  {"3", "12", "     36.00"},
      {"1000000", "99999.99", "99999990000.00"},
  };
  for (const auto& c : cases) EXPECT_EQ(jx::kit::lineAmount(c.q, c.p), QString(c.want)) << c.q << "×" << c.p;
  for (const char* bad : {"", "abc", "1.2.3", "."}) EXPECT_FALSE(jx::kit::lineAmount(bad, "1")) << bad;
}

TEST(LineGridModel, AddSelectsAnExistingLineAndFillsTheFirstFreeOne) {
  LineGridModel m(3);
  auto a = m.add(product("CP000001", "12"));
  EXPECT_EQ(a.line, 1);
  EXPECT_TRUE(a.added);
  EXPECT_EQ(m.cell(1, jx::kit::kPrice), "12.00");
  EXPECT_EQ(m.cell(1, jx::kit::kAmount), "     12.00");
  m.setCell(1, jx::kit::kQuantity, "5");
  a = m.add(product("CP000001"));
  EXPECT_EQ(a.line, 1);
  EXPECT_FALSE(a.added);
  EXPECT_EQ(m.cell(1, jx::kit::kQuantity), "5");  // the quantity is not touched
  // A deleted line frees its place: the next product goes to the first line without a code.
  m.add(product("CP000002"));
  m.add(product("CP000003"));
  EXPECT_EQ(m.add(product("CP000004")).line, 0);  // full
  m.removeLine(2);
  EXPECT_EQ(m.cell(2, jx::kit::kCode), "CP000003");
  EXPECT_EQ(m.cell(3, jx::kit::kCode), "");
  EXPECT_EQ(m.add(product("CP000004")).line, 3);
}

TEST(LineGridModel, TotalsAndTheDocumentFollowTheCompleteLines) {
  LineGridModel m(5);
  for (const char* code : {"A", "B", "C"}) m.add(product(code, "0.2"));
  m.setCell(3, jx::kit::kQuantity, "0.4");
  m.setCell(1, jx::kit::kQuantity, "");   // line 1 incomplete: out of the sums
  m.setCell(2, jx::kit::kQuantity, "0");
  m.recomputeAmounts();
  auto t = m.totals();
  EXPECT_EQ(t.quantity, "0");  // 0.4 shows as 0
  EXPECT_EQ(t.amount, "0.08");
  EXPECT_EQ(t.lastComplete, 3);
  EXPECT_EQ(m.document().incompleteLine, 1);  // an incomplete line above the last complete one refuses
  EXPECT_TRUE(m.document().lines.empty());

  m.setCell(1, jx::kit::kQuantity, "2");
  m.setCell(3, jx::kit::kQuantity, "");   // now the incomplete line lies below: left out
  m.recomputeAmounts();
  EXPECT_EQ(m.document().lines, (std::vector<int>{1, 2}));
  EXPECT_EQ(m.totals().amount, "0.40");
  EXPECT_EQ(m.totals().quantity, "2");
}

class LineGridWidget : public ::testing::Test {
 protected:
  jx::ui::FakeServicesGuard ui;

  // Types `text` into the cell as the operator does: open its editor, type, Enter.
  static void type(jx::kit::LineGrid& g, int line, int column, const QString& text) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the last cell's editor
    g.setCurrentCell(line - 1, column);
    g.editItem(g.item(line - 1, column));
    auto* editor = g.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // the view commits the editor's text through a queued call
  }
};

TEST_F(LineGridWidget, TypedQuantitiesRecomputeAndNonNumbersAreRefusedAtTheCell) {
  jx::kit::LineGrid g({QStringList{"编号", "名称", "规格", "单位", "数量", "入库价格", "单项合计", "说明", "类型"}});
  g.show();
  QStringList totals;
  QObject::connect(&g, &jx::kit::LineGrid::totalsChanged, [&](const jx::kit::GridTotals& t) { totals << t.quantity + "/" + t.amount; });
  ASSERT_TRUE(g.TianJiaChanPin(product("CP000001", "12.5")));
  EXPECT_EQ(g.currentRow(), 0);
  EXPECT_EQ(g.currentColumn(), jx::kit::kQuantity);
  type(g, 1, jx::kit::kQuantity, "3");
  EXPECT_EQ(g.item(0, jx::kit::kAmount)->text(), "     37.50");
  EXPECT_EQ(totals.back(), "3/37.50");

  type(g, 1, jx::kit::kPrice, "12x");
  EXPECT_EQ(ui->lastText(), "数量和单价只能输入数字");
  EXPECT_EQ(g.item(0, jx::kit::kPrice)->text(), "12.50");
  EXPECT_EQ(g.model().cell(1, jx::kit::kPrice), "12.50");
  type(g, 1, jx::kit::kRemark, "abc x");  // the remark is free text
  EXPECT_EQ(g.model().cell(1, jx::kit::kRemark), "abc x");

  // The name column is not editable.
  EXPECT_FALSE(g.item(0, jx::kit::kName)->flags() & Qt::ItemIsEditable);
}

// The amounts and totals follow each key typed in a quantity or price, before the cell is
// taken; a text that is no number yet leaves them be, and Escape gives the cell and its totals back.
TEST_F(LineGridWidget, AmountsAndTotalsFollowEachKeyTyped) {
  jx::kit::LineGrid g(jx::kit::LineGridSetup::products(QStringLiteral("价格")));
  g.show();
  QStringList totals;
  QObject::connect(&g, &jx::kit::LineGrid::totalsChanged, [&](const jx::kit::GridTotals& t) { totals << t.quantity + "/" + t.amount; });
  ASSERT_TRUE(g.TianJiaChanPin(product("CP000001", "2.5")));
  ASSERT_TRUE(g.TianJiaChanPin(product("CP000002", "1")));
  g.setCurrentCell(0, jx::kit::kQuantity);
  g.editItem(g.item(0, jx::kit::kQuantity));
  auto* editor = g.findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  const struct {
    const char* key;
    const char* totals;
    const char* amount;
  } keys[] = {{"2", "3/6.00", "      5.00"}, {"0", "21/51.00", "     50.00"}, {"x", "21/51.00", "     50.00"}};
  for (const auto& k : keys) {
    QTest::keyClicks(editor, k.key);
    EXPECT_EQ(totals.back(), k.totals) << k.key;
    EXPECT_EQ(g.item(0, jx::kit::kAmount)->text(), k.amount) << k.key;
  }
  EXPECT_EQ(g.totals().amount, "51.00");
  QTest::keyClick(editor, Qt::Key_Escape);
  QCoreApplication::processEvents();
  EXPECT_EQ(totals.back(), "2/3.50");
  EXPECT_EQ(g.model().cell(1, jx::kit::kQuantity), "1");
  EXPECT_EQ(g.item(0, jx::kit::kAmount)->text(), "      2.50");

  type(g, 1, jx::kit::kQuantity, "4");  // taken: as typed
  EXPECT_EQ(totals.back(), "5/11.00");
  EXPECT_EQ(g.model().cell(1, jx::kit::kQuantity), "4");
}

TEST_F(LineGridWidget, AmountsBeyondTheRangeAreRefusedBeforeTheyAreShownNeverWrapped) {
  const auto setup = jx::kit::LineGridSetup::products(QStringLiteral("价格"));
  struct {
    const char *price, *quantity;
  } beyond[] = {
      {"18446744073709.5616", "100"},  // sold for 1.00 when the product wrapped
      {"100000000", "1000000000"},     // shown as 387582001968421.27
  };
  for (const auto& c : beyond) {
    jx::kit::LineGrid g(setup);
    g.show();
    ASSERT_TRUE(g.TianJiaChanPin(product("CP1", "1")));
    type(g, 1, jx::kit::kPrice, c.price);
    const QString shown = g.item(0, jx::kit::kAmount)->text();
    type(g, 1, jx::kit::kQuantity, c.quantity);
    EXPECT_EQ(ui->lastText(), "第1行的金额超出范围") << c.quantity << " x " << c.price;
    EXPECT_EQ(g.model().cell(1, jx::kit::kQuantity), "1");
    EXPECT_EQ(g.item(0, jx::kit::kQuantity)->text(), "1");
    EXPECT_EQ(g.item(0, jx::kit::kAmount)->text(), shown);
  }
  // Two lines each within the range whose sum is not: the second product is not taken.
  jx::kit::LineGrid g(setup);
  g.show();
  ASSERT_TRUE(g.TianJiaChanPin(product("CP1", "60000000000000")));
  EXPECT_FALSE(g.TianJiaChanPin(product("CP2", "60000000000000")));
  EXPECT_EQ(ui->lastText(), "合计金额超出范围");
  EXPECT_EQ(g.model().cell(2, jx::kit::kCode), "");
  EXPECT_EQ(g.totals().amount, "60000000000000.00");
}

// A stored line keeps its quantity; a typed cell is reported, and the window's own correction
// through setCellText is kept and recomputed.
TEST_F(LineGridWidget, StoredLinesKeepTheirQuantityAndOnlyTypedCellsAreReported) {
  jx::kit::LineGrid g({QStringList{"编号", "名称", "规格", "单位", "数量", "销售单价", "单项合计", "说明", "类型"}});
  g.show();
  QStringList typed;
  QObject::connect(&g, &jx::kit::LineGrid::cellTyped, [&](int line, int column) { typed << QString("%1/%2").arg(line).arg(column); });
  jx::kit::GridProduct stored = product("CP000001", "2");
  stored.quantity = "4";
  ASSERT_TRUE(g.putLine(stored));
  EXPECT_EQ(g.model().cell(1, jx::kit::kQuantity), "4");
  EXPECT_EQ(g.totals().amount, "8.00");
  type(g, 1, jx::kit::kQuantity, "9");
  EXPECT_EQ(typed, QStringList{"1/5"});
  g.setCellText(1, jx::kit::kQuantity, "6");
  EXPECT_EQ(g.model().cell(1, jx::kit::kQuantity), "6");
  EXPECT_EQ(g.totals().amount, "12.00");
}

TEST_F(LineGridWidget, DigitsOnlyCellsDropLettersAndThePopupAsksBeforeDeletingOrClearing) {
  jx::kit::LineGridSetup s{QStringList{"编号", "名称", "规格", "单位", "数量", "进价", "合计", "说明", "类型"}, {jx::kit::kQuantity}, true, true};
  jx::kit::LineGrid g(s);
  g.show();
  GridProduct counted = product("A");
  counted.quantity = "7";
  g.TianJiaChanPin(counted);
  EXPECT_EQ(g.model().cell(1, jx::kit::kQuantity), "7");  // the stock-taking takes the stock
  type(g, 1, jx::kit::kQuantity, "x9");
  EXPECT_EQ(g.model().cell(1, jx::kit::kQuantity), "9");
  EXPECT_FALSE(g.item(0, jx::kit::kPrice)->flags() & Qt::ItemIsEditable);

  g.TianJiaChanPin(product("B"));
  g.setCurrentCell(0, jx::kit::kQuantity);
  ui->answers = {jx::ui::Answer::No};
  g.N1->trigger();
  EXPECT_EQ(g.model().cell(1, jx::kit::kCode), "A");
  g.N1->trigger();  // Yes
  EXPECT_EQ(ui->shown.back().text, "是否删除当前产品");
  EXPECT_EQ(g.model().cell(1, jx::kit::kCode), "B");
  EXPECT_EQ(g.item(1, jx::kit::kCode)->text(), "");
  g.N2->trigger();
  EXPECT_EQ(ui->shown.back().text, "是否清空当前产品");
  EXPECT_EQ(g.model().cell(1, jx::kit::kCode), "");
  EXPECT_EQ(g.totals().lastComplete, 0);
}

// One rule where a figure is typed, as each document sets it: no document takes a negative
// quantity or price (a sale line of -1 showed 单项合计 -10.00 while its totals left the line out),
// nor a line of 0 but a stock-taking's, which counts a shelf empty. A refused text moves no
// amount while it is typed, and the cell keeps what it held; the remark is free text.
TEST_F(LineGridWidget, NegativeFiguresAndLinesOfZeroAreRefusedWhereTheyAreTyped) {
  const auto sale = jx::kit::LineGridSetup::products("销售单价", "单项合计");
  auto counting = jx::kit::LineGridSetup::products("进价", "合计", "");
  counting.editable = {jx::kit::kQuantity};
  counting.digitsOnly = true;
  counting.zeroQuantities = true;
  const struct {
    const char* document;
    const jx::kit::LineGridSetup& setup;
    int column;
    const char *typed, *refused, *held;
  } cases[] = {
      {"sale", sale, jx::kit::kQuantity, "-1", "数量必须大于0", "1"},
      {"sale", sale, jx::kit::kQuantity, "0", "数量必须大于0", "1"},
      {"sale", sale, jx::kit::kQuantity, "1x", "数量和单价只能输入数字", "1"},
      {"sale", sale, jx::kit::kQuantity, "0.5", "", "0.5"},
      {"sale", sale, jx::kit::kPrice, "-10", "单价不能小于0", "10.00"},
      {"sale", sale, jx::kit::kPrice, "0", "", "0"},  // given away
      {"stock-taking", counting, jx::kit::kQuantity, "0", "", "0"},
      {"stock-taking", counting, jx::kit::kQuantity, "-3", "", "3"},  // its cells drop the minus key
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.document) + " " + c.typed);
    jx::kit::LineGrid g(c.setup);
    g.show();
    ASSERT_TRUE(g.TianJiaChanPin(product("A", "10")));
    ui->shown.clear();
    QStringList amounts;
    QObject::connect(&g, &jx::kit::LineGrid::totalsChanged, [&](const jx::kit::GridTotals& t) { amounts << t.amount; });
    type(g, 1, c.column, c.typed);
    EXPECT_EQ(ui->lastText(), c.refused);
    EXPECT_EQ(g.model().cell(1, c.column), c.held);
    EXPECT_EQ(g.item(0, c.column)->text(), c.held);
    for (const QString& a : amounts) EXPECT_FALSE(a.startsWith('-')) << a.toStdString();
    EXPECT_FALSE(g.item(0, jx::kit::kAmount)->text().contains('-'));
  }
  jx::kit::LineGrid g(sale);
  g.show();
  ASSERT_TRUE(g.TianJiaChanPin(product("A", "2")));
  type(g, 1, jx::kit::kRemark, "-box");
  EXPECT_EQ(g.model().cell(1, jx::kit::kRemark), "-box");
}

// The gift exchange's grid: counted quantities, the points a piece as stored, lines called gifts.
TEST_F(LineGridWidget, CountedLinesTakeDigitsOnlyKeepTheirPriceAndAreNamedByTheirItem) {
  jx::kit::LineGridSetup s{QStringList{"编号", "名称", "规格", "单位", "数量", "积分", "合计", "说明"}, {jx::kit::kQuantity}};
  s.wholeQuantities = true;
  s.priceAsGiven = true;
  s.item = "礼品";
  jx::kit::LineGrid g(s);
  g.show();
  g.TianJiaChanPin(product("A", "200"));
  EXPECT_EQ(g.model().cell(1, jx::kit::kPrice), "200");
  type(g, 1, jx::kit::kQuantity, "1.5");
  EXPECT_EQ(g.model().cell(1, jx::kit::kQuantity), "15");
  EXPECT_EQ(g.totals().amount, "3000.00");
  EXPECT_EQ(g.N1->text(), "删除礼品");
  g.setCurrentCell(0, jx::kit::kQuantity);
  g.N1->trigger();
  EXPECT_EQ(ui->shown.back().text, "是否删除当前礼品");
  g.N2->trigger();
  EXPECT_EQ(ui->shown.back().text, "是否清空当前礼品");
}

}  // namespace
