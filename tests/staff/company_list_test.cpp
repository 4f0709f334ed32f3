// The company list driven as an operator would: the head company's and a branch's start, the
// exact search reaching the state column, and the delete refusals (the head company before any
// question, a company with staff after it) and a delete with its log row.
#include <QLabel>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QComboBox>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>

#include "platform/remote/batch.h"
#include "platform/remote/connection.h"
#include "kit/lists/query_panel.h"
#include "staff/TJGongSiXinXiGuanLi.h"
#include "tests/staff/staff_fixture.h"
#include "tests/support/list_rows.h"
#include "tests/support/type_text.h"

namespace {

class CompanyListTest : public jx::staff::testing::StaffServerTest {
 protected:
  void SetUp() override {
    StaffServerTest::SetUp();
    if (IsSkipped()) return;
    addCompany("GS000001", "总店");
    addCompany("GS000002", "一分店");
    addCompany("GS000003", "二分店");
    exec("update XTWH_GongSiJiBenXinXi_SJB set GS_ZhuangTai='停用' where GS_GongSiID='GS000003'");
    addStaff("YG000001", "张三", "GS000002");
  }
  void TearDown() override {
    delete win_;
    StaffServerTest::TearDown();
  }
  void openAs(const QString& company) {
    ctx_.jx.GongSiID = company;
    win_ = new TJGongSiXinXiGuanLi(ctx_);
    win_->show();  // the start runs once the page is shown
    ctx_.clock.advance(300);
  }
  QStringList numbers() {
    QStringList v;
    auto& l = *win_->list();
    for (int r = 0; r < l.rowCount(); ++r) v << l.cell(r, "GS_GongSiID");
    v.sort();
    return v;
  }
  void select(const QString& number) {
    auto& l = *win_->list();
    for (int r = 0; r < l.rowCount(); ++r)
      if (l.cell(r, "GS_GongSiID") == number) jx::test::clickRow(l.view(), r);
  }
  QString companies() { return scalar("select count(GS_ID) from XTWH_GongSiJiBenXinXi_SJB"); }
  TJGongSiXinXiGuanLi* win_ = nullptr;
};

TEST_P(CompanyListTest, BranchStartsWithItsOwnRowButSearchesEveryCompany) {
  openAs("GS000002");
  EXPECT_EQ(numbers(), QStringList{"GS000002"});
  EXPECT_EQ(win_->list()->statusLine()->text(), "系统提示：共有 1 家公司记录，合计：1 页，每页20 家。 ");
  jx::test::retype(win_->query()->Edit1, "正常运行");  // the exact search compares the state too
  win_->query()->Button2->click();
  EXPECT_EQ(numbers(), (QStringList{"GS000001", "GS000002"}));
  delete win_;
  openAs("GS000001");
  EXPECT_EQ(numbers().size(), 3);
}

// The details pane shows the selected company's fields under their labels, and nothing once
// no company is selected.
TEST_P(CompanyListTest, TheDetailsPaneShowsTheSelectedCompany) {
  const QString address = QStringLiteral("浙江省杭州市西湖区文三路西湖国际科技大厦十八层一八零一室");
  exec("update XTWH_GongSiJiBenXinXi_SJB set GS_DianHua=' 0571-1 ',GS_JianJie='老店',GS_DiZhi=:a where GS_GongSiID='GS000002'",
       {{"a", address}});
  openAs("GS000001");
  select("GS000002");
  EXPECT_EQ(win_->detail("GS_MingCheng"), "");  // read once the selection has settled
  ctx_.clock.advance(300);
  EXPECT_EQ(win_->detail("GS_GongSiID"), "GS000002");
  EXPECT_EQ(win_->detail("GS_MingCheng"), "一分店");
  EXPECT_EQ(win_->detail("GS_DianHua"), "0571-1");
  EXPECT_EQ(win_->detail("GS_JianJie"), "老店");
  // A long address shows its beginning, as every box of the pane does.
  int shown = 0;
  for (QLineEdit* box : win_->findChildren<QLineEdit*>()) {
    if (box->text() != address) continue;
    ++shown;
    EXPECT_EQ(box->cursorPosition(), 0);
  }
  EXPECT_EQ(shown, 1);
  const int row = win_->list()->selectedRow();  // Ctrl and a click let the selection go
  QTest::mouseClick(win_->list()->view()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                    jx::test::rowPoint(win_->list()->view(), row));
  ASSERT_EQ(win_->list()->selectedRow(), -1);
  EXPECT_EQ(win_->detail("GS_GongSiID"), "");
  EXPECT_EQ(win_->detail("GS_JianJie"), "");
}

TEST_P(CompanyListTest, DeleteRefusesTheHeadCompanyAndACompanyWithStaff) {
  openAs("GS000001");
  select("GS000001");
  win_->button("删除")->click();
  ASSERT_EQ(ui_->shown.size(), 1);  // refused before any question
  EXPECT_EQ(ui_->lastText(), "当前公司为系统默认，不能进行删除操作");

  select("GS000002");
  win_->button("删除")->click();
  ASSERT_EQ(ui_->shown.size(), 3);  // the question, then the refusal
  EXPECT_TRUE(ui_->shown[1].text.startsWith("是否确定删除编号：《GS000002》公司信息"));
  EXPECT_EQ(ui_->lastText(), "当前公司还有员工存在，请先删除员工信息,");
  EXPECT_EQ(companies(), "3");

  ui_->answers.push_back(jx::ui::Answer::No);
  ctx_.writeLogs = true;
  ctx_.jx.GS_MingCheng = "总店";
  ctx_.jx.CaoZuoYuan = "超级管理员";
  select("GS000003");
  win_->button("删除")->click();
  EXPECT_EQ(companies(), "3");

  win_->button("删除")->click();
  EXPECT_EQ(ui_->lastText(), "公司资料删除成功,");
  EXPECT_EQ(companies(), "2");
  EXPECT_EQ(numbers(), (QStringList{"GS000001", "GS000002"}));
  ASSERT_FALSE(ctx_.logs.empty());
  EXPECT_EQ(scalar("select JL_ShuoMing from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB"), "删除编号：GS000003");
  EXPECT_TRUE(ctx_.checks.contains("公司信息管理/删除"));
}

TEST_P(CompanyListTest, StaffAddedMeanwhileFailTheDelete) {
  openAs("GS000001");
  select("GS000003");
  jx::remote::TBatch batch(conn_, "SQL");
  addStaff("YG000002", "后来", "GS000003");  // after the list's check, before its delete
  jx::staff::addCompanyDeleteStep(batch, scalar("select GS_ID from XTWH_GongSiJiBenXinXi_SJB where GS_GongSiID='GS000003'"),
                                  "GS000003");
  EXPECT_THROW(batch.run(), jx::remote::RemoteError);
  EXPECT_EQ(companies(), "3");
}

// With the server gone the print, the queries, the page buttons and "更新" end in the general
// failure and keep the list as it was; the details pane only runs GO_Data; nothing reconnects.
TEST_P(CompanyListTest, QueriesAndPagesLostOnTheConnectionAreTheGeneralFailure) {
  ctx_.jx.Xing_shu = 1;  // three pages
  openAs("GS000001");
  ASSERT_EQ(numbers().size(), 1);
  select(numbers().value(0));
  conn_.Close();
  server_.stop();
  const int failures = ctx_.failures;
  const QString before = numbers().value(0);
  const std::function<void()> steps[] = {
      [&] { win_->button("打印")->click(); },  // the print's staging; before a query disables it
      [&] {
        jx::test::retype(win_->query()->Edit1, "正常运行");
        win_->query()->Button2->click();
      },
      [&] { win_->query()->Button1->click(); },
      [&] { win_->list()->nextButton()->click(); },
      [&] {
        win_->button("更新")->click();
        ctx_.clock.advance(200);
      },
  };
  for (const auto& step : steps) {
    ui_->shown.clear();
    step();
    ASSERT_EQ(ui_->shown.size(), 1);
    EXPECT_EQ(ui_->lastText(), "数据处理失败，请确定数据连接或与管理员联系");
    EXPECT_EQ(numbers(), QStringList{before});
  }
  ui_->shown.clear();
  ctx_.clock.advance(300);  // the details pane's read
  EXPECT_TRUE(ui_->shown.isEmpty());
  EXPECT_EQ(ctx_.failures, failures);
}

INSTANTIATE_TEST_SUITE_P(Backends, CompanyListTest, ::testing::ValuesIn(jx::test::backendKinds()));

}  // namespace
