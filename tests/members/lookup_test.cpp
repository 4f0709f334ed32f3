// The member look-up box and the member chooser, driven as an operator would: typed look-ups
// (number, name, mobile, other company, wildcard and quote text), two members of one name, the
// input checks, "高级查询", "重置", and the chooser's company scope and literal search.
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "members/public/ChaXunHuiYuan.h"
#include "members/public/TJKeHuHuiYuanXuanZe.h"
#include "members_fixture.h"
#include "kit/lists/paged_list.h"
#include "tests/support/when_modal.h"
#include "tests/support/list_rows.h"
#include "tests/support/type_text.h"

namespace {

using jx::members::ChaXunHuiYuan;
using jx::members::ChaXunHuiYuanSetup;
using jx::test::retype;

class LookupTest : public jx::members::testing::MembersTest {
 protected:
  void SetUp() override {
    MembersTest::SetUp();
    if (IsSkipped()) return;
    addMember("JX000001", "张三", "13800000001", "GS000002", "12.5");
    addMember("JX000002", "李四", "13800000002", "GS000003");
    addMember("JX000003", "王五", "13800000003", "GS000002");
    addMember("JX000004", "王五", "13800000004", "GS000002");
    addMember("JX000005", "10%_[x'", "13800000005", "GS000002");
    addMember("JX000006", "过期", "13800000006", "GS000002", "0", "2026-12-12");
  }

  // Types `text` into the box and presses the look-up button; answers the number shown.
  QString lookUp(ChaXunHuiYuan& box, const QString& text) {
    retype(box.Edit11, text);
    box.SpeedButton14->click();
    return box.Edit1->text();
  }
};

TEST_P(LookupTest, FindsOneMemberByNumberNameOrMobileTakenLiterally) {
  ChaXunHuiYuan box({}, ctx_);
  struct Case {
    const char* typed;
    const char* shown;  // the member number shown afterwards
    const char* message;  // the warning, or empty
  } cases[] = {
      {"JX000001", "JX000001", ""},
      {"张三", "JX000001", ""},
      {"13800000002", "JX000002", ""},  // another company's member: found in the common variant
      {"10%_[x'", "JX000005", ""},       // wildcard and quote characters are just characters
      {"10%", "JX000005", "没有查询到当前信息"},  // no pattern matching: the previous member stays
      {"%", "JX000005", "没有查询到当前信息"},
      {"' or '1'='1", "JX000005", "没有查询到当前信息"},
  };
  for (const Case& c : cases) {
    ui_->shown.clear();
    EXPECT_EQ(lookUp(box, QString::fromUtf8(c.typed)), QString::fromUtf8(c.shown)) << c.typed;
    EXPECT_EQ(ui_->lastText(), QString::fromUtf8(c.message)) << c.typed;
  }
  lookUp(box, "JX000001");
  EXPECT_EQ(box.Edit9->text(), "张三");
  EXPECT_EQ(box.Edit10->text(), "金卡");
  EXPECT_EQ(box.Edit12->text(), "12.50");
  EXPECT_EQ(box.Edit13->text(), "30");
  EXPECT_EQ(box.CalendarPicker1->date(), QDate(2027, 12, 31));
  EXPECT_EQ(box.member().value("LB_SheKou"), "0.8");
  EXPECT_EQ(ctx_.failures, 0);
}

TEST_P(LookupTest, VariantsKeepToTheOwnCompanyCheckInputAndFollowUp) {
  ChaXunHuiYuanSetup s;
  s.columns = ChaXunHuiYuanSetup::Columns::C;
  s.ownCompanyOnly = true;
  s.checkInput = true;
  s.balanceAsStored = true;
  QStringList followed;
  int resets = 0;
  s.found = [&followed](const jx::members::MemberRow& row) { followed << row.value("KH_ShouJi"); };
  s.reset = [&resets] { ++resets; };
  ChaXunHuiYuan box(s, ctx_);
  QPlainTextEdit memo;
  box.setMemo(&memo);

  EXPECT_EQ(lookUp(box, "13800000002"), "");  // the other company's member is not found here
  EXPECT_EQ(ui_->lastText(), "没有查询到当前信息");
  EXPECT_EQ(lookUp(box, "  "), "");
  EXPECT_EQ(ui_->shown.back().text, "请输入查询信息");
  EXPECT_EQ(lookUp(box, "JX-1"), "");
  EXPECT_EQ(ui_->shown.back().title, "警告");
  EXPECT_EQ(ui_->shown.back().text, "输入有非法字符");

  EXPECT_EQ(lookUp(box, "JX000001"), "JX000001");
  EXPECT_EQ(box.Edit12->text(), "12.5");  // as stored
  EXPECT_EQ(followed, QStringList{"13800000001"});
  EXPECT_TRUE(memo.toPlainText().isEmpty());  // set C has no description

  box.resetButton->click();
  EXPECT_EQ(box.Edit1->text(), "");
  EXPECT_EQ(box.Edit9->text(), "");
  EXPECT_EQ(box.Edit11->text(), "JX000001");  // the search text stays
  EXPECT_EQ(resets, 1);
}

TEST_P(LookupTest, SeveralMatchesLetTheOperatorChoose) {
  ChaXunHuiYuan box({}, ctx_);
  QPlainTextEdit memo;
  box.setMemo(&memo);
  int listed = 0;
  jx::test::whenModal<jx::kit::ChooserDialog>([&listed](jx::kit::ChooserDialog* c) {
    listed = c->rowCount();
    for (int r = 0; r < c->rowCount(); ++r)
      if (c->value(r, "KH_BianHao") == "JX000004") jx::test::doubleClickRow(c->view(), r);
  });
  EXPECT_EQ(lookUp(box, "王五"), "JX000004");
  EXPECT_EQ(listed, 2);
  EXPECT_EQ(memo.toPlainText(), "老客户");

  // Giving up keeps the member shown before.
  jx::test::whenModal<jx::kit::ChooserDialog>([](jx::kit::ChooserDialog* c) { c->giveUpButton()->click(); });
  lookUp(box, "王五");
  EXPECT_EQ(box.Edit1->text(), "JX000004");
}

TEST_P(LookupTest, ExpiryDayItselfIsStillValid) {
  const QDate today(2026, 12, 13);
  EXPECT_FALSE(jx::members::memberExpired("2026-12-13", today));
  EXPECT_TRUE(jx::members::memberExpired("2026-12-12", today));
  EXPECT_FALSE(jx::members::memberExpired("", today));
  ChaXunHuiYuan box({}, ctx_);
  lookUp(box, "JX000006");
  EXPECT_TRUE(box.expired(today));
  lookUp(box, "JX000001");
  EXPECT_FALSE(box.expired(today));
}

TEST_P(LookupTest, AdvancedQueryShowsTheChosenMemberAndDetailsAskPermission) {
  ChaXunHuiYuan box({}, ctx_);
  jx::test::whenModal<TJKeHuHuiYuanXuanZe>([this](TJKeHuHuiYuanXuanZe* c) {
    ctx_.clock.advance(100);
    retype(c->searchBox(), "张三");
    c->searchButton()->click();
    jx::test::doubleClickRow(c->view(), 0);
  });
  box.SpeedButton7->click();
  EXPECT_EQ(box.Edit1->text(), "JX000001");
  EXPECT_EQ(box.Edit12->text(), "12.50");

  ctx_.grant = false;
  box.SpeedButton10->click();  // refused: no dialog
  EXPECT_EQ(ctx_.checks.back(), "客户会员管理/详细");
}

TEST_P(LookupTest, ChooserKeepsToTheCompanyAndSearchesLiterally) {
  addMember("JX000007", "无等级", "13800000007", "GS000002", "0", "2027-01-01", "999");
  ctx_.jx.Xing_shu = 3;
  auto* c = new TJKeHuHuiYuanXuanZe(ctx_);
  QPointer<TJKeHuHuiYuanXuanZe> guard(c);
  c->setCaption("选择会员");
  c->show();
  ctx_.clock.advance(100);
  EXPECT_EQ(c->windowTitle(), "选择会员");
  // Six of the own company (the missing level does not hide one), none of GS000003.
  EXPECT_EQ(c->statusLine()->text(), "系统提示：共有 6 位会员，合计：2 页，每页 3 位。 ");
  EXPECT_EQ(c->value(0, "KH_BianHao"), "JX000007");
  retype(c->searchBox(), "10%_[x'");
  c->searchButton()->click();
  ASSERT_EQ(c->rowCount(), 1);
  EXPECT_EQ(c->value(0, "GS_MingCheng"), "东门店");
  retype(c->searchBox(), "10%");  // 10% followed by _ : only that member, not every "10"
  c->searchButton()->click();
  EXPECT_EQ(c->rowCount(), 1);
  retype(c->searchBox(), "李四");
  c->searchButton()->click();
  EXPECT_EQ(c->rowCount(), 0);
  c->giveUpButton()->click();
  QTest::qWait(10);
  EXPECT_TRUE(guard.isNull());
  EXPECT_TRUE(ctx_.jx.ShuJuID.isEmpty());

  ctx_.jx.GongSiID = "GS000001";  // the head company sees every member
  auto* head = new TJKeHuHuiYuanXuanZe(ctx_);
  QPointer<TJKeHuHuiYuanXuanZe> headGuard(head);
  head->show();
  ctx_.clock.advance(100);
  EXPECT_EQ(head->statusLine()->text(), "系统提示：共有 7 位会员，合计：3 页，每页 3 位。 ");
  retype(head->searchBox(), "李四");
  head->searchButton()->click();
  ASSERT_EQ(head->rowCount(), 1);
  jx::test::doubleClickRow(head->view(), 0);
  EXPECT_EQ(ctx_.jx.ShuJuID, "JX000002");
  EXPECT_EQ(ctx_.jx.LinShi, "李四");
}

// The chooser counts its page size in members ("每页" … "位") and takes any size, also one past
// ZuiDaXianShi; a new size lists every member again without the search.
TEST_P(LookupTest, ChooserPageSizeIsInMembersWithoutUpperBound) {
  ctx_.jx.Xing_shu = 3;
  auto* c = new TJKeHuHuiYuanXuanZe(ctx_);
  QPointer<TJKeHuHuiYuanXuanZe> guard(c);
  c->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(c));
  ctx_.clock.advance(100);
  jx::kit::PagedList* paged = c->pagedList();
  QLineEdit* size = paged->pageSizeBox();
  QLabel *before = nullptr, *after = nullptr;  // the captions nearest the box on either side
  for (QLabel* l : paged->findChildren<QLabel*>()) {
    if (l == paged->statusLine() || !l->isVisible() || qAbs(l->geometry().center().y() - size->geometry().center().y()) > 4)
      continue;
    if (l->x() < size->x() && (!before || l->x() > before->x())) before = l;
    if (l->x() > size->x() && (!after || l->x() < after->x())) after = l;
  }
  ASSERT_TRUE(before && after);
  EXPECT_EQ(before->text().trimmed(), "每页");
  EXPECT_EQ(after->text(), "位");

  retype(c->searchBox(), "王五");
  c->searchButton()->click();
  EXPECT_EQ(c->rowCount(), 2);
  size->selectAll();
  QTest::keyClicks(size, "600");
  ctx_.clock.advance(100);
  EXPECT_EQ(c->statusLine()->text(), "系统提示：共有 5 位会员，合计：1 页，每页 600 位。 ");
  EXPECT_EQ(c->rowCount(), 5);
  c->giveUpButton()->click();
}

INSTANTIATE_TEST_SUITE_P(Backends, LookupTest, ::testing::ValuesIn(jx::test::backendKinds()));

}  // namespace
