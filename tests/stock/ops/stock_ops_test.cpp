// Stock-taking, the movement list and the warning list driven as an operator would against
// jx-server in-process (SQLite; PostgreSQL when JX_TEST_PG is set).
#include <QPushButton>
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QDateEdit>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>

#include "platform/localdb/local_database.h"
#include "kit/analysis_chart.h"
#include "kit/postings/line_grid.h"
#include "kit/print_staging.h"
#include "kit/lists/related_rows.h"
#include "stock/movements/TJKuCunBianDongQingKuang.h"
#include "stock/public/product_page.h"
#include "stock/stock_list/TJGongSiKuCunGuanLi.h"
#include "stock/taking/TJGongSiKuCunPanDian.h"
#include "stock/transfers/TJChanPinCiaoBoQingDan.h"
#include "stock/warnings/TJKuCunChanPinYuJing.h"
#include "tests/kit/kit_fixture.h"
#include "tests/support/pickers.h"
#include "tests/support/grid_cells.h"
#include "tests/support/list_rows.h"
#include "tests/support/type_text.h"
#include "kit/lists/query_panel.h"

namespace {

// Hears a widget being shown and hidden.
class ShowWatch : public QObject {
 public:
  // Keeps the callback that runs each time the watched widget gets a Show or Hide event.
  explicit ShowWatch(std::function<void(QEvent::Type)> seen) : seen_(std::move(seen)) {}
  bool eventFilter(QObject*, QEvent* e) override {
    // The callback runs while the event is being delivered, so a test can read the database at
    // that moment. Returning false lets the widget still handle the event.
    if (e->type() == QEvent::Show || e->type() == QEvent::Hide) seen_(e->type());
    return false;
  }

 private:
  std::function<void(QEvent::Type)> seen_;
};

// The fixture runs once per backend kind in backendKinds(), through the INSTANTIATE_TEST_SUITE_P
// at the end of the file.
class StockOps : public jx::kit::testing::KitServerTest {
 protected:
  void SetUp() override {
    KitServerTest::SetUp();
    // When the base fixture skips, for example when a backend is not set up, nothing here may
    // touch the database.
    if (IsSkipped()) return;
    ctx_.jx.GS_MingCheng = "分店";
    // The staging database lives in the temporary directory and is reached through ctx_.staging.
    // The print test reads the printed lines from it.
    staging_.open(dir_.filePath("LSsjdb.sqlite"), jx::kit::stagingTables());
    ctx_.staging = &staging_;
    ctx_.jx.CaoZuoYuan = "王五";
    ctx_.jx.CaoZuoYuanID = "CZ201";
    ctx_.jx.YingPan = "0000ABCD";
    // Each company is inserted only when its row is missing, so the setup can run over rows that
    // already exist.
    for (const char* id : {"GS000002", "GS000003"})
      if (scalar("select count(*) from XTWH_GongSiJiBenXinXi_SJB where GS_GongSiID=:g", {{"g", id}}) == "0")
        exec("insert into XTWH_GongSiJiBenXinXi_SJB (GS_GongSiID,GS_MingCheng) values (:g,'店')", {{"g", id}});
    // Operator CZ201 belongs to GS000002. The movement list shows its name, 王五, in CZY_XingMing.
    exec("insert into CZY_CaoZuoYuanGong_SJB (CZY_CaoZuoYuanID,CZY_GongSiID,CZY_XingMing) values ('CZ201','GS000002','王五')");
  }
  // Every product belongs to GS000002 with a purchase price of 1.50. The stock-taking totals come
  // from this price: 6 × 1.50 = 9.00. An empty lower limit means the product has no limit and
  // never warns.
  void product(const QString& code, const QString& name, const QString& lower = "") {
    exec("insert into XSYW_ChanPinjiBenZiLiaoXiangXi_SJB (CP_GongSiID,CP_BianHao,CP_LeiBieID,CP_LeiXing,CP_MingCheng,CP_JianMa,CP_JinHuoJia,CP_XiaXian) "
         "values ('GS000002',:b,'1','销售产品',:m,'',:p,:x)",
         {{"b", code}, {"m", name}, {"p", "1.50"}, {"x", lower}});
  }
  void stock(const QString& company, const QString& code, const QString& qty) {
    exec("insert into XSYW_ChanPinKuCunQingKuang_SJB (KC_GongSiID,KC_BianHaoID,KC_ShuLiang,KC_ShiJian) values (:g,:b,:q,'2026-12-01 10:00:00')",
         {{"g", company}, {"b", code}, {"q", qty}});
  }
  // Returns the quantity as the database stores it. The result is empty when the company holds no
  // row for the code.
  QString qty(const QString& company, const QString& code) {
    return scalar("select KC_ShuLiang from XSYW_ChanPinKuCunQingKuang_SJB where KC_GongSiID=:g and KC_BianHaoID=:b",
                  {{"g", company}, {"b", code}});
  }
  // Writes a voucher header with totals 2 and 3.00, plus one CP1 line of 2 × 1.5 = 3. Three
  // vouchers therefore give three lines, and two are left after one is deleted.
  void voucher(const QString& company, const QString& number, const QString& kind, const QString& day) {
    exec("insert into XSYW_KuCunBianDing_SJB (BD_GongSiID,BD_DanHao,BD_CaoZuoYuanID,BD_LeiXing,BD_HeJiShuLiAng,BD_HeJiJinE,BD_RiQi) "
         "values (:g,:n,'CZ201',:k,'2','3.00',:d)",
         {{"g", company}, {"n", number}, {"k", kind}, {"d", day}});
    exec("insert into XSYW_ChanPinKuCunBianDingXiangXi_SJB (BD_DanHao,BD_BianHaoID,BD_ShuLiang,BD_DanJia,BD_HeJi,BD_ShuoMing) "
         "values (:n,'CP1','2','1.5','3','')",
         {{"n", number}});
  }
  int count(const QString& sql, const QVariantMap& p = {}) { return scalar(sql, p).toInt(); }
  // The warning list loaded, then the server gone and the messages so far forgotten.
  std::unique_ptr<TJKuCunChanPinYuJing> warningsWithTheServerGone() {
    // The clock advance lets the window's first load finish while the server is still up. Clearing
    // the shown messages after the stop means the tests count only the failures they cause.
    std::unique_ptr<TJKuCunChanPinYuJing> w(new TJKuCunChanPinYuJing(ctx_));
    w->show();
    ctx_.clock.advance(300);
    conn_.Close();
    server_.stop();
    ui_->shown.clear();
    return w;
  }
  // Holds the staging database and the files the export writes.
  QTemporaryDir dir_;
  jx::localdb::LocalDatabase staging_;
};

TEST_P(StockOps, StockTakingSetsCountedQuantitiesAndTellsOfLinesWithoutARow) {
  product("CP1", "可乐");
  product("CP2", "雪碧");
  stock("GS000002", "CP1", "9");
  stock("GS000002", "CP2", "4");
  stock("GS000003", "CP1", "7");
  // The voucher number comes from this clock: PD followed by yyyyMMddhhmmss gives
  // PD20261213093000.
  ui_->clock = QDateTime(QDate(2026, 12, 13), QTime(9, 30, 0));
  std::unique_ptr<TJGongSiKuCunPanDian> w(new TJGongSiKuCunPanDian(ctx_));
  w->show();
  ctx_.clock.advance(300);
  EXPECT_EQ(w->Label2->text(), "PD20261213093000");
  auto& l = *w->page->list();
  // GS000003's CP1 row is not listed, so two rows remain.
  ASSERT_EQ(l.rowCount(), 2);  // own rows only
  for (int r = 0; r < 2; ++r) {
    jx::test::clickRow(l.view(), r);
    w->page->SpeedButton17->click();
  }
  auto* grid = w->StringGrid1;
  ASSERT_EQ(grid->model().cell(1, jx::kit::kCode), "CP2");
  EXPECT_EQ(grid->model().cell(1, jx::kit::kQuantity), "4");  // the stored quantity to start from
  jx::test::typeCell(grid, 1, jx::kit::kQuantity, "0");
  jx::test::typeCell(grid, 2, jx::kit::kQuantity, "6");
  // CP2 loses its stock row between loading and saving, so the save meets a line without a row.
  exec("delete from XSYW_ChanPinKuCunQingKuang_SJB where KC_GongSiID='GS000002' and KC_BianHaoID='CP2'");  // gone meanwhile

  // With the right refused, the save must stop before any question or write.
  ctx_.grant = false;
  w->SpeedButton1->click();  // no permission: nothing asked, nothing written
  EXPECT_EQ(count("select count(*) from XSYW_KuCunBianDing_SJB"), 0);
  ctx_.grant = true;
  ui_->answers = {jx::ui::Answer::Yes};
  w->SpeedButton1->click();
  // CP1 takes the counted 6, not 9 − 6. GS000003's row for the same code keeps its 7.
  EXPECT_EQ(qty("GS000002", "CP1"), "6");
  EXPECT_EQ(qty("GS000003", "CP1"), "7");
  EXPECT_EQ(count("select count(*) from XSYW_ChanPinKuCunQingKuang_SJB where KC_BianHaoID='CP2'"), 0);  // none created
  // The total quantity is 6 + 0 = 6 and the amount is 6 × 1.50 + 0 × 1.50 = 9.00.
  EXPECT_EQ(rows("select BD_LeiXing,BD_ZhaiYao,BD_HeJiShuLiAng,BD_HeJiJinE,BD_ShiShouJinE from XSYW_KuCunBianDing_SJB where BD_DanHao='PD20261213093000'"),
            QStringList{"公司库存盘点|修改库存数量|6|9.00|9.00"});
  EXPECT_EQ(rows("select BD_BianHaoID,BD_ShuLiang,BD_DanJia,BD_HeJi from XSYW_ChanPinKuCunBianDingXiangXi_SJB where BD_DanHao='PD20261213093000' order by BD_BianHaoID"),
            (QStringList{"CP1|6|1.50|9.00", "CP2|0|1.50|0.00"}));  // counted quantities, not differences
  bool told = false;
  // Some message shown during the save has to name CP2, the line that had no row.
  for (const auto& m : ui_->shown) told = told || m.text.contains("CP2");
  EXPECT_TRUE(told);
  EXPECT_EQ(ctx_.printed.value(0), "PD20261213093000");
  EXPECT_TRUE(ctx_.checks.contains("公司库存盘点/库存修改"));
  EXPECT_EQ(grid->model().cell(1, jx::kit::kCode), "");
  // With the grid emptied after the save, a second save adds up to 0 and is refused.
  w->SpeedButton1->click();
  EXPECT_EQ(ui_->lastText(), "合计数量为0，请输入产品");
}

TEST_P(StockOps, MovementsListOwnVouchersWithLinesAndDeleteLeavesStock) {
  // This stock row shows that deleting a voucher never touches stock.
  stock("GS000002", "CP1", "5");
  voucher("GS000002", "RK1", "产品入库", "2026-12-10");
  voucher("GS000003", "RK2", "产品入库", "2026-12-11");
  voucher("GS000002", "DB3", "产品调拨", "2026-12-12");
  ui_->clock = QDateTime(QDate(2026, 12, 13), QTime(9, 30, 0));
  std::unique_ptr<TJKuCunBianDongQingKuang> w(new TJKuCunBianDongQingKuang(ctx_));
  w->show();
  ctx_.clock.advance(300);
  auto& l = *w->list();
  // RK2 belongs to GS000003, so only RK1 and DB3 are listed. The later-dated DB3 comes first.
  ASSERT_EQ(l.rowCount(), 2);
  EXPECT_EQ(l.cell(0, "BD_DanHao"), "DB3");
  EXPECT_EQ(l.cell(0, "CZY_XingMing"), "王五");
  EXPECT_EQ(l.statusLine()->text(), "系统提示：共有 2 条库存变动信息，合计：1 页，每页20 条。 ");

  jx::kit::QueryPanel& q = *w->query();
  // The type filter plus the start date leave only GS000002's stock-in, RK1.
  jx::test::chooseItem(qobject_cast<QComboBox*>(q.field("type")), "产品入库");
  jx::test::retype(q.field("from"), "2026-12-01");
  ASSERT_EQ(qobject_cast<QDateEdit*>(q.field("from"))->date(), QDate(2026, 12, 1));
  q.formQueryButton()->click();
  ASSERT_EQ(l.rowCount(), 1);
  EXPECT_EQ(l.cell(0, "BD_DanHao"), "RK1");
  // The number search keeps to the own company, so RK2 is not found. The partial "RK" then finds
  // RK1.
  jx::test::retype(q.Edit1, "RK2");  // another company's number: not found
  q.Button2->click();
  EXPECT_EQ(l.state().rowCount, 0);
  jx::test::retype(q.Edit1, "RK");
  q.Button2->click();
  ASSERT_EQ(l.state().rowCount, 1);

  jx::test::clickRow(l.view(), 0);
  // The voucher lines load on a 300 ms timer. At 299 ms nothing has arrived, and at 300 ms RK1's
  // one line has.
  ctx_.clock.advance(299);
  EXPECT_EQ(w->related()->pane(0)->rowCount(), 0);
  ctx_.clock.advance(1);  // the lines 300 ms after the selection
  EXPECT_EQ(w->related()->pane(0)->rowCount(), 1);
  EXPECT_EQ(w->related()->statusLine(0)->text(), "系统提示：当前单共有 1 条产品信息。");
  ui_->answers = {jx::ui::Answer::Yes};
  w->button("删除")->click();
  EXPECT_EQ(ui_->lastText(), "库存变动信息删除成功,");
  EXPECT_EQ(count("select count(*) from XSYW_KuCunBianDing_SJB where BD_DanHao='RK1'"), 0);
  EXPECT_EQ(count("select count(*) from XSYW_ChanPinKuCunBianDingXiangXi_SJB where BD_DanHao='RK1'"), 0);
  // RK1's line is gone, and the lines of RK2 and DB3 remain.
  EXPECT_EQ(count("select count(*) from XSYW_ChanPinKuCunBianDingXiangXi_SJB"), 2);
  EXPECT_EQ(qty("GS000002", "CP1"), "5");
  EXPECT_TRUE(ctx_.checks.contains("库存变动情况/删除"));
  EXPECT_EQ(w->related()->statusLine(0)->text(), "系统提示：当前单共有 0 条产品信息。");  // nothing selected

  // After the delete two vouchers are left, RK2 and DB3. The head company lists both, even though
  // they belong to two companies.
  ctx_.jx.GongSiID = "GS000001";  // the head company sees every company's vouchers
  l.GengXin();
  ctx_.clock.advance(300);
  EXPECT_EQ(l.state().rowCount, 2);
}

TEST_P(StockOps, WarningAnalysisRebuildsTheOwnListAndDeleteKeepsOtherCompanies) {
  product("CP1", "可乐", "10");
  product("CP2", "雪碧", "2");
  product("CP3", "茶", "");
  // The limits are 10, 2 and none. Only CP1, with 3 below 10, should warn after the rebuild. CP2's
  // stored warning is stale.
  stock("GS000002", "CP1", "3");   // below its limit
  stock("GS000002", "CP2", "5");   // above
  stock("GS000002", "CP3", "0");   // no limit: never warns
  stock("GS000003", "CP1", "1");
  // The 'old' quantity marks a warning row that the rebuild must replace. GS000003's row must
  // outlive both the rebuild and the delete.
  exec("insert into XSYW_KuCunChanPinYuJing_SJB (YJ_GongSiID,YJ_BianHaoID,YJ_ShuLiang) values ('GS000002','CP2','old')");
  exec("insert into XSYW_KuCunChanPinYuJing_SJB (YJ_GongSiID,YJ_BianHaoID,YJ_ShuLiang) values ('GS000003','CP1','1')");
  std::unique_ptr<TJKuCunChanPinYuJing> w(new TJKuCunChanPinYuJing(ctx_));
  w->show();
  ctx_.clock.advance(300);
  auto& l = *w->list();
  ASSERT_EQ(l.rowCount(), 1);
  EXPECT_EQ(l.cell(0, "YJ_BianHaoID"), "CP2");

  // The busy panel stands over the list for as long as the server rebuilds the warnings.
  ASSERT_NE(w->Panel3, nullptr);
  EXPECT_EQ(w->Panel3->text(), "系统正在统计中，请等待......");
  QStringList whenShown, whenHidden;
  // Reads GS000002's warning codes at the moment the busy panel is shown and at the moment it is
  // hidden. This proves the rebuild happens while the panel is up.
  const auto own = [this] { return rows("select YJ_BianHaoID from XSYW_KuCunChanPinYuJing_SJB where YJ_GongSiID='GS000002'"); };
  ShowWatch watch([&](QEvent::Type t) { (t == QEvent::Show ? whenShown : whenHidden) = own(); });
  w->Panel3->installEventFilter(&watch);
  ui_->answers = {jx::ui::Answer::Yes};
  QTest::mouseClick(w->button("产品预警分析"), Qt::LeftButton);
  EXPECT_EQ(whenShown, QStringList{"CP2"});  // shown before the call
  EXPECT_EQ(whenHidden, QStringList{"CP1"});  // hidden after its answer
  EXPECT_FALSE(w->Panel3->isVisible());
  EXPECT_TRUE(w->isEnabled());
  // The list reloads on its timer after the rebuild and shows CP1 with its stock 3 and its limit
  // 10.
  ctx_.clock.advance(300);
  EXPECT_EQ(ui_->lastText(), "产品预警分析成功");
  ASSERT_EQ(l.rowCount(), 1);
  EXPECT_EQ(l.cell(0, "YJ_BianHaoID"), "CP1");
  EXPECT_EQ(l.cell(0, "YJ_ShuLiang"), "3");
  EXPECT_EQ(l.cell(0, "CP_XiaXian"), "10");

  // The bar holds the analysis, 导出, 打印 and 退出; 更新 and the delete are in the popup.
  QStringList bar;
  // Only the tool buttons on the bar are collected. The popup's items are actions, not buttons, so
  // they are not included.
  for (QToolButton* b : w->actions()->findChildren<QToolButton*>()) bar << b->text();
  EXPECT_EQ(bar, (QStringList{"产品预警分析", "导出", "打印", "退出"}));
  ui_->answers = {jx::ui::Answer::Yes};
  // Deleting row 0 removes only GS000002's CP1 warning. GS000003's warning for the same code
  // stays.
  jx::test::clickPopupItem(l.view(), w->actions()->popup(), 0, "删除产品预警");
  EXPECT_EQ(ui_->lastText(), "产品预警删除成功,");
  EXPECT_EQ(rows("select YJ_GongSiID from XSYW_KuCunChanPinYuJing_SJB where YJ_BianHaoID='CP1'"), QStringList{"GS000003"});
  EXPECT_TRUE(ctx_.checks.contains("库存产品预警/删除"));
}

// The stock lists open with the focus in the search box, before their rows have come; after
// a search company stock moves it to the page-number box, the warnings leave it in the box.
TEST_P(StockOps, StockListsOpenWithTheFocusInTheSearchBox) {
  // searchEndsInThePageBox tells, for each window, where the focus must be after Enter in the
  // search box.
  struct Case {
    const char* window;
    std::function<jx::stock::ProductFilteredList*()> open;
    bool searchEndsInThePageBox;
  };
  const Case cases[] = {{"TJGongSiKuCunGuanLi", [this] { return new TJGongSiKuCunGuanLi(ctx_); }, true},
                        {"TJKuCunChanPinYuJing", [this] { return new TJKuCunChanPinYuJing(ctx_); }, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    std::unique_ptr<jx::stock::ProductFilteredList> w(c.open());
    w->show();
    // This is checked right after show, before the 300 ms load has brought any rows.
    EXPECT_EQ(w->focusWidget(), w->Edit1);
    ctx_.clock.advance(300);
    jx::test::retype(w->Edit1, "可乐");
    QTest::keyClick(w->Edit1, Qt::Key_Return);
    EXPECT_EQ(w->focusWidget(), c.searchEndsInThePageBox ? static_cast<QWidget*>(w->list()->pageBox()) : w->Edit1);
  }
}

// The warnings' commands stay enabled without a selected row: print and export take the
// ticked rows; the delete asks its right and then does nothing.
TEST_P(StockOps, WarningsPrintAndExportTickedRowsWithNoRowSelected) {
  product("CP1", "可乐", "10");
  product("CP2", "雪碧", "2");
  for (const char* code : {"CP1", "CP2"})
    exec("insert into XSYW_KuCunChanPinYuJing_SJB (YJ_GongSiID,YJ_BianHaoID,YJ_ShuLiang) values ('GS000002',:b,'1')", {{"b", code}});
  std::unique_ptr<TJKuCunChanPinYuJing> w(new TJKuCunChanPinYuJing(ctx_));
  w->show();
  ctx_.clock.advance(300);
  auto& l = *w->list();
  ASSERT_EQ(l.rowCount(), 2);
  ASSERT_EQ(l.selectedRow(), -1);
  // Clicking the tick may also select the row. Removing that selection lets the test run with no
  // row selected.
  jx::test::clickTick(l.view(), 1);  // CP1, the older warning
  if (l.selectedRow() == 1) jx::test::unselectRow(l.view(), 1);
  ASSERT_EQ(l.selectedRow(), -1);
  // Each popup command counts as enabled when an action with its text is enabled.
  for (const char* item : {"删除产品预警", "导出产品预警", "打印产品预警"}) {
    bool enabled = false;
    for (QAction* a : w->actions()->popup()->actions()) enabled = enabled || (a->text() == item && a->isEnabled());
    EXPECT_TRUE(enabled) << item;
  }

  ui_->answers = {jx::ui::Answer::Yes};
  // Printing takes only the ticked row. The staging table then holds one line, whose 内容3 is CP1.
  QTest::mouseClick(w->button("打印"), Qt::LeftButton);
  ASSERT_EQ(ctx_.printed.size(), 1);
  QStringList cols;
  const auto lines = staging_.select("select 内容3 from 数据详细打印临时数据表", {}, &cols);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].value(0).toString(), "CP1");

  ui_->nextSaveFile = dir_.filePath("预警");
  ui_->answers = {jx::ui::Answer::No};
  QTest::mouseClick(w->button("导出"), Qt::LeftButton);
  // The chosen file name gets the .xlsx suffix added.
  EXPECT_TRUE(QFile::exists(dir_.filePath("预警.xlsx")));
  EXPECT_TRUE(ctx_.checks.contains("库存产品预警/导出"));

  const auto shown = ui_->shown.size();
  // The popup is opened at row −1, that is on no row. The delete checks its right, shows nothing
  // and deletes none of the two warnings.
  jx::test::clickPopupItem(l.view(), w->actions()->popup(), -1, "删除产品预警");
  EXPECT_TRUE(ctx_.checks.contains("库存产品预警/删除"));
  EXPECT_EQ(ui_->shown.size(), shown);  // nothing asked
  EXPECT_EQ(count("select count(*) from XSYW_KuCunChanPinYuJing_SJB"), 2);
}

// With column colours on, company stock and the warnings paint sub-items 11 and 12, the
// transfer list sub-item 11, in colours of their own; the sub-items before keep the palette's.
TEST_P(StockOps, ListsWithColoursOfTheirOwnFromSubItemEleven) {
  product("CP1", "可乐", "10");
  stock("GS000002", "CP1", "3");
  exec("insert into XSYW_KuCunChanPinYuJing_SJB (YJ_GongSiID,YJ_BianHaoID,YJ_ShuLiang) values ('GS000002','CP1','3')");
  exec("insert into XSYW_ChanPinDiaoBo_SJB (DB_GongSiID,DB_DanHao,DB_DiaoChu,DB_DiaoRu) values ('GS000002','DB1','GS000002','GS000003')");
  // XianShi set to "True" turns the column colours on for every window opened afterwards.
  ctx_.jx.XianShi = "True";
  struct Case {
    const char* window;
    std::function<jx::kit::ListWindow*()> open;
    std::map<int, QColor> colours;  // by sub-item
  };
  const Case cases[] = {
      {"TJGongSiKuCunGuanLi", [this] { return new TJGongSiKuCunGuanLi(ctx_); },
       {{10, QColor(0xE0FFFF)}, {11, QColor(0xF5F5F5)}, {12, QColor(0xFFC0CB)}}},
      {"TJKuCunChanPinYuJing", [this] { return new TJKuCunChanPinYuJing(ctx_); },
       {{10, QColor(0xE0FFFF)}, {11, QColor(0xF5F5F5)}, {12, QColor(0xFFC0CB)}}},
      {"TJChanPinCiaoBoQingDan", [this] { return new TJChanPinCiaoBoQingDan(ctx_); },
       {{10, QColor(0xE0FFFF)}, {11, QColor(0xFFFFF0)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    std::unique_ptr<jx::kit::ListWindow> w(c.open());
    w->show();
    ctx_.clock.advance(300);
    const jx::kit::PagedList& l = *w->list();
    ASSERT_EQ(l.rowCount(), 1);
    // Sub-item n sits in model column n + 1. The last coloured sub-item 12 therefore needs 12 + 2
    // = 14 columns, and sub-item 11 needs 13.
    EXPECT_EQ(l.model()->columnCount(), c.colours.rbegin()->first + 2);  // no sub-item past the last coloured
    for (const auto& [subItem, colour] : c.colours)
      EXPECT_EQ(jx::test::background(l.model(), 0, subItem + 1), colour) << "sub-item " << subItem;
  }
}

// A failed text search or category query is told once and reconnects at once (SW_GengXin),
// not later in the background.
TEST_P(StockOps, WarningQueriesLostOnTheConnectionReconnectAtOnce) {
  auto w = warningsWithTheServerGone();
  jx::test::retype(w->Edit1, "可乐");
  w->SpeedButton1->click();
  // The failed search shows exactly one message. It reconnects once and counts no failure.
  ASSERT_EQ(ui_->shown.size(), 1);
  EXPECT_EQ(ui_->lastText(), "查询失败，请确定数据连接或与管理员联系");
  EXPECT_EQ(ctx_.reconnects, 1);
  EXPECT_EQ(ctx_.failures, 0);
}

// The transfer list's start lost on the connection is told and reconnects at once; the
// warnings' type filter only tells.
TEST_P(StockOps, StartAndTypeFailuresReconnectOnlyWhereTheWindowSaysSo) {
  auto warnings = warningsWithTheServerGone();
  // A failed type filter only shows its text, so the reconnect count stays 0.
  jx::test::chooseItem(warnings->ComboBox1, warnings->ComboBox1->itemText(1));
  ASSERT_EQ(ui_->shown.size(), 1);
  EXPECT_EQ(ui_->lastText(), "查询失败，请确定数据连接或与管理员联系");
  EXPECT_EQ(ctx_.reconnects, 0);

  std::unique_ptr<TJChanPinCiaoBoQingDan> transfers(new TJChanPinCiaoBoQingDan(ctx_));
  transfers->show();
  ctx_.clock.advance(300);
  // The transfer list's failed first load reconnects. This brings the count shared through ctx_
  // from 0 to 1.
  EXPECT_EQ(ui_->lastText(), "数据读取失败，请确定数据连接或更新数据连接");
  EXPECT_EQ(ctx_.reconnects, 1);
  EXPECT_EQ(ctx_.failures, 0);
  EXPECT_EQ(transfers->windowTitle(), "产品调拨清单");
}

// Lists opened and queried with the server gone tell each failure in the window's own words,
// once, and leave the connection be (no GengXin_Data besides them).
TEST_P(StockOps, ListsLostOnTheConnectionTellTheirOwnTexts) {
  // The server is stopped before any window opens, so every first load and query below fails.
  conn_.Close();
  server_.stop();
  const QString readFailed = "数据读取失败，请确定数据连接或更新数据连接";
  std::unique_ptr<TJKuCunBianDongQingKuang> movements(new TJKuCunBianDongQingKuang(ctx_));
  std::unique_ptr<TJGongSiKuCunGuanLi> stock(new TJGongSiKuCunGuanLi(ctx_));
  std::unique_ptr<TJChanPinCiaoBoQingDan> transfers(new TJChanPinCiaoBoQingDan(ctx_));
  struct Step {
    const char* what;
    std::function<void()> act;
    QString told;
  };
  const Step steps[] = {
      {"movements' start", [&] { movements->show(); ctx_.clock.advance(300); }, readFailed},
      {"company stock's start", [&] { stock->show(); ctx_.clock.advance(300); }, readFailed},
      {"company stock's text search", [&] { jx::test::retype(stock->Edit1, "可乐"); stock->SpeedButton1->click(); },
       "查询失败，请确定数据连接或与管理员联系"},
      {"company stock's type", [&] { jx::test::chooseItem(stock->ComboBox1, stock->ComboBox1->itemText(1)); }, "查询失败，请确定数据连接或与管理员联系"},
      {"transfer number query", [&] { jx::test::retype(transfers->query()->Edit1, "DB"); transfers->query()->Button2->click(); },
       "查询失败，请确定数据连接或与管理员联系"},
      {"transfer date query", [&] { transfers->query()->Button1->click(); }, "查询失败"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    // Each step clears the messages first, so it must add exactly one message of its own. No step
    // may count a failure.
    ui_->shown.clear();
    s.act();
    ASSERT_EQ(ui_->shown.size(), 1);
    EXPECT_EQ(ui_->shown[0].text, s.told);
    EXPECT_EQ(ctx_.failures, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, StockOps, ::testing::ValuesIn(jx::test::backendKinds()));

}  // namespace
