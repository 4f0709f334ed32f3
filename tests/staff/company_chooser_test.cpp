// The company chooser: the expiry rule on the clock, the state playing no part, the result
// slots a caller reads, "放弃", the search over number and name run together, and the opening
// function other folders call.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include "staff/TJGongXiXinXiXuanZe.h"
#include "staff/public/company_chooser.h"
#include "tests/kit/kit_fixture.h"
#include "kit/lists/list_view.h"
#include "tests/support/list_rows.h"
#include "tests/support/type_text.h"

namespace {

TEST(CompanyExpiry, TodayIsStillCurrentAndOnlyAPastDateExpires) {
  const QDate today(2026, 12, 13);
  struct Case {
    const char* qiXian;
    bool expired;
  } cases[] = {
      {"2026-12-12", true},  {"2026-12-13", false}, {"2030-01-01", false}, {"", false},
      {"   ", false},        {" 2026-12-12 ", true}, {"2026/12/31", true}, {"不限", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(jx::staff::companyExpired(QString::fromUtf8(c.qiXian), today), c.expired) << c.qiXian;
}

class CompanyChooserTest : public jx::kit::testing::KitServerTest {
 protected:
  void SetUp() override {
    KitServerTest::SetUp();
    if (IsSkipped()) return;
    // The fake clock reads 2026-12-13.
    const char* companies[][4] = {{"GS000001", "总店", "正常运行", ""},
                                  {"GS000002", "过期分店", "正常运行", "2026-12-12"},
                                  {"GS000003", " 今天到期店 ", "停止运行", "2026-12-13"},
                                  {"GS000004", "西湖店", "停止运行", "2030-01-01"}};
    for (auto& c : companies)
      exec("insert into XTWH_GongSiJiBenXinXi_SJB(GS_GongSiID,GS_MingCheng,GS_ZhuangTai,GS_QiXian) values(:i,:n,:z,:q)",
           {{"i", c[0]}, {"n", QString::fromUtf8(c[1])}, {"z", QString::fromUtf8(c[2])}, {"q", c[3]}});
    ctx_.jx.ShuJuID = "earlier";
    ctx_.jx.LinShi = "earlier";
  }
  QPointer<TJGongXiXinXiXuanZe> open() {
    QPointer<TJGongXiXinXiXuanZe> c = new TJGongXiXinXiXuanZe(ctx_);
    c->show();
    return c;
  }
  static int rowOf(TJGongXiXinXiXuanZe& c, const QString& number) {
    for (int r = 0; r < c.rowCount(); ++r)
      if (c.value(r, "GS_GongSiID") == number) return r;
    return -1;
  }
  static void doubleClick(TJGongXiXinXiXuanZe& c, const QString& number) {
    jx::test::doubleClickRow(c.view(), rowOf(c, number));
  }
  QStringList found(TJGongXiXinXiXuanZe& c, const QString& typed) {
    jx::test::retype(c.searchBox(), typed);
    c.searchButton()->click();
    QStringList ids;
    for (int r = 0; r < c.rowCount(); ++r) ids << c.value(r, "GS_GongSiID");
    return ids;
  }
};

TEST_P(CompanyChooserTest, AnExpiredCompanyIsRefusedAndAStoppedOneCanBeChosen) {
  ctx_.jx.GongSiID = "GS000004";  // every company is listed, whatever the operator's own
  auto c = open();
  EXPECT_EQ(c->windowTitle(), "公司信息选择");
  EXPECT_EQ(c->rowCount(), 4);
  EXPECT_EQ(c->statusLine()->text(), "系统提示：共有 4 条公司信息。");
  EXPECT_EQ(c->view()->rows()->data(c->view()->rows()->index(0, 0), Qt::CheckStateRole).toInt(), Qt::Unchecked);  // shown, not used

  doubleClick(*c, "GS000002");
  ASSERT_FALSE(c.isNull());
  EXPECT_EQ(ui_->lastText(), "当前公司已过期，不能进行选择");
  EXPECT_EQ(ctx_.jx.ShuJuID, "earlier");  // untouched by a refusal

  // Expiring today and stopped: still chosen, both slots trimmed.
  doubleClick(*c, "GS000003");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(c.isNull());
  EXPECT_EQ(ctx_.jx.ShuJuID, "GS000003");
  EXPECT_EQ(ctx_.jx.LinShi, "今天到期店");
}

TEST_P(CompanyChooserTest, GivingUpEmptiesBothSlots) {
  auto c = open();
  jx::test::clickRow(c->view(), 0);
  c->giveUpButton()->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(c.isNull());
  EXPECT_EQ(ctx_.jx.ShuJuID, "");
  EXPECT_EQ(ctx_.jx.LinShi, "");
}

TEST_P(CompanyChooserTest, SearchRunsNumberAndNameTogether) {
  auto c = open();
  EXPECT_EQ(found(*c, "GS000001"), QStringList{"GS000001"});
  EXPECT_EQ(found(*c, "西湖"), QStringList{"GS000004"});
  EXPECT_EQ(found(*c, "04西"), QStringList{"GS000004"});  // the number's end and the name's start
  EXPECT_EQ(c->statusLine()->text(), "系统提示：系统共查询到 1 条公司信息。");
  EXPECT_EQ(found(*c, "北京"), QStringList{});
  EXPECT_EQ(c->statusLine()->text(), "系统提示：系统共查询到 0 条公司信息。");
  const int boxes = ui_->shown.size();
  jx::test::retype(c->searchBox(), "  ");
  c->searchButton()->click();
  EXPECT_EQ(ui_->shown.size(), boxes + 1);
  EXPECT_EQ(ui_->lastText(), "请输入查询内容");
  EXPECT_EQ(c->rowCount(), 0);  // the list stays as it was
  delete static_cast<QWidget*>(c.data());  // a chooser has no public destructor
}

TEST_P(CompanyChooserTest, TheOpeningFunctionAnswersWhetherACompanyWasChosen) {
  // The operator's part, once the modal chooser is up.
  auto act = [](std::function<void(TJGongXiXinXiXuanZe&)> step) {
    QTimer::singleShot(0, [step] {
      auto* c = qobject_cast<TJGongXiXinXiXuanZe*>(QApplication::activeModalWidget());
      ASSERT_NE(c, nullptr);
      step(*c);
    });
  };
  act([](TJGongXiXinXiXuanZe& c) { doubleClick(c, "GS000004"); });
  EXPECT_TRUE(jx::staff::openCompanyChooser(ctx_));
  EXPECT_EQ(ctx_.jx.ShuJuID, "GS000004");
  EXPECT_EQ(ctx_.jx.LinShi, "西湖店");

  act([](TJGongXiXinXiXuanZe& c) { c.giveUpButton()->click(); });
  EXPECT_FALSE(jx::staff::openCompanyChooser(ctx_));
  EXPECT_EQ(ctx_.jx.ShuJuID, "");
}

// The chooser handles no failed data access of its own: a search and a load lost on the
// connection end in the general failure, the rows as they were, and nothing reconnects.
TEST_P(CompanyChooserTest, FailuresOnTheConnectionAreTheGeneralFailure) {
  auto c = open();
  ASSERT_EQ(c->rowCount(), 4);
  conn_.Close();
  server_.stop();
  const int failures = ctx_.failures;
  jx::test::retype(c->searchBox(), "西湖");
  c->searchButton()->click();
  EXPECT_EQ(ui_->lastText(), "数据处理失败，请确定数据连接或与管理员联系");
  EXPECT_EQ(c->rowCount(), 4);
  ui_->shown.clear();
  auto again = open();
  EXPECT_EQ(ui_->lastText(), "数据处理失败，请确定数据连接或与管理员联系");
  EXPECT_EQ(ctx_.failures, failures);
  delete static_cast<QWidget*>(c.data());
  delete static_cast<QWidget*>(again.data());
}

INSTANTIATE_TEST_SUITE_P(Backends, CompanyChooserTest, ::testing::ValuesIn(jx::test::backendKinds()));

}  // namespace
