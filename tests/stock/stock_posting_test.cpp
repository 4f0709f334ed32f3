// Stock documents posted by jx-server in-process (SQLite; PostgreSQL when JX_TEST_PG is set):
// what each kind does to the stock rows, the voucher it leaves, refusals with their reason and
// nothing written, a lost answer posting once, and tills racing on one row.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "stock/public/stock_posting.h"
#include "stock/transfers/transfer_processing.h"
#include "tests/kit/kit_fixture.h"
#include "tests/support/post_attempt.h"
#include "tests/support/relayed_connection.h"
#include "tests/support/reporting_thread.h"

namespace {

using jx::posting::Reason;
using jx::posting::Subject;
using jx::stock::StockDocument;
using jx::stock::StockEffect;

// The caller's company and operator match the GS000002 company and the CZ001 operator that SetUp
// inserts, so postings made with it find their operator.
const jx::kit::CallerArgs kCaller{"YP000001", "GS000002", "CZ001", "王五"};

// A document posted as the stock windows post it: one attempt of its stock step.
jx::posting::Outcome post(jx::remote::TSQLConnection& c, const jx::kit::CallerArgs& caller, const StockDocument& doc) {
  return jx::test::postAttempt(c, jx::stock::stockStep(caller, doc));
}

// Fixture over the kit server base. It seeds two companies and one operator, and gives helpers
// that write stock rows and transfer requests and read quantities back as stored text.
class StockPostingTest : public jx::kit::testing::KitServerTest {
 protected:
  void SetUp() override {
    KitServerTest::SetUp();
    // A skipped backend has no database, so setup stops after the base fixture.
    if (IsSkipped()) return;
    // Deleting first lets the following inserts run even when these company rows already exist.
    exec("delete from XTWH_GongSiJiBenXinXi_SJB where GS_GongSiID in ('GS000002','GS000003')");
    for (const char* id : {"GS000002", "GS000003"})
      exec("insert into XTWH_GongSiJiBenXinXi_SJB (GS_GongSiID,GS_MingCheng) values (:g,:g)", {{"g", id}});
    exec("insert into CZY_CaoZuoYuanGong_SJB (CZY_CaoZuoYuanID,CZY_GongSiID,CZY_XingMing) values ('CZ001','GS000002','王五')");
  }
  // Quantity is bound as text, so a test can store a value that is no number, as the refusal test
  // does with "五". Each row starts with the remark 'old'.
  void stock(const QString& company, const QString& code, const QString& qty) {
    exec("insert into XSYW_ChanPinKuCunQingKuang_SJB (KC_GongSiID,KC_BianHaoID,KC_ShuLiang,KC_ShuoMing) values (:g,:b,:q,'old')",
         {{"g", company}, {"b", code}, {"q", qty}});
  }
  // Returns the stored text; a product with no row reads as "", which the case tables use to mean
  // no row.
  QString qty(const QString& company, const QString& code) {
    return scalar("select KC_ShuLiang from XSYW_ChanPinKuCunQingKuang_SJB where KC_GongSiID=:g and KC_BianHaoID=:b",
                  {{"g", company}, {"b", code}});
  }
  // A transfer request of GS000002 from GS000002 to GS000003.
  // A transfer request holding `lines` as asked for; processing posts them as loaded.
  void request(const QString& number, const std::vector<jx::stock::VoucherLine>& lines) {
    // The header always runs from GS000002 to GS000003. Only each line's code and quantity are
    // stored; price, amount and remark are not.
    exec("insert into XSYW_ChanPinDiaoBo_SJB (DB_GongSiID,DB_DanHao,DB_DiaoChu,DB_DiaoRu) values ('GS000002',:n,'GS000002','GS000003')",
         {{"n", number}});
    for (const auto& l : lines)
      exec("insert into XSYW_ChanPinDiaoBoXiangXi_SJB (DB_DanHao,DB_BianHaoID,DB_ShuLiang) values (:n,:c,:q)",
           {{"n", number}, {"c", l.code}, {"q", l.quantity}});
  }
  // For a Move, each line's requested quantity is set to its quantity, so the document asks for
  // what request() stored under the same number.
  static StockDocument document(StockEffect e, const QString& number, std::vector<jx::stock::VoucherLine> lines) {
    if (e == StockEffect::Move)
      for (auto& l : lines) l.requested = l.quantity;
    StockDocument p;
    p.effect = e;
    p.number = number;
    p.time = "2026-12-13 09:30:00";
    p.date = "2026-12-13";
    // The header totals are fixed whatever the lines hold; the first case's header row is checked
    // against these values.
    p.totalQuantity = "5";
    p.totalAmount = "10.00";
    p.lines = std::move(lines);
    return p;
  }
  int count(const QString& sql, const QVariantMap& params = {}) { return scalar(sql, params).toInt(); }
  // Headers and lines are summed, so a write to either table changes the result.
  int vouchers() { return count("select count(BD_ID) from XSYW_KuCunBianDing_SJB") + count("select count(BD_ID) from XSYW_ChanPinKuCunBianDingXiangXi_SJB"); }
};

TEST_P(StockPostingTest, EachDocumentKindChangesOnlyTheRowsItMayAndLeavesOneVoucher) {
  struct Case {
    const char* name;
    StockEffect effect;
    std::vector<std::pair<QString, QString>> before;  // code → quantity in GS000002 ("@" prefix: GS000003)
    std::vector<jx::stock::VoucherLine> lines;
    std::vector<std::pair<QString, QString>> after;   // same notation; "" = no row
    QStringList uncounted;
  };
  // Line fields run code, quantity, unit price, amount, remark, as the detail row check shows. For
  // example, "adds exactly" gives 0.1 + 0.2 = "0.30", with no binary-float residue. The Move case
  // reads the empty @CP2 as 0, so it ends at 0 + 2.5 = "2.50".
  const Case cases[] = {
      {"stock-in adds and creates", StockEffect::Add, {{"CP1", "3"}, {"@CP2", "4"}},
       {{"CP1", "2", "1", "2.00", "新"}, {"CP2", " 5 ", "1", "5.00", ""}},
       {{"CP1", "5.00"}, {"CP2", "5"}, {"@CP2", "4"}}, {}},
      {"stock-in adds exactly", StockEffect::Add, {{"CP1", "0.1"}}, {{"CP1", "0.2", "1", "0.20", ""}}, {{"CP1", "0.30"}}, {}},
      {"stock-taking sets, skips missing rows", StockEffect::Set, {{"CP1", "9.00"}, {"@CP2", "4"}},
       {{"CP1", "1.5", "2", "3.00", ""}, {"CP2", "8", "2", "16.00", ""}},
       {{"CP1", "1.5"}, {"CP2", ""}, {"@CP2", "4"}}, {"CP2"}},
      {"transfer moves between existing rows only", StockEffect::Move, {{"CP1", "3"}, {"@CP1", "1"}, {"CP2", "6"}, {"@CP2", ""}},
       {{"CP1", "2", "1", "2.00", ""}, {"CP2", "2.5", "1", "2.50", ""}},
       {{"CP1", "1.00"}, {"@CP1", "3.00"}, {"CP2", "3.50"}, {"@CP2", "2.50"}}, {}},  // an empty quantity is 0
      {"one product on two lines chains", StockEffect::Add, {},
       {{"CP9", "2", "1", "2.00", ""}, {"CP9", "3", "1", "3.00", ""}},
       {{"CP9", "5.00"}}, {}},
  };
  // Numbers run RK20261213093000 to …3004, so the case at index 3, the transfer, is the
  // "RK20261213093003" named in the log check below.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every stock row is cleared so each case starts from its own before list only.
    exec("delete from XSYW_ChanPinKuCunQingKuang_SJB");
    for (const auto& [code, q] : c.before)
      stock(code.startsWith('@') ? "GS000003" : "GS000002", code.startsWith('@') ? code.mid(1) : code, q);
    const QString number = "RK2026121309300" + QString::number(n++);
    // A Move needs a transfer request under the same number; posting it removes the request, which
    // the later count of 0 checks.
    if (c.effect == StockEffect::Move) request(number, c.lines);
    const auto out = post(conn_, kCaller, document(c.effect, number, c.lines));
    // ASSERT stops the loop, because the checks after it assume a posted document.
    ASSERT_TRUE(out.posted()) << out.refusal.detail;
    EXPECT_EQ(jx::stock::uncountedProducts(out), c.uncounted);
    for (const auto& [code, q] : c.after)
      EXPECT_EQ(qty(code.startsWith('@') ? "GS000003" : "GS000002", code.startsWith('@') ? code.mid(1) : code), q) << code.toStdString();
    EXPECT_EQ(count("select count(BD_ID) from XSYW_KuCunBianDing_SJB where BD_DanHao=:n", {{"n", number}}), 1);
    // One detail row per document line, even when two lines name the same product as in the CP9
    // case.
    EXPECT_EQ(count("select count(BD_ID) from XSYW_ChanPinKuCunBianDingXiangXi_SJB where BD_DanHao=:n", {{"n", number}}),
              int(c.lines.size()));
    // Two lines for one product must chain onto a single row, not insert a second one.
    EXPECT_LE(count("select count(KC_ID) from XSYW_ChanPinKuCunQingKuang_SJB where KC_GongSiID='GS000002' and KC_BianHaoID=:b",
                    {{"b", c.lines.front().code}}), 1);
  }
  // A stock-in stamps the row with the line's remark and the time; the header keeps its columns.
  EXPECT_EQ(rows("select KC_BianHaoID,KC_ShuoMing,KC_ShiJian,KC_RiQi from XSYW_ChanPinKuCunQingKuang_SJB order by KC_BianHaoID"),
            QStringList{"CP9||2026-12-13 09:30:00|2026-12-13"});
  EXPECT_EQ(rows("select BD_GongSiID,BD_DanHao,BD_CaoZuoYuanID,BD_HeJiShuLiAng,BD_HeJiJinE,BD_LeiXing,BD_RiQi from XSYW_KuCunBianDing_SJB "
                 "where BD_DanHao='RK20261213093000'"),
            QStringList{"GS000002|RK20261213093000|CZ001|5|10.00|产品入库|2026-12-13"});
  EXPECT_EQ(rows("select BD_BianHaoID,BD_ShuLiang,BD_DanJia,BD_HeJi,BD_ShuoMing from XSYW_ChanPinKuCunBianDingXiangXi_SJB "
                 "where BD_DanHao='RK20261213093000' order by BD_ID"),
            (QStringList{"CP1|2|1|2.00|新", "CP2|5|1|5.00|"}));
  // The stock-taking and the transfer log what they did; the transfer's request is gone.
  EXPECT_EQ(rows("select JL_CaoZuoLeiBie,JL_CaoZuoQingKuang,JL_ChuLiJieGuo,JL_ShuoMing from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB order by JL_ID"),
            (QStringList{"公司库存盘点|修改产品库存|修改成功|GS000002王五修改产品库",
                         "产品调拨清单|调拨处理RK20261213093003|处理成功|GS000002王五调拨处理"}));
  EXPECT_EQ(count("select count(*) from XSYW_ChanPinDiaoBo_SJB"), 0);
  // A count of 0 is a shelf counted empty; the other documents refuse a line of nothing.
  ASSERT_TRUE(post(conn_, kCaller, document(StockEffect::Set, "PD0", {{"CP9", "0", "1", "0.00", ""}})).posted());
  EXPECT_EQ(qty("GS000002", "CP9"), "0");
}

TEST_P(StockPostingTest, ARefusalNamesItsReasonAndWritesNothing) {
  stock("GS000002", "CP1", "3");
  // A stored quantity that is no number, for the "stored quantity" refusal.
  stock("GS000002", "CP5", "五");
  // Stored at the top of the range, so adding 0.01 overflows and is refused as OutOfRange.
  stock("GS000002", "CP6", "99999999999999.99");
  // RK0 is posted first so its number is already taken for the NumberTaken case.
  ASSERT_TRUE(post(conn_, kCaller, document(StockEffect::Add, "RK0", {{"CP3", "1", "1", "1.00", ""}})).posted());
  struct Case {
    const char* name;
    jx::kit::CallerArgs caller;
    StockDocument doc;
    Reason reason;
    Subject subject;
    std::string key;
  };
  // Each refused Add starts with a valid CP1 line, so CP1 staying at 3 shows no line of a refused
  // document was written. Since nothing commits, the same number RK1 can be used again. The
  // operator case signs in under GS000003, where CZ001 does not belong.
  const Case cases[] = {
      {"a line whose quantity is no number", kCaller, document(StockEffect::Add, "RK1", {{"CP1", "1", "1", "1.00", ""}, {"CP2", "2个", "1", "", ""}}),
       Reason::Invalid, Subject::Stock, "CP2"},
      {"a line of nothing", kCaller, document(StockEffect::Add, "RK1", {{"CP1", "1", "1", "1.00", ""}, {"CP2", "0", "1", "0.00", ""}}),
       Reason::Invalid, Subject::Stock, "CP2"},
      {"a stored quantity that is no number", kCaller, document(StockEffect::Add, "RK1", {{"CP1", "1", "1", "1.00", ""}, {"CP5", "1", "1", "1.00", ""}}),
       Reason::Invalid, Subject::Stock, "CP5"},
      {"a sum beyond the range", kCaller, document(StockEffect::Add, "RK1", {{"CP1", "1", "1", "1.00", ""}, {"CP6", "0.01", "1", "0.01", ""}}),
       Reason::OutOfRange, Subject::Stock, "CP6"},
      {"a number another voucher holds", kCaller, document(StockEffect::Add, "RK0", {{"CP1", "1", "1", "1.00", ""}}),
       Reason::NumberTaken, Subject::Document, "RK0"},
      {"an operator of another company", {"YP000001", "GS000003", "CZ001", "王五"},
       document(StockEffect::Set, "PD1", {{"CP1", "1", "1", "1.00", ""}}), Reason::NotFound, Subject::Operator, "CZ001"},
      {"a transfer request that is not there", kCaller, document(StockEffect::Move, "DB404", {{"CP1", "1", "1", "1.00", ""}}),
       Reason::NotFound, Subject::Document, "DB404"},
  };
  // Counted after RK0 posted, so any refused case that writes a header or line changes the total.
  const int before = vouchers();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto out = post(conn_, c.caller, c.doc);
    ASSERT_TRUE(out.refused());
    EXPECT_EQ(out.refusal.reason, c.reason) << out.refusal.detail;
    EXPECT_EQ(out.refusal.subject, c.subject) << out.refusal.detail;
    EXPECT_EQ(out.refusal.key, c.key);
    EXPECT_EQ(qty("GS000002", "CP1"), "3");
    EXPECT_EQ(vouchers(), before);
  }
  // CP2 appeared only on refused lines; no row was created for it.
  EXPECT_EQ(qty("GS000002", "CP2"), "");
  // Quantities move by exactly what was typed and are rounded once: 1.255 + 1.255 is 2.51.
  for (const char* number : {"RK3", "RK4"})
    EXPECT_TRUE(post(conn_, kCaller, document(StockEffect::Add, number, {{"CP7", "1.255", "1", "1.26", ""}})).posted());
  // Rounding each 1.255 to 1.26 before adding would give 2.52.
  EXPECT_EQ(qty("GS000002", "CP7"), "2.51");
}

// The answer is lost after the server committed: the call's resend under its id is answered
// from the server's record, and the stock moves once.
TEST_P(StockPostingTest, ALostAnswerIsResentAndPostsOnce) {
  stock("GS000002", "CP1", "3");
  jx::test::RelayedConnection via(server_);
  // The first answer is dropped after the server has handled the request, so the client must
  // resend.
  via.relay.dropAnswers(1);
  // CP2 has no row in GS000002, so the Set leaves it uncounted, as in the first answer.
  const auto out = post(via.connection, kCaller, document(StockEffect::Set, "PD1", {{"CP1", "7", "1", "7.00", ""}, {"CP2", "1", "1", "1.00", ""}}));
  EXPECT_EQ(via.relay.dropped(), 1);
  ASSERT_TRUE(out.posted()) << out.refusal.detail;
  EXPECT_EQ(jx::stock::uncountedProducts(out), QStringList{"CP2"});  // the first answer, as it was
  EXPECT_EQ(qty("GS000002", "CP1"), "7");
  // Two detail rows mean one posting of two lines; a second posting would make four.
  EXPECT_EQ(count("select count(*) from XSYW_ChanPinKuCunBianDingXiangXi_SJB"), 2);
  via.connection.Close();
}

TEST_P(StockPostingTest, TillsRacingOnOneRowLoseNoUpdate) {
  stock("GS000002", "CP1", "100");
  stock("GS000003", "CP1", "0");
  // Six tills post five documents each; even tills add, odd tills move.
  constexpr int kTills = 6, kEach = 5;
  // Requests T1-0 to T5-4 exist only for the odd, moving tills, since a Move is refused without
  // its request.
  for (int t = 1; t < kTills; t += 2)
    for (int i = 0; i < kEach; ++i) request(QString("T%1-%2").arg(t).arg(i), {{"CP1", "1", "1", "", ""}});
  std::atomic<int> failed{0};
  std::vector<std::thread> tills;
  for (int t = 0; t < kTills; ++t) {
    tills.emplace_back(jx::test::reporting([&, t] {
      // Each till has its own connection, so postings from different tills can run at the same
      // time.
      jx::remote::TSQLConnection c;
      server_.connect(c);
      for (int i = 0; i < kEach; ++i) {
        // Half add by stock-ins, half take by transfers out: the end quantity shows every posting once.
        const bool adds = t % 2 == 0;
        // Adders add 3 of CP1 and 1 of CP2; movers move 1 of CP1 from GS000002 to GS000003.
        std::vector<jx::stock::VoucherLine> lines{{"CP1", adds ? "3" : "1", "1", "", ""}};
        if (adds) lines.push_back({"CP2", "1", "1", "", ""});
        // Numbers take the form T<till>-<i>, unique across tills, and match the requests inserted
        // for the movers.
        const auto p = document(adds ? StockEffect::Add : StockEffect::Move, QString("T%1-%2").arg(t).arg(i), lines);
        // A thrown error counts as a failure here instead of leaving the thread body.
        try {
          const auto out = post(c, kCaller, p);
          if (!out.posted()) {
            ++failed;
            fprintf(stderr, "refused: %s\n", out.refusal.detail.c_str());
          }
        } catch (const std::exception& e) {
          fprintf(stderr, "threw %s\n", e.what());
          ++failed;
        }
      }
      c.Close();
    }));
  }
  for (auto& t : tills) t.join();
  ASSERT_EQ(failed.load(), 0);
  // Three tills add 3 five times, three move 1 away five times; CP2 is created once, then added to.
  EXPECT_EQ(qty("GS000002", "CP1"), "130.00");
  EXPECT_EQ(qty("GS000003", "CP1"), "15.00");
  // Whichever adder posts first creates CP2; the other fourteen add to that row, ending at 15 × 1
  // = 15.
  EXPECT_EQ(count("select count(KC_ID) from XSYW_ChanPinKuCunQingKuang_SJB where KC_BianHaoID='CP2'"), 1);
  EXPECT_EQ(qty("GS000002", "CP2"), "15.00");
  // One header per document: 6 × 5 = 30.
  EXPECT_EQ(count("select count(BD_ID) from XSYW_KuCunBianDing_SJB"), kTills * kEach);
  // The 15 adding documents have two lines and the 15 moving ones have one: 30 + 15 = 45 = 3 × 6 ×
  // 5 / 2.
  EXPECT_EQ(count("select count(BD_ID) from XSYW_ChanPinKuCunBianDingXiangXi_SJB"), 3 * kTills * kEach / 2);
}

// Every test runs once per backend listed by backendKinds().
INSTANTIATE_TEST_SUITE_P(Backends, StockPostingTest, ::testing::ValuesIn(jx::test::backendKinds()));

}  // namespace
