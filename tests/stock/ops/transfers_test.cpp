// Transfer processing against jx-server in-process (SQLite; PostgreSQL when JX_TEST_PG is set):
// both rows present, a side without a row, two tills at once; the transfer list driven as an
// operator would.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

#include <thread>

#include "platform/localdb/local_database.h"
#include "kit/postings/line_grid.h"
#include "kit/postings/posting_attempt.h"
#include "kit/print_staging.h"
#include "kit/lists/chooser_dialog.h"
#include "stock/public/product_page.h"
#include "kit/lists/query_panel.h"
#include "stock/transfers/TJChanPinCiaoBoQingDan.h"
#include "tests/support/relayed_connection.h"
#include "stock/transfers/TJChanPinDiaoBoGuanL.h"
#include "stock/public/stock_posting.h"
#include "stock/transfers/transfer_processing.h"
#include "tests/kit/kit_fixture.h"
#include "tests/support/pickers.h"
#include "tests/support/post_attempt.h"
#include "tests/support/grid_cells.h"
#include "tests/support/list_rows.h"
#include "tests/support/type_text.h"
#include "tests/support/relayed_connection.h"
#include "tests/support/reporting_thread.h"

namespace {

using jx::posting::Reason;
using jx::posting::Subject;

class Transfers : public jx::kit::testing::KitServerTest {
 protected:
  void SetUp() override {
    KitServerTest::SetUp();
    if (IsSkipped()) return;
    ctx_.jx.GS_MingCheng = "分店";
    staging_.open(dir_.filePath("LSsjdb.sqlite"), jx::kit::stagingTables());
    ctx_.staging = &staging_;
    ctx_.jx.CaoZuoYuanID = "CZ001";
    for (const auto& [id, name] : {std::pair{"GS000002", "分店"}, std::pair{"GS000003", "三店"}})
      if (scalar("select count(*) from XTWH_GongSiJiBenXinXi_SJB where GS_GongSiID=:g", {{"g", id}}) == "0")
        exec("insert into XTWH_GongSiJiBenXinXi_SJB (GS_GongSiID,GS_MingCheng) values (:g,:m)", {{"g", id}, {"m", name}});
    exec("insert into CZY_CaoZuoYuanGong_SJB (CZY_CaoZuoYuanID,CZY_GongSiID,CZY_XingMing) values ('CZ001','GS000002','王五'),"
         "('CZ301','GS000003','赵六')");
    gsName2_ = scalar("select GS_MingCheng from XTWH_GongSiJiBenXinXi_SJB where GS_GongSiID='GS000002'");
    gsName3_ = scalar("select GS_MingCheng from XTWH_GongSiJiBenXinXi_SJB where GS_GongSiID='GS000003'");
  }
  void stock(const QString& company, const QString& code, const QString& qty) {
    exec("insert into XSYW_ChanPinKuCunQingKuang_SJB (KC_GongSiID,KC_BianHaoID,KC_ShuLiang) values (:g,:b,:q)",
         {{"g", company}, {"b", code}, {"q", qty}});
  }
  QString qty(const QString& company, const QString& code) {
    return scalar("select KC_ShuLiang from XSYW_ChanPinKuCunQingKuang_SJB where KC_GongSiID=:g and KC_BianHaoID=:b",
                  {{"g", company}, {"b", code}});
  }
  // The request's other company, GS000003, chosen through its chooser button.
  void chooseOtherCompany(TJChanPinDiaoBoGuanL& w) {
    QTimer::singleShot(0, [] {
      auto* c = qobject_cast<jx::kit::ChooserDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(c, nullptr);
      for (int r = 0; r < c->rowCount(); ++r)
        if (c->value(r, "GS_GongSiID") == "GS000003") jx::test::doubleClickRow(c->view(), r);
    });
    w.SpeedButton3->click();
    ASSERT_EQ(w.Edit1->text(), gsName3_);
  }
  // A request of GS000002 giving `lines` (code, quantity) to GS000003.
  void request(const QString& number, const std::vector<std::pair<QString, QString>>& lines) {
    exec("insert into XSYW_ChanPinDiaoBo_SJB (DB_GongSiID,DB_DanHao,DB_LeiXing,DB_ZhuangTai,DB_DiaoChu,DB_DiaoRu,DB_ShuLiang,DB_JinE,"
         "DB_ShuoMing,DB_ShiJian,DB_RiQi) values ('GS000002',:n,'本店调出','等待审核','GS000002','GS000003','5','10.00','急','2026-12-13 09:00:00','2026-12-13')",
         {{"n", number}});
    for (const auto& [code, q] : lines)
      exec("insert into XSYW_ChanPinDiaoBoXiangXi_SJB (DB_DanHao,DB_BianHaoID,DB_ShuLiang,DB_DanJia,DB_HeJi,DB_ShuoMing) "
           "values (:n,:b,:q,'2.00','0','')",
           {{"n", number}, {"b", code}, {"q", q}});
  }
  // The lines as the window sends them: each with the request's quantity it was loaded with
  // (the one posted, unless given).
  jx::stock::TransferJob job(const QString& number, std::vector<jx::stock::VoucherLine> lines) {
    for (auto& l : lines)
      if (l.requested.isEmpty()) l.requested = l.quantity;
    jx::stock::TransferJob j;
    j.number = number;
    j.company = "GS000002";
    j.lines = std::move(lines);
    j.totalQuantity = "5";
    j.totalAmount = "10.00";
    j.now = "2026-12-13 10:00:00";
    return j;
  }
  // The processing as a till of the job's company posts it.
  static jx::posting::Outcome process(jx::remote::TSQLConnection& c, const jx::stock::TransferJob& j) {
    const bool own = j.company == "GS000002";
    return jx::test::postAttempt(c, jx::stock::stockStep({"YP000001", j.company, own ? "CZ001" : "CZ301", own ? "王五" : "赵六"},
                                                          jx::stock::transferDocument(j)));
  }
  static bool gone(const jx::posting::Outcome& out) {
    return out.refused() && out.refusal.reason == Reason::NotFound && out.refusal.subject == Subject::Document;
  }
  int count(const QString& sql, const QVariantMap& p = {}) { return scalar(sql, p).toInt(); }
  // The transfer list as the operator opens it: its first page listed, and with FirstRequest
  // the top request clicked and its lines read.
  enum class Chosen { Nothing, FirstRequest };
  std::unique_ptr<TJChanPinCiaoBoQingDan> openTransferList(Chosen chosen = Chosen::Nothing) {
    auto w = std::make_unique<TJChanPinCiaoBoQingDan>(ctx_);
    w->show();
    ctx_.clock.advance(300);
    if (chosen == Chosen::FirstRequest) {
      jx::test::clickRow(w->list()->view(), 0);
      ctx_.clock.advance(500);
    }
    return w;
  }
  QTemporaryDir dir_;
  jx::localdb::LocalDatabase staging_;
  QString gsName2_, gsName3_;

};

TEST_P(Transfers, ProcessingMovesBetweenExistingRowsOrRefusesWhole) {
  stock("GS000002", "CP1", "20");
  stock("GS000003", "CP1", "3");
  stock("GS000002", "CP2", "1");  // GS000003 holds no CP2 row
  request("DB1", {{"CP1", "5"}});
  request("DB2", {{"CP1", "1"}, {"CP2", "1"}});

  auto out = process(conn_, job("DB1", {{"CP1", "5", "2.00", "10.00", ""}}));
  ASSERT_TRUE(out.posted()) << out.refusal.detail;
  EXPECT_EQ(qty("GS000002", "CP1"), "15.00");
  EXPECT_EQ(qty("GS000003", "CP1"), "8.00");
  EXPECT_EQ(rows("select BD_LeiXing,BD_ZhaiYao,BD_HeJiShuLiAng,BD_ShiShouJinE from XSYW_KuCunBianDing_SJB where BD_DanHao='DB1'"),
            QStringList{"产品调拨|系统从" + gsName2_ + "调入到" + gsName3_ + "|5|10.00"});
  EXPECT_EQ(count("select count(*) from XSYW_ChanPinKuCunBianDingXiangXi_SJB where BD_DanHao='DB1'"), 1);
  EXPECT_EQ(count("select count(*) from XSYW_ChanPinDiaoBo_SJB where DB_DanHao='DB1'"), 0);
  EXPECT_EQ(count("select count(*) from XSYW_ChanPinDiaoBoXiangXi_SJB where DB_DanHao='DB1'"), 0);
  EXPECT_TRUE(gone(process(conn_, job("DB1", {{"CP1", "5", "2.00", "10.00", ""}}))));

  // A side without a row: nothing moves, not even the line that could.
  out = process(conn_, job("DB2", {{"CP1", "1", "2.00", "2.00", ""}, {"CP2", "1", "2.00", "2.00", ""}}));
  ASSERT_TRUE(out.refused());
  EXPECT_EQ(out.refusal.reason, Reason::NotFound);
  EXPECT_EQ(out.refusal.key, "CP2");
  EXPECT_EQ(out.refusal.company, "GS000003");
  EXPECT_EQ(qty("GS000002", "CP1"), "15.00");
  EXPECT_EQ(qty("GS000002", "CP2"), "1");
  EXPECT_EQ(count("select count(*) from XSYW_KuCunBianDing_SJB where BD_DanHao='DB2'"), 0);
  EXPECT_EQ(count("select count(*) from XSYW_ChanPinDiaoBo_SJB where DB_DanHao='DB2'"), 1);
  // Another company's request is not this company's to process.
  auto other = job("DB2", {{"CP1", "1", "2.00", "2.00", ""}});
  other.company = "GS000003";
  EXPECT_TRUE(gone(process(conn_, other)));
}

TEST_P(Transfers, TwoTillsProcessingOneRequestMoveTheGoodsOnce) {
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    exec("delete from XSYW_ChanPinKuCunQingKuang_SJB");
    stock("GS000002", "CP1", "20");
    stock("GS000003", "CP1", "0");
    const QString number = "DBR" + QString::number(round);
    request(number, {{"CP1", "5"}});
    std::atomic<int> processed{0}, refused{0};
    std::vector<std::thread> tills;
    for (int t = 0; t < 2; ++t)
      tills.emplace_back(jx::test::reporting([&] {
        jx::remote::TSQLConnection c;
        server_.connect(c);
        const auto out = process(c, job(number, {{"CP1", "5", "2.00", "10.00", ""}}));
        (out.posted() ? processed : refused)++;
        EXPECT_TRUE(out.posted() || gone(out)) << out.refusal.detail;
      }));
    for (auto& t : tills) t.join();
    EXPECT_EQ(processed, 1);
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(qty("GS000002", "CP1"), "15.00");
    EXPECT_EQ(qty("GS000003", "CP1"), "5.00");
    EXPECT_EQ(count("select count(*) from XSYW_KuCunBianDing_SJB where BD_DanHao=:n", {{"n", number}}), 1);
  }
}

TEST_P(Transfers, TheListProcessesTheEditedQuantityAndVoidsWithoutStock) {
  stock("GS000002", "CP1", "20");
  stock("GS000003", "CP1", "3");
  request("DB1", {{"CP1", "5"}});
  request("DB2", {{"CP1", "2"}});
  exec("insert into XSYW_ChanPinDiaoBo_SJB (DB_GongSiID,DB_DanHao,DB_DiaoChu,DB_DiaoRu) values ('GS000003','DB9','GS000003','GS000002')");
  auto w = openTransferList();
  auto& l = *w->list();
  ASSERT_EQ(l.rowCount(), 2);  // the other company's request is not listed
  EXPECT_EQ(l.cell(1, "DB_DanHao"), "DB1");
  EXPECT_EQ(l.cell(1, "ChuMing"), gsName2_);
  EXPECT_EQ(l.cell(1, "RuMing"), gsName3_);

  jx::test::clickRow(l.view(), 1);
  ctx_.clock.advance(500);
  auto* grid = w->StringGrid1;
  EXPECT_EQ(grid->model().cell(1, jx::kit::kCode), "CP1");
  EXPECT_EQ(w->Label10->text(), "5");
  jx::test::typeCell(grid, 1, jx::kit::kQuantity, "4");  // the operator moves less than asked
  EXPECT_EQ(w->Label10->text(), "4");
  ui_->answers = {jx::ui::Answer::Yes};
  w->SpeedButton1->click();
  EXPECT_EQ(qty("GS000002", "CP1"), "16.00");
  EXPECT_EQ(qty("GS000003", "CP1"), "7.00");
  EXPECT_EQ(rows("select BD_ShuLiang from XSYW_ChanPinKuCunBianDingXiangXi_SJB where BD_DanHao='DB1'"), QStringList{"4"});
  EXPECT_EQ(ctx_.printed.value(0), "单号DB1");  // the QR's text
  EXPECT_EQ(l.rowCount(), 1);
  EXPECT_TRUE(ctx_.checks.contains("产品调拨清单/调拨处理"));
  // The next request is not selected beside the emptied grid, now or when the timer runs.
  EXPECT_EQ(l.selectedRow(), -1);
  EXPECT_FALSE(w->SpeedButton1->isEnabled());
  ctx_.clock.advance(500);
  EXPECT_EQ(grid->model().cell(1, jx::kit::kCode), "");
  EXPECT_TRUE(w->Memo1->toPlainText().isEmpty());
  const auto shown = ui_->shown.size();
  QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);  // the emptied grid cannot be processed
  EXPECT_EQ(ui_->shown.size(), shown);
  EXPECT_EQ(count("select count(*) from XSYW_KuCunBianDing_SJB"), 1);

  jx::test::clickRow(l.view(), 0);  // DB2
  QAction* voidIt = nullptr;
  for (QAction* a : w->actions()->popup()->actions())
    if (a->text() == "调拨作废") voidIt = a;
  ASSERT_NE(voidIt, nullptr);
  ui_->answers = {jx::ui::Answer::Yes};
  voidIt->trigger();
  EXPECT_EQ(ui_->lastText(), "产品调拨作废成功,");
  EXPECT_EQ(count("select count(*) from XSYW_ChanPinDiaoBo_SJB where DB_DanHao='DB2'"), 0);
  EXPECT_EQ(count("select count(*) from XSYW_ChanPinDiaoBoXiangXi_SJB where DB_DanHao='DB2'"), 0);
  EXPECT_EQ(qty("GS000002", "CP1"), "16.00");
}

// The processing's answer is lost (it landed): the request stays chosen and 调拨处理, the button
// the warning names, stays enabled; 更新, the query and 调拨作废, which would reload the list and
// drop the request, are locked; 调拨处理 settles it as sent: the goods move once.
TEST_P(Transfers, AnUnknownProcessingKeepsItsRequestChosenUntilSettled) {
  stock("GS000002", "CP1", "20");
  stock("GS000003", "CP1", "3");
  request("DB1", {{"CP1", "5"}});
  request("DB2", {{"CP1", "2"}});
  jx::test::RelayedConnection via(server_, ctx_);
  auto w = openTransferList();
  auto& l = *w->list();
  ASSERT_EQ(l.cell(1, "DB_DanHao"), "DB1");
  jx::test::clickRow(l.view(), 1);
  ctx_.clock.advance(500);
  via.relay.passAnswers(3);  // the request's sides are read, then the posting's answers are lost
  via.relay.dropAnswers(2);
  ui_->answers = {jx::ui::Answer::Yes};
  w->SpeedButton1->click();
  EXPECT_EQ(via.relay.dropped(), 2);
  EXPECT_TRUE(ui_->lastText().startsWith("调拨处理结果未知")) << ui_->lastText().toStdString();
  EXPECT_TRUE(ui_->lastText().contains("调拨处理")) << ui_->lastText().toStdString();
  EXPECT_EQ(qty("GS000003", "CP1"), "8.00");  // it did land

  for (QWidget* locked : std::initializer_list<QWidget*>{w->button("更新"), w->button("调拨作废"), w->query(), w->list()})
    EXPECT_FALSE(locked->isEnabled());
  EXPECT_EQ(l.selectedRow(), 1);
  EXPECT_TRUE(w->SpeedButton1->isEnabled());

  ui_->shown.clear();
  w->SpeedButton1->click();
  EXPECT_EQ(ui_->shown.value(0).text, "调拨处理已入账：单号DB1，合计数量5，合计金额10.00元");
  EXPECT_EQ(qty("GS000003", "CP1"), "8.00");
  EXPECT_EQ(count("select count(*) from XSYW_KuCunBianDing_SJB"), 1);
  EXPECT_EQ(ctx_.printed, QStringList{"单号DB1"});
  EXPECT_EQ(l.rowCount(), 1);
  EXPECT_TRUE(w->button("更新")->isEnabled());
  via.connection.Close();
}

// A void takes the request away without choosing another: processing then has nothing to move.
TEST_P(Transfers, AfterAVoidNoRequestIsSelectedAndNothingIsProcessed) {
  stock("GS000002", "CP1", "20");
  stock("GS000003", "CP1", "3");
  request("DB1", {{"CP1", "5"}});
  request("DB2", {{"CP1", "2"}});
  auto w = openTransferList();
  auto& l = *w->list();
  ASSERT_EQ(l.rowCount(), 2);
  ASSERT_EQ(l.cell(0, "DB_DanHao"), "DB2");
  jx::test::clickRow(l.view(), 0);
  ctx_.clock.advance(500);
  ASSERT_EQ(w->StringGrid1->model().cell(1, jx::kit::kQuantity), "2");

  ui_->answers = {jx::ui::Answer::Yes};
  QTest::mouseClick(w->button("调拨作废"), Qt::LeftButton);
  EXPECT_EQ(ui_->lastText(), "产品调拨作废成功,");
  ASSERT_EQ(l.rowCount(), 1);
  EXPECT_EQ(l.selectedRow(), -1);
  ctx_.clock.advance(500);
  EXPECT_EQ(w->StringGrid1->model().cell(1, jx::kit::kQuantity), "2");  // the voided lines stay shown
  EXPECT_FALSE(w->SpeedButton1->isEnabled());
  EXPECT_FALSE(w->button("调拨作废")->isEnabled());

  const auto before = ui_->shown.size();
  ui_->answers = {jx::ui::Answer::Yes};
  QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
  EXPECT_EQ(ui_->shown.size(), before);  // not even asked
  EXPECT_EQ(qty("GS000002", "CP1"), "20");
  EXPECT_EQ(qty("GS000003", "CP1"), "3");
  EXPECT_EQ(count("select count(*) from XSYW_KuCunBianDing_SJB"), 0);
  EXPECT_EQ(count("select count(*) from XSYW_ChanPinDiaoBo_SJB where DB_DanHao='DB1'"), 1);

  // The top "退出" asks the list's own question; the row menu's asks the lists' one.
  ui_->answers = {jx::ui::Answer::No};
  w->button("退出")->click();
  EXPECT_EQ(ui_->lastText(), "是否退出当前产品调拨清单");
  QAction* exit = nullptr;
  for (QAction* a : w->actions()->popup()->actions())
    if (a->text() == "退出") exit = a;
  ASSERT_NE(exit, nullptr);
  ui_->answers = {jx::ui::Answer::No};
  exit->trigger();
  EXPECT_EQ(ui_->lastText(), "是否确定退出产品调拨清单");
  EXPECT_TRUE(w->isVisible());
}

// Goods come in, or move from the source to the destination, never the other way round by a
// negative line: refused whole with the line named, nothing written.
TEST_P(Transfers, ANegativeLineIsRefusedWithNothingWritten) {
  exec("insert into XSYW_ChanPinjiBenZiLiaoXiangXi_SJB (CP_GongSiID,CP_BianHao,CP_MingCheng) values ('GS000002','CP1','可乐')");
  stock("GS000002", "CP1", "20");
  stock("GS000003", "CP1", "3");
  request("DBN", {{"CP2", "1"}, {"CP1", "-5"}});
  jx::stock::StockDocument in;
  in.effect = jx::stock::StockEffect::Add;
  in.number = "RK20261213100000";
  in.time = "2026-12-13 10:00:00";
  in.date = "2026-12-13";
  in.totalQuantity = "-4";
  in.paid = in.totalAmount = "-8.00";
  in.lines = {{"CP3", "1", "2.00", "2.00", ""}, {"CP1", "-5", "2.00", "-10.00", ""}};
  const std::pair<const char*, jx::stock::StockDocument> cases[] = {
      {"stock-in", in},
      {"transfer", jx::stock::transferDocument(job("DBN", {{"CP2", "1", "2.00", "2.00", ""}, {"CP1", "-5", "2.00", "-10.00", ""}}))},
  };
  for (const auto& [kind, doc] : cases) {
    SCOPED_TRACE(kind);
    const auto out = jx::test::postAttempt(conn_, jx::stock::stockStep({"YP000001", "GS000002", "CZ001", "王五"}, doc));
    ASSERT_TRUE(out.refused());
    EXPECT_EQ(out.refusal.reason, Reason::Invalid);
    EXPECT_EQ(out.refusal.subject, Subject::Stock);
    EXPECT_EQ(out.refusal.key, "CP1");
    EXPECT_EQ(out.refusal.have, "-5");
    EXPECT_EQ(jx::kit::refusalText(out.refusal), "《可乐》的数量“-5”不能为负数");
  }
  EXPECT_EQ(rows("select KC_GongSiID,KC_BianHaoID,KC_ShuLiang from XSYW_ChanPinKuCunQingKuang_SJB order by KC_GongSiID,KC_BianHaoID"),
            (QStringList{"GS000002|CP1|20", "GS000003|CP1|3"}));
  EXPECT_EQ(count("select count(*) from XSYW_KuCunBianDing_SJB"), 0);
  EXPECT_EQ(count("select count(*) from XSYW_ChanPinKuCunBianDingXiangXi_SJB"), 0);
  EXPECT_EQ(count("select count(*) from XSYW_ChanPinDiaoBoXiangXi_SJB where DB_DanHao='DBN'"), 2);

  // The transfer list processing the stored request through its button says why and moves nothing.
  auto w = openTransferList(Chosen::FirstRequest);
  ui_->answers = {jx::ui::Answer::Yes};
  QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
  EXPECT_EQ(ui_->lastText(), "调拨处理失败：《可乐》的数量“-5”不能为负数");
  EXPECT_EQ(qty("GS000002", "CP1"), "20");
  EXPECT_EQ(qty("GS000003", "CP1"), "3");
  EXPECT_EQ(count("select count(*) from XSYW_ChanPinDiaoBo_SJB where DB_DanHao='DBN'"), 1);

  // Its quantity cell refuses a negative quantity typed, saying so, and keeps what it held.
  auto* grid = w->StringGrid1;
  jx::test::typeCell(grid, 2, jx::kit::kQuantity, "-3");
  EXPECT_EQ(ui_->lastText(), "数量必须大于0");
  EXPECT_EQ(grid->model().cell(2, jx::kit::kQuantity), "-5");
}

// The type query is a choice of the two types a request stores, run on choosing; the number
// query refuses an empty box without querying.
TEST_P(Transfers, TheTypeIsChosenNotTypedAndTheNumberQueryNeedsANumber) {
  request("DB1", {{"CP1", "5"}});
  request("DB2", {{"CP1", "2"}});
  exec("update XSYW_ChanPinDiaoBo_SJB set DB_LeiXing='其它店调入' where DB_DanHao='DB2'");
  auto w = openTransferList();
  auto* q = w->query();
  ASSERT_NE(q->ChoiceBox, nullptr);
  EXPECT_EQ(q->ChoiceBox->currentIndex(), -1);
  EXPECT_EQ(q->ComboBox1, nullptr);  // the text query is by number only
  jx::test::chooseItem(q->ChoiceBox, "其它店调入");
  auto& l = *w->list();
  ASSERT_EQ(l.state().rowCount, 1);
  EXPECT_EQ(l.cell(0, "DB_DanHao"), "DB2");
  EXPECT_EQ(l.statusLine()->text(), "系统提示：当前类别系统共查询到 1 条调拨信息，合计：1 页，每页20 条。 ");
  jx::test::chooseItem(q->ChoiceBox, "本店调出");
  EXPECT_EQ(l.cell(0, "DB_DanHao"), "DB1");

  const QString before = l.statusLine()->text();
  jx::test::retype(q->Edit1, "  ");
  QTest::keyClick(q->Edit1, Qt::Key_Return);
  EXPECT_EQ(ui_->lastText(), "请输入调拨单号");
  EXPECT_EQ(l.statusLine()->text(), before);  // no query
  EXPECT_EQ(l.cell(0, "DB_DanHao"), "DB1");
  jx::test::retype(q->Edit1, "B2");
  q->Button2->click();
  ASSERT_EQ(l.rowCount(), 1);
  EXPECT_EQ(l.cell(0, "DB_DanHao"), "DB2");
  EXPECT_EQ(l.statusLine()->text(), "系统提示：系统共查询到 1 条调拨信息，合计：1 页，每页20 条。 ");
}

TEST_P(Transfers, ProcessingPostsTheLinesOfTheRequestConfirmedWhateverTheLoadTimerDoes) {
  for (const char* code : {"CP1", "CP2", "CP3"}) {
    stock("GS000002", code, "20");
    stock("GS000003", code, "0");
  }
  request("DBA", {{"CP1", "5"}});
  request("DBB", {{"CP2", "2"}, {"CP3", "1"}});
  request("DBC", {{"CP3", "4"}});
  auto w = openTransferList();
  auto& l = *w->list();
  // The operator clicks the request's row.
  auto select = [&](const QString& number) {
    for (int r = 0; r < l.rowCount(); ++r) {
      if (l.cell(r, "DB_DanHao") != number) continue;
      jx::test::clickRow(l.view(), r);
      ASSERT_EQ(l.selectedRow(), r) << number.toStdString();
    }
  };
  auto voucherLines = [&](const QString& number) {
    return rows("select BD_BianHaoID,BD_ShuLiang from XSYW_ChanPinKuCunBianDingXiangXi_SJB where BD_DanHao=:n order by BD_BianHaoID",
                {{"n", number}});
  };
  select("DBA");
  ctx_.clock.advance(500);
  ASSERT_EQ(w->StringGrid1->model().cell(1, jx::kit::kCode), "CP1");

  // B chosen and processed within the 500 ms of its load: B's own lines go, A stays waiting.
  select("DBB");
  ctx_.clock.advance(200);
  ui_->answers = {jx::ui::Answer::Yes};
  QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
  EXPECT_EQ(voucherLines("DBB"), (QStringList{"CP2|2", "CP3|1"}));
  EXPECT_EQ(qty("GS000002", "CP1"), "20");
  EXPECT_EQ(qty("GS000003", "CP2"), "2.00");
  EXPECT_EQ(count("select count(*) from XSYW_ChanPinDiaoBoXiangXi_SJB where DB_DanHao='DBA'"), 1);
  EXPECT_EQ(count("select count(*) from XSYW_ChanPinDiaoBo_SJB where DB_DanHao='DBA'"), 1);
  ctx_.clock.advance(500);

  // C chosen and processed at once, the load timer firing while the question is open: what
  // was shown when asked is what goes.
  select("DBC");
  ui_->whileAsking = [&] { ctx_.clock.advance(500); };
  ui_->answers = {jx::ui::Answer::Yes};
  QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
  ui_->whileAsking = nullptr;
  EXPECT_EQ(voucherLines("DBC"), QStringList{"CP3|4"});
  EXPECT_EQ(qty("GS000002", "CP3"), "15.00");
  EXPECT_EQ(count("select count(*) from XSYW_KuCunBianDing_SJB"), 2);
  EXPECT_EQ(count("select count(*) from XSYW_ChanPinDiaoBo_SJB where DB_DanHao='DBA'"), 1);

  // Lines that are no longer the request's (changed since they were shown): refused whole.
  select("DBA");
  ctx_.clock.advance(500);
  exec("insert into XSYW_ChanPinDiaoBoXiangXi_SJB (DB_DanHao,DB_BianHaoID,DB_ShuLiang) values ('DBA','CP2','1')");
  ui_->answers = {jx::ui::Answer::Yes};
  QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
  EXPECT_EQ(ui_->lastText(), "调拨信息已变更，请更新后重新处理：产品《CP2》（申请数量1）没有提交");
  EXPECT_EQ(qty("GS000002", "CP1"), "20");
  EXPECT_EQ(count("select count(*) from XSYW_ChanPinDiaoBoXiangXi_SJB where DB_DanHao='DBA'"), 2);
}

// The request is carried out line for line: each of its lines (a product may come twice) once,
// the quantity moved as edited; a line missing, not asked for, or asked for otherwise than
// shown is refused by name and nothing moves.
TEST_P(Transfers, ProcessingPostsEachLineOfTheRequestOrNamesWhatDiffers) {
  exec("insert into XSYW_ChanPinjiBenZiLiaoXiangXi_SJB (CP_GongSiID,CP_BianHao,CP_MingCheng) values ('GS000002','CP2','雪碧')");
  for (const char* code : {"CP1", "CP2", "CP3"}) {
    stock("GS000002", code, "20");
    stock("GS000003", code, "0");
  }
  request("DBX", {{"CP1", "5"}, {"CP2", "2"}, {"CP1", "3"}});
  const jx::stock::VoucherLine one{"CP1", "5", "2.00", "10.00", ""}, two{"CP2", "2", "2.00", "4.00", ""},
      three{"CP1", "3", "2.00", "6.00", ""};
  auto shownAs = [](jx::stock::VoucherLine l, const QString& requested) {
    l.requested = requested;
    return l;
  };
  const jx::stock::TransferSides sides{"GS000002", "GS000003", gsName2_, gsName3_};
  const struct {
    const char* what;
    std::vector<jx::stock::VoucherLine> lines;
    const char* text;
  } cases[] = {
      {"a line dropped", {one, three}, "调拨信息已变更，请更新后重新处理：产品《雪碧》（申请数量2）没有提交"},
      {"a line not asked for", {one, two, three, {"CP3", "1", "2.00", "2.00", ""}},
       "调拨信息已变更，请更新后重新处理：产品《CP3》不在调拨申请中"},
      {"the request's quantity not the one shown", {shownAs(one, "4"), two, three},
       "调拨信息已变更，请更新后重新处理：产品《CP1》的申请数量已由4改为5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto out = process(conn_, job("DBX", c.lines));
    ASSERT_TRUE(out.refused());
    EXPECT_EQ(out.refusal.reason, Reason::Changed) << out.refusal.detail;
    EXPECT_EQ(jx::stock::transferRefusalText(out.refusal, sides), c.text);
    EXPECT_EQ(qty("GS000002", "CP1"), "20");
    EXPECT_EQ(count("select count(*) from XSYW_ChanPinDiaoBoXiangXi_SJB where DB_DanHao='DBX'"), 3);
    EXPECT_EQ(count("select count(*) from XSYW_KuCunBianDing_SJB"), 0);
  }
  // Each line once, in any order, one quantity edited: moved as edited.
  auto edited = shownAs(one, "5");
  edited.quantity = "4";
  const auto out = process(conn_, job("DBX", {three, two, edited}));
  ASSERT_TRUE(out.posted()) << out.refusal.detail;
  EXPECT_EQ(qty("GS000002", "CP1"), "13.00");
  EXPECT_EQ(qty("GS000003", "CP1"), "7.00");
  EXPECT_EQ(qty("GS000003", "CP2"), "2.00");
  EXPECT_EQ(count("select count(*) from XSYW_ChanPinDiaoBoXiangXi_SJB where DB_DanHao='DBX'"), 0);
}

// In the window: the grid shows each line of the request, a product twice as two lines, and has
// no popup (no line is taken out); a line whose quantity is emptied is not processed quietly.
TEST_P(Transfers, TheListsGridKeepsEveryLineOfTheRequest) {
  for (const char* code : {"CP1", "CP2"}) {
    stock("GS000002", code, "20");
    stock("GS000003", code, "0");
  }
  request("DB1", {{"CP1", "5"}, {"CP2", "2"}, {"CP1", "3"}});
  auto w = openTransferList(Chosen::FirstRequest);
  auto* grid = w->StringGrid1;
  EXPECT_EQ(grid->model().cell(3, jx::kit::kCode), "CP1");
  EXPECT_EQ(w->Label10->text(), "10");

  // A right click on a line opens nothing.
  jx::test::clickCell(grid, 2, jx::kit::kCode);
  const QPoint at = grid->visualItemRect(grid->item(1, jx::kit::kCode)).center();
  QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, at);
  QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
  QWidget* opened = nullptr;  // a menu opened by the event runs its own loop: looked at and closed from it
  QTimer::singleShot(50, [&] {
    opened = QApplication::activePopupWidget();
    if (opened) opened->close();
  });
  QApplication::sendEvent(grid->viewport(), &menuEvent);
  QTest::qWait(100);
  EXPECT_EQ(opened, nullptr);
  EXPECT_TRUE(grid->actions().isEmpty());

  jx::test::typeCell(grid, 3, jx::kit::kQuantity, "");  // the last line emptied
  ui_->shown.clear();
  QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
  ASSERT_EQ(ui_->shown.size(), 1);  // refused before the question: the request did not change
  EXPECT_EQ(ui_->lastText(), "第3行（CP1）的调拨数量为空，请输入数量");
  EXPECT_EQ(qty("GS000002", "CP1"), "20");
  EXPECT_EQ(count("select count(*) from XSYW_ChanPinDiaoBoXiangXi_SJB where DB_DanHao='DB1'"), 3);
}

// The processing's texts: a side without a stock row names the product as the operator knows
// it, and an answer lost names the button to press again.
TEST_P(Transfers, TheProcessingsTextsNameTheProductAndTheButton) {
  exec("insert into XSYW_ChanPinjiBenZiLiaoXiangXi_SJB (CP_GongSiID,CP_BianHao,CP_MingCheng) values ('GS000002','CP2','雪碧')");
  stock("GS000002", "CP2", "20");  // GS000003 holds no CP2 row
  request("DB1", {{"CP2", "2"}});
  jx::test::RelayedConnection via(server_, ctx_);
  auto w = openTransferList(Chosen::FirstRequest);
  ui_->answers = {jx::ui::Answer::Yes};
  QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
  EXPECT_EQ(ui_->lastText(), "产品《雪碧》在《" + gsName3_ + "》没有库存记录，不能调拨");
  EXPECT_EQ(qty("GS000002", "CP2"), "20");

  stock("GS000003", "CP2", "0");
  via.relay.passAnswers(3);  // the request's sides read for the texts
  via.relay.dropAnswers(2);  // the answer and that of the attempt's own resend at once
  ui_->answers = {jx::ui::Answer::Yes};
  QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
  EXPECT_EQ(via.relay.dropped(), 2);
  EXPECT_TRUE(ui_->lastText().startsWith("调拨处理结果未知：服务器没有应答，单号DB1可能已经入账")) << ui_->lastText().toStdString();
  EXPECT_TRUE(ui_->lastText().contains("稍后再按“调拨处理”")) << ui_->lastText().toStdString();
  ctx_.clock.advance(1000);  // the attempt's own resend settles it
  EXPECT_EQ(qty("GS000003", "CP2"), "2.00");
}

TEST_P(Transfers, ARequestStoresHeaderAndLinesAndMovesNoStock) {
  exec("insert into XSYW_ChanPinjiBenZiLiaoXiangXi_SJB (CP_GongSiID,CP_BianHao,CP_LeiBieID,CP_LeiXing,CP_MingCheng,CP_JianMa,CP_JinHuoJia) "
       "values ('GS000002','CP1','1','销售产品','可乐','KL','2.5')");
  stock("GS000002", "CP1", "20");
  ui_->clock = QDateTime(QDate(2026, 12, 13), QTime(9, 30, 0));
  std::unique_ptr<TJChanPinDiaoBoGuanL> w(new TJChanPinDiaoBoGuanL(ctx_));
  w->show();
  EXPECT_EQ(w->focusWidget(), w->page->Edit8);  // from the showing, before the products come
  ctx_.clock.advance(300);
  EXPECT_EQ(w->Label2->text(), "DB20261213093000");
  auto& page = *w->page->list();
  ASSERT_EQ(page.rowCount(), 1);
  jx::test::clickRow(page.view(), 0);
  w->page->SpeedButton17->click();
  EXPECT_EQ(w->StringGrid1->model().cell(1, jx::kit::kCode), "CP1");
  EXPECT_EQ(w->StringGrid1->model().cell(1, jx::kit::kQuantity), "1");
  w->SpeedButton1->click();
  EXPECT_EQ(ui_->lastText(), "请选择调出库名");
  w->RadioButton2->click();
  w->SpeedButton1->click();
  EXPECT_EQ(ui_->lastText(), "请选择调入库名");

  chooseOtherCompany(*w);
  jx::test::typeCell(w->StringGrid1, 1, jx::kit::kQuantity, "3");
  ui_->answers = {jx::ui::Answer::Yes};
  w->SpeedButton1->click();
  EXPECT_EQ(rows("select DB_GongSiID,DB_LeiXing,DB_ZhuangTai,DB_DiaoChu,DB_DiaoRu,DB_ShuLiang,DB_JinE from XSYW_ChanPinDiaoBo_SJB where DB_DanHao='DB20261213093000'"),
            QStringList{"GS000002|其它店调入|等待审核|GS000003|GS000002|3|7.50"});
  EXPECT_EQ(rows("select DB_BianHaoID,DB_ShuLiang,DB_DanJia,DB_HeJi from XSYW_ChanPinDiaoBoXiangXi_SJB where DB_DanHao='DB20261213093000'"),
            QStringList{"CP1|3|2.50|7.50"});
  EXPECT_EQ(qty("GS000002", "CP1"), "20");
  EXPECT_EQ(w->StringGrid1->model().cell(1, jx::kit::kCode), "");
  // A new number for the next request; the other company stays chosen.
  const QString other = w->Edit1->text();
  ctx_.clock.advance(300);
  EXPECT_NE(w->Label2->text(), "DB20261213093000");
  EXPECT_TRUE(w->Label2->text().startsWith("DB"));
  EXPECT_EQ(w->Edit1->text(), other);
  EXPECT_FALSE(other.isEmpty());
}

// The request's product page lists the own stock: an empty search warns, then lists it all.
TEST_P(Transfers, AnEmptySearchWarnsThenListsTheWholeOwnStock) {
  for (const auto& [code, name] : {std::pair{"CP1", "可乐"}, std::pair{"CP2", "雪碧"}})
    exec("insert into XSYW_ChanPinjiBenZiLiaoXiangXi_SJB (CP_GongSiID,CP_BianHao,CP_LeiBieID,CP_LeiXing,CP_MingCheng,CP_JianMa,"
         "CP_JinHuoJia) values ('GS000002',:b,'1','销售产品',:m,'','2.5')",
         {{"b", code}, {"m", QString::fromUtf8(name)}});
  stock("GS000002", "CP1", "20");
  stock("GS000002", "CP2", "4");
  stock("GS000003", "CP1", "3");
  std::unique_ptr<TJChanPinDiaoBoGuanL> w(new TJChanPinDiaoBoGuanL(ctx_));
  w->show();
  ctx_.clock.advance(300);
  auto& page = *w->page->list();
  EXPECT_EQ(page.statusLine()->text(), "系统提示：共有 2 产品信息，合计：1 页，每页20 条。 ");
  w->activateWindow();  // where the focus goes after Enter is the active window's matter
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  jx::test::retype(w->page->Edit8, "雪碧");
  QTest::keyClick(w->page->Edit8, Qt::Key_Return);
  ASSERT_EQ(page.rowCount(), 1);
  EXPECT_EQ(page.statusLine()->text(), "系统提示：系统共查询到 1 条产品信息，合计：1 页，每页20 条。 ");
  EXPECT_EQ(w->StringGrid1->model().cell(1, jx::kit::kCode), "CP2");  // the single hit
  EXPECT_EQ(w->focusWidget(), page.pageBox());  // not the grid: the list path's

  jx::test::retype(w->page->Edit8, "");
  ui_->shown.clear();
  QTest::keyClick(w->page->Edit8, Qt::Key_Return);
  ASSERT_EQ(ui_->shown.size(), 1);
  EXPECT_EQ(ui_->shown[0].text, "请输入产品信息");
  EXPECT_EQ(ui_->shown[0].icon, jx::ui::Icon::Warning);
  ASSERT_EQ(page.rowCount(), 2);  // the own company's rows only
  EXPECT_EQ(page.statusLine()->text(), "系统提示：系统共查询到 2 条产品信息，合计：1 页，每页20 条。 ");
  EXPECT_EQ(w->StringGrid1->model().cell(2, jx::kit::kCode), "");  // no single hit: nothing added

  // A line above the last complete one without its quantity: told so without an icon.
  for (int r = 0; r < page.rowCount(); ++r)
    if (page.cell(r, "KC_BianHaoID") == "CP1") jx::test::doubleClickRow(page.view(), r);
  ASSERT_EQ(w->StringGrid1->model().cell(2, jx::kit::kCode), "CP1");
  EXPECT_EQ(w->focusWidget(), w->StringGrid1);
  jx::test::typeCell(w->StringGrid1, 1, jx::kit::kQuantity, "");
  chooseOtherCompany(*w);
  w->SpeedButton1->click();
  ASSERT_FALSE(ui_->shown.isEmpty());
  EXPECT_EQ(ui_->shown.back().text, "请输入产品数量或金额");
  EXPECT_EQ(ui_->shown.back().icon, jx::ui::Icon::None);
  EXPECT_EQ(count("select count(*) from XSYW_ChanPinDiaoBo_SJB"), 0);
}

// The request's product page lost on the connection: the search and the category query tell
// "与管理员联系" and reconnect at once; the type filter only tells its own text.
TEST_P(Transfers, ProductPageFailuresAreToldInTheRequestsWords) {
  exec("insert into XSYW_ChanPinLeiBieXiangXi_SJB (PID,LB_GongSiID,LB_MingCheng) values ('0','GS000002','饮料')");
  std::unique_ptr<TJChanPinDiaoBoGuanL> w(new TJChanPinDiaoBoGuanL(ctx_));
  w->show();
  ctx_.clock.advance(300);
  ASSERT_EQ(w->page->TreeView1->topLevelItemCount(), 1);
  conn_.Close();
  server_.stop();
  struct Step {
    const char* what;
    std::function<void()> act;
    const char* told;
    int reconnects;  // after the step, in all
  };
  const Step steps[] = {
      {"search", [&] { jx::test::retype(w->page->Edit8, "可乐"); QTest::keyClick(w->page->Edit8, Qt::Key_Return); },
       "查询失败，请确定数据连接或与管理员联系", 1},
      {"category", [&] { jx::test::clickNode(w->page->TreeView1, w->page->TreeView1->topLevelItem(0)); },
       "查询失败，请确定数据连接或与管理员联系", 2},
      {"type", [&] { jx::test::chooseItem(w->page->ComboBox1, w->page->ComboBox1->itemText(1)); }, "产品类型查询失败，请确定数据连接或关闭本窗口从新进入", 2},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    ui_->shown.clear();
    s.act();
    ASSERT_EQ(ui_->shown.size(), 1);
    EXPECT_EQ(ui_->shown[0].text, QString::fromUtf8(s.told));
    EXPECT_EQ(ctx_.reconnects, s.reconnects);
    EXPECT_EQ(ctx_.failures, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, Transfers, ::testing::ValuesIn(jx::test::backendKinds()));

}  // namespace
