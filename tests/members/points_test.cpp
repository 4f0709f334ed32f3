// The points windows driven as the operator drives them: points change and points for cash (the
// member found by mobile with his remark as the reason, the checks before the posting, the
// member's password, what the server moved), the gift exchange (points and stock as one
// posting) and the points records (searches, and the delete with its log row as one batch);
// the cash of a number of points and the points a gift exchange costs.
#include <QCheckBox>
#include <QDateEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <functional>

#include "members/TJJiFenBianDongJiLu.h"
#include "members/TJJiFenLiPinDuiHuan.h"
#include "members/TJJiFenXianJinDuiHuan.h"
#include "members/TJKeHuJiFenBianDong.h"
#include "members/points_forms.h"
#include "members/public/ChaXunHuiYuan.h"
#include "kit/dialogs/TJMiMaYanZheng.h"
#include "kit/postings/line_grid.h"
#include "kit/lists/paged_list.h"
#include "kit/print_staging.h"
#include "tests/sales/sales_fixture.h"
#include "tests/support/list_rows.h"
#include "tests/support/relayed_connection.h"
#include "tests/support/type_text.h"
#include "tests/support/grid_cells.h"

namespace {

using jx::sales::testing::whenModal;
using jx::test::retype;

TEST(PointsCash, IsATenthOfACentAPointRoundedToTheCent) {
  const std::pair<const char*, const char*> cases[] = {
      {"5000", "5.00"}, {"1234", "1.23"}, {"1235", "1.24"}, {"5", "0.01"}, {"4", "0.00"}, {"0", "0.00"},
      {"", ""},         {"1.5", ""},      {"-5", ""},       {"abc", ""}};
  for (auto [points, cash] : cases) EXPECT_EQ(jx::members::pointsCash(points), cash) << points;
}

TEST(GiftPointsDue, AreTheTotalLessTheLevelDiscountInWholePoints) {
  const std::tuple<const char*, const char*, std::optional<QString>> cases[] = {
      {"600", "9", "540"}, {"105", "9", "95"},  // 94.5 rounds up
      {"600", "10", "600"}, {"600", "8.5", "510"}, {"600", "0", "0"}, {"101", "0.5", "5"},  // 5.05
      {"600", "", std::nullopt}, {"abc", "9", std::nullopt}, {"600", "九", std::nullopt}};
  for (auto [total, rate, due] : cases) EXPECT_EQ(jx::members::giftPointsDue(total, rate), due) << total << " at " << rate;
}

class PointsTest : public jx::sales::testing::SalesServerTest {
 protected:
  void SetUp() override {
    SalesServerTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(dir_.isValid());
    staging_.open(dir_.filePath("LSsjdb.sqlite"), jx::kit::stagingTables());
    ctx_.staging = &staging_;
  }
  static void typePassword(const QString& password) {
    whenModal<TJMiMaYanZheng>([password](TJMiMaYanZheng* d) {
      if (password.isEmpty()) return d->SpeedButton2->click();
      retype(d->Edit1, password);
      d->SpeedButton1->click();
    });
  }
  // Two gifts of the own company (towels 200 points, 5 in stock; one cup 100 points), a sale
  // product, and cups in another company's stock.
  void addGifts() {
    for (auto [code, name, type, points] : {std::tuple{"CP0001", "毛巾", "公司礼品", "200"}, {"CP0002", "水杯", "公司礼品", "100"},
                                            {"CP0003", "香皂", "销售产品", "50"}})
      exec("insert into XSYW_ChanPinjiBenZiLiaoXiangXi_SJB(CP_GongSiID,CP_BianHao,CP_MingCheng,CP_JianMa,CP_DanWei,CP_LeiXing,CP_JiFen) "
           "values('GS000001',:c,:n,'',:u,:t,:p)",
           {{"c", code}, {"n", QString::fromUtf8(name)}, {"u", "个"}, {"t", QString::fromUtf8(type)}, {"p", points}});
    for (auto [company, code, quantity] : {std::tuple{"GS000001", "CP0001", "5"}, {"GS000001", "CP0002", "1"},
                                           {"GS000001", "CP0003", "9"}, {"GS000002", "CP0002", "7"}})
      exec("insert into XSYW_ChanPinKuCunQingKuang_SJB(KC_GongSiID,KC_BianHaoID,KC_ShuLiang,KC_ShuoMing) values(:g,:c,:q,'礼品')",
           {{"g", company}, {"c", code}, {"q", quantity}});
  }
  QString staged(const QString& column) { return jx::kit::readStaging(staging_).NeiRong[column]; }

  QTemporaryDir dir_;
  jx::localdb::LocalDatabase staging_;
};

TEST_P(PointsTest, PointsChangeChecksThenLetsTheServerDecide) {
  QPointer<TJKeHuJiFenBianDong> w = new TJKeHuJiFenBianDong(ctx_);
  w->show();
  EXPECT_EQ(w->Label2->text(), "JF20261213093000");
  w->CheckBox1->click();  // no receipt
  w->SpeedButton1->click();
  EXPECT_EQ(ui_->lastText(), "请选择会员");

  // The expired member is refused before any question.
  retype(w->HuiYuan->Edit11, "KH000002");
  w->HuiYuan->SpeedButton14->click();
  retype(w->Memo1, "补录");
  w->SpeedButton1->click();
  EXPECT_EQ(ui_->lastText(), "当前会员已过期，不能进行积分变动处理");

  retype(w->HuiYuan->Edit11, "13800000000");
  w->HuiYuan->SpeedButton14->click();
  EXPECT_EQ(w->Memo1->toPlainText(), "老顾客");  // the remark stands in for the reason
  retype(w->Memo1, "");
  retype(w->Edit2, "25");
  w->SpeedButton1->click();
  EXPECT_EQ(ui_->lastText(), "请输入变动原因");
  retype(w->Memo1, "活动赠送");

  // Taking away more than he holds: the window asks, the server refuses, nothing changes.
  const QStringList before = everything();
  w->RadioButton2->click();
  w->SpeedButton1->click();
  EXPECT_EQ(ui_->shown.at(ui_->shown.size() - 2).text, "是否确定为当前客户减小积分");
  EXPECT_EQ(ui_->lastText(), "会员积分减小失败：会员积分不足（现有 10，需要 25）");
  EXPECT_EQ(everything(), before);

  w->RadioButton1->click();
  w->SpeedButton1->click();
  EXPECT_EQ(ui_->lastText(), "会员积分增加成功");
  EXPECT_FALSE(w && w->isVisible());  // closed
  EXPECT_EQ(member("KH_DangQianJiFen"), "35");
  EXPECT_EQ(member("KH_ZongJiFen"), "75");
  EXPECT_EQ(rows("select JF_DanHao,JF_LeiXing,JF_JiFen,JF_ShuoMing from KHZL_KeHuJiFenJiLu_SJB"),
            QStringList{"JF20261213093000|积分变动|25|活动赠送"});
}

// "重置" empties the member and leaves the reason or remark the operator typed, in the points
// change, points for cash and gift windows alike.
TEST_P(PointsTest, ResetEmptiesTheMemberAndKeepsTheTypedRemark) {
  auto check = [&](QWidget* w, jx::members::ChaXunHuiYuan* box, QPlainTextEdit* memo) {
    w->show();
    retype(box->Edit11, "13800000000");
    box->SpeedButton14->click();
    ASSERT_EQ(box->memberNumber(), "KH000001") << w->metaObject()->className();
    retype(memo, "店庆");
    box->resetButton->click();
    EXPECT_TRUE(box->memberNumber().isEmpty()) << w->metaObject()->className();
    EXPECT_TRUE(box->Edit12->text().isEmpty());
    EXPECT_EQ(memo->toPlainText(), "店庆") << w->metaObject()->className();
    delete w;
  };
  auto* change = new TJKeHuJiFenBianDong(ctx_);
  check(change, change->HuiYuan, change->Memo1);
  auto* cash = new TJJiFenXianJinDuiHuan(ctx_);
  check(cash, cash->HuiYuan, cash->Memo1);
  auto* gifts = new TJJiFenLiPinDuiHuan(ctx_);
  check(gifts, gifts->HuiYuan, gifts->Memo1);
}

// The server gone after the member was loaded: the window's own failure text, in Chinese; what
// failed (the unreachable address) goes to the log only.
TEST_P(PointsTest, AnUnreachableServerIsTheWindowsOwnFailure) {
  QPointer<TJKeHuJiFenBianDong> w = new TJKeHuJiFenBianDong(ctx_);
  w->show();
  retype(w->HuiYuan->Edit11, "13800000000");
  w->HuiYuan->SpeedButton14->click();
  retype(w->Edit2, "25");
  retype(w->Memo1, "活动赠送");
  server_.stop();
  w->SpeedButton1->click();
  EXPECT_EQ(ui_->lastText(), "会员积分增加失败");
  EXPECT_TRUE(w && w->isVisible());
  delete w;
}

TEST_P(PointsTest, PointsForCashNeedTheMembersPasswordAndPayOutOfTheTill) {
  exec("update KHZL_KeHuZiLiaoXiangXi_SJB set KH_DangQianJiFen='6000' where KH_BianHao='KH000001'");
  QPointer<TJJiFenXianJinDuiHuan> w = new TJJiFenXianJinDuiHuan(ctx_);
  w->show();
  retype(w->HuiYuan->Edit11, "KH000001");
  w->HuiYuan->SpeedButton14->click();
  EXPECT_EQ(w->Label11->text(), "6000");
  EXPECT_EQ(w->Label12->text(), "6.00");

  retype(w->Edit2, "4");
  EXPECT_EQ(w->Label15->text(), "0.00");
  w->SpeedButton1->click();
  EXPECT_EQ(ui_->lastText(), "兑换金额为 0");

  retype(w->Edit2, "5000");
  EXPECT_EQ(w->Label15->text(), "5.00");
  const QStringList before = everything();
  const auto shown = ui_->shown.size();
  typePassword("");  // given up: nothing, no message
  w->SpeedButton1->click();
  EXPECT_EQ(ui_->shown.size(), shown);
  EXPECT_EQ(everything(), before);

  // The till holds less than the cash: refused with the reason, nothing written.
  exec("update CZY_CaoZuoYuanGong_SJB set CZY_JinE='2.00' where CZY_CaoZuoYuanID='CZ001'");
  const QStringList shortTill = everything();
  typePassword("123456");
  w->SpeedButton1->click();
  EXPECT_EQ(ui_->lastText(), "积分现金兑换失败：操作员现金不足（现有 2.00，需要 5.00）");
  EXPECT_EQ(everything(), shortTill);
  exec("update CZY_CaoZuoYuanGong_SJB set CZY_JinE='100.00' where CZY_CaoZuoYuanID='CZ001'");

  typePassword("123456");
  w->SpeedButton1->click();
  EXPECT_FALSE(w && w->isVisible());  // closed
  EXPECT_EQ(member("KH_DangQianJiFen"), "1000");
  EXPECT_EQ(scalar("select CZY_JinE from CZY_CaoZuoYuanGong_SJB where CZY_CaoZuoYuanID='CZ001'"), "95.00");
  EXPECT_EQ(ctx_.jx.MoBan, "积分现金兑换");
  EXPECT_EQ(staged("内容3"), "5000");
  EXPECT_EQ(staged("内容4"), "5.00元");
}

TEST_P(PointsTest, AGiftExchangeTakesPointsAndStockTogetherOrNothing) {
  addGifts();
  exec("update KHZL_KeHuZiLiaoXiangXi_SJB set KH_DangQianJiFen='449' where KH_BianHao='KH000001'");

  QPointer<TJJiFenLiPinDuiHuan> w = new TJJiFenLiPinDuiHuan(ctx_);
  w->show();
  ctx_.clock.advance(300);
  EXPECT_EQ(w->Label2->text(), "DH20261213093000");
  auto* gifts = w->ListView1;
  ASSERT_EQ(gifts->rowCount(), 2);  // the own company's gifts only
  auto pick = [&](const QString& code) {
    for (int i = 0; i < gifts->rowCount(); ++i)
      if (w->ListView1->cell(i, "KC_BianHaoID").trimmed() == code) jx::test::clickRow(gifts->view(), i);
    w->SpeedButton16->click();
  };
  retype(w->Edit8, "a-b");
  w->SpeedButton13->click();
  EXPECT_EQ(ui_->lastText(), "输入有非法字符");

  retype(w->HuiYuan->Edit11, "KH000001");  // level rate 9
  w->HuiYuan->SpeedButton14->click();
  EXPECT_EQ(w->Label13->text(), "9");
  pick("CP0001");
  pick("CP0002");
  pick("CP0001");  // its line is only selected again
  EXPECT_EQ(w->StringGrid1->model().cell(1, jx::kit::kPrice), "200");  // points a piece as stored
  jx::test::typeCell(w->StringGrid1, 1, jx::kit::kQuantity, "2");
  jx::test::typeCell(w->StringGrid1, 2, jx::kit::kQuantity, "2");
  EXPECT_EQ(w->Label6->text(), "4");
  EXPECT_EQ(w->Label15->text(), "600");
  EXPECT_EQ(w->Edit2->text(), "540");

  // Points short, then a gift short in stock: nothing at all is posted.
  const QStringList before = everything();
  w->SpeedButton1->click();
  EXPECT_EQ(ui_->lastText(), "当前账户积分不足");
  EXPECT_EQ(everything(), before);
  exec("update KHZL_KeHuZiLiaoXiangXi_SJB set KH_DangQianJiFen='540' where KH_BianHao='KH000001'");
  const QStringList enoughPoints = everything();
  w->SpeedButton1->click();
  EXPECT_EQ(ui_->lastText(), "礼品兑换失败：《水杯》库存不足（现有 1.00，需要 2.00）");
  EXPECT_EQ(everything(), enoughPoints);

  // One cup only: the due points are the member's points exactly, and that is enough.
  jx::test::typeCell(w->StringGrid1, 2, jx::kit::kQuantity, "1");
  EXPECT_EQ(w->Edit2->text(), "450");
  exec("update KHZL_KeHuZiLiaoXiangXi_SJB set KH_DangQianJiFen='450' where KH_BianHao='KH000001'");
  retype(w->Memo1, "周年礼");
  w->SpeedButton1->click();
  EXPECT_FALSE(w && w->isVisible());  // closed
  EXPECT_EQ(member("KH_DangQianJiFen"), "0");
  EXPECT_EQ(rows("select KC_BianHaoID,KC_ShuLiang from XSYW_ChanPinKuCunQingKuang_SJB where KC_GongSiID='GS000001' order by KC_BianHaoID"),
            (QStringList{"CP0001|3.00", "CP0002|0.00", "CP0003|9"}));
  EXPECT_EQ(rows("select JF_DanHao,JF_LeiXing,JF_JiFen from KHZL_KeHuJiFenJiLu_SJB"), QStringList{"DH20261213093000|积分礼品兑换|450"});
  EXPECT_EQ(rows("select BD_BianHaoID,BD_ShuLiang from XSYW_ChanPinKuCunBianDingXiangXi_SJB order by BD_BianHaoID"),
            (QStringList{"CP0001|2", "CP0002|1"}));
  EXPECT_EQ(ctx_.printed, QStringList{"DH20261213093000"});
  const auto receipt = jx::kit::readStaging(staging_);
  EXPECT_EQ(receipt.NeiRong.at("内容6"), "450");
  ASSERT_EQ(receipt.XiangXi.size(), 2u);
  EXPECT_EQ(receipt.XiangXi[1].at("内容1"), "CP0002");
  EXPECT_EQ(receipt.XiangXi[1].at("内容6"), "100.00");
}

TEST_P(PointsTest, AGiftExchangeWhoseAnswerWasLostIsTakenOnceWhenConfirmedAgain) {
  addGifts();
  exec("update KHZL_KeHuZiLiaoXiangXi_SJB set KH_DangQianJiFen='180' where KH_BianHao='KH000001'");
  jx::test::RelayedConnection via(server_, ctx_);

  QPointer<TJJiFenLiPinDuiHuan> w = new TJJiFenLiPinDuiHuan(ctx_);
  w->show();
  ctx_.clock.advance(300);
  w->CheckBox1->click();  // no receipt
  retype(w->HuiYuan->Edit11, "KH000001");
  w->HuiYuan->SpeedButton14->click();
  jx::test::clickRow(w->ListView1->view(), 1);  // the towels, listed second
  w->SpeedButton16->click();
  ASSERT_EQ(w->Edit2->text(), "180");  // every point the member holds

  // The points read arrives; the exchange's answer and its own resend are lost, though it landed.
  via.relay.passAnswers(1);
  via.relay.dropAnswers(2);
  w->SpeedButton1->click();
  EXPECT_EQ(via.relay.dropped(), 2);
  EXPECT_TRUE(w && w->isVisible());
  EXPECT_EQ(member("KH_DangQianJiFen"), "0");

  EXPECT_TRUE(ui_->lastText().startsWith("礼品兑换结果未知：")) << ui_->lastText().toStdString();
  EXPECT_FALSE(w->StringGrid1->isEnabled());  // the exchange stays as it was sent

  // Confirmed again: a 503 leaves it unknown; once more: not refused for the points it
  // already took, and taken once.
  via.relay.answerBusy(1);
  w->SpeedButton1->click();
  EXPECT_EQ(via.relay.refusedBusy(), 1);
  EXPECT_TRUE(ui_->lastText().startsWith("礼品兑换结果未知：")) << ui_->lastText().toStdString();
  w->SpeedButton1->click();
  EXPECT_EQ(ui_->lastText(), "礼品兑换成功");
  EXPECT_EQ(ui_->shown.back().icon, jx::ui::Icon::Warning);
  EXPECT_FALSE(w && w->isVisible());
  EXPECT_EQ(member("KH_DangQianJiFen"), "0");
  EXPECT_EQ(scalar("select KC_ShuLiang from XSYW_ChanPinKuCunQingKuang_SJB where KC_GongSiID='GS000001' and KC_BianHaoID='CP0001'"),
            "4.00");
  EXPECT_EQ(count("KHZL_KeHuJiFenJiLu_SJB"), 1);
  via.connection.Close();
}

// The records window with the server gone: its start and its searches each tell their own text
// once and leave the connection be.
TEST_P(PointsTest, PointsRecordsLostOnTheConnectionTellTheirOwnTexts) {
  conn_.Close();
  server_.stop();
  QPointer<TJJiFenBianDongJiLu> w = new TJJiFenBianDongJiLu(ctx_);
  const std::pair<std::function<void()>, QString> steps[] = {
      {[&] { w->show(); ctx_.clock.advance(300); }, "数据读取失败，请确定数据连接或更新数据连接"},
      {[&] { retype(w->Edit2, "JF"); w->SpeedButton2->click(); }, "查询失败，请确定数据连接或更新数据连接"},
  };
  for (const auto& [act, told] : steps) {
    ui_->shown.clear();
    act();
    ASSERT_EQ(ui_->shown.size(), 1) << told.toStdString();
    EXPECT_EQ(ui_->shown[0].text, told);
    EXPECT_EQ(ctx_.failures, 0);
  }
  delete w;
}

TEST_P(PointsTest, PointsRecordsAreSearchedAndDeletedWithTheirLogRow) {
  for (auto [member, number, kind, day] : {std::tuple{"KH000001", "JF001", "积分变动", "2026-12-01"},
                                           {"KH000002", "DH002", "积分礼品兑换", "2026-12-10"},
                                           {"KH000009", "XF003", "商品消费", "2026-11-01"}})
    exec("insert into KHZL_KeHuJiFenJiLu_SJB(JF_KeHuID,JF_DanHao,JF_LeiXing,JF_LeiBie,JF_JiFen,JF_ShuoMing,JF_ShiJian,JF_RiQi) "
         "values(:m,:d,:t,'收入积分','20','',:s,:r)",
         {{"m", member}, {"d", number}, {"t", QString::fromUtf8(kind)}, {"s", QString(day) + " 10:00:00"}, {"r", day}});
  QPointer<TJJiFenBianDongJiLu> w = new TJJiFenBianDongJiLu(ctx_);
  w->show();
  ctx_.clock.advance(300);
  auto* view = w->list();
  auto numbers = [&] {
    QStringList n;
    for (int i = 0; i < view->rowCount(); ++i) n << w->list()->cell(i, "JF_DanHao").trimmed();
    return n;
  };
  EXPECT_EQ(numbers(), (QStringList{"XF003", "DH002", "JF001"}));  // every company's members, newest first
  // The three searches stand on the side panel's one page.
  ASSERT_EQ(w->PageControl1->count(), 1);
  EXPECT_EQ(w->PageControl1->tabText(0), "积分查询");
  for (QWidget* search : {static_cast<QWidget*>(w->HuiYuan), static_cast<QWidget*>(w->Edit2), static_cast<QWidget*>(w->CalendarPicker2)})
    EXPECT_TRUE(w->PageControl1->widget(0)->isAncestorOf(search));
  auto* model = view->model();
  EXPECT_TRUE(model->index(0, model->columnOf("JF_ShiJian")).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
  EXPECT_FALSE(model->index(0, model->columnOf("JF_DanHao")).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight);

  retype(w->Edit2, "DH");
  w->SpeedButton2->click();
  EXPECT_EQ(numbers(), QStringList{"DH002"});

  // The date range: at most 30 days, both ends inclusive, the start not after the end.
  const std::tuple<QDate, QDate, QString, QStringList> ranges[] = {
      {QDate(2026, 11, 1), QDate(2026, 12, 2), "查询日期最多为30天", {"DH002"}},
      {QDate(2026, 12, 2), QDate(2026, 12, 1), "您输入的开始日期大于结束日期", {"DH002"}},
      {QDate(2026, 11, 1), QDate(2026, 12, 1), "", {"XF003", "JF001"}}};
  for (const auto& [from, to, refusal, shown] : ranges) {
    const auto messages = ui_->shown.size();
    retype(w->CalendarPicker2, from.toString("yyyy-MM-dd"));
    retype(w->CalendarPicker3, to.toString("yyyy-MM-dd"));
    w->SpeedButton15->click();
    EXPECT_EQ(ui_->shown.size() > messages ? ui_->lastText() : QString(), refusal) << from.toString().toStdString();
    EXPECT_EQ(numbers(), shown) << from.toString().toStdString();
  }

  retype(w->HuiYuan->Edit11, "13800000000");
  w->HuiYuan->SpeedButton14->click();
  EXPECT_EQ(numbers(), QStringList{"JF001"});
  EXPECT_TRUE(w->list()->statusLine()->text().contains("《李四》"));

  // Deleting the ticked rows: a failing log row keeps every record; then both go together.
  w->button("更新")->click();
  ctx_.clock.advance(300);
  jx::test::clickRow(view->view(), 0);
  jx::test::clickTick(w->list()->view(), 0);
  jx::test::clickTick(w->list()->view(), 2);
  failOn("CZY_CaoZuoYuanGongCaoZuoJiLu_SJB");
  w->button("删除")->click();
  EXPECT_EQ(ui_->lastText(), "积分变动记录删除失败");
  EXPECT_EQ(count("KHZL_KeHuJiFenJiLu_SJB"), 3);
  healAll("CZY_CaoZuoYuanGongCaoZuoJiLu_SJB");
  w->button("删除")->click();
  EXPECT_EQ(ui_->lastText(), "积分变动记录删除完成");
  EXPECT_EQ(rows("select JF_DanHao from KHZL_KeHuJiFenJiLu_SJB"), QStringList{"DH002"});
  EXPECT_EQ(numbers(), QStringList{"DH002"});
  EXPECT_EQ(rows("select JL_CaoZuoLeiBie,JL_CaoZuoQingKuang from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB"),
            QStringList{"积分变动记录|批量删除积分变动记录"});
  EXPECT_TRUE(ctx_.checks.contains("积分变动记录/删除"));
}

INSTANTIATE_TEST_SUITE_P(Backends, PointsTest, ::testing::ValuesIn(jx::test::backendKinds()));

}  // namespace
