// Page arithmetic, the page buttons and boxes, statements, formats, colours, sort order and
// the log window's conditions, without widgets.
#include <gtest/gtest.h>

#include "kit/lists/paged_list.h"
#include "kit/lists/query_panel.h"
#include "shell/lists/oplog_query.h"

using namespace jx::kit;

// pageCount rounds up: 45 rows at 20 a page make 2 full pages and one of 5, so 3. No rows give 0
// pages, not 1.
TEST(PageArithmetic, PagesFromRows) {
  struct Case { int rows, size, pages; } cases[] = {
      {45, 20, 3}, {40, 20, 2}, {0, 20, 0}, {1, 20, 1}, {20, 20, 1}, {21, 20, 2}, {5000000, 500, 10000}, {499, 500, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(pageCount(c.rows, c.size), c.pages) << c.rows << "/" << c.size;
}

TEST(PageButtons, MovesAndMessages) {
  // counted(45) leaves the state on page 1 of 3. Between calls the test sets s.current itself, and
  // each movePage result is read against that page.
  PageState s;
  s.pageSize = 20;
  s.counted(45);
  EXPECT_EQ(s.current, 1);
  EXPECT_EQ(s.maxPageCount, 3);

  // On page 1 "上一页" warns and reloads page 1.
  auto p = movePage(s, PageMove::Previous);
  EXPECT_EQ(p.page, 1);
  EXPECT_EQ(p.warning, "已经是第一页了");
  p = movePage(s, PageMove::Next);
  EXPECT_EQ(p.page, 2);
  EXPECT_TRUE(p.warning.isEmpty());

  s.current = 3;  // the last page: "下一页" warns and reloads it
  p = movePage(s, PageMove::Next);
  EXPECT_EQ(p.page, 3);
  EXPECT_EQ(p.warning, "已经是最后一页");
  p = movePage(s, PageMove::Previous);
  EXPECT_EQ(p.page, 2);
  EXPECT_EQ(movePage(s, PageMove::First).page, 1);
  EXPECT_EQ(movePage(s, PageMove::Last).page, 3);

  // With 0 pages, Last asks for page 0, the page count. Next still warns, because the current page
  // is not below the page count.
  s.counted(0);  // an empty result: "尾页" asks for page 0, "下一页" stays and warns
  EXPECT_EQ(movePage(s, PageMove::Last).page, 0);
  EXPECT_EQ(movePage(s, PageMove::Next).warning, "已经是最后一页");
}

// jumpToPage gives either an error text or a page, never both. A number too long to parse counts
// as too large, and with 0 pages even page 1 is too large.
TEST(PageButtons, PageBox) {
  EXPECT_EQ(jumpToPage("", 3).error, "请输入页数");
  EXPECT_FALSE(jumpToPage("", 3).page);
  EXPECT_EQ(jumpToPage("4", 3).error, "您输入的页数已大于最大页数");
  EXPECT_EQ(jumpToPage("99999999999999999999", 3).error, "您输入的页数已大于最大页数");
  EXPECT_EQ(jumpToPage("3", 3).page, 3);
  EXPECT_EQ(jumpToPage(" 2 ", 3).page, 2);
  EXPECT_EQ(jumpToPage("1", 0).error, "您输入的页数已大于最大页数");
}

// The second argument is an exclusive bound: with 501, "500" passes and "501" fails. Leading zeros
// are read away, so "020" is 20 but "00" is zero and is refused.
TEST(PageSizeBox, AcceptsOneTo500Only) {
  struct Case { const char* text; std::optional<int> size; } cases[] = {
      {"500", 500}, {"1", 1}, {"20", 20}, {"020", 20}, {"501", std::nullopt}, {"0", std::nullopt},
      {"00", std::nullopt}, {"", std::nullopt}, {"abc", std::nullopt}, {"2a", std::nullopt}, {"-5", std::nullopt},
      {"99999999999999999999", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parsePageSize(c.text, 501), c.size) << c.text;
  // The check looks at both the typed text and the key, so a backspace passes and a quote does
  // not.
  EXPECT_TRUE(isDigitOrBackspace("7", Qt::Key_7));
  EXPECT_TRUE(isDigitOrBackspace("\b", Qt::Key_Backspace));
  EXPECT_FALSE(isDigitOrBackspace("a", Qt::Key_A));
  EXPECT_FALSE(isDigitOrBackspace("'", Qt::Key_Apostrophe));
}

// A branch is narrowed to its own rows (its number as stored may carry blanks); the head
// company's condition is left as it was.
TEST(Statements, ABranchSeesItsOwnRowsTheHeadCompanyEveryCompanys) {
  Condition branch{"SJ_LeiBieID=:c", {{"c", "3"}}};
  // The company number is trimmed before it is bound as :g and joined to the condition with "and".
  branch.andCompany("SJ_GongSiID", "GS000002 ");
  EXPECT_EQ(branch.where, "SJ_LeiBieID=:c and SJ_GongSiID=:g");
  EXPECT_EQ(branch.params.value("g").toString(), "GS000002");
  // For GS000001 the condition comes back equal to the one given, so the head company's lists are
  // not narrowed.
  EXPECT_EQ(Condition{}.andCompany("SJ_GongSiID", " GS000001"), Condition{});
}

TEST(Statements, CountAndPageShareTheCondition) {
  Condition c{"JL_GongSiID=:g", {{"g", "GS000001"}}};
  c.andAlso("JL_RiQi=:d", {{"d", "2019-01-01"}});
  EXPECT_EQ(countSql("CZY_CaoZuoYuanGongCaoZuoJiLu_SJB", "JL_ID", c),
            "select count(*) from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB where JL_GongSiID=:g and JL_RiQi=:d");
  // A plain table counts rows with count(*). Table text holding a join counts the key instead, so
  // joined rows that lack it are left out.
  EXPECT_EQ(countSql("T", "K", Condition{}), "select count(*) from T");
  // Over a join the key is counted: the rows a join adds without it are not the list's.
  EXPECT_EQ(countSql("A left join B on A.x=B.x", "K", Condition{}), "select count(K) from A left join B on A.x=B.x");
  // With an empty order text, pageShowOneParams falls back to the key descending. The condition's
  // own parameters go in beside the paging ones, so the procedure can bind :g and :d.
  const QVariantMap p = pageShowOneParams(20, 2, "JL_ID", "JL_ID,JL_BeiZhu", "T", c, "");
  EXPECT_EQ(p.value("@WhereStr").toString(), c.where);
  EXPECT_EQ(p.value("@OrderByStr").toString(), "JL_ID desc");
  EXPECT_EQ(p.value("@PageSize").toInt(), 20);
  EXPECT_EQ(p.value("@PageCurrent").toInt(), 2);
  EXPECT_EQ(p.value("g").toString(), "GS000001");
  EXPECT_EQ(p.value("d").toString(), "2019-01-01");
}

TEST(Formats, MoneyCountAndText) {
  // Money trims the text and rounds to two places (0.005 gives 0.01); Count rounds to a whole
  // number (12.5 gives 13). Text keeps even its spaces, and text that is not a number is shown as
  // it is.
  EXPECT_EQ(formatCell(" 12.5", ColumnFormat::Money), "12.50");
  EXPECT_EQ(formatCell("0.005", ColumnFormat::Money), "0.01");
  EXPECT_EQ(formatCell("-3", ColumnFormat::Money), "-3.00");
  EXPECT_EQ(formatCell("12.5", ColumnFormat::Count), "13");
  EXPECT_EQ(formatCell(" as is ", ColumnFormat::Text), " as is ");
  EXPECT_EQ(formatCell("n/a", ColumnFormat::Money), "n/a");  // shown, not a failed fill
}

TEST(Colours, ColumnsOrAlternatingRows) {
  // XianShi "True": sub-item 3 is #FFA07A in every row; 0 and above the highest keep the default.
  for (int row : {0, 1, 7}) EXPECT_EQ(cellBackground(3, row, true, 10), QColor(0xFFA07A));
  EXPECT_FALSE(cellBackground(0, 0, true, 10).isValid());
  EXPECT_FALSE(cellBackground(11, 0, true, 10).isValid());
  EXPECT_EQ(cellBackground(10, 0, true, 10), QColor(0xE0FFFF));
  EXPECT_EQ(cellBackground(14, 0, true, 14), QColor(0xFAFAD2));
  EXPECT_EQ(cellBackground(11, 0, true, 12, {{11, QColor(0xF5F5F5)}}), QColor(0xF5F5F5));
  // Otherwise rows alternate: index 1 #F8F8FF, index 0 #FFFFFF, whatever the column.
  EXPECT_EQ(cellBackground(3, 1, false, 10), QColor(0xF8F8FF));
  EXPECT_EQ(cellBackground(3, 0, false, 10), QColor(0xFFFFFF));
  EXPECT_EQ(cellBackground(0, 1, false, 10), QColor(0xF8F8FF));
}

TEST(Sorting, TextOrderCaseInsensitiveForLatinOnly) {
  // Latin letters compare as capitals, so "abc" and "ABC" are not less either way. Ties therefore
  // keep their order in a stable sort.
  EXPECT_TRUE(listTextLess("abc", "ABD"));
  EXPECT_FALSE(listTextLess("ABC", "abc"));
  EXPECT_FALSE(listTextLess("abc", "ABC"));
  EXPECT_TRUE(listTextLess("10", "9"));  // numbers compare as text
  EXPECT_TRUE(listTextLess("2019-01-02", "2019-01-10"));
  EXPECT_TRUE(listTextLess("ab", "abc"));
  // 'a' folds to 'A' (65), which is below '_' (95). Without folding, '_' would sort before 'a'
  // (97).
  EXPECT_TRUE(listTextLess("Z", "_"));   // other characters by code: '_' after the capitals
  EXPECT_TRUE(listTextLess("a", "_"));   // 'a' compares as 'A'
  EXPECT_TRUE(listTextLess("张", "王") == (QString("张")[0].unicode() < QString("王")[0].unicode()));
}

TEST(OperationLogQueries, ConditionsKeepTypedTextAsValues) {
  using jx::kit::textQuery;
  const auto panel = jx::oplog::queryPanel();
  const QString injected = "x' or '1'='1";
  // An exact search ORs all five columns against the one bound :t. The typed quotes are a value,
  // not statement text.
  auto q = textQuery(panel, true, 0, injected);
  EXPECT_EQ(q.query.condition.where,
            "(JL_CaoZuoYuanID=:t or JL_CaoZuoLeiBie=:t or JL_CaoZuoQingKuang=:t or JL_ChuLiJieGuo=:t or JL_GongSiID=:t)");
  EXPECT_EQ(q.query.condition.params.value("t").toString(), injected);

  // Fuzzy text is literal: % _ [ and the escape character itself are escaped.
  auto f = textQuery(panel, false, 1, " CZ0 ");  // 按员工编号查询
  EXPECT_EQ(f.query.condition.where, "JL_CaoZuoYuanID like :t escape '\\'");
  EXPECT_EQ(f.query.condition.params.value("t").toString(), "%CZ0%");
  EXPECT_EQ(textQuery(panel, false, 0, "10%_[a]\\").query.condition.params.value("t").toString(),
            "%10\\%\\_\\[a]\\\\%");
  // A choice of -1, or of 4 for a fuzzy search, is refused, and an exact search for blank text is
  // refused too.
  EXPECT_EQ(textQuery(panel, false, -1, "x").error, "请选择查询条件");
  EXPECT_EQ(textQuery(panel, false, 4, "x").error, "请选择查询条件");
  EXPECT_EQ(textQuery(panel, true, 0, "  ").error, "请输入要查询的信息");

  // The list puts the company in front of every query.
  auto list = jx::oplog::listSetup([] { return QString("G"); });
  EXPECT_EQ(list.scope().where, "JL_GongSiID=:g");
  EXPECT_EQ(statusFrom(list.startStatus)(45, 3, 20), "系统提示：共有 45 条操作记录，合计：3 页，每页20 条。 ");
  EXPECT_EQ(jx::kit::dayQuery(panel, QDate(2019, 1, 1)).query.status(1, 1, 20),
            "系统提示：2019-01-01日共登记 1 条操作记录，合计：1 页，每页 20 条。 ");
  EXPECT_EQ(jx::kit::rangeQuery(panel, QDate(2019, 1, 1), QDate(2019, 1, 11)).query.status(0, 0, 20),
            "系统提示：从2019-01-01到2019-01-11日共登记 0 条操作记录，合计：0 页，每页 20 条。 ");
  // The fuzzy and exact status texts differ by a word, so each kind of query carries its own.
  EXPECT_EQ(f.query.status(2, 1, 20), "系统提示：系统共查询到 2 位操作记录，合计：1 页，每页 20 条。 ");
  EXPECT_EQ(q.query.status(2, 1, 20), "系统提示：系统共查询到 2 操作记录，合计：1 页，每页 20 条。 ");
}

TEST(OperationLogQueries, RangeOfTenDaysAtMost) {
  const auto panel = jx::oplog::queryPanel();
  auto range = [&](QDate a, QDate b) { return jx::kit::rangeQuery(panel, a, b).error; };
  // The ends are inclusive and may be at most 10 days apart. 1 to 11 January is 10 days and
  // passes; to the 12th is 11 and fails.
  EXPECT_EQ(range(QDate(2019, 1, 1), QDate(2019, 1, 11)), "");
  EXPECT_EQ(range(QDate(2019, 1, 1), QDate(2019, 1, 12)), "查询日期最多为10天");
  EXPECT_EQ(range(QDate(2019, 1, 2), QDate(2019, 1, 1)), "您输入的开始日期大于结束日期");
  EXPECT_EQ(range(QDate(2019, 1, 1), QDate(2019, 1, 1)), "");
  const auto ok = jx::kit::rangeQuery(panel, QDate(2019, 1, 1), QDate(2019, 1, 11)).query.condition;
  EXPECT_EQ(ok.where, "JL_RiQi>=:d1 and JL_RiQi<=:d2");
  EXPECT_EQ(ok.params.value("d2").toString(), "2019-01-11");
  // isRowId accepts only a non-empty run of digits.
  EXPECT_TRUE(jx::oplog::isRowId("123"));
  EXPECT_FALSE(jx::oplog::isRowId("1 or 1=1"));
  EXPECT_FALSE(jx::oplog::isRowId(""));
}

TEST(StatusLines, NamedValuesAndUnknownNames) {
  // {n}, {m} and {k} take the three numbers in that order and named values fill their own names.
  // An unknown name such as {x} stays in the text.
  EXPECT_EQ(statusFrom("{day}: {n}/{m}/{k} {x}", {{"day", "2019-01-01"}})(1, 2, 3), "2019-01-01: 1/2/3 {x}");
}
