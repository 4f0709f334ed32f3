// The suspended orders window driven as the operator drives it: the own company's orders with
// "散客" for walk-ins, the quick and date queries, the lines of the clicked order, resume into a
// new sale page, and void with its permission, including an order settled meanwhile.
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include "sales/TJXiaoFeiGuaDanGuanLi.h"
#include "sales/sale_posting.h"
#include "tests/support/pickers.h"
#include "tests/support/type_text.h"
#include "sales_fixture.h"
#include "kit/lists/paged_list.h"
#include "kit/lists/query_panel.h"
#include "kit/lists/related_rows.h"
#include "kit/window_registry.h"
#include "tests/support/list_rows.h"

namespace {

using jx::test::typeDate;
using jx::test::retype;

class SuspendedOrdersTest : public jx::sales::testing::SalesServerTest {
 protected:
  void SetUp() override {
    SalesServerTest::SetUp();
    if (IsSkipped()) return;
    exec("insert into XSYW_ChanPinjiBenZiLiaoXiangXi_SJB(CP_GongSiID,CP_BianHao,CP_MingCheng,CP_GuiGe,CP_DanWei) values('GS000001','CP0001','洗发水','500ml','瓶')");
    order("GS000001", "XF20261201100000", "KH000001", "2026-12-01");
    order("GS000001", "XF20261213090000", "", "2026-12-13");
    order("GS000002", "XF20261213091500", "", "2026-12-13");  // another company's
    exec("insert into XSYW_XiaoFeiGuaDanXiangXi_SJB(GD_DanHao,GD_BianHaoID,GD_ShuLiang,GD_DanJia,GD_HeJi) "
         "values('XF20261213090000','CP0001','2','25','50')");
  }
  void TearDown() override {
    jx::kit::unregisterWindow("商品消费管理");
    SalesServerTest::TearDown();
  }
  void order(const char* company, const char* number, const char* member, const char* day) {
    exec("insert into XSYW_XiaoFeiGuaDan_SJB(GD_GongSiID,GD_DanHao,GD_KeHuID,GD_YouHuiLu,GD_YouHuiJinE,GD_ShuLiang,GD_JinE,"
         "GD_YouHuiHouJine,GD_ShuoMing,GD_ShiJian,GD_RiQi) values(:g,:n,:b,'9','5','2','50','45','说明',:d,:d)",
         {{"g", company}, {"n", number}, {"b", member}, {"d", day}});
  }
  TJXiaoFeiGuaDanGuanLi* open() {
    auto* w = new TJXiaoFeiGuaDanGuanLi(ctx_);
    w->show();
    ctx_.clock.advance(300);
    return w;
  }
  QStringList numbers(TJXiaoFeiGuaDanGuanLi* w) {
    QStringList out;
    for (int r = 0; r < w->list()->rowCount(); ++r) out << w->list()->cell(r, "GD_DanHao");
    return out;
  }
  void select(TJXiaoFeiGuaDanGuanLi* w, const QString& number) {
    for (int r = 0; r < w->list()->rowCount(); ++r)
      if (w->list()->cell(r, "GD_DanHao") == number) jx::test::clickRow(w->list()->view(), r);
  }
};

TEST_P(SuspendedOrdersTest, ListsQueriesAndLines) {
  QPointer<TJXiaoFeiGuaDanGuanLi> w = open();
  EXPECT_EQ(w->windowTitle(), "消费挂单管理");
  EXPECT_EQ(numbers(w), (QStringList{"XF20261213090000", "XF20261201100000"}));  // newest first, own company
  EXPECT_EQ(w->list()->cell(0, "KH_MingCheng"), "散客");
  EXPECT_EQ(w->list()->cell(1, "KH_MingCheng"), "李四");
  EXPECT_EQ(w->list()->statusLine()->text(), "系统提示：共有 2 条消费挂单信息，合计：1 页，每页 20 条。 ");

  auto& q = *w->query();
  retype(q.Edit1, "KH0000");  // a part of the member number
  QTest::keyClick(q.Edit1, Qt::Key_Return);  // Enter in the search box searches
  EXPECT_EQ(numbers(w), QStringList{"XF20261201100000"});
  // Enter elsewhere moves on.
  QApplication::setActiveWindow(w);
  q.DateTimePicker1->setFocus();
  ASSERT_TRUE(q.DateTimePicker1->hasFocus());
  const QDate shown = q.DateTimePicker1->date();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_FALSE(q.DateTimePicker1->hasFocus());
  EXPECT_EQ(q.DateTimePicker1->date(), shown);

  typeDate(q.DateTimePicker1, QDate(2026, 12, 2));
  typeDate(q.DateTimePicker2, QDate(2026, 12, 13));
  q.Button1->click();
  EXPECT_EQ(ui_->lastText(), "查询日期最多为10天");
  typeDate(q.DateTimePicker1, QDate(2026, 12, 3));
  q.Button1->click();
  EXPECT_EQ(numbers(w), QStringList{"XF20261213090000"});

  EXPECT_EQ(q.Edit1->placeholderText(), "请输入单号或会员卡号");
  EXPECT_EQ(w->Label10->text(), "0");
  EXPECT_EQ(w->Label12->text(), "0.00");
  select(w, "XF20261213090000");
  EXPECT_EQ(w->Label10->text(), w->list()->cell(0, "GD_ShuLiang").trimmed());
  EXPECT_EQ(w->Label12->text(), w->list()->cell(0, "GD_JinE").trimmed());
  EXPECT_EQ(w->note()->text(), "说明");
  jx::kit::ListView* lines = w->related()->pane(0);
  ctx_.clock.advance(199);
  EXPECT_EQ(lines->rowCount(), 0);
  ctx_.clock.advance(1);  // the lines 200 ms after the click
  ASSERT_EQ(lines->rowCount(), 1);
  EXPECT_TRUE(lines->isColumnHidden(0));  // the lines as the order's grid shows them, unnumbered
  EXPECT_EQ(lines->cell(0, "CP_MingCheng"), "洗发水");
  EXPECT_EQ(lines->cell(0, "GD_DanJia"), "25.00");
  QTest::mouseClick(w->list()->view()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                    jx::test::rowPoint(w->list()->view(), 0));  // Ctrl: the selected row unselected
  EXPECT_EQ(w->Label10->text(), "0");
  EXPECT_EQ(w->Label12->text(), "0.00");
  EXPECT_EQ(w->note()->text(), "");
  // The lines lost on the connection: told in the window's words.
  conn_.Close();
  server_.stop();
  ui_->shown.clear();
  select(w, "XF20261213090000");
  ctx_.clock.advance(200);
  ASSERT_EQ(ui_->shown.size(), 1);
  EXPECT_EQ(ui_->lastText(), "查询失败，请确定数据连接或与管理员联系");

  ui_->answers = {jx::ui::Answer::No};
  w->button("退出")->click();
  EXPECT_EQ(ui_->lastText(), "是否退出当前消费挂单管理");
  EXPECT_FALSE(w.isNull());
  w->close();
}

// Each query lost on the connection says which one failed, with the window's own texts.
TEST_P(SuspendedOrdersTest, QueriesLostOnTheConnectionSayWhichFailed) {
  conn_.Close();
  server_.stop();
  QPointer<TJXiaoFeiGuaDanGuanLi> w = open();
  EXPECT_EQ(ui_->lastText(), "数据读取失败，请确定数据连接或更新数据连接");
  EXPECT_EQ(w->windowTitle(), "消费挂单管理");
  auto& q = *w->query();
  const std::pair<std::function<void()>, QString> cases[] = {
      {[&] { retype(q.Edit1, "XF"); q.Button2->click(); }, "查询失败，请确定数据连接或与管理员联系"},
      {[&] { q.Button1->click(); }, "查询失败，请确定数据连接或更新数据连接"},
      {[&] { w->button("更新")->click(); ctx_.clock.advance(300); }, "数据读取失败，请确定数据连接或更新数据连接"},
  };
  for (const auto& [act, text] : cases) {
    ui_->shown.clear();
    act();
    ASSERT_EQ(ui_->shown.size(), 1) << text.toStdString();
    EXPECT_EQ(ui_->lastText(), text);
    EXPECT_EQ(ui_->shown.back().icon, jx::ui::Icon::Warning);
  }
  w->close();
}

TEST_P(SuspendedOrdersTest, ResumeOpensASalePageAndVoidIsToldWhenTheOrderIsGone) {
  QString opened;
  jx::kit::registerWindow("商品消费管理", [&opened](jx::kit::ClientContext& c) {
    opened = c.fields().GongNeng + "|" + c.fields().ShuJu1 + "|" + c.fields().ShuJu2;
    return new QWidget;
  });
  QPointer<TJXiaoFeiGuaDanGuanLi> w = open();
  select(w, "XF20261213090000");
  ctx_.clock.advance(200);
  ASSERT_EQ(w->related()->pane(0)->rowCount(), 1);
  w->button("消费结算")->click();
  EXPECT_EQ(opened, "2|XF20261213090000|散客");
  EXPECT_TRUE(ctx_.checks.contains("消费挂单管理/结算"));
  EXPECT_EQ(numbers(w), QStringList{"XF20261201100000"});
  // The order is gone from the list: no totals, no lines, the remark of the order handled kept.
  EXPECT_EQ(w->Label10->text(), "0");
  EXPECT_EQ(w->Label12->text(), "0.00");
  EXPECT_EQ(w->related()->pane(0)->rowCount(), 0);
  EXPECT_EQ(w->note()->text(), "说明");
  EXPECT_EQ(count("XSYW_XiaoFeiGuaDan_SJB"), 3);  // resuming keeps the order until it is paid

  // Settled meanwhile on another page: the void says so and writes nothing.
  select(w, "XF20261201100000");
  exec("delete from XSYW_XiaoFeiGuaDan_SJB where GD_DanHao='XF20261201100000'");
  w->button("作废")->click();
  EXPECT_EQ(ui_->shown.back().text, "当前挂单信息已不存在或已处理,");
  EXPECT_EQ(count("CZY_CaoZuoYuanGongCaoZuoJiLu_SJB"), 0);

  w->button("更新")->click();
  ctx_.clock.advance(300);
  select(w, "XF20261213090000");
  ctx_.grant = false;
  w->button("作废")->click();
  EXPECT_EQ(count("XSYW_XiaoFeiGuaDan_SJB"), 2);  // refused: nothing asked, nothing deleted
  ctx_.grant = true;
  w->button("作废")->click();
  EXPECT_TRUE(ui_->shown[ui_->shown.size() - 2].text.startsWith("是否确定作废单号：《XF20261213090000》挂单信息"));
  EXPECT_EQ(ui_->lastText(), "挂单信息作废成功,");
  EXPECT_EQ(w->Label10->text(), "0");
  EXPECT_EQ(w->note()->text(), "说明");
  EXPECT_EQ(count("XSYW_XiaoFeiGuaDan_SJB"), 1);
  EXPECT_EQ(count("XSYW_XiaoFeiGuaDanXiangXi_SJB"), 0);
  EXPECT_EQ(rows("select JL_CaoZuoLeiBie,JL_CaoZuoQingKuang,JL_ChuLiJieGuo,JL_ShuoMing from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB"),
            QStringList{"消费挂单管理|作废挂单信息|作废成功|玑星总店张三作废消费挂单信息，单号：XF20261213090000"});
  w->close();
}

INSTANTIATE_TEST_SUITE_P(Backends, SuspendedOrdersTest, ::testing::ValuesIn(jx::test::backendKinds()));

}  // namespace
