// Stock-in: the discount rule as a table; the window driven as an operator would, posting rows
// raised and created with the voucher header and lines, its print read back with pdftotext and
// its QR with zbarimg; a same-second second document; a retry after a lost answer posting once.
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QAction>
#include <QMenu>

#include "kit/postings/line_grid.h"
#include "kit/lists/paged_list.h"
#include "kit/print_staging.h"
#include "kit/trees/tree_view.h"
#include "shell/print/TJXiTongDaYin.h"
#include "shell/print/printing.h"
#include "stock/public/product_page.h"
#include "stock/public/supplier_chooser.h"
#include "stock/stock_in/TJChanPinRuKuGuanLi.h"
#include "stock/stock_in/stock_in_rules.h"
#include "tests/kit/kit_fixture.h"
#include "tests/support/relayed_connection.h"
#include "tests/support/when_modal.h"
#include "tests/support/list_rows.h"
#include "tests/support/grid_cells.h"
#include "tests/support/pickers.h"
#include "tests/support/type_text.h"

namespace {

TEST(StockInDiscount, RateAmountFeesAndTax) {
  struct Case {
    const char *rate, *amount, *fees, *tax, *total;
    std::optional<const char*> newAmount;
    const char* paid;  // "-": nothing recomputed
  } cases[] = {
      {"9", "0", "0", "0", "100.00", "10.00", "90.00"},     // 9 tenths: 90 % of the total is paid
      {"0", "0", "0", "0", "100.00", std::nullopt, "100.00"},
      {"0", "15.5", "2", "1.25", "100.00", std::nullopt, "87.75"},  // rate 0 keeps the typed amount
      {"8.5", "0", "3", "0", "99.99", "15.00", "87.99"},   // factor 0.15
      {"9.95", "0", "0", "0", "100.00", "1.00", "99.00"},  // factor 0.005 rounded to 0.01 before use
      {"", "0", "0", "0", "100.00", std::nullopt, "-"},     // no rate: nothing
      {"9", "0", "0", "0", "", std::nullopt, "-"},          // no total computed yet
      {"9", "0", "1.2.3", "0", "100.00", std::nullopt, "-"},
  };
  for (const auto& c : cases) {
    const auto out = jx::stock::computeDiscount({c.rate, c.amount, c.fees, c.tax, c.total});
    SCOPED_TRACE(std::string(c.rate) + "/" + c.total);
    if (QString(c.paid) == "-") {
      EXPECT_FALSE(out.has_value());
      continue;
    }
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(out->paid, c.paid);
    EXPECT_EQ(out->amount.has_value(), c.newAmount.has_value());
    if (c.newAmount && out->amount) {
      EXPECT_EQ(*out->amount, *c.newAmount);
    }
  }
}

QString runTool(const QString& program, const QStringList& args) {
  QProcess process;
  process.start(program, args);
  if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit) return {};
  return QString::fromUtf8(process.readAllStandardOutput());
}

class StockInTest : public jx::kit::testing::KitServerTest {
 protected:
  void SetUp() override {
    KitServerTest::SetUp();
    if (IsSkipped()) return;
    ctx_.jx.GS_MingCheng = "分店";
    ctx_.jx.CaoZuoYuanID = "CZ001";
    // The operator posts for the company he signed in to.
    if (scalar("select count(*) from XTWH_GongSiJiBenXinXi_SJB where GS_GongSiID='GS000002'") == "0")
      exec("insert into XTWH_GongSiJiBenXinXi_SJB (GS_GongSiID,GS_MingCheng) values ('GS000002','分店')");
    exec("insert into CZY_CaoZuoYuanGong_SJB (CZY_CaoZuoYuanID,CZY_GongSiID,CZY_XingMing) values ('CZ001','GS000002','王五')");
    for (auto [code, name] : {std::pair{"CP000001", "可乐"}, std::pair{"CP000002", "雪碧"}})
      exec("insert into XSYW_ChanPinjiBenZiLiaoXiangXi_SJB (CP_GongSiID,CP_BianHao,CP_LeiBieID,CP_LeiXing,CP_MingCheng,CP_JianMa,"
           "CP_GuiGe,CP_DanWei,CP_XiaoShouJia,CP_JinHuoJia,CP_ShuLiang,CP_RiQi) values ('GS000002',:n,'1','销售产品',:m,'',"
           "'500ml','瓶','2.50','1.25','0','2026-12-01')",
           {{"n", code}, {"m", QString::fromUtf8(name)}});
    exec("insert into XSYW_ChanPinKuCunQingKuang_SJB (KC_GongSiID,KC_BianHaoID,KC_ShuLiang,KC_ShiJian) "
         "values ('GS000002','CP000001','3','2026-12-01 10:00:00')");
    exec("insert into SJZL_ShangJiaJiBenXianXi_SJB(SJ_GongSiID,SJ_BianHao,SJ_MingCheng,SJ_DianHua,SJ_ShouJi,SJ_DiZhi) "
         "values ('GS000002','SJ000001','东方饮料','','','')");
    QDir dir(root_.path());
    ASSERT_TRUE(dir.mkpath("Data"));
    ASSERT_TRUE(dir.mkpath("DaYinMoBan/客户模板库"));
    for (const QFileInfo& f : QDir(QStringLiteral(JX_TEMPLATES_DIR)).entryInfoList({"*.json"}))
      QFile::copy(f.filePath(), dir.filePath("DaYinMoBan/客户模板库/" + f.fileName()));
    staging_.open(dir.filePath("Data/LSsjdb.sqlite"), jx::kit::stagingTables());
    ctx_.folder = root_.path();
    ctx_.staging = &staging_;
  }
  void TearDown() override {
    jx::print::pdfOutput().clear();
    KitServerTest::TearDown();
  }
  QPointer<TJChanPinRuKuGuanLi> open() {
    QPointer<TJChanPinRuKuGuanLi> w = new TJChanPinRuKuGuanLi(ctx_);
    w->show();
    ctx_.clock.advance(300);
    return w;
  }
  // The operator searches a product (one hit goes into the grid) and types its line.
  static void line(TJChanPinRuKuGuanLi& w, int line, const QString& code, const QString& qty, const QString& price,
                   const QString& remark = {}) {
    jx::test::retype(w.page->Edit8, code);
    w.page->SpeedButton13->click();
    ASSERT_EQ(w.Grid->model().cell(line, jx::kit::kCode), code);
    jx::test::typeCell(w.Grid, line, jx::kit::kQuantity, qty);
    jx::test::typeCell(w.Grid, line, jx::kit::kPrice, price);
    if (!remark.isEmpty()) jx::test::typeCell(w.Grid, line, jx::kit::kRemark, remark);
  }
  QStringList stockRows() {
    return rows("select KC_BianHaoID,KC_ShuLiang,KC_RiQi from XSYW_ChanPinKuCunQingKuang_SJB where KC_GongSiID='GS000002' order by KC_BianHaoID");
  }

  QTemporaryDir root_;
  jx::localdb::LocalDatabase staging_;
};

// The stock-in's page buttons and category tree rest YanChi after each query; its "更新"
// counts and fetches again and the document keeps its number.
TEST_P(StockInTest, PagesAndCategoriesRestAndRefreshKeepsTheNumber) {
  exec("insert into XSYW_ChanPinLeiBieXiangXi_SJB (PID,LB_GongSiID,LB_MingCheng) values ('0','GS000002','饮料')");
  ctx_.jx.YanChi = 300;
  auto w = open();
  const QString number = w->Label2->text();
  jx::kit::PagedList& list = *w->page->list();
  QPushButton* next = list.nextButton();
  next->click();
  EXPECT_FALSE(next->isEnabled());
  ctx_.clock.advance(300);
  EXPECT_TRUE(next->isEnabled());

  jx::kit::IdTreeView* tree = w->page->TreeView1;
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  jx::test::clickNode(tree, tree->topLevelItem(0));
  EXPECT_FALSE(tree->isEnabled());
  ctx_.clock.advance(300);
  EXPECT_TRUE(tree->isEnabled());

  exec("insert into XSYW_ChanPinjiBenZiLiaoXiangXi_SJB (CP_GongSiID,CP_BianHao,CP_LeiBieID,CP_MingCheng) "
       "values ('GS000002','CP000003','1','芬达')");
  ui_->clock = ui_->clock.addSecs(3600);
  w->page->KuaiJie->actions().front()->trigger();  // 更新
  ctx_.clock.advance(300);
  EXPECT_EQ(list.state().rowCount, 3);
  EXPECT_EQ(w->Label2->text(), number);
  delete w;
}

// A code typed and entered goes on a line by itself and leaves the operator at the page box (on
// its line's quantity when it has one already); the side button with no product selected takes the operator to the quantity; "全部" is told
// as a type.
TEST_P(StockInTest, TheProductPageAddsASingleHitAndListsEveryType) {
  auto w = open();
  QApplication::setActiveWindow(w);  // focus moves as on a screen the operator works at
  jx::stock::ProductPage& page = *w->page;
  jx::test::retype(page.Edit8, "CP000002");
  QTest::keyClick(page.Edit8, Qt::Key_Return);
  EXPECT_EQ(w->Grid->model().cell(1, jx::kit::kCode), "CP000002");
  EXPECT_EQ(w->Grid->model().cell(1, jx::kit::kQuantity), "1");
  EXPECT_EQ(w->focusWidget(), page.list()->pageBox());
  // Entered again: its line's quantity in the grid, nothing added.
  QTest::mouseClick(page.Edit8, Qt::LeftButton);
  QTest::keyClick(page.Edit8, Qt::Key_Return);
  EXPECT_EQ(w->focusWidget(), w->Grid);
  EXPECT_EQ(w->Grid->currentRow(), 0);
  EXPECT_EQ(w->Grid->model().cell(1, jx::kit::kQuantity), "1");
  EXPECT_EQ(w->Grid->model().cell(2, jx::kit::kCode), "");
  QTest::mouseClick(page.list()->pageBox(), Qt::LeftButton);
  ASSERT_EQ(w->focusWidget(), page.list()->pageBox());

  ASSERT_EQ(page.list()->selectedRow(), -1);
  page.SpeedButton17->click();
  EXPECT_EQ(w->focusWidget(), w->Grid);
  EXPECT_EQ(w->Grid->currentColumn(), jx::kit::kQuantity);
  EXPECT_EQ(w->Grid->model().cell(2, jx::kit::kCode), "");

  jx::test::chooseItem(page.ComboBox1, "公司礼品");
  EXPECT_EQ(page.list()->statusLine()->text(), "系统提示：当前类型共查询到 0 条产品信息，合计：0 页，每页 20 条。 ");
  jx::test::chooseItem(page.ComboBox1, "全部");
  EXPECT_EQ(page.list()->statusLine()->text(), "系统提示：当前类型共查询到 2 条产品信息，合计：1 页，每页 20 条。 ");
  delete w.data();
}

TEST_P(StockInTest, TheOperatorPostsADiscountedStockInAndPrintsIt) {
  auto w = open();
  EXPECT_EQ(w->Label2->text(), "RK20261213093000");
  EXPECT_EQ(w->windowTitle(), "产品入库管理");
  EXPECT_EQ(w->CalendarPicker1->date(), QDate(2026, 12, 13));

  w->SpeedButton1->click();
  EXPECT_EQ(ui_->lastText(), "合计数量为0，请输入产品");

  EXPECT_EQ(w->Grid->horizontalHeaderItem(jx::kit::kPrice)->text(), "入库价格");
  EXPECT_EQ(w->Grid->horizontalHeaderItem(jx::kit::kAmount)->text(), "单项合计");
  line(*w, 1, "CP000001", "2", "1.25", "整箱'");
  // Enter that takes a cell moves on to the product search.
  w->Grid->setCurrentCell(0, jx::kit::kRemark);
  w->Grid->editItem(w->Grid->item(0, jx::kit::kRemark));
  auto* editor = w->Grid->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();  // the editor hands its text over once the key is done
  EXPECT_EQ(w->focusWidget(), w->page->Edit8);
  EXPECT_EQ(w->Grid->model().cell(1, jx::kit::kRemark), "整箱'");
  line(*w, 2, "CP000002", "4", "20");
  EXPECT_EQ(w->Label10->text(), "6");
  EXPECT_EQ(w->Label12->text(), "82.50");
  EXPECT_EQ(w->Edit7->text(), "82.50");

  // A cleared quantity above the last complete line refuses the document.
  jx::test::typeCell(w->Grid, 1, jx::kit::kQuantity, "");
  w->SpeedButton1->click();
  EXPECT_EQ(ui_->lastText(), "请输入产品数量或金额");
  EXPECT_EQ(ui_->shown.back().icon, jx::ui::Icon::None);
  jx::test::typeCell(w->Grid, 1, jx::kit::kQuantity, "2");

  jx::test::retype(w->Edit7, "0");
  w->SpeedButton1->click();  // the totals pass of the posting leaves the typed amount paid
  EXPECT_EQ(ui_->lastText(), "实付金额不能为空或0");
  // What the operator types stays a number: a second "." is not taken, a lone "." is refused.
  jx::test::retype(w->Edit7, "1..2");
  EXPECT_EQ(w->Edit7->text(), "1.2");
  jx::test::retype(w->Edit7, ".");
  ui_->shown.clear();
  w->SpeedButton1->click();
  EXPECT_EQ(ui_->lastText(), "实付金额不能为空或0");

  jx::test::retype(w->Edit2, "");
  EXPECT_EQ(ui_->lastText(), "优惠率不能为空");
  jx::test::retype(w->Edit2, "9");
  EXPECT_EQ(w->Edit3->text(), "8.25");
  EXPECT_EQ(w->Edit7->text(), "74.25");
  jx::test::retype(w->Edit4, "5");
  jx::test::retype(w->Edit5, "0.5");
  EXPECT_EQ(w->Edit7->text(), "79.75");
  EXPECT_EQ(w->Label19->text(), "79.75");

  jx::test::whenModal<TJShangJiaZiLiaoXuanZe>([this](TJShangJiaZiLiaoXuanZe* c) {
    ctx_.clock.advance(1);
    jx::test::doubleClickRow(c->view(), 0);
  });
  w->SpeedButton3->click();
  EXPECT_EQ(w->Edit1->text(), "东方饮料");
  EXPECT_EQ(w->supplierCode(), "SJ000001");
  w->RadioButton4->click();
  jx::test::retype(w->Memo1, " 年货'备货 ");
  jx::test::retype(w->CalendarPicker1, "2026-12-10");

  const QString pdf = QDir(root_.path()).filePath("stock-in.pdf");
  jx::print::pdfOutput() = pdf;
  ctx_.onPrint = [this] { jx::print::showPrintDialog(ctx_, nullptr); };
  jx::test::whenModal<TJXiTongDaYin>([](TJXiTongDaYin* d) { d->DaYin->click(); });
  w->SpeedButton1->click();

  // A row raised, a row created with the quantity as typed, the header and its lines.
  EXPECT_EQ(stockRows(), (QStringList{"CP000001|5.00|", "CP000002|4|2026-12-13"}));
  EXPECT_EQ(scalar("select KC_ShuoMing from XSYW_ChanPinKuCunQingKuang_SJB where KC_BianHaoID='CP000001'"), "整箱'");
  EXPECT_EQ(rows("select BD_GongSiID,BD_DanHao,BD_YeWuID,BD_CaoZuoYuanID,BD_ZhiFuFangShi,BD_ZhaiYao,BD_YouHuiLu,BD_YouHuiJinE,"
                 "BD_FeiYong,BD_ShuiShou,BD_HeJiShuLiAng,BD_HeJiJinE,BD_YouHuiHouJinE,BD_ShiShouJinE,BD_LeiXing,BD_ShiJian,BD_RiQi "
                 "from XSYW_KuCunBianDing_SJB"),
            QStringList{"GS000002|RK20261213093000|SJ000001|CZ001|银联付款|年货'备货|9|8.25|5|0.5|6|82.50|79.75|79.75|产品入库|"
                        "2026-12-13 09:30:00|2026-12-10"});
  EXPECT_EQ(rows("select BD_DanHao,BD_BianHaoID,BD_ShuLiang,BD_DanJia,BD_HeJi,BD_ShuoMing from XSYW_ChanPinKuCunBianDingXiangXi_SJB "
                 "order by BD_BianHaoID"),
            (QStringList{"RK20261213093000|CP000001|2|1.25|2.50|整箱'", "RK20261213093000|CP000002|4|20|80.00|"}));

  // The print: its texts read back from the PDF, the QR holding the number.
  EXPECT_EQ(ctx_.printed, QStringList{"单号RK20261213093000"});
  ASSERT_TRUE(QFileInfo::exists(pdf));
  const QString text = runTool("pdftotext", {"-layout", pdf, "-"});
  for (const char* shown : {"产品入库详细表", "RK20261213093000", "8.25元", "79.75元", "82.50元", "银联", "东方饮料", "可乐", "雪碧"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << "\n" << text.toStdString();
  EXPECT_EQ(runTool("zbarimg", {"--raw", "-q", jx::print::qrImagePath(root_.path())}).trimmed(), "单号RK20261213093000");

  // A new document in the same window: the grid empty, the header inputs kept.
  EXPECT_EQ(w->Grid->model().cell(1, jx::kit::kCode), "");
  EXPECT_EQ(w->Label10->text(), "0");
  EXPECT_EQ(w->Edit1->text(), "东方饮料");
  EXPECT_EQ(w->Edit2->text(), "9");
  EXPECT_TRUE(w->RadioButton4->isChecked());
  delete w.data();
}

// A lost answer (it landed), then a 503 to the resend: pressed again each time, posted once.
TEST_P(StockInTest, ALostAnswerPostsOnceAndTheNextDocumentInTheSameSecondHasItsOwnNumber) {
  jx::test::RelayedConnection via(server_, ctx_);
  auto w = open();
  ctx_.onPrint = nullptr;

  // The posting's answer and that of its own resend are lost.
  line(*w, 1, "CP000001", "2", "1");
  via.relay.dropAnswers(2);
  w->SpeedButton1->click();
  EXPECT_EQ(via.relay.dropped(), 2);
  EXPECT_EQ(stockRows(), QStringList{"CP000001|5.00|"});  // it did land
  EXPECT_EQ(w->Grid->model().cell(1, jx::kit::kCode), "CP000001");  // the window keeps the document

  EXPECT_FALSE(w->Grid->isEnabled());  // the document stays as it was sent

  via.relay.answerBusy(1);  // pressed again: busy, still unknown
  w->SpeedButton1->click();
  EXPECT_EQ(via.relay.refusedBusy(), 1);
  EXPECT_EQ(w->Grid->model().cell(1, jx::kit::kCode), "CP000001");

  w->SpeedButton1->click();  // the operator presses again: posted once
  EXPECT_EQ(stockRows(), QStringList{"CP000001|5.00|"});
  EXPECT_EQ(scalar("select count(*) from XSYW_KuCunBianDing_SJB"), "1");
  EXPECT_EQ(w->Grid->model().cell(1, jx::kit::kCode), "");  // taken as posted: a new document

  // The clock has not moved: the next document takes the next second, its own number.
  ctx_.clock.advance(300);
  EXPECT_EQ(w->Label2->text(), "RK20261213093001");
  line(*w, 1, "CP000001", "1", "1");
  w->SpeedButton1->click();
  EXPECT_EQ(stockRows(), QStringList{"CP000001|6.00|"});
  EXPECT_EQ(rows("select BD_DanHao,BD_HeJiShuLiAng from XSYW_KuCunBianDing_SJB order by BD_ID"),
            (QStringList{"RK20261213093000|2", "RK20261213093001|1"}));
  delete w.data();
  ctx_.setConnection(conn_);
  via.connection.Close();
}

INSTANTIATE_TEST_SUITE_P(Backends, StockInTest, ::testing::ValuesIn(jx::test::backendKinds()));

}  // namespace
