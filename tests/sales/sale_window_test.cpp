// The product sale page driven as the operator drives it: products picked from the stock list
// and by search, a quantity capped at the stock, the member's level rate, fees, the commission
// staff, the checkout, the receipt read back from its PDF and QR code, and the page's next
// document; then suspending, resuming under the member's present rate, suspending again, and a
// resume of an order that is gone or could not be read; two pages and two companies starting
// in one second, each keeping its own number, order and voucher; a settle whose answer is lost
// or busy, given up and settled again, or paid another way afterwards, posts once and books
// what landed.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include "members/public/ChaXunHuiYuan.h"
#include "tests/support/pickers.h"
#include "tests/support/type_text.h"
#include "printing_fixture.h"
#include "sales/TJShangPinXiaoFeiGuanLi.h"
#include "kit/postings/line_grid.h"
#include "kit/lists/paged_list_core.h"
#include "staff/public/staff_chooser.h"
#include "stock/public/product_page.h"
#include "tests/support/relayed_connection.h"
#include "tests/support/list_rows.h"
#include "tests/support/grid_cells.h"

namespace {

using jx::kit::kCode;
using jx::kit::kQuantity;
using jx::test::chooseItem;
using jx::sales::testing::whenModal;
using jx::test::retype;

class SaleWindowTest : public jx::sales::testing::PrintingSalesTest {
 protected:
  void SetUp() override {
    PrintingSalesTest::SetUp();
    if (IsSkipped()) return;
    for (auto [code, name, price, stock] : {std::tuple{"CP0001", "洗发水", "25.00", "10"}, std::tuple{"CP0002", "毛巾", "12.50", "3"},
                                            std::tuple{"CP0003", "香皂", "5.00", "0"}}) {
      exec("insert into XSYW_ChanPinjiBenZiLiaoXiangXi_SJB(CP_GongSiID,CP_BianHao,CP_MingCheng,CP_GuiGe,CP_DanWei,CP_JinHuoJia,"
           "CP_XiaoShouJia,CP_LeiXing) values('GS000001',:c,:n,'500ml','瓶','1.00',:p,'销售产品')",
           {{"c", code}, {"n", QString::fromUtf8(name)}, {"p", price}});
      exec("insert into XSYW_ChanPinKuCunQingKuang_SJB(KC_GongSiID,KC_BianHaoID,KC_ShuLiang) values('GS000001',:c,:s)",
           {{"c", code}, {"s", stock}});
    }
    exec("insert into YGJBZL_YuanGongJibenXinXi_SJB(YG_GongSiID,YG_YuanGongID,YG_XingMing) values('GS000001','YG0001','赵六')");
  }

  // A new page as the menu opens it, past its start.
  TJShangPinXiaoFeiGuanLi* open(const QString& mode, const QString& number = {}, const QString& shown = {}) {
    ctx_.jx.GongNeng = mode;
    ctx_.jx.ShuJu1 = number;
    ctx_.jx.ShuJu2 = shown;
    auto* w = new TJShangPinXiaoFeiGuanLi(ctx_);
    w->resize(1200, 700);
    w->show();
    ctx_.clock.advance(300);
    return w;
  }
  static void pickRow(TJShangPinXiaoFeiGuanLi* w, const QString& code) {
    auto* list = w->page->list();
    for (int r = 0; r < list->rowCount(); ++r)
      if (w->page->productAt(r).code == code) jx::test::clickRow(list->view(), r);
    w->page->SpeedButton17->click();
  }
  static void type(TJShangPinXiaoFeiGuanLi* w, int line, int column, const QString& text) {
    jx::test::typeCell(w->StringGrid1, line, column, text);
  }
  static QString cell(TJShangPinXiaoFeiGuanLi* w, int line, int column) { return w->StringGrid1->model().cell(line, column); }

  // The page's connection through a relay that can lose answers or answer busy.
  jx::test::LossyRelay& relayed() {
    via_ = std::make_unique<jx::test::RelayedConnection>(server_, ctx_);
    return via_->relay;
  }
  void TearDown() override {
    via_.reset();
    PrintingSalesTest::TearDown();
  }
  // In the checkout: `before` (the kind chosen, the relay armed), then "确定结算".
  static void confirmCheckout(std::function<void(TJFuFeiZhaoLing*)> before, bool giveUp) {
    whenModal<TJFuFeiZhaoLing>([before, giveUp](TJFuFeiZhaoLing* d) {
      if (before) before(d);
      d->SpeedButton1->click();
      if (giveUp && d->isVisible()) d->SpeedButton2->click();
    });
  }
  QString sold() {
    return rows("select count(*) from XSYW_KuCunBianDing_SJB").join("") + "|" +
           scalar("select KC_ShuLiang from XSYW_ChanPinKuCunQingKuang_SJB where KC_BianHaoID='CP0001'") + "|" +
           scalar("select CZY_JinE from CZY_CaoZuoYuanGong_SJB") + "|" + scalar("select GS_WeiXin from XTWH_GongSiJiBenXinXi_SJB") +
           "|" + rows("select LS_JSFangShi from XTWH_GongSiLiuShuiXiangXi_SJB").join(",");
  }

  bool wasShown(const QString& text) {
    for (const auto& m : ui_->shown)
      if (m.text == text) return true;
    return false;
  }

  std::unique_ptr<jx::test::RelayedConnection> via_;
};

// The answer to the settle is lost (the sale is in): the checkout says the outcome is unknown,
// the operator gives the checkout up and presses "结算" again; that checkout's first answer is
// a 503. The same attempt is resent each time: one sale, one voucher, stock lowered once.
// Opened with the server gone, the page tells the tree's failure and still counts, which tells
// its own. (The document number the server hands out goes to GengXin_Data.)
TEST_P(SaleWindowTest, AStartLostOnTheConnectionTellsTheTreeAndTheCount) {
  conn_.Close();
  server_.stop();
  QPointer<TJShangPinXiaoFeiGuanLi> w = open("1");
  QStringList told;
  for (const auto& m : ui_->shown) told << m.text;
  EXPECT_EQ(told, (QStringList{"产品类别数据读取失败，请确定数据连接或关闭本窗口从新进入",
                               "产品数据读取失败，请确定数据连接或关闭本窗口从新进入"}));
  EXPECT_EQ(ctx_.failures, 1);
  delete w;
}

TEST_P(SaleWindowTest, ASettleWhoseAnswerIsLostPostsOnceWhenSettledAgain) {
  jx::test::LossyRelay& relay = relayed();
  QPointer<TJShangPinXiaoFeiGuanLi> w = open("1");
  pickRow(w, "CP0001");
  type(w, 1, kQuantity, "2");
  confirmCheckout([&](TJFuFeiZhaoLing*) {
    relay.dropAnswers(2);  // the posting's answer and that of its own resend are lost
  }, true);
  w->SpeedButton1->click();
  EXPECT_TRUE(ui_->lastText().startsWith("结算结果未知")) << ui_->lastText().toStdString();
  EXPECT_EQ(sold(), "1|8.00|150.00|10.00|现金结算");  // it did land
  EXPECT_EQ(w->Label2->text(), "XF20261213093000");  // the document stays, as it was sent
  EXPECT_FALSE(w->StringGrid1->isEnabled());
  EXPECT_FALSE(w->SpeedButton5->isEnabled());
  w->SpeedButton2->click();
  EXPECT_TRUE(w->isVisible());  // not closed while its settle may have landed unseen
  EXPECT_EQ(ui_->lastText(), "结算（单号XF20261213093000）结果未知，请先再次提交，确认结果后再关闭");
  ui_->shown.clear();
  w->close();  // the window frame's close, as 关闭
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(ui_->lastText(), "结算（单号XF20261213093000）结果未知，请先再次提交，确认结果后再关闭");

  printOnce();
  whenModal<TJFuFeiZhaoLing>([&](TJFuFeiZhaoLing* d) {
    EXPECT_TRUE(d->RadioButton2->isChecked());
    relay.answerBusy(1);
    d->SpeedButton1->click();
    EXPECT_TRUE(ui_->lastText().startsWith("结算结果未知"));
    EXPECT_TRUE(d->isVisible());
    d->SpeedButton1->click();
  });
  w->SpeedButton1->click();
  EXPECT_EQ(relay.refusedBusy(), 1);
  EXPECT_EQ(sold(), "1|8.00|150.00|10.00|现金结算");
  EXPECT_EQ(count("XSYW_ChanPinKuCunBianDingXiangXi_SJB"), 1);
  EXPECT_EQ(count("CZY_CaoZuoYuanGongShouZhi_SJB"), 1);
  EXPECT_EQ(ctx_.printed, QStringList{"XF20261213093000"});
  EXPECT_EQ(cell(w, 1, kCode), "");  // paid: the next document
  EXPECT_TRUE(w->StringGrid1->isEnabled());
  w->close();
}

// After an unknown outcome of a cash settle the operator pays by WeChat instead. Whether the
// cash attempt landed is read back: landed, the sale stays paid in cash and he is told so;
// not landed (the server was busy), the WeChat payment is posted and the cash never lands.
TEST_P(SaleWindowTest, APaymentChangedAfterAnUnknownOutcomeBooksWhatLanded) {
  const struct {
    bool landed;
    const char* books;
    const char* receipt;
  } cases[] = {{true, "1|9.00|125.00|10.00|现金结算", "现金支付"}, {false, "1|9.00|100.00|35.00|微信结算", "微信结算"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.landed ? "landed" : "not landed");
    TearDown();
    SetUp();
    jx::test::LossyRelay& relay = relayed();
    QPointer<TJShangPinXiaoFeiGuanLi> w = open("1");
    pickRow(w, "CP0001");
    confirmCheckout([&](TJFuFeiZhaoLing*) {
      if (c.landed) relay.dropAnswers(2);
      else relay.answerBusy(1);
    }, true);
    w->SpeedButton1->click();
    EXPECT_TRUE(ui_->lastText().startsWith("结算结果未知"));

    printOnce();
    confirmCheckout([](TJFuFeiZhaoLing* d) { d->RadioButton3->click(); }, false);
    w->SpeedButton1->click();
    EXPECT_EQ(sold(), c.books);
    EXPECT_EQ(count("XSYW_ChanPinKuCunBianDingXiangXi_SJB"), 1);
    if (c.landed) {
      EXPECT_TRUE(wasShown("结算已入账：单号XF20261213093000，金额25.00元，现金支付"));
    }
    EXPECT_EQ(ctx_.jx.FangShi, QString::fromUtf8(c.receipt));
    EXPECT_EQ(cell(w, 1, kCode), "");
    w->close();
  }
}

// A voucher of the document's number exists (the sale was posted): the settle is refused and
// nothing is paid again.
// 挂单 is a posting like the settle: its answer lost (the order is stored), the page stays locked
// under its number; 结算 settles the suspension as it was sent, says it landed and starts the next
// document; the order is stored once.
TEST_P(SaleWindowTest, ASuspensionWhoseAnswerIsLostIsStoredOnce) {
  jx::test::LossyRelay& relay = relayed();
  QPointer<TJShangPinXiaoFeiGuanLi> w = open("1");
  pickRow(w, "CP0001");
  type(w, 1, kQuantity, "2");
  relay.dropAnswers(2);  // the posting's answer and that of its own resend
  w->SpeedButton5->click();
  EXPECT_TRUE(ui_->lastText().startsWith("消费挂单结果未知")) << ui_->lastText().toStdString();
  EXPECT_EQ(count("XSYW_XiaoFeiGuaDan_SJB"), 1);  // it did land
  EXPECT_EQ(w->Label2->text(), "XF20261213093000");
  for (QWidget* locked : std::initializer_list<QWidget*>{w->StringGrid1, w->SpeedButton5, w->page})
    EXPECT_FALSE(locked->isEnabled());
  w->SpeedButton2->click();
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(ui_->lastText(), "消费挂单（单号XF20261213093000）结果未知，请先再次提交，确认结果后再关闭");

  ui_->shown.clear();
  bool checkoutOpened = false;  // 结算 settles the open suspension; it opens no sale's checkout
  QPointer<QTimer> watcher = whenModal<TJFuFeiZhaoLing>([&](TJFuFeiZhaoLing* d) {
    checkoutOpened = true;
    d->SpeedButton2->click();
  });
  w->SpeedButton1->click();
  if (watcher) delete watcher.data();
  EXPECT_FALSE(checkoutOpened);
  EXPECT_TRUE(wasShown("消费挂单已入账：单号XF20261213093000"));
  EXPECT_EQ(ui_->lastText(), "消费挂单成功");
  EXPECT_EQ(count("XSYW_XiaoFeiGuaDan_SJB"), 1);
  EXPECT_EQ(rows("select GD_BianHaoID,GD_ShuLiang from XSYW_XiaoFeiGuaDanXiangXi_SJB"), QStringList{"CP0001|2"});
  EXPECT_EQ(count("XSYW_KuCunBianDing_SJB"), 0);  // suspended, not sold
  EXPECT_EQ(cell(w, 1, kCode), "");  // the next document
  EXPECT_TRUE(w->StringGrid1->isEnabled());
  w->close();
}

TEST_P(SaleWindowTest, ANumberAlreadyPostedIsNotSettledAgain) {
  exec("insert into XSYW_KuCunBianDing_SJB(BD_GongSiID,BD_DanHao,BD_LeiXing) values('GS000001','XF20261213093000','商品消费')");
  QPointer<TJShangPinXiaoFeiGuanLi> w = open("1");
  pickRow(w, "CP0001");
  const QStringList before = everything();
  confirmCheckout({}, true);
  w->SpeedButton1->click();
  EXPECT_EQ(ui_->lastText(), "结算失败：单号XF20261213093000已经入账");
  EXPECT_EQ(everything(), before);
  EXPECT_TRUE(w->StringGrid1->isEnabled());
  w->close();
}

TEST_P(SaleWindowTest, AMemberSaleFromStartToReceipt) {
  QPointer<TJShangPinXiaoFeiGuanLi> w = open("1");
  EXPECT_EQ(w->Label2->text(), "XF20261213093000");
  EXPECT_EQ(w->windowTitle(), "商品消费管理--XF20261213093000");
  EXPECT_EQ(w->page->list()->state().rowCount, 3);
  EXPECT_EQ(w->page->list()->statusLine()->text(), "系统提示：共有 3 商品信息，合计：1 页，每页 20 条。 ");
  EXPECT_EQ(w->focusWidget(), w->member->Edit11);  // as shown: the start leaves it there
  EXPECT_EQ(w->page->SpeedButton17->toolTip(), "商品选择");

  // A search with one hit puts the product on the grid by itself.
  retype(w->page->Edit8, "洗发水");
  w->page->SpeedButton13->click();
  EXPECT_EQ(cell(w, 1, kCode), "CP0001");
  EXPECT_EQ(cell(w, 1, kQuantity), "1");
  retype(w->page->Edit8, "");
  // The type box holds the three types, none chosen until the operator picks one.
  QStringList types;
  for (int i = 0; i < w->page->ComboBox1->count(); ++i) types << w->page->ComboBox1->itemText(i);
  EXPECT_EQ(types, (QStringList{"销售产品", "服务项目", "公司礼品"}));
  EXPECT_EQ(w->page->ComboBox1->currentText(), "");
  chooseItem(w->page->ComboBox1, "服务项目");
  EXPECT_EQ(w->page->list()->rowCount(), 0);
  EXPECT_EQ(w->page->list()->statusLine()->text(), "系统提示：当前共有 0 条产品信息，合计：0 页，每页20 条。 ");
  chooseItem(w->page->ComboBox1, "销售产品");  // all three again
  ASSERT_EQ(w->page->list()->rowCount(), 3);
  pickRow(w, "CP0003");
  EXPECT_EQ(ui_->lastText(), "当前产品库存不足");
  pickRow(w, "CP0002");
  EXPECT_EQ(w->focusWidget(), w->page->Edit8);  // a new line: on to the next search
  jx::test::clickCell(w->StringGrid1, 1, jx::kit::kPrice);
  pickRow(w, "CP0002");  // already on the grid: its line is selected, nothing added
  EXPECT_EQ(cell(w, 2, kCode), "CP0002");
  EXPECT_EQ(cell(w, 3, kCode), "");
  EXPECT_EQ(w->focusWidget(), w->StringGrid1);
  EXPECT_EQ(w->StringGrid1->currentRow(), 1);
  EXPECT_EQ(w->StringGrid1->currentColumn(), kQuantity);

  type(w, 1, kQuantity, "20");  // above the stock of 10
  EXPECT_EQ(ui_->lastText(), "当前最大库存数量是《10》，系统已为您输入最大库存数量");
  EXPECT_EQ(cell(w, 1, kQuantity), "10");
  type(w, 1, kQuantity, "2");
  EXPECT_EQ(w->Label10->text(), "3");
  EXPECT_EQ(w->Label12->text(), "62.50");
  // A line of -1 or 0 is refused as it is typed: the line, its 单项合计 and the totals stay.
  const QString amount = cell(w, 1, jx::kit::kAmount);
  for (const char* refused : {"-1", "0"}) {
    type(w, 1, kQuantity, refused);
    EXPECT_EQ(ui_->lastText(), "数量必须大于0") << refused;
    EXPECT_EQ(cell(w, 1, kQuantity), "2");
    EXPECT_EQ(cell(w, 1, jx::kit::kAmount), amount);
    EXPECT_EQ(w->Label10->text(), "3");
    EXPECT_EQ(w->Label12->text(), "62.50");
  }

  retype(w->member->Edit11, "13800000000");
  w->member->SpeedButton14->click();
  EXPECT_EQ(w->Edit2->text(), "9");  // the level rate
  EXPECT_EQ(w->Edit3->text(), "6.25");
  retype(w->Edit4, "1.25");
  EXPECT_EQ(w->Label19->text(), "57.50");
  EXPECT_EQ(w->Label25->text(), "伍十柒元伍角");
  retype(w->Edit6, "加急");

  whenModal<TJGongSiYuanGongXuanZe>([](TJGongSiYuanGongXuanZe* c) {
    jx::test::doubleClickRow(c->view(), 0);
  });
  w->SpeedButton8->click();
  EXPECT_EQ(w->Edit7->text(), "赵六");

  const QString pdf = QDir(root_.path()).filePath("sale.pdf");
  jx::print::pdfOutput() = pdf;
  payInCash();
  printOnce();
  ui_->clock = ui_->clock.addSecs(7);
  const QString pointsBefore = w->member->Edit13->text();
  w->SpeedButton1->click();
  // The member box shows the points the sale gave, for the next document's checkout.
  EXPECT_NE(w->member->Edit13->text(), pointsBefore);
  EXPECT_EQ(w->member->Edit13->text(), scalar("select KH_DangQianJiFen from KHZL_KeHuZiLiaoXiangXi_SJB where KH_BianHao='KH000001'"));
  EXPECT_EQ(w->member->Edit12->text(),
            jx::kit::formatCell(scalar("select KH_DangQianYuCun from KHZL_KeHuZiLiaoXiangXi_SJB where KH_BianHao='KH000001'"),
                                jx::kit::ColumnFormat::Money));

  // One posting: payment, stock, voucher with its lines, commission.
  EXPECT_EQ(rows("select KC_BianHaoID,KC_ShuLiang from XSYW_ChanPinKuCunQingKuang_SJB order by KC_BianHaoID"),
            (QStringList{"CP0001|8.00", "CP0002|2.00", "CP0003|0"}));
  EXPECT_EQ(rows("select BD_DanHao,BD_YeWuID,BD_HeJiJinE,BD_YouHuiHouJinE,BD_LeiXing from XSYW_KuCunBianDing_SJB"),
            QStringList{"XF20261213093000|KH000001|62.50|57.50|商品消费"});
  EXPECT_EQ(count("XSYW_ChanPinKuCunBianDingXiangXi_SJB"), 2);
  EXPECT_EQ(rows("select DZ_YuanGongID,DZ_MingCheng,DZ_ZongE,DZ_ShuLiang from YGJBZL_YuanGongYeWuDuiZhangXiangXi_SJB"),
            QStringList{"YG0001|李四|57.50|3"});
  EXPECT_EQ(rows("select XF_LeiXing,XF_ShiFuJinE from KHZL_KeHuXiaoFeiJiLu_SJB"), QStringList{"商品消费|57.50"});

  EXPECT_EQ(ctx_.printed, QStringList{"XF20261213093000"});
  ASSERT_TRUE(QFileInfo::exists(pdf));
  const QString text = pdfText(pdf);
  for (const char* shown : {"商品消费单", "XF20261213093000", "洗发水", "毛巾", "62.50元", "57.50元", "9.00折", "现金支付"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(shown).normalized(QString::NormalizationForm_KC))) << shown << "\n" << text.toStdString();
  EXPECT_EQ(qrText(), "XF20261213093000");

  // The next document: empty lines and a new number; member, amounts and staff stay.
  EXPECT_EQ(w->Label2->text(), "XF20261213093007");
  EXPECT_EQ(cell(w, 1, kCode), "");
  EXPECT_EQ(w->Label12->text(), "0.00");
  EXPECT_EQ(w->member->memberNumber(), "KH000001");
  EXPECT_EQ(w->Edit4->text(), "1.25");
  EXPECT_EQ(w->staffId(), "YG0001");
  // The stock list shows what is left.
  pickRow(w, "CP0002");
  EXPECT_EQ(w->page->productAt(w->page->list()->selectedRow()).quantity, "2.00");
  w->close();
}

TEST_P(SaleWindowTest, SuspendResumeAndSuspendAgain) {
  QPointer<TJShangPinXiaoFeiGuanLi> w = open("1");
  w->SpeedButton5->click();
  EXPECT_EQ(ui_->lastText(), "合计数量为0，请输入产品");
  retype(w->member->Edit11, "KH000001");
  w->member->SpeedButton14->click();
  pickRow(w, "CP0001");
  pickRow(w, "CP0002");
  type(w, 2, kQuantity, "3");
  // A line without its price before the last complete one: a plain box, nothing suspended.
  type(w, 1, jx::kit::kPrice, "");
  w->SpeedButton5->click();
  EXPECT_EQ(ui_->lastText(), "请输入产品数量或金额");
  EXPECT_EQ(ui_->shown.back().icon, jx::ui::Icon::None);
  EXPECT_EQ(count("XSYW_XiaoFeiGuaDan_SJB"), 0);
  type(w, 1, jx::kit::kPrice, "25.00");
  w->SpeedButton5->click();
  EXPECT_EQ(ui_->lastText(), "消费挂单成功");
  EXPECT_EQ(cell(w, 1, kCode), "");  // a first suspension starts a new document
  EXPECT_EQ(rows("select GD_DanHao,GD_KeHuID,GD_YouHuiLu,GD_JinE from XSYW_XiaoFeiGuaDan_SJB"),
            QStringList{"XF20261213093000|KH000001|9|62.50"});
  w->close();

  // The level's rate changed meanwhile: the resumed order is priced with the present rate.
  exec("update KHZL_KeHuLeiBieXiangXi_SJB set LB_SheKou='8'");
  QPointer<TJShangPinXiaoFeiGuanLi> r = open("2", "XF20261213093000", "李四");
  EXPECT_EQ(r->windowTitle(), "李四挂单结算");
  EXPECT_EQ(r->Label2->text(), "XF20261213093000");
  EXPECT_EQ(r->member->memberNumber(), "KH000001");
  EXPECT_EQ(r->Edit2->text(), "8");
  EXPECT_EQ(cell(r, 1, kCode), "CP0001");
  EXPECT_EQ(cell(r, 2, jx::kit::kName), "毛巾");
  EXPECT_EQ(cell(r, 2, kQuantity), "3");
  EXPECT_EQ(r->Label12->text(), "62.50");
  EXPECT_EQ(r->Edit3->text(), "12.50");
  EXPECT_TRUE(r->staffId().isEmpty());
  // The operator goes on at the quantity of the line loaded last.
  EXPECT_EQ(r->StringGrid1->currentRow(), 1);
  EXPECT_EQ(r->StringGrid1->currentColumn(), kQuantity);

  // A line removed, suspended again: the same order keeps exactly the remaining line.
  jx::test::clickCell(r->StringGrid1, 1, kQuantity);
  r->StringGrid1->N1->trigger();
  r->SpeedButton5->click();
  EXPECT_EQ(ui_->lastText(), "消费挂单成功");
  EXPECT_EQ(r->Label2->text(), "XF20261213093000");  // stays on screen
  EXPECT_EQ(rows("select GD_BianHaoID,GD_ShuLiang from XSYW_XiaoFeiGuaDanXiangXi_SJB"), QStringList{"CP0002|3"});
  EXPECT_EQ(rows("select GD_YouHuiLu,GD_JinE from XSYW_XiaoFeiGuaDan_SJB"), QStringList{"8|37.50"});

  // Settled from this page: the order is gone, and a page resuming it is told so and closes.
  payInCash();
  printOnce();
  jx::print::pdfOutput() = QDir(root_.path()).filePath("resumed.pdf");
  r->SpeedButton1->click();
  EXPECT_EQ(count("XSYW_XiaoFeiGuaDan_SJB"), 0);
  EXPECT_EQ(count("XSYW_XiaoFeiGuaDanXiangXi_SJB"), 0);
  QPointer<TJShangPinXiaoFeiGuanLi> gone = open("2", "XF20261213093000", "李四");
  EXPECT_EQ(ui_->lastText(), "当前挂单信息已不存在或已处理,");
  QTest::qWait(1);
  EXPECT_TRUE(gone.isNull() || !gone->isVisible());
  r->close();
}

// The order could not be read: the page keeps no number, and its 挂单 stores a new order under a
// number of its own, the order it was opened on untouched.
TEST_P(SaleWindowTest, AResumeLostOnTheConnectionSuspendsANewOrder) {
  exec("insert into XSYW_XiaoFeiGuaDan_SJB(GD_GongSiID,GD_DanHao,GD_KeHuID,GD_YouHuiLu,GD_YouHuiJinE,GD_ShuLiang,GD_JinE,"
       "GD_YouHuiHouJine,GD_ShuoMing,GD_ShiJian,GD_RiQi) values('GS000001','XF20261201100000','','0','0','1','25','25','','2026-12-01','2026-12-01')");
  conn_.Close();
  server_.stop();
  QPointer<TJShangPinXiaoFeiGuanLi> w = open("2", "XF20261201100000", "散客");
  EXPECT_EQ(w->Label2->text(), "");

  jx::test::InProcessServerOptions options;
  options.database = db_->database();
  server_.start(options);
  server_.connect(conn_);
  retype(w->page->Edit8, "洗发水");
  w->page->SpeedButton13->click();
  ASSERT_EQ(cell(w, 1, kCode), "CP0001");
  w->SpeedButton5->click();
  EXPECT_EQ(ui_->lastText(), "消费挂单成功");
  EXPECT_EQ(rows("select GD_DanHao,GD_JinE from XSYW_XiaoFeiGuaDan_SJB order by GD_DanHao"),
            (QStringList{"XF20261201100000|25", "XF20261213093000|25.00"}));
  w->close();
}

TEST_P(SaleWindowTest, TwoPagesAndTwoCompaniesInOneSecondKeepTheirOwnDocuments) {
  exec("insert into XSYW_ChanPinKuCunQingKuang_SJB(KC_GongSiID,KC_BianHaoID,KC_ShuLiang) values('GS000002','CP0002','5')");
  jx::test::FakeContext branch(&conn_);
  signIn(branch);
  branch.jx.GongSiID = "GS000002";
  branch.jx.GS_MingCheng = "分店";
  branch.jx.GongNeng = "1";
  branch.folder = root_.path();
  branch.staging = &staging_;
  branch.onPrint = [&branch] { jx::print::showPrintDialog(branch, nullptr); };
  // Two pages of the head company and one of the branch, all started in one second.
  QPointer<TJShangPinXiaoFeiGuanLi> a = open("1"), b = open("1");
  QPointer<TJShangPinXiaoFeiGuanLi> c = new TJShangPinXiaoFeiGuanLi(branch);
  c->show();
  branch.clock.advance(300);
  const QStringList started{a->Label2->text(), b->Label2->text(), c->Label2->text()};
  EXPECT_EQ(started, (QStringList{"XF20261213093000", "XF20261213093001", "XF20261213093002"}));

  // Each suspends its own order: three orders, each with its own line.
  pickRow(a, "CP0001");
  a->SpeedButton5->click();
  pickRow(b, "CP0002");
  b->SpeedButton5->click();
  pickRow(c, "CP0002");
  type(c, 1, kQuantity, "2");
  c->SpeedButton5->click();
  EXPECT_EQ(rows("select h.GD_DanHao,h.GD_GongSiID,l.GD_BianHaoID,l.GD_ShuLiang from XSYW_XiaoFeiGuaDan_SJB h join "
                 "XSYW_XiaoFeiGuaDanXiangXi_SJB l on h.GD_DanHao=l.GD_DanHao order by h.GD_DanHao"),
            (QStringList{"XF20261213093000|GS000001|CP0001|1", "XF20261213093001|GS000001|CP0002|1",
                         "XF20261213093002|GS000002|CP0002|2"}));

  // Still in that second, both companies settle a sale on their next document: two vouchers,
  // each with its own lines, and every suspended order still waiting.
  pickRow(a, "CP0001");
  payInCash();
  printOnce();
  jx::print::pdfOutput() = QDir(root_.path()).filePath("a.pdf");
  a->SpeedButton1->click();
  pickRow(c, "CP0002");
  payInCash();
  printOnce();
  jx::print::pdfOutput() = QDir(root_.path()).filePath("c.pdf");
  c->SpeedButton1->click();
  EXPECT_EQ(rows("select h.BD_DanHao,h.BD_GongSiID,l.BD_BianHaoID from XSYW_KuCunBianDing_SJB h join "
                 "XSYW_ChanPinKuCunBianDingXiangXi_SJB l on h.BD_DanHao=l.BD_DanHao order by h.BD_DanHao"),
            (QStringList{"XF20261213093003|GS000001|CP0001", "XF20261213093005|GS000002|CP0002"}));
  EXPECT_EQ(count("XSYW_XiaoFeiGuaDan_SJB"), 3);
  EXPECT_EQ(count("XSYW_XiaoFeiGuaDanXiangXi_SJB"), 3);
  for (auto* w : {a.data(), b.data(), c.data()}) w->close();
}

INSTANTIATE_TEST_SUITE_P(Backends, SaleWindowTest, ::testing::ValuesIn(jx::test::backendKinds()));

}  // namespace
