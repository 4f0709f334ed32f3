// The member list driven as an operator would: the start within the own company, the quick query
// (literal, with its refusal), the level tree as a filter, and the delete with its cascade as one
// batch, refused while the member holds stored value.
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>

#include "members/TJKeHuHuiYuanGuanLi.h"
#include "members/member_list.h"
#include "members/member_query.h"
#include "members/TJKeHuLianXiRenXiangXi.h"
#include "platform/plugin/telephony_channel.h"
#include "platform/remote/batch.h"
#include "platform/remote/connection.h"
#include "members_fixture.h"
#include "kit/lists/query_panel.h"
#include "kit/lists/related_rows.h"
#include "kit/trees/tree_editor.h"
#include "kit/trees/tree_view.h"
#include "tests/support/focus_order.h"
#include "tests/support/list_rows.h"
#include "tests/support/type_text.h"
#include "tests/support/wait_until.h"
#include "tests/support/when_modal.h"

namespace {

using jx::test::retype;

class ListTest : public jx::members::testing::MembersTest {
 protected:
  void SetUp() override {
    MembersTest::SetUp();
    if (IsSkipped()) return;
    silver_ = addLevel("GS000002", "银卡", "0.9");
    addMember("JX000001", "张三", "13800000001", "GS000002");
    addMember("JX000002", "李四", "13800000002", "GS000002", "0", "2027-12-31", silver_);
    addMember("JX000003", "张%", "13800000003", "GS000002", "5.00");
    addMember("JX000004", "别店张", "13800000004", "GS000003");
  }
  QPointer<TJKeHuHuiYuanGuanLi> open() {
    auto* w = new TJKeHuHuiYuanGuanLi(ctx_);
    w->show();
    ctx_.clock.advance(300);
    return w;
  }
  QStringList numbers(TJKeHuHuiYuanGuanLi& w) {
    QStringList v;
    for (int r = 0; r < w.list()->rowCount(); ++r) v << w.list()->cell(r, "KH_BianHao");
    return v;
  }
  void quick(TJKeHuHuiYuanGuanLi& w, const QString& text) {
    retype(w.query()->Edit1, text);
    w.query()->Button2->click();
  }
  void select(TJKeHuHuiYuanGuanLi& w, const QString& number) {
    auto* list = w.list();
    for (int r = 0; r < list->rowCount(); ++r)
      if (w.list()->cell(r, "KH_BianHao") == number) jx::test::clickRow(list->view(), r);
  }
  void clickPopupItem(TJKeHuHuiYuanGuanLi& w, const QString& number, const QString& item) {
    jx::test::clickPopupItem(w.list()->view(), w.actions()->popup(), numbers(w).indexOf(number), item);
  }
  QToolButton* contactButton(TJKeHuHuiYuanGuanLi& w, const QString& text) { return w.related()->button(0, text); }
  QStringList contactNames(TJKeHuHuiYuanGuanLi& w) {
    QStringList v;
    const jx::kit::ListView* pane = w.related()->pane(0);
    for (int r = 0; r < pane->rowCount(); ++r) v << pane->cell(r, "LXR_XingMing");
    return v;
  }
  QString silver_;
};

// With colouring on each column has its own background: 序号 #FAF0E6, 来源 #F0FFFF, 编号 #FFA07A,
// 所属店铺 #FAFAD2, 办卡日期 #FFFF00 (the list's columns 1, 2, 3, 14, 15; the hidden key follows 序号).
TEST_P(ListTest, WithColouringOnEachColumnTakesItsColour) {
  ctx_.jx.XianShi = "True";
  auto w = open();
  ASSERT_GT(w->list()->rowCount(), 0);
  const auto* rows = w->list()->model();
  ASSERT_EQ(rows->columnCount(), 17);
  const std::pair<int, QColor> cases[] = {{1, QColor(0xFAF0E6)}, {3, QColor(0xF0FFFF)}, {4, QColor(0xFFA07A)},
                                          {15, QColor(0xFAFAD2)}, {16, QColor(0xFFFF00)}};
  for (const auto& [column, colour] : cases) EXPECT_EQ(jx::test::background(rows, 0, column), colour) << column;
  w->close();
}

TEST_P(ListTest, QueriesKeepToTheOwnCompanyAndTakeTextLiterally) {
  QPointer<TJKeHuHuiYuanGuanLi> w = open();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  EXPECT_EQ(w->windowTitle(), "客户会员管理");
  EXPECT_EQ(numbers(*w), (QStringList{"JX000003", "JX000002", "JX000001"}));
  EXPECT_EQ(w->list()->statusLine()->text(), "系统提示：共有 3 位客户会员信息，合计：1 页，每页 20 位。 ");
  quick(*w, "张");
  EXPECT_EQ(numbers(*w), (QStringList{"JX000003", "JX000001"}));
  EXPECT_EQ(w->list()->statusLine()->text(), "系统提示：系统共查询到 2 位客户会员信息，合计：1 页，每页 20 位。 ");
  quick(*w, "张%");
  EXPECT_EQ(numbers(*w), QStringList{"JX000003"});
  quick(*w, "13800000002");
  EXPECT_EQ(numbers(*w), QStringList{"JX000002"});
  // An edit elsewhere, then the row menu's 更新 reads the row again in place: the query stays.
  exec("update KHZL_KeHuZiLiaoXiangXi_SJB set KH_MingCheng='李四改',KH_XiaoFeiZongE='7.5' where KH_BianHao='JX000002'");
  QStringList items;
  for (QAction* a : w->actions()->popup()->actions()) items << a->text();
  EXPECT_EQ(items, (QStringList{"更新", "公司会员添加", "公司会员修改", "公司会员删除", "公司会员详细", "拨打会员电话",
                                "拨打会员手机", "发送会员短信", "会员信息导出", "打印选择信息", "退出"}));
  clickPopupItem(*w, "JX000002", "更新");
  EXPECT_EQ(w->windowTitle(), "客户会员管理");  // no reload of the list
  EXPECT_EQ(w->list()->cell(0, "KH_MingCheng"), "李四改");
  EXPECT_EQ(w->list()->cell(0, "KH_XiaoFeiZongE"), "7.50");
  EXPECT_EQ(numbers(*w), QStringList{"JX000002"});
  quick(*w, "a-b");
  EXPECT_EQ(ui_->shown.back().text, "输入有非法字符");
  EXPECT_EQ(numbers(*w), QStringList{"JX000002"});

  // The level tree of the own company; a node lists its own members.
  QTabBar* pages = w->query()->PageControl1->tabBar();
  QTest::mouseClick(pages, Qt::LeftButton, {}, pages->tabRect(1).center());  // 会员等级
  jx::kit::IdTreeView* levels = w->query()->tree(0);
  ASSERT_EQ(levels->topLevelItemCount(), 2);
  jx::test::clickNodeId(levels, silver_);
  EXPECT_EQ(numbers(*w), QStringList{"JX000002"});
  EXPECT_EQ(w->list()->statusLine()->text(), "系统提示：当前等级共查询到 1 位客户会员信息，合计：1 页，每页 20 位。 ");
  w->close();
}

TEST_P(ListTest, DeleteRemovesTheMemberWithItsRowsOrRefusesStoredValue) {
  exec("insert into KHZL_KehuLianXiRenXiangXi_SJB(LXR_KeHuID,LXR_XingMing) values('JX000001','联系人')");
  exec("insert into KHZL_KeHuJiFenJiLu_SJB(JF_KeHuID,JF_JiFen) values('JX000001','10')");
  exec("insert into KHZL_KeHuXiaoFeiJiLu_SJB(XF_KeHuID,XF_DanHao) values('JX000001','XF20261213093000')");
  exec("insert into KHZL_KehuLianXiRenXiangXi_SJB(LXR_KeHuID,LXR_XingMing) values('JX000003','留下')");
  QPointer<TJKeHuHuiYuanGuanLi> w = open();

  select(*w, "JX000003");  // 5.00 stored: money would vanish
  w->button("删除")->click();
  EXPECT_EQ(ui_->lastText(), "当前会员还有预存金额，不能删除，请先办理提现");
  EXPECT_EQ(scalar("select count(*) from KHZL_KehuLianXiRenXiangXi_SJB where LXR_KeHuID='JX000003'"), "1");

  select(*w, "JX000001");
  w->button("删除")->click();
  EXPECT_EQ(ui_->shown[ui_->shown.size() - 2].text,
            "是否确定删除卡号：《JX000001》《张三》会员信息\r注意：系统将会自动删除当前会员全部信息");
  EXPECT_EQ(ui_->lastText(), "公司客户会员删除成功,");
  EXPECT_EQ(numbers(*w), (QStringList{"JX000003", "JX000002"}));
  EXPECT_EQ(scalar("select count(*) from KHZL_KeHuZiLiaoXiangXi_SJB where KH_BianHao='JX000001'"), "0");
  EXPECT_EQ(scalar("select count(*) from KHZL_KehuLianXiRenXiangXi_SJB"), "1");
  EXPECT_EQ(scalar("select count(*) from KHZL_KeHuJiFenJiLu_SJB"), "0");
  EXPECT_EQ(scalar("select count(*) from KHZL_KeHuXiaoFeiJiLu_SJB"), "1");  // consumption records stay
  EXPECT_EQ(rows("select JL_CaoZuoLeiBie,JL_CaoZuoQingKuang from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB"),
            QStringList{"客户会员管理|删除客户会员信息"});

  // A recharge posted after the balance was read and checked: the delete fails as a whole.
  const QString id = scalar("select KH_ID from KHZL_KeHuZiLiaoXiangXi_SJB where KH_BianHao='JX000002'");
  exec("update KHZL_KeHuZiLiaoXiangXi_SJB set KH_DangQianYuCun='50.00' where KH_BianHao='JX000002'");
  jx::remote::TBatch batch(conn_, "GOSQL");
  jx::members::addDeleteSteps(batch, "JX000002", id, "0");
  EXPECT_THROW(batch.run(), jx::remote::RemoteError);
  EXPECT_EQ(scalar("select count(*) from KHZL_KeHuZiLiaoXiangXi_SJB where KH_BianHao='JX000002'"), "1");
  for (const char* balance : {"", "0", "0.00", " 0 "}) EXPECT_TRUE(jx::members::deleteRefusal(balance).isEmpty()) << balance;
  EXPECT_FALSE(jx::members::deleteRefusal("-0.01").isEmpty());
  w->close();
}

// Each input of the advanced query narrows the list; amounts compare as numbers, birthdays by
// month and day across the turn of the year.
TEST_P(ListTest, AdvancedQueryCombinesItsInputs) {
  exec("update KHZL_KeHuZiLiaoXiangXi_SJB set KH_XiaoFeiZongE='150.00',KH_ChuShengRiQi='1990-12-14',"
       "KH_ZuiJinLianXiRiQi='2026-11-01',KH_ZhuangTai='正常' where KH_BianHao='JX000001'");
  exec("update KHZL_KeHuZiLiaoXiangXi_SJB set KH_XiaoFeiZongE='9.00',KH_ChuShengRiQi='1985-01-02',"
       "KH_ZuiJinLianXiRiQi='2026-12-12',KH_YouXiaoQiXian='2026-12-12' where KH_BianHao='JX000002'");
  exec("update KHZL_KeHuZiLiaoXiangXi_SJB set KH_XiaoFeiZongE='100',KH_ZuiJinLianXiRiQi='2026-11-13',"
       "KH_ZhuangTai='锁定' where KH_BianHao='JX000003'");
  QPointer<TJKeHuHuiYuanGuanLi> w = open();
  using Q = jx::members::AdvancedQuery;
  const auto with = [](auto set) {
    Q q;
    set(q);
    return q;
  };
  const std::pair<Q, QStringList> cases[] = {
      {Q{}, {"JX000003", "JX000002", "JX000001"}},
      {with([](Q& q) { q.minTotal = "100"; }), {"JX000003", "JX000001"}},  // 9 is not at least 100
      {with([](Q& q) { q.birthdayWithin = 2; }), {"JX000001"}},
      {with([](Q& q) { q.birthdayWithin = 29; }), {"JX000002", "JX000001"}},  // 2 January, next year
      {with([](Q& q) { q.notContactedFor = 30; }), {"JX000001"}},  // exactly 30 days ago is not listed
      {with([](Q& q) { q.status = "锁定"; }), {"JX000003"}},
      {with([](Q& q) { q.expired = true; }), {"JX000002"}},
      {with([](Q& q) { q.expiresWithin = 6; }), {}},
      {with([this](Q& q) { q.levelId = level_; q.minTotal = "1"; }), {"JX000003", "JX000001"}},
  };
  int i = 0;
  for (const auto& [query, expected] : cases) {
    w->advancedQuery(query);
    EXPECT_EQ(numbers(*w), expected) << "case " << i++;
  }
  auto* minBalance = qobject_cast<QLineEdit*>(w->query()->field("minBalance"));
  ASSERT_NE(minBalance, nullptr);
  retype(minBalance, "5");
  w->query()->formQueryButton()->click();
  EXPECT_EQ(numbers(*w), QStringList{"JX000003"});
  EXPECT_EQ(w->list()->statusLine()->text(), "系统提示：系统共查询到 1 位客户会员信息，合计：1 页，每页 20 位。 ");
  w->query()->formResetButton()->click();
  EXPECT_TRUE(minBalance->text().isEmpty());
  w->close();
}

// The query panel: one page "会员查询" holding the quick, the advanced and the date query, one
// above the other, and the level and region trees on pages of their own.
// The page size has no upper bound here; a double click empties the quick query's box.
TEST_P(ListTest, PageSizeWithoutUpperBoundAndTheQuickBoxEmptiedByADoubleClick) {
  QPointer<TJKeHuHuiYuanGuanLi> w = open();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  QLineEdit* size = w->list()->pageSizeBox();
  size->selectAll();
  QTest::keyClicks(size, "600");
  ctx_.clock.advance(300);
  EXPECT_EQ(w->list()->statusLine()->text(), "系统提示：共有 3 位客户会员信息，合计：1 页，每页 600 位。 ");

  QLineEdit* box = w->query()->Edit1;
  QTest::keyClicks(box, "JX0001");
  QTest::mouseDClick(box, Qt::LeftButton);
  EXPECT_EQ(box->text(), "");
  w->close();
}

TEST_P(ListTest, TheQueryPageHoldsQuickAdvancedAndDateQueries) {
  QPointer<TJKeHuHuiYuanGuanLi> w = open();
  QTabWidget* pages = w->query()->PageControl1;
  QStringList tabs;
  for (int i = 0; i < pages->count(); ++i) tabs << pages->tabText(i);
  EXPECT_EQ(tabs, (QStringList{"会员查询", "会员等级", "会员区域"}));
  QWidget* page = pages->widget(0);
  w->show();
  w->resize(1366, 700);
  // The groups top to bottom.
  QList<QGroupBox*> boxes = page->findChildren<QGroupBox*>(QString(), Qt::FindDirectChildrenOnly);
  std::sort(boxes.begin(), boxes.end(), [](QGroupBox* a, QGroupBox* b) { return a->y() < b->y(); });
  QStringList groups;
  for (QGroupBox* g : boxes) groups << g->title();
  EXPECT_EQ(groups, (QStringList{"快速查询 ", "高级查询 ", "日期查询"}));
  EXPECT_FALSE(w->query()->MonthCalendar1->isVisibleTo(page));
  EXPECT_FALSE(w->query()->ComboBox1->isVisibleTo(page));  // one way to query: no list of ways
  EXPECT_EQ(w->query()->Edit1->placeholderText(), "请输入会员卡号、姓名、手机查询");
  w->close();
}

// The contacts pane follows the selected member; contacts are added through the dialog for that
// member and deleted one by one.
TEST_P(ListTest, ContactsPaneAddsAndDeletesTheSelectedMembersContacts) {
  exec("insert into KHZL_KehuLianXiRenXiangXi_SJB(LXR_KeHuID,LXR_XingMing,LXR_ShouJi) values('JX000001','张妻','139')");
  exec("insert into KHZL_KehuLianXiRenXiangXi_SJB(LXR_KeHuID,LXR_XingMing) values('JX000002','李友')");
  QPointer<TJKeHuHuiYuanGuanLi> w = open();
  select(*w, "JX000001");
  ctx_.clock.advance(500);
  jx::kit::ListView* pane = w->related()->pane(0);
  ASSERT_EQ(pane->rowCount(), 1);
  EXPECT_EQ(pane->cell(0, "LXR_XingMing"), "张妻");

  jx::test::whenModal<TJKeHuLianXiRenXiangXi>([this](TJKeHuLianXiRenXiangXi* d) {
    ctx_.clock.advance(300);
    retype(d->ComboBox1->lineEdit(), "张子");
    retype(d->ComboBox2->lineEdit(), "家人");
    QTest::keyClick(d->Memo1, Qt::Key_Return);  // Enter in the note saves
    ctx_.clock.advance(0);
  });
  contactButton(*w, "添加")->click();
  EXPECT_EQ(ui_->lastText(), "客户会员联系人添加成功");
  EXPECT_EQ(rows("select LXR_KeHuID,LXR_XingMing,LXR_GuanXi,LXR_RiQi from KHZL_KehuLianXiRenXiangXi_SJB where LXR_XingMing='张子'"),
            QStringList{"JX000001|张子|家人|2026-12-13"});
  ASSERT_EQ(pane->rowCount(), 2);

  jx::test::clickRow(pane, 0);
  contactButton(*w, "删除")->click();
  EXPECT_EQ(ui_->lastText(), "会员联系人删除成功,");
  EXPECT_EQ(pane->rowCount(), 1);
  EXPECT_EQ(rows("select LXR_XingMing from KHZL_KehuLianXiRenXiangXi_SJB order by LXR_ID"), (QStringList{"李友", "张子"}));
  EXPECT_TRUE(ctx_.checks.contains("会员联系人/删除"));
  w->close();
}

// The contacts carry the lists' row tools: a tick on every row with the tick-all box, sorting
// by a column header, and the popup whose items follow the selection and do what the buttons do.
TEST_P(ListTest, ContactsPaneTicksSortsAndOffersItsPopup) {
  for (const char* name : {"王五", "张三", "李四"})
    exec("insert into KHZL_KehuLianXiRenXiangXi_SJB(LXR_KeHuID,LXR_XingMing) values('JX000001',:n)", {{"n", QString::fromUtf8(name)}});
  QPointer<TJKeHuHuiYuanGuanLi> w = open();
  w->show();
  select(*w, "JX000001");
  ctx_.clock.advance(500);
  jx::kit::ListView* pane = w->related()->pane(0);
  ASSERT_EQ(pane->rowCount(), 3);
  auto names = [&] {
    QStringList n;
    for (int r = 0; r < pane->rowCount(); ++r) n << pane->cell(r, "LXR_XingMing");
    return n;
  };

  QCheckBox* all = w->related()->tickAll(0);
  ASSERT_NE(all, nullptr);
  all->click();
  EXPECT_EQ(pane->rows()->tickedRows(), (std::vector<int>{0, 1, 2}));
  all->click();
  EXPECT_TRUE(pane->rows()->tickedRows().empty());

  jx::test::clickTick(pane, 0);  // 王五's tick moves with its row
  const int nameColumn = pane->rows()->columnOf("LXR_XingMing");
  QTest::mouseClick(pane->header()->viewport(), Qt::LeftButton, {},
                    QPoint(pane->header()->sectionViewportPosition(nameColumn) + 5, 5));
  QStringList sorted = names();
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(names(), sorted);
  ASSERT_EQ(pane->rows()->tickedRows().size(), 1u);
  EXPECT_EQ(pane->cell(pane->rows()->tickedRows()[0], "LXR_XingMing"), "王五");

  QMenu* popup = w->related()->popup(0);
  ASSERT_NE(popup, nullptr);
  auto items = [&] {
    QStringList shown;
    for (QAction* a : popup->actions()) shown << a->text() + (a->isEnabled() ? "" : "-");
    return shown;
  };
  pane->selectRow(-1);
  EXPECT_EQ(items(), (QStringList{"联系人添加", "联系人修改-", "联系人删除-", "联系人详细-", "更新"}));
  jx::test::clickRow(pane, 0);
  EXPECT_EQ(items(), (QStringList{"联系人添加", "联系人修改", "联系人删除", "联系人详细", "更新"}));

  // Right-clicked, the item deletes as 删除 does, after the same permission.
  const QString first = pane->cell(0, "LXR_XingMing");
  const QPoint at = pane->visualRect(pane->rows()->index(0, 1)).center();
  QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, pane->viewport()->mapToGlobal(at));
  QApplication::sendEvent(pane->viewport(), &menuEvent);
  EXPECT_TRUE(popup->isVisible());
  popup->actions().at(2)->trigger();
  popup->hide();
  EXPECT_EQ(ui_->lastText(), "会员联系人删除成功,");
  EXPECT_EQ(pane->rowCount(), 2);
  EXPECT_FALSE(names().contains(first));
  EXPECT_TRUE(ctx_.checks.contains("会员联系人/删除"));

  // The bar above the pane (the handle under the list) folds it away when clicked and opens it
  // to 288 pixels again; the bar itself stays.
  w->resize(1366, 700);
  QWidget* bar = w->relatedBar();
  ASSERT_NE(bar, nullptr);
  QWidget* panes = w->related();
  ASSERT_TRUE(jx::test::waitUntil([&] { return panes->height() > 100; }));
  QTest::mouseClick(bar, Qt::LeftButton);
  EXPECT_TRUE(jx::test::waitUntil([&] { return panes->height() == 0; })) << panes->height();
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->height(), 10);
  QTest::mouseClick(bar, Qt::LeftButton);
  EXPECT_TRUE(jx::test::waitUntil([&] { return panes->height() == 288; })) << panes->height();
  w->close();
}

// 连续添加 clears the inputs for the next contact of the same member and puts the cursor in
// its name; the member number and the birthday picker stay as they were.
TEST_P(ListTest, ContinuousContactAddsKeepTheMemberAndTheBirthday) {
  QPointer<TJKeHuHuiYuanGuanLi> w = open();
  select(*w, "JX000001");
  ctx_.clock.advance(500);
  QStringList after;
  jx::test::whenModal<TJKeHuLianXiRenXiangXi>([&](TJKeHuLianXiRenXiangXi* d) {
    ctx_.clock.advance(300);
    d->LianXuTianJia->click();
    retype(d->ComboBox1->lineEdit(), "张子");
    retype(d->DateTimePicker2, "1990-05-01");
    QTest::mouseClick(d->Memo1->viewport(), Qt::LeftButton);
    QTest::keyClick(d->Memo1, Qt::Key_Return);  // Enter in the note saves
    after << d->Edit1->text() << d->ComboBox1->currentText() << d->DateTimePicker2->date().toString("yyyy-MM-dd");
    EXPECT_TRUE(d->focusWidget() == d->ComboBox1 || d->focusWidget() == d->ComboBox1->lineEdit());
    retype(d->ComboBox1->lineEdit(), "张女");
    d->saveButton->click();
    d->exitButton->click();
  });
  contactButton(*w, "添加")->click();
  EXPECT_EQ(after, (QStringList{"JX000001", "", "1990-05-01"}));
  EXPECT_EQ(rows("select LXR_XingMing,LXR_ChuShengRiQi from KHZL_KehuLianXiRenXiangXi_SJB order by LXR_ID"),
            (QStringList{"张子|1990-05-01", "张女|1990-05-01"}));
  w->close();
}

// The birthday, though it stands before the address, is the contact's last stop.
TEST_P(ListTest, ContactBirthdayIsTheLastStop) {
  QPointer<TJKeHuHuiYuanGuanLi> w = open();
  select(*w, "JX000001");
  bool walked = false;
  jx::test::whenModal<TJKeHuLianXiRenXiangXi>([&](TJKeHuLianXiRenXiangXi* d) {
    QApplication::setActiveWindow(d);
    EXPECT_TRUE(jx::test::movesOnTo(d->ComboBox9, d->ComboBox10));
    EXPECT_TRUE(jx::test::movesOnTo(d->ComboBox10, d->Memo1));
    walked = true;
    d->close();
  });
  contactButton(*w, "添加")->click();
  EXPECT_TRUE(walked);
  w->close();
}

TEST_P(ListTest, ContactOfAMemberDeletedMeanwhileIsRefused) {
  auto* d = new TJKeHuLianXiRenXiangXi(ctx_);
  QPointer<TJKeHuLianXiRenXiangXi> guard(d);
  d->Var_GongNeng = "1";
  d->Edit1->setText("JX404");
  d->show();
  ctx_.clock.advance(300);
  retype(d->ComboBox1->lineEdit(), "某人");
  d->saveButton->click();
  EXPECT_EQ(ui_->lastText(), "当前客户会员不存在或已删除,不能管理当前信息");
  EXPECT_EQ(scalar("select count(*) from KHZL_KehuLianXiRenXiangXi_SJB"), "0");
  d->close();
}

// A contact deleted by another till while it is being edited: the save says so and the dialog
// closes, as its text promises; nothing is written back.
TEST_P(ListTest, ContactDeletedWhileEditedIsToldAndTheDialogCloses) {
  exec("insert into KHZL_KehuLianXiRenXiangXi_SJB(LXR_KeHuID,LXR_XingMing) values('JX000001','张妻')");
  QPointer<TJKeHuHuiYuanGuanLi> w = open();
  select(*w, "JX000001");
  ctx_.clock.advance(500);
  jx::test::clickRow(w->related()->pane(0), 0);
  bool stayed = true;
  jx::test::whenModal<TJKeHuLianXiRenXiangXi>([&](TJKeHuLianXiRenXiangXi* d) {
    QPointer<TJKeHuLianXiRenXiangXi> dialog(d);
    ctx_.clock.advance(300);
    EXPECT_EQ(d->windowTitle(), "联系人修改");
    exec("delete from KHZL_KehuLianXiRenXiangXi_SJB");
    retype(d->ComboBox1->lineEdit(), "张妻改");
    d->saveButton->click();
    ctx_.clock.advance(0);
    stayed = dialog && dialog->isVisible();
    if (stayed) dialog->close();
  });
  contactButton(*w, "修改")->click();
  EXPECT_EQ(ui_->lastText(), "当前信息不存在，系统将会自动关闭当前窗口");
  EXPECT_FALSE(stayed);
  EXPECT_EQ(scalar("select count(*) from KHZL_KehuLianXiRenXiangXi_SJB"), "0");
  w->close();
}

// 联系 and 短信 of the list and of the contacts pane: the question names the row, Yes hands the
// number to the telephony plug-in, an SMS goes to the mobile; each asks its own permission.
TEST_P(ListTest, DialAndSmsForTheMemberAndItsContacts) {
  exec("update KHZL_KeHuZiLiaoXiangXi_SJB set KH_DianHua='020-1111' where KH_BianHao='JX000001'");
  exec("insert into KHZL_KehuLianXiRenXiangXi_SJB(LXR_KeHuID,LXR_XingMing,LXR_DianHua,LXR_ShouJi) "
       "values('JX000001','张妻','020-2222','13900000009')");
  QTemporaryDir dir;
  const QString before = QDir::currentPath();
  QDir::setCurrent(dir.path());
  QFile ini("JX_xtpz.ini");
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("[DHJianShi]\r\nHaoMa=\r\n");
  ini.close();
  const jx::plugin::TelephonyChannel channel;

  QPointer<TJKeHuHuiYuanGuanLi> w = open();
  EXPECT_FALSE(w->button("联系")->isEnabled());
  EXPECT_FALSE(contactButton(*w, "添加")->isEnabled());
  select(*w, "JX000001");
  ctx_.clock.advance(500);
  w->button("联系")->click();
  EXPECT_TRUE(w->LianXi->isVisible());
  w->LianXi->close();
  w->LianXi->actions().at(1)->trigger();  // 拨打会员手机
  EXPECT_EQ(ui_->lastText(), "是否确定拨打会员：《张三》手机\n提示：请摘机当前电话");
  EXPECT_EQ(channel.takeDialRequest(), "13800000001");
  clickPopupItem(*w, "JX000001", "拨打会员电话");
  EXPECT_EQ(channel.takeDialRequest(), "020-1111");
  w->button("短信")->click();
  EXPECT_EQ(ctx_.smsTo, QStringList{"13800000001"});

  // The contact's commands wait for a contact.
  jx::kit::ListView* pane = w->related()->pane(0);
  EXPECT_TRUE(contactButton(*w, "添加")->isEnabled());
  EXPECT_FALSE(contactButton(*w, "联系")->isEnabled());
  jx::test::clickRow(pane, 0);
  EXPECT_TRUE(contactButton(*w, "联系")->isEnabled());
  w->LianXiRen->actions().at(0)->trigger();  // 拨打联系人电话
  EXPECT_EQ(ui_->lastText(), "是否确定拨打联系人：《张妻》电话\n提示：请摘机当前电话");
  EXPECT_EQ(channel.takeDialRequest(), "020-2222");
  contactButton(*w, "短信")->click();
  EXPECT_EQ(ctx_.smsTo.last(), "13900000009");
  for (const char* check : {"客户会员管理/联系", "客户会员管理/短信", "会员联系人/联系", "会员联系人/短信"})
    EXPECT_TRUE(ctx_.checks.contains(QString::fromUtf8(check))) << check;

  // Refused: nothing is asked, nothing dialled.
  ctx_.grant = false;
  const int boxes = ui_->shown.size();
  w->LianXi->actions().at(1)->trigger();  // 拨打会员手机
  w->LianXiRen->actions().at(1)->trigger();  // 拨打联系人手机
  EXPECT_EQ(ui_->shown.size(), boxes);
  EXPECT_EQ(channel.takeDialRequest(), "");
  ctx_.grant = true;
  w->close();
  QDir::setCurrent(before);
}

// The contacts' search: the selected member's contacts whose name and mobile contain the text,
// taken literally; "更新" lists them all again.
TEST_P(ListTest, ContactsSearchIsLiteralAndUpdateListsAllAgain) {
  for (auto [member, name, mobile] : {std::tuple{"JX000001", "张妻", "13900000001"}, {"JX000001", "50%友", "137"},
                                      {"JX000001", "500友", "136"}, {"JX000002", "张友", "135"}})
    exec("insert into KHZL_KehuLianXiRenXiangXi_SJB(LXR_KeHuID,LXR_XingMing,LXR_ShouJi) values(:k,:n,:s)",
         {{"k", member}, {"n", QString::fromUtf8(name)}, {"s", mobile}});
  QPointer<TJKeHuHuiYuanGuanLi> w = open();
  select(*w, "JX000001");
  ctx_.clock.advance(500);
  EXPECT_EQ(contactNames(*w), (QStringList{"张妻", "50%友", "500友"}));
  EXPECT_EQ(w->related()->statusLine(0)->text(), "系统提示：共查询到 3 条联系人。");

  QLineEdit* box = w->related()->searchBox(0);
  const std::pair<QString, QStringList> cases[] = {
      {"50%", {"50%友"}}, {"13900000001", {"张妻"}}, {"张", {"张妻"}}, {"'", {}}};
  for (const auto& [typed, names] : cases) {
    retype(box, typed);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(contactNames(*w), names) << typed.toStdString();
  }
  EXPECT_EQ(w->related()->statusLine(0)->text(), "系统提示：共查询到 0 条联系人。");
  retype(box, "  ");
  w->related()->searchButton(0)->click();
  EXPECT_EQ(ui_->lastText(), "请输入联系人姓名、手机查询");

  contactButton(*w, "更新")->click();
  EXPECT_EQ(contactNames(*w), (QStringList{"张妻", "50%友", "500友"}));
  w->close();
}

// The advanced query's region and level pickers open only when their load found rows: an empty
// table is told before anything opens.
TEST_P(ListTest, AdvancedQueryPickersOpenOnlyOnRows) {
  QPointer<TJKeHuHuiYuanGuanLi> w = open();
  const auto giveUp = [](jx::kit::TreePicker* p) { p->giveUpButton->click(); };
  ui_->shown.clear();
  EXPECT_FALSE(jx::test::clickAndAnswer<jx::kit::TreePicker>(w->query()->pickButton("region"), giveUp));
  ASSERT_EQ(ui_->shown.size(), 1);
  EXPECT_EQ(ui_->shown[0].text, "区域为空，请添加区域信息");

  ui_->shown.clear();
  const auto chooseSilver = [](jx::kit::TreePicker* p) {
    const auto found = p->tree->findItems("银卡", Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(found.isEmpty());
    jx::test::doubleClickNode(p->tree, found[0]);
  };
  EXPECT_TRUE(jx::test::clickAndAnswer<jx::kit::TreePicker>(w->query()->pickButton("level"), chooseSilver));
  EXPECT_TRUE(ui_->shown.isEmpty());
  EXPECT_EQ(qobject_cast<QLineEdit*>(w->query()->field("level"))->text(), "银卡");
  w->query()->formQueryButton()->click();
  EXPECT_EQ(numbers(*w), QStringList{"JX000002"});

  exec("insert into KHZL_KeHuLeiBieXiangXi_SJB(PID,LB_GongSiID,LB_MingCheng) values('0','GS000003','别店等级')");
  exec("delete from KHZL_KeHuLeiBieXiangXi_SJB where LB_GongSiID='GS000002'");
  ui_->shown.clear();
  EXPECT_FALSE(jx::test::clickAndAnswer<jx::kit::TreePicker>(w->query()->pickButton("level"), giveUp));
  ASSERT_EQ(ui_->shown.size(), 1);
  EXPECT_EQ(ui_->shown[0].text, "等级为空，请添加等级信息");  // another company's levels do not count
  w->close();
}

// With the server gone, the full load keeps the list and its status line and says nothing (the
// trees' loads alone call GengXin_Data); the contacts' load only checks the connection, and
// their search tells its own failure; a print calls GengXin_Data.
TEST_P(ListTest, FullLoadAndContactLoadLostOnTheConnectionSayNothing) {
  exec("insert into KHZL_KehuLianXiRenXiangXi_SJB(LXR_KeHuID,LXR_XingMing,LXR_ShouJi) values('JX000002','李妻','139')");
  QPointer<TJKeHuHuiYuanGuanLi> w = open();
  const QString status = w->list()->statusLine()->text();
  const QStringList listed = numbers(*w);
  select(*w, "JX000001");
  ctx_.clock.advance(500);
  conn_.Close();
  server_.stop();
  ui_->shown.clear();
  const int treeFailures = ctx_.failures;
  w->button("更新")->click();
  ctx_.clock.advance(300);
  EXPECT_TRUE(ui_->shown.isEmpty());
  EXPECT_EQ(w->list()->statusLine()->text(), status);
  EXPECT_EQ(numbers(*w), listed);
  EXPECT_EQ(ctx_.reconnects, 0);
  const int afterLoad = ctx_.failures;
  EXPECT_EQ(afterLoad - treeFailures, 2);  // the two trees', none of the list's
  w->list()->firstButton()->click();  // a page fetch: the same
  EXPECT_TRUE(ui_->shown.isEmpty());
  EXPECT_EQ(ctx_.failures, afterLoad);
  EXPECT_EQ(numbers(*w), listed);

  const int goData = ctx_.goDataCalls;
  select(*w, "JX000002");
  ctx_.clock.advance(500);
  EXPECT_TRUE(ui_->shown.isEmpty());
  EXPECT_TRUE(contactNames(*w).isEmpty());
  EXPECT_GT(ctx_.goDataCalls, goData);
  EXPECT_EQ(ctx_.failures, afterLoad);

  retype(w->related()->searchBox(0), "李");
  QTest::keyClick(w->related()->searchBox(0), Qt::Key_Return);
  ASSERT_EQ(ui_->shown.size(), 1);
  EXPECT_EQ(ui_->shown[0].text, "查询失败，请确定数据连接或与管理员联系");
  EXPECT_EQ(ctx_.failures, afterLoad);

  // The advanced query's region picker: its load tells the query's failure, no reconnection,
  // and the picker does not open.
  ui_->shown.clear();
  EXPECT_FALSE(jx::test::clickAndAnswer<jx::kit::TreePicker>(w->query()->pickButton("region"),
                                                              [](jx::kit::TreePicker* p) { p->giveUpButton->click(); }));
  ASSERT_EQ(ui_->shown.size(), 1);
  EXPECT_EQ(ui_->shown[0].text, "查询失败，请确定数据连接或与管理员联系");
  EXPECT_EQ(ctx_.failures, afterLoad);

  // A delete lost on the connection: its own text, then GO_Data; the row stays.
  ui_->shown.clear();
  ui_->answers = {jx::ui::Answer::Yes};
  const int beforeDelete = ctx_.goDataCalls;
  w->button("删除")->click();
  EXPECT_EQ(ui_->lastText(), "公司客户会员删除失败");
  EXPECT_EQ(ctx_.failures, afterLoad);
  EXPECT_GT(ctx_.goDataCalls, beforeDelete);
  EXPECT_EQ(numbers(*w), listed);

  // A print whose data cannot be staged calls GengXin_Data, which tells the operator.
  ui_->shown.clear();
  jx::test::clickTick(w->list()->view(), numbers(*w).indexOf("JX000002"));
  w->button("打印")->click();
  EXPECT_TRUE(ui_->shown.isEmpty());
  EXPECT_EQ(ctx_.failures, afterLoad + 1);
  EXPECT_TRUE(ctx_.printed.isEmpty());
  w->close();
}

INSTANTIATE_TEST_SUITE_P(Backends, ListTest, ::testing::ValuesIn(jx::test::backendKinds()));

}  // namespace
