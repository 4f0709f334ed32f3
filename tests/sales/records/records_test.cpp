// The journal and the consumption records: own company only, the quick query taken literally,
// the condition query's filters and inclusive dates, the member query, and the records of a
// deleted member still counted and shown.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

#include "sales/records/TJGongsiLiuShuiGuanLi.h"
#include "sales/records/TJXiaoFeiJiLuGuanLi.h"
#include "sales/records/records_panel.h"
#include "kit/window_registry.h"
#include "tests/kit/kit_fixture.h"
#include "tests/support/pickers.h"
#include "tests/support/type_text.h"

namespace {

using jx::test::chooseItem;
using jx::test::typeDate;
using jx::test::retype;

class RecordsTest : public jx::kit::testing::KitServerTest {
 protected:
  void SetUp() override {
    KitServerTest::SetUp();
    if (IsSkipped()) return;
    ctx_.jx.Xing_shu = 2;
    // number, method, operator, day, company
    journal("XS20240201100000", "现金结算", "CZ002", "2024-02-01");
    journal("XS20240202100000", "支付宝结算", "CZ002", "2024-02-02");
    journal("XS20240203100000", "支付宝结算x", "CZ003", "2024-02-03");
    journal("XS2024_10%", "微信结算", "CZ003", "2024-02-04");
    journal("XS20240205100000", "现金结算", "CZ002", "2024-02-05");
    journal("XS20240202999999", "支付宝结算", "CZ002", "2024-02-02", "GS000009");
  }
  void journal(const QString& number, const QString& method, const QString& op, const QString& day,
               const QString& company = "GS000002") {
    exec("insert into XTWH_GongSiLiuShuiXiangXi_SJB(LS_GongSiID,LS_YuanGongID,LS_DanHao,LS_LeiBie,LS_MingCheng,"
         "LS_JSMingCheng,LS_ShouRuJinE,LS_ZhiChuJine,LS_JSFangShi,LS_ShiJian,LS_RiQi) "
         "values(:g,:o,:d,'收入','张三','商品消费','12.5','0',:f,:t,:r)",
         {{"g", company}, {"o", op}, {"d", number}, {"f", method}, {"t", day + " 10:00:00"}, {"r", day}});
  }
  void record(const QString& number, const QString& kind, const QString& member, const QString& day,
              const QString& company = "GS000002") {
    exec("insert into KHZL_KeHuXiaoFeiJiLu_SJB(XF_GongSiID,XF_CaoZuoYuanID,XF_KeHuID,XF_DanHao,XF_LeiXing,XF_FangShi,"
         "XF_YingFuJinE,XF_ShiFuJinE,XF_JiFen,XF_ShiJian,XF_RiQi) values(:g,'CZ002',:k,:d,:t,'现金结算','10','9.5','9',:s,:r)",
         {{"g", company}, {"k", member}, {"d", number}, {"t", kind}, {"s", day + " 09:00:00"}, {"r", day}});
  }
  QStringList column(jx::kit::ListWindow* w, const QString& source) {
    QStringList out;
    for (int r = 0; r < w->list()->rowCount(); ++r) out << w->list()->cell(r, source);
    return out;
  }
};

TEST_P(RecordsTest, JournalQueriesStayInTheOwnCompany) {
  auto* w = new TJGongsiLiuShuiGuanLi(ctx_);
  w->show();
  ctx_.clock.advance(300);  // the start
  EXPECT_EQ(w->list()->statusLine()->text(), "系统提示：当前共有 5 条流水记录，合计：3 页，每页2 条。 ");
  EXPECT_EQ(column(w, "LS_DanHao"), QStringList({"XS20240205100000", "XS2024_10%"}));
  EXPECT_EQ(w->list()->cell(0, "LS_ShouRuJinE"), "12.50");

  auto* p = w->panel();
  retype(p->Edit1, "_10%");  // literal: matches one row, not every row with "10"
  p->SpeedButton13->click();
  EXPECT_EQ(w->list()->state().rowCount, 1);
  retype(p->Edit1, "");
  p->SpeedButton13->click();
  EXPECT_EQ(ui_->lastText(), "请输入查询信息");

  struct Case { QString op, method, from, to; int rows; };
  const Case cases[] = {
      {"", "", "2024-02-01", "2024-02-29", 5},
      {"", "支付宝结算", "2024-02-01", "2024-02-29", 1},  // exactly that text
      {"CZ002", "", "2024-02-02", "2024-02-05", 2},      // both bounds inclusive
      {"", "", "2024-02-05", "2024-02-01", 0},           // reversed: nothing, no refusal
  };
  for (const auto& c : cases) {
    SCOPED_TRACE((c.op + c.method + c.from).toStdString());
    p->SpeedButton3->click();  // 重置: no operator
    if (!c.op.isEmpty()) {
      p->chooseOperator = [&c] { return std::pair<QString, QString>{c.op, "收银员"}; };
      p->SpeedButton1->click();
    }
    chooseItem(p->ComboBox1, c.method);
    typeDate(p->CalendarPicker1, QDate::fromString(c.from, "yyyy-MM-dd"));
    typeDate(p->CalendarPicker2, QDate::fromString(c.to, "yyyy-MM-dd"));
    p->SpeedButton2->click();
    EXPECT_EQ(w->list()->state().rowCount, c.rows);
    EXPECT_EQ(w->list()->state().current, 1);
  }
  p->chooseOperator = [] { return std::pair<QString, QString>{"CZ003", "李四"}; };
  p->SpeedButton1->click();
  EXPECT_EQ(p->Edit2->text(), "李四");
  p->SpeedButton3->click();
  EXPECT_TRUE(p->operatorId.isEmpty());
  EXPECT_TRUE(p->Edit2->text().isEmpty());
  EXPECT_TRUE(p->ComboBox1->currentText().isEmpty());
  delete w;
}

// The operator of the condition query is picked on the operators' own chooser, the one the
// counter's windows open; giving it up keeps the operator chosen before.
TEST_P(RecordsTest, TheOperatorComesFromTheOperatorsChooser) {
  QString offered;  // what the chooser hands back on its next showing; empty: given up
  int shown = 0;
  jx::kit::registerChooser(QStringLiteral("操作员工选择"), [&](jx::kit::ClientContext& ctx, QWidget*) {
    ++shown;
    if (offered.isEmpty()) return false;
    ctx.fields().ShuJuID = offered;
    ctx.fields().LinShi = QStringLiteral("李四");
    return true;
  });
  auto* w = new TJGongsiLiuShuiGuanLi(ctx_);
  w->show();
  ctx_.clock.advance(300);
  auto* p = w->panel();
  offered = "CZ003";
  p->SpeedButton1->click();
  offered.clear();
  p->SpeedButton1->click();
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(p->Edit2->text(), "李四");
  typeDate(p->CalendarPicker1, QDate(2024, 2, 1));
  typeDate(p->CalendarPicker2, QDate(2024, 2, 29));
  p->SpeedButton2->click();
  EXPECT_EQ(column(w, "LS_YuanGongID"), QStringList({"CZ003", "CZ003"}));
  jx::kit::registerChooser(QStringLiteral("操作员工选择"), {});
  delete w;
}

TEST_P(RecordsTest, RecordsJoinNamesKeepDeletedMembersAndQueryByMember) {
  exec("insert into KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao,KH_MingCheng,KH_GongSiID) values('HY0001','王五','GS000002')");
  exec("insert into CZY_CaoZuoYuanGong_SJB(CZY_GongSiID,CZY_CaoZuoYuanID,CZY_XingMing) values('GS000002','CZ002','收银员')");
  record("KS1", QStringLiteral("快速消费"), "HY0001", "2024-02-01");
  record("CZ1", QStringLiteral("会员充值"), "HY0001", "2024-03-01");
  record("KS2", QStringLiteral("快速消费"), "HY0404", "2024-02-02");  // member since deleted
  record("TH1", QStringLiteral("商品退货"), "HY0001", "2024-02-03");
  record("KS9", QStringLiteral("快速消费"), "HY0001", "2024-02-01", "GS000009");
  ctx_.jx.Xing_shu = 20;
  auto* w = new TJXiaoFeiJiLuGuanLi(ctx_);
  w->show();
  ctx_.clock.advance(300);
  EXPECT_EQ(w->list()->state().rowCount, 4);
  EXPECT_EQ(column(w, "XF_DanHao"), QStringList({"TH1", "KS2", "CZ1", "KS1"}));  // the count and the page agree
  EXPECT_EQ(column(w, "KH_MingCheng"), QStringList({"王五", "", "王五", "王五"}));
  EXPECT_EQ(w->list()->cell(0, "CZY_XingMing"), "收银员");

  auto* p = w->panel();
  chooseItem(p->ComboBox1, QStringLiteral("快速消费"));
  typeDate(p->CalendarPicker1, QDate(2024, 2, 1));
  typeDate(p->CalendarPicker2, QDate(2024, 2, 29));
  p->SpeedButton2->click();
  EXPECT_EQ(column(w, "XF_DanHao"), QStringList({"KS2", "KS1"}));

  p->chooseMember = [] { return std::pair<QString, QString>{"HY0001", "王五"}; };
  p->SpeedButton7->click();  // every date and type of the member
  EXPECT_EQ(column(w, "XF_DanHao"), QStringList({"TH1", "CZ1", "KS1"}));
  p->chooseMember = [] { return std::pair<QString, QString>{"HY0404", ""}; };
  p->SpeedButton7->click();  // no such member: nothing changes
  EXPECT_EQ(w->list()->state().rowCount, 3);
  delete w;
}

// With the server gone, each step says what failed with its own text, and none starts the
// reconnection.
TEST_P(RecordsTest, FailuresSayWhatFailedWithoutReconnecting) {
  auto* journal = new TJGongsiLiuShuiGuanLi(ctx_);
  journal->show();
  ctx_.clock.advance(300);
  ASSERT_EQ(journal->list()->state().maxPageCount, 3);
  record("XS20240201100000", "商品消费", "HY0001", "2024-02-01");
  auto* records = new TJXiaoFeiJiLuGuanLi(ctx_);
  records->show();
  ctx_.clock.advance(300);
  conn_.Close();
  server_.stop();
  struct Step {
    const char* what;
    std::function<void()> run;
    const char* text;
  } steps[] = {
      {"journal page", [&] { journal->list()->nextButton()->click(); }, "公司流水数据读取失败，请确定数据连接或关闭本窗口从新进入"},
      {"journal quick query", [&] {
         retype(journal->panel()->Edit1, "XS");
         journal->panel()->SpeedButton13->click();
       }, "查询失败，请确定数据连接或与管理员联系"},
      {"journal condition query", [&] { journal->panel()->SpeedButton2->click(); }, "查询失败，请确定数据连接或与管理员联系"},
      // The start's count is not the journal's to catch: the general failure.
      {"journal load", [&] { journal->list()->ChuShiTimer(); }, "数据处理失败，请确定数据连接或与管理员联系"},
      {"records load", [&] { records->list()->ChuShiTimer(); }, "数据读取失败，请确定数据连接或更新数据连接"},
      {"records condition query", [&] { records->panel()->SpeedButton2->click(); }, "查询失败，请确定数据连接或与管理员联系"},
      {"records page", [&] { records->list()->firstButton()->click(); }, "数据处理失败，请确定数据连接或与管理员联系"},
  };
  for (const Step& s : steps) {
    ui_->shown.clear();
    s.run();
    EXPECT_EQ(ui_->lastText(), s.text) << s.what;
  }
  EXPECT_EQ(ctx_.failures, 0);
  EXPECT_EQ(journal->windowTitle(), "公司流水管理");
  EXPECT_EQ(records->windowTitle(), "消费记录管理");  // the caption is back after the failed load
  EXPECT_EQ(journal->list()->state().current, 1);     // the list keeps the page it shows
  delete journal;
  delete records;
}

INSTANTIATE_TEST_SUITE_P(Backends, RecordsTest, ::testing::ValuesIn(jx::test::backendKinds()));

}  // namespace
