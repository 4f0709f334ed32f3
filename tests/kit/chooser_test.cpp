// The chooser dialog driven as an operator would: the load on show, typed searches matched
// literally, a double click or Enter choosing, "放弃", the close box, a refused row, and the
// paged form with its company scope.
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "kit_fixture.h"
#include "kit/lists/chooser_dialog.h"
#include "kit/lists/paged_list.h"
#include "tests/support/list_rows.h"
#include "tests/support/type_text.h"

namespace {

using jx::kit::ChooserDialog;
using jx::kit::ChooserSetup;

class ChooserTest : public jx::kit::testing::KitServerTest {
 protected:
  void SetUp() override {
    KitServerTest::SetUp();
    if (IsSkipped()) return;
    const char* companies[][3] = {{"GS000001", "总店", "2026-12-13"},
                                  {"GS000002", "折扣10%店", "2026-12-12"},
                                  {"GS000003", "折扣100店", ""},
                                  {"GS000004", "A_B店", "2030-01-01"},
                                  {"GS000005", "O'Brien店", "2030-01-01"}};
    for (auto& c : companies)
      exec("insert into XTWH_GongSiJiBenXinXi_SJB(GS_GongSiID,GS_MingCheng,GS_QiXian) values(:i,:n,:q)",
           {{"i", c[0]}, {"n", QString::fromUtf8(c[1])}, {"q", c[2]}});
  }

  // A company chooser as the company windows describe it: every company, expired ones refused.
  static ChooserSetup companies() {
    ChooserSetup s;
    s.title = "公司信息选择";
    s.table = "XTWH_GongSiJiBenXinXi_SJB";
    s.columns = {{"GS_GongSiID", "编号", 98}, {"GS_MingCheng", "名称", 298}, {"GS_QiXian", "期限", 98}};
    s.idSource = "GS_GongSiID";
    s.nameSource = "GS_MingCheng";
    s.searchSources = {"GS_GongSiID", "GS_MingCheng"};
    s.loadedStatus = [](int n, int, int) { return QString("系统提示：共有 %1 条公司信息。").arg(n); };
    s.foundStatus = [](int n, int, int) { return QString("系统提示：系统共查询到 %1 条公司信息。").arg(n); };
    s.refuse = [](const QHash<QString, QString>& row) {
      const QString until = row.value("GS_QiXian").trimmed();
      return !until.isEmpty() && until < "2026-12-13" ? QString("当前公司已过期，不能进行选择") : QString();
    };
    return s;
  }

  QStringList ids(ChooserDialog& c) {
    QStringList v;
    for (int r = 0; r < c.rowCount(); ++r) v << c.value(r, "GS_GongSiID");
    return v;
  }
  void searchFor(ChooserDialog& c, const QString& text) {
    jx::test::retype(c.searchBox(), text);
    QTest::keyClick(c.searchBox(), Qt::Key_Return);
  }
};

TEST_P(ChooserTest, SearchesMatchTheTypedTextLiterally) {
  auto* c = new ChooserDialog(companies(), ctx_);
  QPointer<ChooserDialog> guard(c);
  c->show();
  EXPECT_EQ(c->windowTitle(), "公司信息选择");
  EXPECT_EQ(c->rowCount(), 5);
  EXPECT_EQ(c->statusLine()->text(), "系统提示：共有 5 条公司信息。");

  struct Case {
    const char* typed;
    QStringList found;
  };
  const Case cases[] = {
      {"10%", {"GS000002"}},          // not "折扣100店"
      {"_", {"GS000004"}},            // an underscore, not any one character
      {"O'Brien", {"GS000005"}},      // a quote is text
      {"0003折扣", {"GS000003"}},     // across the end of the number and the start of the name
      {"店' or '1'='1", {}},          // nothing runs
      {" 总店 ", {"GS000001"}},       // trimmed
  };
  for (const Case& k : cases) {
    searchFor(*c, QString::fromUtf8(k.typed));
    EXPECT_EQ(ids(*c), k.found) << k.typed;
    EXPECT_EQ(c->statusLine()->text(), QString("系统提示：系统共查询到 %1 条公司信息。").arg(k.found.size())) << k.typed;
  }
  const int before = c->rowCount();
  searchFor(*c, "   ");
  EXPECT_EQ(ui_->lastText(), "请输入查询内容");
  EXPECT_EQ(c->rowCount(), before);
  c->giveUpButton()->click();
}

TEST_P(ChooserTest, DoubleClickOrEnterChoosesAndGiveUpEmptiesBoth) {
  ctx_.jx.ShuJuID = "earlier";
  ctx_.jx.LinShi = "earlier";
  auto* c = new ChooserDialog(companies(), ctx_);
  QPointer<ChooserDialog> guard(c);
  c->show();

  // Without a close box only a choice or 放弃 leave.
  c->close();
  QTest::keyClick(c, Qt::Key_Escape);
  ASSERT_FALSE(guard.isNull());
  EXPECT_TRUE(c->isVisible());

  // An expired company is refused; today's expiry and an empty one are not.
  jx::kit::ListView* list = c->view();
  jx::test::doubleClickRow(list, 1);  // GS000002, expired yesterday
  EXPECT_EQ(ui_->lastText(), "当前公司已过期，不能进行选择");
  ASSERT_FALSE(guard.isNull());
  EXPECT_EQ(ctx_.jx.ShuJuID, "earlier");

  jx::test::clickRow(list, 0);  // expires today
  QTest::keyClick(list, Qt::Key_Return);
  QTest::qWait(10);
  EXPECT_TRUE(guard.isNull());
  EXPECT_EQ(ctx_.jx.ShuJuID, "GS000001");
  EXPECT_EQ(ctx_.jx.LinShi, "总店");

  c = new ChooserDialog(companies(), ctx_);
  guard = c;
  c->show();
  c->giveUpButton()->click();
  QTest::qWait(10);
  EXPECT_TRUE(guard.isNull());
  EXPECT_EQ(ctx_.jx.ShuJuID, "");
  EXPECT_EQ(ctx_.jx.LinShi, "");
}

TEST_P(ChooserTest, WithACloseBoxClosingGivesUp) {
  ChooserSetup s = companies();
  s.closeBox = true;
  ctx_.jx.ShuJuID = "GS000009";  // left by an earlier chooser
  auto* c = new ChooserDialog(s, ctx_);
  QPointer<ChooserDialog> guard(c);
  c->show();
  c->close();
  QTest::qWait(10);
  EXPECT_TRUE(guard.isNull());
  EXPECT_EQ(ctx_.jx.ShuJuID, "");
}

// A supplier chooser: paged, scoped to the own company unless the head company, an empty
// search listing everything in scope, the caller's caption once loaded.
TEST_P(ChooserTest, PagedChooserKeepsTheCompanyScopeAcrossSearchesAndPages) {
  for (int i = 1; i <= 5; ++i)
    exec("insert into SJZL_ShangJiaJiBenXianXi_SJB(SJ_GongSiID,SJ_BianHao,SJ_MingCheng,SJ_DianHua) values(:g,:b,:n,:t)",
         {{"g", "GS000002"}, {"b", QString("SJ00000%1").arg(i)}, {"n", QString("商家%1").arg(i)}, {"t", "0571"}});
  exec("insert into SJZL_ShangJiaJiBenXianXi_SJB(SJ_GongSiID,SJ_BianHao,SJ_MingCheng) values('GS000003','SJ000009','别家商家')");
  ChooserSetup s;
  s.title = "商家资料选择";
  s.table = "SJZL_ShangJiaJiBenXianXi_SJB";
  s.key = "SJ_ID";
  s.columns = {{"SJ_BianHao", "编号", 98}, {"SJ_MingCheng", "名称", 158}, {"SJ_DianHua", "电话", 88}};
  s.idSource = "SJ_BianHao";
  s.nameSource = "SJ_MingCheng";
  s.searchSources = {"SJ_BianHao", "SJ_MingCheng", "SJ_DianHua"};
  s.emptySearchWarning.clear();
  s.scope = [](jx::kit::JXFields& f) {
    jx::kit::Condition c;
    if (f.GongSiID != "GS000001") c.andAlso("SJ_GongSiID=:g", {{"g", f.GongSiID}});
    return c;
  };
  s.countTexts("共有 %1 条，%2 页，每页 %3 条", "查询到 %1 条，%2 页，每页 %3 条");
  ctx_.jx.Xing_shu = 2;

  auto* c = new ChooserDialog(s, ctx_);
  QPointer<ChooserDialog> guard(c);
  c->setCaption("公司转商家");
  c->show();
  EXPECT_EQ(c->windowTitle(), "数据正在获取中，请等待。。。。");
  EXPECT_EQ(c->rowCount(), 0);
  ctx_.clock.advance(100);  // the first load waits for its delay
  EXPECT_EQ(c->windowTitle(), "公司转商家");
  EXPECT_EQ(c->statusLine()->text(), "共有 5 条，3 页，每页 2 条");
  ASSERT_EQ(c->rowCount(), 2);
  EXPECT_EQ(c->value(0, "SJ_BianHao"), "SJ000005");  // newest first

  searchFor(*c, "商家");
  EXPECT_EQ(c->statusLine()->text(), "查询到 5 条，3 页，每页 2 条");  // not the other company's
  searchFor(*c, "");
  EXPECT_EQ(c->statusLine()->text(), "查询到 5 条，3 页，每页 2 条");
  searchFor(*c, "2商家3");  // nothing spans SJ000002 and 商家3
  EXPECT_EQ(c->rowCount(), 0);
  searchFor(*c, "3商家30571");  // number, name and telephone run together
  ASSERT_EQ(c->rowCount(), 1);

  searchFor(*c, "");
  c->pagedList()->nextButton()->click();
  ASSERT_EQ(c->rowCount(), 2);
  jx::kit::ListView* list = c->view();
  jx::test::doubleClickRow(list, 1);
  QTest::qWait(10);
  EXPECT_TRUE(guard.isNull());
  EXPECT_EQ(ctx_.jx.ShuJuID, "SJ000002");
  EXPECT_EQ(ctx_.jx.LinShi, "商家2");
}

INSTANTIATE_TEST_SUITE_P(Backends, ChooserTest, ::testing::ValuesIn(jx::test::backendKinds()));

}  // namespace
