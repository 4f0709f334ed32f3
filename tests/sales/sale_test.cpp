// The sale's postings: the settle posted with the payment (stock, voucher, lines, commission,
// suspended order), refused shortfalls, a failure at any step, tills selling from one stock
// row at once; suspend, resume and void of orders; the amounts of a document.
#include <atomic>
#include <thread>

#include <QPushButton>

#include "sales/TJFuFeiZhaoLing.h"
#include "sales/public/checkout_posting.h"
#include "sales/sale_document.h"
#include "platform/remote/batch.h"
#include "sales/sale_posting.h"
#include "sales_fixture.h"
#include "tests/support/post_attempt.h"
#include "tests/support/reporting_thread.h"

namespace {

using jx::sales::CheckoutInput;
using jx::sales::testing::PayingWindow;
using jx::sales::PayKind;
using jx::sales::SaleDocument;
using jx::sales::SaleLine;

class SaleTest : public jx::sales::testing::SalesServerTest {
 protected:
  // Each backend skips the whole suite when unavailable, so seeding runs only past that check.
  void SetUp() override {
    SalesServerTest::SetUp();
    if (IsSkipped()) return;
    // Stock is stored as given: CP0001 as "10.00" and CP0002 as "3". The later readings compare
    // these exact strings, so "3" sold down reads back as "0.00".
    for (auto [code, name, price, stock] : {std::tuple{"CP0001", "洗发水", "25.00", "10.00"}, std::tuple{"CP0002", "毛巾", "12.50", "3"}}) {
      exec("insert into XSYW_ChanPinjiBenZiLiaoXiangXi_SJB(CP_GongSiID,CP_BianHao,CP_MingCheng,CP_GuiGe,CP_DanWei,CP_XiaoShouJia) "
           "values('GS000001',:c,:n,'500ml','瓶',:p)",
           {{"c", code}, {"n", QString::fromUtf8(name)}, {"p", price}});
      exec("insert into XSYW_ChanPinKuCunQingKuang_SJB(KC_GongSiID,KC_BianHaoID,KC_ShuLiang) values('GS000001',:c,:s)",
           {{"c", code}, {"s", stock}});
    }
    // The same product in another company's stock is never touched.
    exec("insert into XSYW_ChanPinKuCunQingKuang_SJB(KC_GongSiID,KC_BianHaoID,KC_ShuLiang) values('GS000002','CP0001','5')");
  }

  // Builds a two-line document for an optional member. An empty member also leaves the member's
  // name empty.
  static SaleDocument sale(const QString& member = "KH000001") {
    SaleDocument d;
    d.DanHao = "XF20261213093000";
    d.memberId = member;
    d.memberName = member.isEmpty() ? QString() : QString("李四");
    d.rate = "9";
    d.fees = "1.00";
    d.tax = "0.50";
    d.remark = "加急";
    d.staffId = "YG0001";
    d.lines = {{"CP0001", "洗发水", "500ml", "瓶", "2", "25.00", "", "赠品袋"}, {"CP0002", "毛巾", "", "条", "3", "12.50", "", ""}};
    // Inside the EXPECT macros, totals fills the line amounts and sums, and discounted fills the
    // discount and payable. Every caller relies on these side effects. A result of -1 means no
    // line blocks the document.
    EXPECT_EQ(jx::sales::totals(d), -1);
    EXPECT_TRUE(jx::sales::discounted(d).isEmpty());
    return d;
  }
  // Sets received equal to payable, so the checkout has no change to give.
  static CheckoutInput paying(const SaleDocument& d, PayKind kind = PayKind::Cash) {
    CheckoutInput in;
    in.DanHao = d.DanHao;
    in.LeiXing = "商品消费";
    in.memberId = d.memberId;
    in.memberName = d.memberName;
    in.consumption = d.totalAmount;
    in.payable = d.payable;
    in.received = d.payable;
    in.kind = kind;
    return in;
  }
  // Returns the raw stored text, so rows the sale never touched keep their seeded form ("5" rather
  // than "5.00").
  QString stock(const QString& code, const QString& company = "GS000001") {
    return scalar("select KC_ShuLiang from XSYW_ChanPinKuCunQingKuang_SJB where KC_GongSiID=:g and KC_BianHaoID=:c", {{"g", company}, {"c", code}});
  }
};

TEST_P(SaleTest, TheDocumentsAmounts) {
  SaleDocument d = sale();
  EXPECT_EQ(d.lines[0].amount, "50.00");
  EXPECT_EQ(d.lines[1].amount, "37.50");
  EXPECT_EQ(d.totalQuantity, "5");
  EXPECT_EQ(d.totalAmount, "87.50");
  EXPECT_EQ(d.discount, "8.75");    // a tenth of the total
  EXPECT_EQ(d.payable, "80.25");    // fees and tax after the discount

  d.rate = "0";
  d.discount = "7.00";              // typed, kept with no rate
  EXPECT_TRUE(jx::sales::discounted(d).isEmpty());
  // With rate 0 the typed discount stands: 87.50 - 7.00 + 1.00 + 0.50 = 82.00.
  EXPECT_EQ(d.payable, "82.00");
  d.tax = "";
  EXPECT_EQ(jx::sales::discounted(d), "税收不能为空");

  // A line without price before the last complete one blocks the document.
  d.lines.insert(d.lines.begin() + 1, SaleLine{"CP0003", "梳子", "", "", "1", "", "", ""});
  // totals returns the index of the blocking line. The priceless line was inserted at index 1, so
  // it returns 1.
  EXPECT_EQ(jx::sales::totals(d), 1);

  // 结算's own checks in their order: no quantity, a blocking line (pointed at), an amount.
  SaleDocument empty;
  // value_or with a default refusal keeps the comparison defined even if no refusal comes back.
  EXPECT_EQ(jx::sales::settleRefusal(empty).value_or(jx::sales::LineRefusal{}).message, "消费数量为空，请添加消费商品");
  const auto blocked = jx::sales::settleRefusal(d);
  ASSERT_TRUE(blocked);
  EXPECT_EQ(blocked->line, 1);
  EXPECT_EQ(blocked->message, "请输入产品数量或金额");
  d.lines.erase(d.lines.begin() + 1);
  // With the blocking line gone, the next check in order is the empty tax.
  EXPECT_EQ(jx::sales::settleRefusal(d).value_or(jx::sales::LineRefusal{}).message, "税收不能为空");
  d.tax = "0.50";
  // No refusal remains, and the typed discount from above still gives 82.00.
  EXPECT_FALSE(jx::sales::settleRefusal(d));
  EXPECT_EQ(d.payable, "82.00");
}

TEST_P(SaleTest, ASettlePostsThePaymentTheStockAndEveryRowOnce) {
  // A suspended order under the sale's own number, which the settle must clear (checked at 128).
  exec("insert into XSYW_XiaoFeiGuaDan_SJB(GD_GongSiID,GD_DanHao) values('GS000001','XF20261213093000')");
  exec("insert into XSYW_XiaoFeiGuaDanXiangXi_SJB(GD_DanHao,GD_BianHaoID) values('XF20261213093000','CP0001')");
  const SaleDocument d = sale();
  PayingWindow window(ctx_);
  // The returned booking carries the facts the receipt is built from.
  const auto booked = window.pay(paying(d, PayKind::WeChat), jx::sales::saleSettlement(d));
  ASSERT_TRUE(booked) << ui_->lastText().toStdString();

  // 10.00 less the 2 sold.
  EXPECT_EQ(stock("CP0001"), "8.00");
  EXPECT_EQ(stock("CP0002"), "0.00");  // a quantity equal to the stock settles
  // The other company's row stays "5", unformatted, so nothing rewrote it.
  EXPECT_EQ(stock("CP0001", "GS000002"), "5");
  EXPECT_EQ(rows("select BD_GongSiID,BD_DanHao,BD_YeWuID,BD_CaoZuoYuanID,BD_ZhiFuFangShi,BD_YouHuiLu,BD_YouHuiJinE,BD_FeiYong,"
                 "BD_ShuiShou,BD_HeJiShuLiAng,BD_HeJiJinE,BD_YouHuiHouJinE,BD_ShiShouJinE,BD_LeiXing from XSYW_KuCunBianDing_SJB"),
            QStringList{"GS000001|XF20261213093000|KH000001|CZ001|微信结算|9|8.75|1.00|0.50|5|87.50|80.25|80.25|商品消费"});
  EXPECT_EQ(rows("select BD_DanHao,BD_BianHaoID,BD_ShuLiang,BD_DanJia,BD_HeJi,BD_ShuoMing from XSYW_ChanPinKuCunBianDingXiangXi_SJB order by BD_ID"),
            (QStringList{"XF20261213093000|CP0001|2|25.00|50.00|赠品袋", "XF20261213093000|CP0002|3|12.50|37.50|"}));
  EXPECT_EQ(rows("select DZ_GongSiID,DZ_YuanGongID,DZ_DanHao,DZ_LeiBie,DZ_MingCheng,DZ_ZongE,DZ_TiCheng,DZ_ShuLiang,DZ_JiShanFangShi,"
                 "DZ_ShuoMing,DZ_CaoZuoYuanID,DZ_ShiJian,DZ_RiQi from YGJBZL_YuanGongYeWuDuiZhangXiangXi_SJB"),
            QStringList{"GS000001|YG0001|XF20261213093000|商品销售|李四|80.25|0.00|5|百分比|加急|CZ001|2026-12-13 09:30:00|2026-12-13"});
  EXPECT_EQ(count("XSYW_XiaoFeiGuaDan_SJB"), 0);
  EXPECT_EQ(count("XSYW_XiaoFeiGuaDanXiangXi_SJB"), 0);
  // Only the WeChat balance column is read, since the payment kind was WeChat; exactly one flow
  // row records it.
  EXPECT_EQ(scalar("select GS_WeiXin from XTWH_GongSiJiBenXinXi_SJB"), "90.25");
  EXPECT_EQ(count("XTWH_GongSiLiuShuiXiangXi_SJB"), 1);

  // The receipt's staging values.
  const auto receipt = jx::sales::saleReceipt(d, booked->facts);
  EXPECT_EQ(receipt.BiaoTi, "商品消费单");
  // Entry 8 formats rate 9 as "9.00折", and entries 6, 7, 9–12 carry the document's amounts with
  // "元".
  const std::map<int, QString> expected{{1, "KH000001"}, {2, "李四"}, {3, "微信结算"}, {4, "80"}, {5, "5"}, {6, "87.50元"},
                                        {7, "80.25元"}, {8, "9.00折"}, {9, "8.75元"}, {10, "1.00元"}, {11, "0.50元"}, {12, "80.25元"}};
  EXPECT_EQ(receipt.NeiRong, expected);
  ASSERT_EQ(receipt.XiangXi.size(), 2u);
  EXPECT_EQ(receipt.XiangXi[1], (QStringList{"CP0002", "毛巾", "", "条", "3", "12.50", "37.50"}));
}

// A refusal of the settle (the voucher's number is in the books already) is shown as the
// refusal it is, with the server's reason: no connection trouble is reported or reconnected.
TEST_P(SaleTest, ARefusedSettleIsShownWithItsReasonNeverAsConnectionTrouble) {
  const SaleDocument d = sale();
  // The first settle books the voucher, so a second settle of the same number is refused by the
  // server.
  ASSERT_TRUE(PayingWindow(ctx_).pay(paying(d), jx::sales::saleSettlement(d)));
  // A snapshot of every table, compared after the refused attempt to prove nothing changed.
  const QStringList before = everything();
  PayingWindow page(ctx_);
  // Confirms once, expects the checkout to stay open after the refusal, then gives it up.
  jx::sales::testing::whenModal<TJFuFeiZhaoLing>([](TJFuFeiZhaoLing* checkout) {
    checkout->SpeedButton1->click();
    EXPECT_TRUE(checkout->isVisible());
    checkout->SpeedButton2->click();
  });
  jx::sales::settleThroughCheckout(ctx_, d, nullptr, &page.checkout());
  // The flag stays "0" because nothing was charged.
  EXPECT_EQ(ctx_.jx.ShouFei_True, "0");
  EXPECT_EQ(ui_->lastText(), "结算失败：单号XF20261213093000已经入账");
  // A refusal is not counted as a connection failure.
  EXPECT_EQ(ctx_.failures, 0);
  EXPECT_EQ(everything(), before);
}

TEST_P(SaleTest, AShortfallOrAFailureAtAnyStepPostsNothing) {
  SaleDocument d = sale();
  d.lines.push_back({"CP0002", "毛巾", "", "条", "1", "12.50", "", ""});  // 4 towels over two lines, 3 in stock
  // Recomputed after the extra line so paying() carries the new totals.
  jx::sales::totals(d);
  jx::sales::discounted(d);
  const QStringList before = everything();
  auto refused = jx::sales::checkStock(conn_, "GS000001", d);
  ASSERT_TRUE(refused);
  // The refusal points at index 1, the first towel line, even though that line's 3 fits the stock
  // of 3. Only the sum of 4 over both lines exceeds it.
  EXPECT_EQ(refused->line, 1);
  EXPECT_EQ(refused->message, "当前《毛巾》商品库存数量不足，目前库存数量--《3》");
  // The window refuses before posting and shows the same message checkStock produced.
  EXPECT_FALSE(PayingWindow(ctx_).pay(paying(d), jx::sales::saleSettlement(d)));
  EXPECT_EQ(ui_->lastText(), refused->message);
  EXPECT_EQ(everything(), before);

  d = sale();
  d.lines[0].code = "CP0404";
  d.lines[0].name = "旧货";
  // A product with no stock row is refused with its own message.
  EXPECT_EQ(jx::sales::checkStock(conn_, "GS000001", d)->message, "当前《旧货》商品库存不存在");

  d = sale();
  for (const char* table : {"XSYW_ChanPinKuCunQingKuang_SJB", "XSYW_KuCunBianDing_SJB", "XSYW_ChanPinKuCunBianDingXiangXi_SJB",
                            "YGJBZL_YuanGongYeWuDuiZhangXiangXi_SJB", "CZY_CaoZuoYuanGong_SJB"}) {
    SCOPED_TRACE(table);
    // Makes the named table fail for the next posting.
    failOn(table);
    EXPECT_FALSE(PayingWindow(ctx_).pay(paying(d), jx::sales::saleSettlement(d)));  // refused (409), or unknown (500)
    EXPECT_TRUE(ui_->lastText().startsWith("结算")) << ui_->lastText().toStdString();
    healAll(table);
    // After each failure the snapshot is unchanged, so no earlier step of the posting survived.
    EXPECT_EQ(everything(), before);
  }
}

TEST_P(SaleTest, TillsSellingFromOneStockRowAtOnceBothTakeEffect) {
  // Raises the company's stock to 100 so 20 sales of 2 and 3 never run short.
  exec("update XSYW_ChanPinKuCunQingKuang_SJB set KC_ShuLiang='100' where KC_GongSiID='GS000001'");
  // A second operator starting at 0, so each till's takings can be told apart.
  exec("insert into CZY_CaoZuoYuanGong_SJB(CZY_GongSiID,CZY_CaoZuoYuanID,CZY_XingMing,CZY_JinE) values('GS000001','CZ002','赵六','0')");
  constexpr int kTills = 2, kEach = 10;
  std::atomic<int> posted{0};
  std::vector<std::thread> tills;
  for (int t = 0; t < kTills; ++t)
    tills.emplace_back(jx::test::reporting([&, t] {
      // Each till has its own connection and context; only the posting path runs on these threads.
      jx::remote::TSQLConnection c;
      server_.connect(c);
      jx::test::FakeContext till(&c);
      signIn(till);
      // Till 0 sells as CZ001 and till 1 as CZ002.
      till.jx.CaoZuoYuanID = t ? "CZ002" : "CZ001";
      for (int i = 0; i < kEach; ++i) {
        SaleDocument d = sale("");
        // For example, till 1 with i = 7 gives XF20261213091007, so numbers never collide across
        // tills.
        d.DanHao = QStringLiteral("XF2026121309%1%2").arg(t).arg(i, 3, 10, QLatin1Char('0'));  // each sale its own number
        // What the checkout sends; widgets stay on the test's thread.
        if (jx::test::postAttempt(c, jx::sales::paymentStep(till, paying(d), jx::sales::saleSettlement(d))).posted()) ++posted;
      }
      c.Close();
    }));
  for (auto& t : tills) t.join();
  // Every attempt posted, so none was lost to the contention.
  EXPECT_EQ(posted.load(), kTills * kEach);
  // With 20 sales this is 100 - 40 = 60.00, and for CP0002 100 - 60 = 40.00.
  EXPECT_EQ(stock("CP0001"), QString::number(100 - 2 * posted.load()) + ".00");
  EXPECT_EQ(stock("CP0002"), QString::number(100 - 3 * posted.load()) + ".00");
  EXPECT_EQ(count("XSYW_KuCunBianDing_SJB"), posted.load());
  // CZ001 ends at its 100 plus 10 × 80.25 = 902.50, and CZ002 at 802.50. Ordered by CZY_ID, CZ001
  // comes first.
  EXPECT_EQ(rows("select CZY_JinE from CZY_CaoZuoYuanGong_SJB order by CZY_ID"),
            (QStringList{QString::number(100 + 80.25 * kEach, 'f', 2), QString::number(80.25 * kEach, 'f', 2)}));
}

TEST_P(SaleTest, SuspendResumeAndVoid) {
  // Queues the suspend steps and their log in one batch and runs it once. The second argument
  // marks a resumed order being stored again.
  auto suspend = [this](const SaleDocument& doc, bool resumed) {
    jx::remote::TBatch batch(conn_);
    jx::sales::suspendSteps(ctx_, doc, resumed, batch);
    ctx_.addLog(batch, jx::sales::suspendLog(doc.DanHao));
    batch.run();
  };
  SaleDocument d = sale();
  suspend(d, false);
  EXPECT_EQ(rows("select GD_GongSiID,GD_DanHao,GD_KeHuID,GD_YouHuiLu,GD_YouHuiJinE,GD_FeiYong,GD_ShuiShou,GD_ShuLiang,GD_JinE,"
                 "GD_YouHuiHouJine,GD_YuanGongID,GD_ShuoMing,GD_RiQi from XSYW_XiaoFeiGuaDan_SJB"),
            QStringList{"GS000001|XF20261213093000|KH000001|9|8.75|1.00|0.50|5|87.50|80.25|YG0001|加急|2026-12-13"});
  EXPECT_EQ(rows("select JL_CaoZuoLeiBie,JL_CaoZuoQingKuang,JL_ChuLiJieGuo,JL_ShuoMing from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB"),
            QStringList{"商品消费管理|消费挂单|消费挂单成功|玑星总店张三消费挂单，单号：XF20261213093000"});

  // Resumed: lines with the product's names, no commission staff; suspended again with a
  // line removed, exactly the remaining line is stored.
  auto resumed = jx::sales::loadSuspended(conn_, "XF20261213093000");
  ASSERT_TRUE(resumed);
  EXPECT_TRUE(resumed->staffId.isEmpty());
  EXPECT_EQ(resumed->rate, "9");
  ASSERT_EQ(resumed->lines.size(), 2u);
  EXPECT_EQ(resumed->lines[0].name, "洗发水");
  EXPECT_EQ(resumed->lines[0].guiGe, "500ml");
  EXPECT_EQ(resumed->lines[1].price, "12.50");
  resumed->lines.erase(resumed->lines.begin());
  // Totals are recomputed so the stored header matches the one remaining line.
  jx::sales::totals(*resumed);
  jx::sales::discounted(*resumed);
  // Stored as resumed, it replaces the order's lines instead of adding a second order.
  suspend(*resumed, true);
  EXPECT_EQ(count("XSYW_XiaoFeiGuaDan_SJB"), 1);
  EXPECT_EQ(rows("select GD_BianHaoID,GD_ShuLiang from XSYW_XiaoFeiGuaDanXiangXi_SJB"), QStringList{"CP0002|3"});
  // The resumed document had no staff, so the header's staff is cleared.
  EXPECT_EQ(scalar("select GD_YuanGongID from XSYW_XiaoFeiGuaDan_SJB"), "");

  // Another company cannot void it; voided once it says so the second time.
  jx::test::FakeContext other(&conn_);
  signIn(other);
  // The same operator under another company.
  other.jx.GongSiID = "GS000002";
  // The void is refused and the line row is left in place.
  EXPECT_FALSE(jx::sales::voidOrder(other, "XF20261213093000"));
  EXPECT_EQ(count("XSYW_XiaoFeiGuaDanXiangXi_SJB"), 1);
  EXPECT_TRUE(jx::sales::voidOrder(ctx_, "XF20261213093000"));
  EXPECT_EQ(count("XSYW_XiaoFeiGuaDan_SJB"), 0);
  EXPECT_EQ(count("XSYW_XiaoFeiGuaDanXiangXi_SJB"), 0);
  // An order already voided reports failure, and it can no longer be loaded.
  EXPECT_FALSE(jx::sales::voidOrder(ctx_, "XF20261213093000"));
  EXPECT_FALSE(jx::sales::loadSuspended(conn_, "XF20261213093000"));
}

// Every test runs once for each backend kind.
INSTANTIATE_TEST_SUITE_P(Backends, SaleTest, ::testing::ValuesIn(jx::test::backendKinds()));

}  // namespace
