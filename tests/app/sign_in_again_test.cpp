// A page left open across a sign-out: another operator of another company signs in, and every
// command pressed on the old page runs for the operator signed in now: paging shows the new
// company's rows, not the next page of the old company's, and a command asks the new
// operator's rights.
#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include "kit/lists/paged_list.h"
#include "members/TJKeHuHuiYuanGuanLi.h"
#include "shell/login/TTDengLu.h"
#include "shell/main/menu_commands.h"
#include "tests/app/app_fixture.h"
#include "tests/support/list_rows.h"
#include "tests/support/signed_in_shell.h"

namespace {

class SignInAgain : public jx::test::SignedInShell {
 protected:
  void SetUp() override {
    SignedInShell::SetUp();
    jx::test::registerEveryWindow();
    const QString today = fake_->clock.date().toString("yyyy-MM-dd");
    for (const char* g : {"GS000001", "GS000002"}) {
      exec("insert into XTWH_GongSiJiBenXinXi_SJB(GS_GongSiID,GS_MingCheng,GS_JianCheng,GS_ZhuangTai,GS_QiXian) "
           "values(:g,:g,:g,'正常运行','2099-12-31')",
           {{"g", g}});
      exec("insert into KHZL_KeHuLeiBieXiangXi_SJB(PID,LB_GongSiID,LB_MingCheng,LB_SheKou) values('0',:g,'金卡','9')", {{"g", g}});
    }
    exec("insert into CZY_CaoZuoYuanGong_SJB(CZY_GongSiID,CZY_CaoZuoYuanID,CZY_XingMing) values('GS000002','CZ003','店员')");
    // Five members of the head company, three of the branch, each with its company's level.
    for (int i = 1; i <= 8; ++i) {
      const QString company = i <= 5 ? "GS000001" : "GS000002";
      exec("insert into KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao,KH_MingCheng,KH_GongSiID,KH_LeiBieID,KH_RiQi) "
           "values(:b,:b,:g,(select ID from KHZL_KeHuLeiBieXiangXi_SJB where LB_GongSiID=:g),:d)",
           {{"b", QString("JX%1").arg(i, 6, 10, QChar('0'))}, {"g", company}, {"d", today}});
    }
    jx_->Xing_shu = 2;
    jx::test::showMainWindow(*jx_);
  }

  // 用户注销, and the login that follows it signs in `operatorId` of `company`.
  void signOutAndIn(const QString& company, const QString& operatorId, const QString& name) {
    QTimer::singleShot(0, [this, company, operatorId, name] {
      jx_->GongSiID = company;
      jx_->GS_MingCheng = company;
      jx_->CaoZuoYuanID = operatorId;
      jx_->CaoZuoYuan = name;
      if (TDengLu) TDengLu->done(0);
    });
    jx_->findChild<QAction*>("ZhuXiao")->trigger();
  }
  QStringList shownMembers(const jx::kit::PagedList& l) {
    QStringList out;
    for (int r = 0; r < l.rowCount(); ++r) out << l.cell(r, "KH_BianHao").trimmed();
    return out;
  }
};

TEST_F(SignInAgain, APageLeftOpenWorksForTheOperatorSignedInNow) {
  ASSERT_TRUE(jx::shell::clickCommand("N63"));
  fake_->advance(1000);
  auto* page = qobject_cast<TJKeHuHuiYuanGuanLi*>(jx_->PageControl1->currentWidget());
  ASSERT_NE(page, nullptr);
  jx::kit::PagedList& l = *page->list();
  EXPECT_EQ(shownMembers(l), QStringList({"JX000005", "JX000004"}));

  signOutAndIn("GS000002", "CZ003", "店员");
  ASSERT_EQ(jx_->PageControl1->currentWidget(), page);  // the page stays open
  l.nextButton()->click();
  fake_->advance(1000);
  EXPECT_EQ(shownMembers(l), QStringList({"JX000008", "JX000007"}));  // the branch's, from its first page
  EXPECT_EQ(l.state().rowCount, 3);
  EXPECT_EQ(l.state().current, 1);
  l.nextButton()->click();
  EXPECT_EQ(shownMembers(l), QStringList({"JX000006"}));

  // The new operator holds no right to delete: the old page asks his rights, not the last one's.
  jx::test::clickRow(l.view(), 0);
  fake_->shown.clear();
  page->button("删除")->click();
  ASSERT_FALSE(fake_->shown.isEmpty());
  EXPECT_EQ(fake_->shown.front().title + ":" + fake_->shown.front().text, "对不起:您没有当前权限，请与超级管理员联系。");
  EXPECT_EQ(value("select count(KH_ID) from KHZL_KeHuZiLiaoXiangXi_SJB"), "8");
}

}  // namespace
