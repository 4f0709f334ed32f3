// The operator list and chooser with the server gone, on both databases: which failures are told
// as the general failure and which go to GengXin_Data.
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include "kit/lists/chooser_dialog.h"
#include "kit/data_call.h"
#include "kit/lists/paged_list.h"
#include "kit/window_registry.h"
#include "shell/operators/TJXCaoZuoYuanGongGuanLi.h"
#include "tests/kit/kit_fixture.h"
#include "tests/support/list_rows.h"
#include "tests/support/type_text.h"
#include "tests/support/when_modal.h"

namespace {

class OperatorFailuresTest : public jx::kit::testing::KitServerTest {
 protected:
  void SetUp() override {
    KitServerTest::SetUp();
    if (IsSkipped()) return;
    for (const char* n : {"CZ00005", "CZ00006"})
      exec("insert into CZY_CaoZuoYuanGong_SJB(CZY_GongSiID,CZY_CaoZuoYuanID,CZY_XingMing,CZY_JinE) "
           "values('GS000002',:n,'张三','0')",
           {{"n", QString::fromLatin1(n)}});
  }
  void loseTheServer() {
    conn_.Close();
    server_.stop();
    ui_->shown.clear();
  }
};

// The delete and the print are not the list's to catch: the general failure, no reconnection,
// the row kept. Its queries reconnect and keep the rows.
TEST_P(OperatorFailuresTest, DeleteAndPrintAreTheGeneralFailureAndQueriesReconnect) {
  QPointer<TJXCaoZuoYuanGongGuanLi> w = new TJXCaoZuoYuanGongGuanLi(ctx_);
  w->show();
  ctx_.clock.advance(300);
  jx::kit::PagedList& list = *w->list();
  ASSERT_EQ(list.rowCount(), 2);
  jx::test::clickRow(list.view(), 0);
  jx::test::clickTick(list.view(), 0);
  loseTheServer();

  w->button("删除")->click();  // asked, answered Yes
  ASSERT_EQ(ui_->shown.size(), 2);
  EXPECT_EQ(ui_->lastText(), jx::kit::kGeneralFailureText);
  w->button("打印")->click();
  ASSERT_EQ(ui_->shown.size(), 3);
  EXPECT_EQ(ui_->lastText(), jx::kit::kGeneralFailureText);
  EXPECT_TRUE(ctx_.printed.isEmpty());
  EXPECT_EQ(ctx_.failures, 0);
  EXPECT_EQ(list.rowCount(), 2);

  w->button("更新")->click();
  ctx_.clock.advance(300);
  EXPECT_EQ(ctx_.failures, 1);
  EXPECT_EQ(ui_->shown.size(), 3);  // GengXin_Data tells it
  EXPECT_EQ(list.rowCount(), 2);
  w->close();
}

// The chooser as the shift handover opens it: its load and search are the general failure.
TEST_P(OperatorFailuresTest, TheChoosersLoadAndSearchAreTheGeneralFailure) {
  registerOperatorWindows();
  const auto choose = jx::kit::registeredChooser(QStringLiteral("操作员工选择"));
  ASSERT_TRUE(static_cast<bool>(choose));
  loseTheServer();
  QStringList told;
  jx::test::whenModal<jx::kit::ChooserDialog>([&](jx::kit::ChooserDialog* c) {
    told << ui_->lastText();
    jx::test::retype(c->searchBox(), QStringLiteral("张"));
    c->searchButton()->click();
    told << ui_->lastText();
    c->giveUpButton()->click();
  });
  ctx_.jx.ShuJuID = "CZ00005";
  EXPECT_FALSE(choose(ctx_, nullptr));
  EXPECT_EQ(told, QStringList({jx::kit::kGeneralFailureText, jx::kit::kGeneralFailureText}));
  EXPECT_EQ(ui_->shown.size(), 2);
  EXPECT_EQ(ctx_.failures, 0);
  EXPECT_EQ(ctx_.jx.ShuJuID, "");
}

INSTANTIATE_TEST_SUITE_P(Backends, OperatorFailuresTest, ::testing::ValuesIn(jx::test::backendKinds()));

}  // namespace
