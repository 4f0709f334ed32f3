// The paged list against a real jx-server: start, pages, boxes, failures, colours, sorting,
// bad input in conditions, and the export of ticked rows read back by openpyxl.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QBrush>

#include "tests/shell/lists/list_fixture.h"
#include "tests/support/fake_services.h"
#include "kit/lists/export_xlsx.h"
#include "kit/lists/list_actions.h"
#include "kit/lists/query_panel.h"
#include "shell/lists/oplog_query.h"
#include "tests/server/support/test_db.h"
#include "tests/support/list_rows.h"
#include "tests/support/type_text.h"

using namespace jx::kit;
using jx::kit::testing::FakeHost;

namespace {

class PagedListTest : public jx::kit::testing::ServerFixture {
 protected:
  void SetUp() override {
    window_ = std::make_unique<QWidget>();
    ServerFixture::SetUp();
    addOperator("GS000001", "CZ001", "管理员");
    addOperator("GS000002", "CZ009", "别家");
  }
  // The operation log's list for company GS000001.
  std::unique_ptr<PagedList> makeList() {
    return std::make_unique<PagedList>(jx::oplog::listSetup([] { return QString("GS000001"); }), conn_, window_.get(),
                                       host_);
  }
  ListQuery text(bool exact, int choice, const QString& typed) {
    return jx::kit::textQuery(jx::oplog::queryPanel(), exact, choice, typed).query;
  }
  // The operator sorts by clicking the header titled `title`; its column.
  static int clickHeader(PagedList& l, const QString& title) {
    QHeaderView* header = l.view()->header();
    EXPECT_TRUE(header->isVisible()) << "the list is not on screen";
    for (int c = 0; c < header->count(); ++c) {
      if (header->isSectionHidden(c) || l.view()->model()->headerData(c, Qt::Horizontal).toString() != title) continue;
      const QPoint at(header->sectionViewportPosition(c) + header->sectionSize(c) / 2, header->height() / 2);
      QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
      return c;
    }
    ADD_FAILURE() << "no header " << title.toStdString();
    return -1;
  }
  QStringList column(PagedList& l, int subItem) {
    QStringList v;
    for (int i = 0; i < l.rowCount(); ++i) v << l.model()->text(i, subItem + 1);
    return v;
  }

  FakeHost host_;
  std::unique_ptr<QWidget> window_;
  jx::ui::FakeServicesGuard ui_;
};

TEST_F(PagedListTest, StartShowsOwnCompanyNewestFirstAndPages) {
  for (int i = 1; i <= 45; ++i) addLog("GS000001", "CZ001", i);
  for (int i = 1; i <= 7; ++i) addLog("GS000002", "CZ009", 100 + i);
  auto list = makeList();
  list->ChuShiTimer();
  EXPECT_EQ(window_->windowTitle(), "操作记录查询");
  EXPECT_EQ(list->state().rowCount, 45);
  EXPECT_EQ(list->state().maxPageCount, 3);
  EXPECT_EQ(list->statusLine()->text(), "系统提示：共有 45 条操作记录，合计：3 页，每页20 条。 ");
  ASSERT_EQ(list->rowCount(), 20);
  EXPECT_EQ(list->model()->text(0, 1), "1");
  EXPECT_EQ(list->model()->text(19, 1), "20");
  EXPECT_EQ(list->model()->text(0, 9), "说明45");  // newest first
  EXPECT_EQ(list->model()->text(0, 3), "CZ001");
  EXPECT_EQ(list->model()->text(0, 4), "管理员");  // from the operator table
  EXPECT_FALSE(column(*list, 3).contains("别家"));

  // 下一页 twice reaches the last page (5 rows); once more warns and reloads it.
  list->nextButton()->click();
  list->nextButton()->click();
  EXPECT_EQ(list->state().current, 3);
  EXPECT_EQ(list->pageBox()->text(), "3");
  EXPECT_EQ(list->rowCount(), 5);
  EXPECT_EQ(list->model()->text(4, 9), "说明1");
  EXPECT_TRUE(ui_->shown.isEmpty());
  list->nextButton()->click();
  ASSERT_EQ(ui_->shown.size(), 1);
  EXPECT_EQ(ui_->shown[0].title, "您好");
  EXPECT_EQ(ui_->shown[0].text, "已经是最后一页");
  EXPECT_EQ(list->rowCount(), 5);

  list->firstButton()->click();
  list->previousButton()->click();
  EXPECT_EQ(ui_->lastText(), "已经是第一页了");
  EXPECT_EQ(list->model()->text(0, 9), "说明45");
  list->lastButton()->click();
  EXPECT_EQ(list->pageBox()->text(), "3");

  // The page box: too large, empty, then a good page.
  jx::test::retype(list->pageBox(), "4");
  list->jumpButton()->click();
  EXPECT_EQ(ui_->lastText(), "您输入的页数已大于最大页数");
  EXPECT_EQ(ui_->shown.back().icon, jx::ui::Icon::Error);
  jx::test::retype(list->pageBox(), "");
  list->jumpButton()->click();
  EXPECT_EQ(ui_->lastText(), "请输入页数");
  jx::test::retype(list->pageBox(), "2");
  QTest::keyClick(list->pageBox(), Qt::Key_Return);
  EXPECT_EQ(list->state().current, 2);
  EXPECT_EQ(list->model()->text(0, 9), "说明25");
  EXPECT_EQ(host_.failures, 0);
}

TEST_F(PagedListTest, BoxesTakeDigitsOnlyAndPageSizeRefreshes) {
  for (int i = 1; i <= 45; ++i) addLog("GS000001", "CZ001", i);
  auto list = makeList();
  list->ChuShiTimer();
  QLineEdit* size = list->pageSizeBox();
  jx::test::retype(size, "5x'0");  // letters and quotes are dropped while typing
  EXPECT_EQ(size->text(), "50");
  // "50" armed the refresh; "501" (a 1 added to it), "0", "00" and an emptied box are ignored.
  ASSERT_TRUE(list->ChuShi()->isActive());
  list->ChuShi()->stop();
  QTest::keyClick(size, Qt::Key_End);
  jx::test::typeText(size, "1");
  ASSERT_EQ(size->text(), "501");
  EXPECT_FALSE(list->ChuShi()->isActive()) << "501";
  for (const char* bad : {"0", "00", ""}) {
    jx::test::retype(size, bad);
    ASSERT_EQ(size->text(), bad);
    EXPECT_FALSE(list->ChuShi()->isActive()) << bad;
  }
  jx::test::retype(size, "500");
  ASSERT_TRUE(list->ChuShi()->isActive());
  host_.clock.advance(299);
  EXPECT_EQ(list->rowCount(), 20);  // not yet
  host_.clock.advance(1);
  EXPECT_FALSE(list->ChuShi()->isActive());
  EXPECT_EQ(list->state().pageSize, 500);
  EXPECT_EQ(list->state().current, 1);
  EXPECT_EQ(list->rowCount(), 45);
  EXPECT_EQ(list->statusLine()->text(), "系统提示：共有 45 条操作记录，合计：1 页，每页500 条。 ");
}

// A typed page size must stay below ZuiDaXianShi unless the list's setup drops that bound.
TEST_F(PagedListTest, PageSizeBoundIsTheSetupsChoice) {
  for (int i = 1; i <= 3; ++i) addLog("GS000001", "CZ001", i);
  struct Case {
    bool unbounded;
    const char* typed;
    int size;  // the page size once the refresh ran
  };
  const Case cases[] = {{false, "500", 500}, {false, "501", 50}, {true, "501", 501}, {true, "100000", 100000},
                        {true, "0", 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.unbounded ? "unbounded " : "bounded ") + c.typed);
    PagedListSetup s = jx::oplog::listSetup([] { return QString("GS000001"); });
    s.pageSizeUnbounded = c.unbounded;
    PagedList list(s, conn_, window_.get(), host_);
    list.ChuShiTimer();
    jx::test::retype(list.pageSizeBox(), c.typed);
    host_.clock.advance(300);
    EXPECT_EQ(list.state().pageSize, c.size);
    EXPECT_EQ(list.statusLine()->text(),
              QString("系统提示：共有 3 条操作记录，合计：1 页，每页%1 条。 ").arg(c.size));
  }
}

TEST_F(PagedListTest, PageButtonsPauseWhenAsked) {
  for (int i = 1; i <= 45; ++i) addLog("GS000001", "CZ001", i);
  host_.jx.YanChi = 150;
  auto list = makeList();
  list->ChuShiTimer();
  list->nextButton()->click();
  EXPECT_FALSE(list->nextButton()->isEnabled());
  host_.clock.advance(149);
  EXPECT_FALSE(list->nextButton()->isEnabled()) << "still pausing at 149 ms";
  host_.clock.advance(1);
  EXPECT_TRUE(list->nextButton()->isEnabled());
  EXPECT_EQ(list->state().current, 2);
}

TEST_F(PagedListTest, FailedQueryKeepsTheListAndCallsGengXinData) {
  for (int i = 1; i <= 3; ++i) addLog("GS000001", "CZ001", i);
  auto list = makeList();
  list->ChuShiTimer();
  const QString status = list->statusLine()->text();
  ListQuery broken{Condition{"JL_NoSuchColumn=:x", {{"x", "1"}}}, [](int, int, int) { return QString("x"); }};
  EXPECT_FALSE(list->run(broken));
  EXPECT_EQ(host_.failures, 1);
  EXPECT_EQ(list->rowCount(), 3);
  EXPECT_EQ(list->statusLine()->text(), status);
  EXPECT_EQ(list->state().rowCount, 3);
  // The server going away: a page jump fails the same way and the rows stay.
  conn_.Close();
  list->firstButton()->click();
  EXPECT_EQ(host_.failures, 2);
  EXPECT_EQ(list->rowCount(), 3);

  // A row refresh: GengXin_Data; or the window's text alone; or, quiet, GO_Data alone.
  const QString id = list->cell(0, "JL_ID");
  host_.setConnection(conn_);
  ui_->shown.clear();
  EXPECT_FALSE(list->refreshRow(0, "JL_ID", id));
  EXPECT_EQ(host_.failures, 3);
  EXPECT_FALSE(list->refreshRow(0, "JL_ID", id, {}, "更新失败，请确定数据连接或更新数据连接"));
  EXPECT_EQ(host_.failures, 3);
  ASSERT_EQ(ui_->shown.size(), 1);
  EXPECT_EQ(ui_->shown[0].text, "更新失败，请确定数据连接或更新数据连接");
  const int goData = host_.goDataCalls;
  EXPECT_FALSE(list->refreshRow(0, "JL_ID", id, {}, {}, true));
  EXPECT_EQ(host_.failures, 3);
  EXPECT_EQ(ui_->shown.size(), 1);
  EXPECT_EQ(host_.goDataCalls, goData + 1);
  EXPECT_EQ(list->rowCount(), 3);
}

TEST_F(PagedListTest, QuotesAndSqlInQueriesAreText) {
  addLog("GS000001", "CZ001", 1, "2019-01-05", "x' or '1'='1");
  addLog("GS000001", "CZ001", 2);
  addLog("GS000002", "CZ009", 3, "2019-01-05", "x' or '1'='1");
  auto list = makeList();
  list->ChuShiTimer();
  for (const QString typed : {"' or 1=1 --", "'; delete from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB; --"}) {
    EXPECT_TRUE(list->run(text(true, 0, typed)));
    EXPECT_EQ(list->state().rowCount, 0) << typed.toStdString();
  }
  // Matched as text: the odd category is found, only in the own company.
  EXPECT_TRUE(list->run(text(true, 0, "x' or '1'='1")));
  EXPECT_EQ(list->state().rowCount, 1);
  EXPECT_TRUE(list->run(text(false, 0, "' or '")));  // 按操作类别查询
  EXPECT_EQ(list->state().rowCount, 1);
  EXPECT_EQ(scalar("select count(JL_ID) from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB"), "3");
  EXPECT_EQ(host_.failures, 0);
}

TEST_F(PagedListTest, ColoursFollowXianShi) {
  for (int i = 1; i <= 4; ++i) addLog("GS000001", "CZ001", i);
  auto list = makeList();
  list->ChuShiTimer();
  ListModel* v = list->model();
  const auto brush = [v](int row, int column, int role = Qt::BackgroundRole) {
    return v->data(v->index(row, column), role).value<QBrush>();
  };
  // Sub-item s sits in column s + 1.
  for (int row = 0; row < 3; ++row) EXPECT_EQ(brush(row, 4).color(), QColor(0xFFA07A));
  EXPECT_EQ(brush(0, 1).style(), Qt::NoBrush);   // sub-item 0: default
  EXPECT_EQ(brush(0, 1, Qt::ForegroundRole).color(), QColor(Qt::black));
  host_.jx.XianShi = "False";
  list->GengXin();
  host_.clock.advance(300);
  EXPECT_EQ(brush(0, 4).color(), QColor(0xFFFFFF));
  EXPECT_EQ(brush(1, 4).color(), QColor(0xF8F8FF));
  EXPECT_EQ(brush(1, 1).color(), QColor(0xF8F8FF));

  // Alternation goes by position after a sort, not with the row that moved.
  const QString newest = list->cell(0, QString("JL_ID"));
  list->show();
  clickHeader(*list, "说明");  // ascending: newest last
  ASSERT_EQ(list->cell(3, QString("JL_ID")), newest);
  for (int row = 0; row < 4; ++row) EXPECT_EQ(brush(row, 4).color(), QColor(row % 2 ? 0xF8F8FF : 0xFFFFFF)) << row;
  // A colour a window sets on a row shows until the list colours its rows again.
  v->setData(v->index(0, 4), QBrush(QColor(1, 2, 3)), Qt::BackgroundRole);
  EXPECT_EQ(brush(0, 4).color(), QColor(1, 2, 3));
  EXPECT_EQ(brush(0, 5).color(), QColor(0xFFFFFF));
  list->recolour();
  EXPECT_EQ(brush(0, 4).color(), QColor(0xFFFFFF));
}

TEST_F(PagedListTest, HeaderClickSortsAscendingTickAllAndRowButtons) {
  addLog("GS000001", "CZ001", 1, "2019-01-05", "b类");
  addLog("GS000001", "CZ001", 2, "2019-01-05", "A类");
  addLog("GS000001", "CZ001", 3, "2019-01-05", "D类");
  addLog("GS000001", "CZ001", 4, "2019-01-05", "c类");
  auto list = makeList();
  QPushButton rowButton;
  list->addRowButton(&rowButton);
  list->ChuShiTimer();
  EXPECT_FALSE(rowButton.isEnabled());
  PagedList* v = list.get();
  list->show();
  EXPECT_EQ(clickHeader(*list, "操作类别"), 5);  // sub-item 4
  EXPECT_EQ(column(*list, 4), (QStringList{"A类", "b类", "c类", "D类"}));
  clickHeader(*list, "操作类别");  // the same click sorts the same way again
  EXPECT_EQ(column(*list, 4), (QStringList{"A类", "b类", "c类", "D类"}));
  list->tickAllBox()->click();
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(list->ticked(i));
  list->tickAllBox()->click();
  EXPECT_FALSE(list->ticked(2));
  jx::test::clickRow(v->view(), 1);
  EXPECT_TRUE(rowButton.isEnabled());
  // A double click runs the details button.
  int details = 0;
  QObject::connect(&rowButton, &QPushButton::clicked, [&] { ++details; });
  list->setDetailsButton(&rowButton);
  jx::test::doubleClickRow(v->view(), 1);
  EXPECT_EQ(details, 1);
  QTest::mouseClick(v->view()->viewport(), Qt::LeftButton, Qt::ControlModifier, jx::test::rowPoint(v->view(), 1));
  EXPECT_FALSE(rowButton.isEnabled());
}

// Within the first 500 rows every text fits its column as shaped, wherever the widest comes
// and whatever it holds (pairs of surrogates, combining marks, a ligature); beyond them too.
TEST(FitColumns, EveryTextOfThePageFitsItsColumn) {
  const QStringList texts = {QStringLiteral("i"), QStringLiteral("张三"), QStringLiteral("WWWWWWMM"),
                             QStringLiteral("😀😀😀👍🏽"), QStringLiteral("e\u0301\u0301a\u0308o\u0303"),
                             QStringLiteral("ffi fl ffl"), QStringLiteral("某市某路1234号")};
  const QString late = QStringLiteral("WWWWWWWWWWWW");
  const int lateColumn = 1 + static_cast<int>(texts.size());
  ListModel model(std::vector<ListModel::Column>(lateColumn + 1), false);
  ListView view(&model);
  std::vector<QStringList> rows;
  for (int r = 0; r < 600; ++r) {
    // Column 1 + t: short texts, and text t once at row 40 + 50 * t; the last column's widest
    // text comes past the page.
    QStringList texts_{QString()};
    for (int t = 0; t < texts.size(); ++t) texts_ << (r == 40 + 50 * t ? texts[t] : QStringLiteral("i"));
    texts_ << (r == 550 ? late : QStringLiteral("i"));
    rows.push_back(texts_);
  }
  model.setRows(std::move(rows));
  view.fitColumns({}, -1);
  const QFontMetrics fm(view.font());
  for (int t = 0; t < texts.size(); ++t)
    EXPECT_GE(view.columnWidth(1 + t), fm.horizontalAdvance(texts[t])) << texts[t].toStdString();
  EXPECT_GE(view.columnWidth(lateColumn), fm.horizontalAdvance(late));
}

// A stretching column takes what the columns beside it leave: with a text wider than that, one
// in the middle is cut so the columns after it (a total, a time) stay in view, while the last
// column keeps its text whole; given more room, either grows to fill it.
TEST(FitColumns, AStretchingColumnKeepsTheColumnsAfterItInView) {
  const QString address = QStringLiteral("北京市朝阳区望京街道阜通东大街六号院二号楼三单元一千零一室");
  ListModel model(std::vector<ListModel::Column>(4), false);
  ListView view(&model);
  view.resize(400, 200);
  view.show();
  model.setRows({{QString(), QStringLiteral("张三"), address, QStringLiteral("536.00")}});
  const auto rightEdge = [&view](int c) { return view.header()->sectionPosition(c) + view.columnWidth(c); };

  view.fitColumns({0, 60, 80, 70}, 2);
  EXPECT_LE(rightEdge(3), view.viewport()->width());
  EXPECT_GE(view.columnWidth(2), 80);

  model.setRows({{QString(), QStringLiteral("张三"), QStringLiteral("北京"), address}});
  view.fitColumns({0, 60, 80, 70}, 3);
  EXPECT_GE(view.columnWidth(3), view.fontMetrics().horizontalAdvance(address));

  view.resize(1200, 200);
  model.setRows({{QString(), QStringLiteral("张三"), address, QStringLiteral("536.00")}});
  view.fitColumns({0, 60, 80, 70}, 2);
  EXPECT_EQ(rightEdge(3), view.viewport()->width());
}

// Short of room, the stretching column gives way down to its caption, and then the columns
// before it that a long text widened give that width back: the columns after it stay in view.
TEST(FitColumns, ShortOfRoomTheStretchingColumnAndWidenedColumnsGiveWay) {
  ListModel model({{}, {QStringLiteral("名称")}, {QStringLiteral("说明")}, {QStringLiteral("发生时间")}}, false);
  ListView view(&model);
  view.show();
  const QString time = QStringLiteral("2026-12-05 11:00:00");
  model.setRows({{QString(), QStringLiteral("进口特级初榨橄榄油礼盒装"), QStringLiteral("说明"), time}});
  const auto rightEdge = [&view](int c) { return view.header()->sectionPosition(c) + view.columnWidth(c); };
  const int name = view.fontMetrics().horizontalAdvance(QStringLiteral("进口特级初榨橄榄油礼盒装"));
  for (int wide : {name + 300, name + 180, name + 90}) {
    SCOPED_TRACE(wide);
    view.resize(wide, 200);
    view.fitColumns({0, 60, 158, 70}, 2);
    EXPECT_LE(rightEdge(3), view.viewport()->width());  // the time in view, whole
    EXPECT_GE(view.columnWidth(3), view.fontMetrics().horizontalAdvance(time));
    EXPECT_GE(view.columnWidth(2), view.header()->sectionSizeHint(2));  // its caption whole
    EXPECT_GE(view.columnWidth(1), 60);
  }
}

// Short of room, no text is cut while a column keeps room it leaves empty: a 说明 described wide
// and holding two words gives that room to a long name first. Past that, the long texts give way
// together, the longest first: the stretching column and a long text before it, before a
// voucher number a few pixels wider than described.
TEST(FitColumns, ShortOfRoomEmptyRoomGoesFirstAndALongTextBeforeANumber) {
  ListModel model({{}, {QStringLiteral("编号")}, {QStringLiteral("名称")}, {QStringLiteral("数量")},
                   {QStringLiteral("合计")}, {QStringLiteral("说明")}},
                  false);
  ListView view(&model);
  view.show();
  const QString number = QStringLiteral("PD20261210180000"), name = QStringLiteral("进口特级初榨橄榄油礼盒装");
  model.setRows({{QString(), number, name, QStringLiteral("120"), QStringLiteral("2376.00"), QStringLiteral("外箱完好")}});
  const QFontMetrics fm(view.font());
  const auto whole = [&](int c, const QString& text) { return view.columnWidth(c) >= fm.horizontalAdvance(text); };
  const auto rightEdge = [&view](int c) { return view.header()->sectionPosition(c) + view.columnWidth(c); };
  const std::vector<int> described{0, 118, 64, 0, 68, 158};

  // Room for every text, though not for 说明's described width: every text whole, in view.
  int need = 0;
  for (int c = 1; c <= 5; ++c) need += std::max(fm.horizontalAdvance(model.text(0, c)) + 12, view.header()->sectionSizeHint(c));
  view.resize(need + 20 + view.width() - view.viewport()->width(), 200);
  view.fitColumns(described, 2);
  EXPECT_TRUE(whole(2, name)) << view.columnWidth(2);
  EXPECT_TRUE(whole(5, QStringLiteral("外箱完好")));
  EXPECT_LE(rightEdge(5), view.viewport()->width());

  // 70 pixels short of every text: the long 类别 before the stretching 名称 and 名称 itself give
  // way; the number, a few pixels over its described width, stays whole, the time in view.
  ListModel before({{}, {QStringLiteral("编号")}, {QStringLiteral("类别")}, {QStringLiteral("名称")},
                    {QStringLiteral("更新时间")}},
                   false);
  ListView list(&before);
  list.show();
  const QString time = QStringLiteral("2026-12-17 11:41:52");
  before.setRows({{QString(), QStringLiteral("MB20261217114152"), QStringLiteral("华北区东城分店售后服务部"),
                   QStringLiteral("销售人员标准工资"), time}});
  const std::vector<int> least{0, 88, 60, 88, 128};
  int texts = 0;
  for (int c = 1; c <= 4; ++c) texts += std::max(least[c], fm.horizontalAdvance(before.text(0, c)) + 12);
  list.resize(texts - 70 + list.width() - list.viewport()->width(), 200);
  list.fitColumns(least, 3);
  EXPECT_GE(list.columnWidth(1), fm.horizontalAdvance(QStringLiteral("MB20261217114152"))) << "the number cut";
  EXPECT_GE(list.columnWidth(4), fm.horizontalAdvance(time));
  EXPECT_LE(list.header()->sectionPosition(4) + list.columnWidth(4), list.viewport()->width());
  EXPECT_LT(list.columnWidth(2), fm.horizontalAdvance(QStringLiteral("华北区东城分店售后服务部")));
  EXPECT_GT(list.columnWidth(3), list.header()->sectionSizeHint(3) + 20) << "名称 down to its caption, 类别 whole";
}

TEST(CollapseBar, CollapsesToOnePixelAndBackShowingWhichWayItGoes) {
  QWidget panel;
  CollapseBar bar(&panel);
  bar.resize(10, 120);
  // Without the installation's glyph files the bar draws its arrow: not a blank strip, and
  // pointing the other way once folded.
  const auto picture = [&bar] { return bar.grab().toImage(); };
  const auto marks = [](const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) != image.pixel(0, 0);
    return n;
  };
  const QImage open = picture();
  EXPECT_GT(marks(open), 8);
  EXPECT_EQ(panel.maximumWidth(), 268);
  bar.click();
  EXPECT_TRUE(bar.collapsed());
  EXPECT_EQ(panel.maximumWidth(), 1);
  const QImage folded = picture();
  EXPECT_GT(marks(folded), 8);
  EXPECT_NE(open, folded);
  bar.click();
  EXPECT_EQ(panel.maximumWidth(), 268);
  EXPECT_EQ(picture(), open);
}

TEST_F(PagedListTest, ExportWritesTickedRowsAtTheirPositions) {
  for (int i = 1; i <= 5; ++i) addLog("GS000001", "CZ001", i);
  auto list = makeList();
  list->ChuShiTimer();
  list->setTicked(1, true);
  list->setTicked(3, true);
  QTemporaryDir dir;
  ui_->nextSaveFile = dir.filePath("日志");
  ui_->answers = {jx::ui::Answer::Yes};
  DaoChuShuJu(*list);
  EXPECT_EQ(host_.checks.value(0), "操作记录查询/导出");
  const QString file = dir.filePath("日志.xlsx");
  ASSERT_TRUE(QFile::exists(file));
  EXPECT_EQ(ui_->lastText(), "数据导出成功，是否打开当前数据");
  ASSERT_EQ(ui_->opened.size(), 1);
  EXPECT_EQ(ui_->opened[0].toLocalFile(), file);

  // Read back with openpyxl: sheet name, header, rows 3 and 5 filled, 2 and 4 empty.
  QProcess py;
  // The system's python carries openpyxl; a user's python first on PATH may not.
  py.start(QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3", {"-c",
                       "import sys, openpyxl\n"
                       "wb = openpyxl.load_workbook(sys.argv[1])\n"
                       "print('|'.join(wb.sheetnames))\n"
                       "ws = wb['数据库数据']\n"
                       "for r in range(1, 7):\n"
                       "    print('|'.join('' if ws.cell(r, c).value is None else str(ws.cell(r, c).value) for c in range(1, 9)))\n",
                       file});
  ASSERT_TRUE(py.waitForFinished(30000));
  ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
  const QStringList lines = QString::fromUtf8(py.readAllStandardOutput()).split('\n');
  ASSERT_GE(lines.size(), 7);
  EXPECT_EQ(lines[0], "数据库数据");
  EXPECT_EQ(lines[1], "员工编号|操作员|操作类别|操作情况|处理结果|发生时间|说明|备注");
  EXPECT_EQ(lines[2], "|||||||");
  EXPECT_EQ(lines[3], "CZ001|管理员|操作员工管理|情况4|添加成功|2019-01-05 10:00:00|说明4|客户端：0000ABCD");
  EXPECT_EQ(lines[4], "|||||||");
  EXPECT_EQ(lines[5], "CZ001|管理员|操作员工管理|情况2|添加成功|2019-01-05 10:00:00|说明2|客户端：0000ABCD");
  EXPECT_EQ(lines[6], "|||||||");
}

TEST_F(PagedListTest, ExportNamesAndFailures) {
  EXPECT_EQ(exportFileName("/tmp/a"), "/tmp/a.xlsx");
  EXPECT_EQ(exportFileName("/tmp/a.xls"), "/tmp/a.xls");
  addLog("GS000001", "CZ001", 1);
  auto list = makeList();
  list->ChuShiTimer();
  list->setTicked(0, true);
  // No file chosen: nothing happens.
  DaoChuShuJu(*list);
  EXPECT_TRUE(ui_->shown.isEmpty());
  // A folder that does not exist: a clear message, no question.
  ui_->nextSaveFile = "/nonexistent-folder/x.xlsx";
  DaoChuShuJu(*list);
  ASSERT_EQ(ui_->shown.size(), 1);
  EXPECT_TRUE(ui_->lastText().startsWith("数据导出失败，文件无法写入：/nonexistent-folder/x.xlsx"));
  // Without the grant nothing is asked.
  host_.grant = false;
  ui_->nextSaveFile = "/tmp/never.xlsx";
  DaoChuShuJu(*list);
  EXPECT_EQ(ui_->shown.size(), 1);
  EXPECT_FALSE(QFile::exists("/tmp/never.xlsx"));
}

TEST_F(PagedListTest, ActionTableAsksThePermissionFirstAndFollowsTheSelection) {
  for (int i = 1; i <= 3; ++i) addLog("GS000001", "CZ001", i);
  auto list = makeList();
  int runs = 0;
  jx::kit::ActionBar bar(*list, {{"员工", "查看员工", "员工", true, [&] { ++runs; }, true},
                                 {"更新", "", "", false, [&] { ++runs; }}});
  list->ChuShiTimer();
  QToolButton* b = bar.button("员工");
  ASSERT_TRUE(b && bar.popup());
  ASSERT_EQ(bar.popup()->actions().size(), 1);  // only commands with an item
  QAction* item = bar.popup()->actions()[0];
  EXPECT_FALSE(b->isEnabled());
  EXPECT_FALSE(item->isEnabled());
  PagedList* v = list.get();
  list->show();
  jx::test::clickRow(v->view(), 0);
  EXPECT_TRUE(b->isEnabled());
  EXPECT_TRUE(item->isEnabled());
  host_.grant = false;
  b->click();
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(host_.checks, QStringList{"操作记录查询/员工"});
  host_.grant = true;
  item->trigger();
  jx::test::doubleClickRow(v->view(), 0);
  EXPECT_EQ(runs, 2);
  bar.button("更新")->click();
  EXPECT_EQ(runs, 3);
  EXPECT_EQ(host_.checks.size(), 3);  // 更新 asks nothing
}

// The kit's own SQL on both databases: the not-paged load within its scope, and typed text
// matched literally by LIKE with ESCAPE.
class KitOnBothDatabases : public ::testing::TestWithParam<std::string> {};

TEST_P(KitOnBothDatabases, NotPagedLoadAndLiteralLike) {
  jx::test::TestDatabase db(GetParam());
  if (!db.available()) GTEST_SKIP() << "JX_TEST_PG is not set";
  jx::test::InProcessServerOptions options;
  options.database = db.database();
  jx::test::InProcessServer server(options);
  jx::remote::TSQLConnection conn;
  server.connect(conn);
  FakeHost host;
  jx::ui::FakeServicesGuard ui;
  for (const auto& [company, number, name] : std::vector<std::tuple<QString, QString, QString>>{
           {"GS000001", "CZ1", "10%"}, {"GS000001", "CZ2", "100"}, {"GS000001", "CZ3", "a_b"},
           {"GS000001", "CZ4", "axb"}, {"GS000001", "CZ5", "x\\y"}, {"GS000002", "CZ6", "10%"}}) {
    jx::remote::TClientDataSet ds(conn, "SQL");
    ds.CommandText = "insert into CZY_CaoZuoYuanGong_SJB(CZY_GongSiID,CZY_CaoZuoYuanID,CZY_XingMing) values(:g,:c,:n)";
    ds.Params.set("g", company).set("c", number).set("n", name);
    ds.Execute();
  }
  PagedListSetup setup{.windowName = "w", .paged = false, .countTable = "CZY_CaoZuoYuanGong_SJB", .key = "CZY_ID",
                       .orderBy = "CZY_CaoZuoYuanID",
                       .columns = {{"CZY_CaoZuoYuanID", "编号"}, {"CZY_XingMing", "姓名"}},
                       .scope = [] { return Condition{"CZY_GongSiID=:g", {{"g", "GS000001"}}}; },
                       .startStatus = "{n}"};
  QWidget window;
  PagedList list(std::move(setup), conn, &window, host);
  list.ChuShiTimer();
  EXPECT_EQ(list.statusLine()->text(), "5");
  EXPECT_EQ(list.cell(4, QString("CZY_CaoZuoYuanID")), "CZ5");
  jx::kit::QueryPanelSetup panel{.fuzzy = {{"按姓名", {"CZY_XingMing"}}}, .fuzzyStatus = "{n}"};
  const std::pair<const char*, QStringList> cases[] = {
      {"10%", {"CZ1"}}, {"a_b", {"CZ3"}}, {"x\\y", {"CZ5"}}, {"0", {"CZ1", "CZ2"}}, {"[", {}}};
  for (const auto& [typed, numbers] : cases) {
    ASSERT_TRUE(list.run(jx::kit::textQuery(panel, false, 0, typed).query)) << typed;
    QStringList shown;
    for (int i = 0; i < list.rowCount(); ++i) shown << list.cell(i, QString("CZY_CaoZuoYuanID"));
    EXPECT_EQ(shown, numbers) << typed;
  }
  EXPECT_EQ(host.failures, 0);
  conn.Close();
}

INSTANTIATE_TEST_SUITE_P(Databases, KitOnBothDatabases, ::testing::ValuesIn(jx::test::backendKinds()));

}  // namespace
