// The id/pid tree editor driven as an operator would on the product categories: the modes,
// trimmed names stored as typed, per-company scoping, leaf-only and in-use refusals, another
// client's change in between, each write one batch with its log row; and the tree picker.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "kit_fixture.h"
#include "kit/trees/tree_editor.h"
#include "tests/support/list_rows.h"
#include "tests/support/type_text.h"
#include "tests/support/when_modal.h"

namespace {

using jx::kit::TreeEditor;
using jx::kit::TreeEditorSetup;
using jx::kit::TreeField;
using jx::kit::TreeMode;

TreeEditorSetup productCategories() {
  TreeEditorSetup s;
  s.source = {"XSYW_ChanPinLeiBieXiangXi_SJB", "ID", "PID", "LB_MingCheng", "LB_GongSiID"};
  s.fields = {{.column = "LB_MingCheng", .label = "类别", .required = "请输入类别名称", .maxLength = 18},
              {.column = "LB_BeiZhu", .label = "备注", .kind = TreeField::Kind::Memo}};
  s.texts.title = "产品类别管理";
  s.texts.group = "产品类别详细";
  s.texts.addBeside = "添加类别";
  s.texts.addBelow = "添加下级类别";
  s.texts.change = "修改类别";
  s.texts.remove = "删除类别";
  s.texts.ask = {"是否添加当前产品类别信息", "是否添加当前下级产品类别信息", "是否修改产品类别信息"};
  s.texts.failed = {"产品类别添加失败", "产品品类别添加失败", "产品类别修改失败"};
  s.texts.done = {"产品类别添加成功", "产品类别添加成功", "产品类别修改成功"};
  s.texts.abandon = {"是否放弃当前产品类别添加", "是否放弃当前下级产品类别添加", "是否放弃当前产品类别修改"};
  s.texts.deleted = "当前产品类别删除成功";
  s.inUse = {{"XSYW_ChanPinjiBenZiLiaoXiangXi_SJB", "CP_LeiBieID=:id", "当前类别还有产品存在，不能进行删除操作"}};
  s.logs = {{{"产品类别管理", "添加产品类别", "添加成功", "添加产品类别"},
             {"产品类别管理", "添加下级产品类别", "添加成功", "添加下级产品类别信息"},
             {"产品类别管理", "修改产品类别", "修改成功", "修改产品类别信息"},
             {"产品类别管理", "删除产品类别", "删除成功", "删除产品类别"}}};
  return s;
}

class TreeEditorTest : public jx::kit::testing::KitServerTest {
 protected:
  // Shown and activated as the program opens it, so the focus lands where an operator's does.
  QPointer<TreeEditor> open(TreeEditorSetup s = productCategories()) {
    QPointer<TreeEditor> e = new TreeEditor(std::move(s), ctx_);
    e->show();
    QApplication::setActiveWindow(e);
    EXPECT_TRUE(QTest::qWaitForWindowActive(e));
    return e;
  }
  QString addRow(const QString& company, const QString& pid, const QString& name) {
    exec("insert into XSYW_ChanPinLeiBieXiangXi_SJB(PID,LB_GongSiID,LB_MingCheng) values(:p,:g,:n)",
         {{"p", pid}, {"g", company}, {"n", name}});
    return scalar("select max(ID) from XSYW_ChanPinLeiBieXiangXi_SJB");
  }
  QStringList categories() { return rows("select PID,LB_GongSiID,LB_MingCheng,LB_BeiZhu from XSYW_ChanPinLeiBieXiangXi_SJB order by ID"); }
  QStringList logRows() { return rows("select JL_CaoZuoQingKuang,JL_ShuoMing from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB order by JL_ID"); }
  // The tree as "name" lines, two spaces of indent per level.
  QStringList shown(TreeEditor& e) {
    QStringList out;
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* n, int depth) {
      out << QString(depth * 2, ' ') + n->text(0);
      for (int i = 0; i < n->childCount(); ++i) walk(n->child(i), depth + 1);
    };
    for (int i = 0; i < e.TreeView1->topLevelItemCount(); ++i) walk(e.TreeView1->topLevelItem(i), 0);
    return out;
  }
  void type(TreeEditor& e, const QString& name, const QString& remark = {}) {
    jx::test::retype(e.input("LB_MingCheng"), name);
    jx::test::retype(e.input("LB_BeiZhu"), remark);
  }
};

TEST_P(TreeEditorTest, AddBesideBelowAndChangeFromAnEmptyTree) {
  addRow("GS000001", "0", "别家的类别");  // another company's tree stays out of view
  auto e = open();
  EXPECT_TRUE(shown(*e).isEmpty());
  EXPECT_TRUE(e->SpeedButton4->isHidden());
  EXPECT_FALSE(e->SpeedButton2->isEnabled());  // nothing to add below yet

  // The first category of an empty tree goes to the top.
  e->SpeedButton1->click();
  EXPECT_EQ(e->SpeedButton5->text(), "放弃");
  type(*e, "  饮料 ", "冷饮\n热饮");
  e->SpeedButton4->click();
  EXPECT_EQ(ui_->lastText(), "产品类别添加成功");
  EXPECT_EQ(ui_->shown[ui_->shown.size() - 2].text, "是否添加当前产品类别信息");
  EXPECT_EQ(categories().last(), "0|GS000002|饮料|冷饮\n热饮");
  EXPECT_TRUE(e->SpeedButton4->isHidden());
  EXPECT_EQ(e->SpeedButton5->text(), "关闭");

  // Below the selected one; a name with a quote and a percent sign is stored as typed.
  const QString drinks = scalar("select ID from XSYW_ChanPinLeiBieXiangXi_SJB where LB_MingCheng='饮料'");
  jx::test::clickNodeId(e->TreeView1, drinks);
  EXPECT_EQ(e->text("LB_BeiZhu"), "冷饮\n热饮");
  e->SpeedButton2->click();
  EXPECT_EQ(e->text("LB_MingCheng"), "");  // cleared for the new entry
  type(*e, "O'Neil 50%");
  e->SpeedButton4->click();
  EXPECT_EQ(categories().last(), drinks + "|GS000002|O'Neil 50%|");
  EXPECT_EQ(shown(*e), QStringList({"饮料", "  O'Neil 50%"}));  // reloaded, expanded

  // An empty name is refused before any question; then a change of the selected one.
  jx::test::clickNodeId(e->TreeView1, drinks);
  e->SpeedButton3->click();
  EXPECT_EQ(e->text("LB_MingCheng"), "饮料");  // change keeps the values
  const int boxes = ui_->shown.size();
  jx::test::retype(e->input("LB_MingCheng"), "");
  e->SpeedButton4->click();
  EXPECT_EQ(ui_->shown.size(), boxes + 1);
  EXPECT_EQ(ui_->lastText(), "请输入类别名称");
  type(*e, "酒水 ", "");
  e->SpeedButton4->click();
  EXPECT_EQ(ui_->lastText(), "产品类别修改成功");
  EXPECT_EQ(scalar("select LB_MingCheng from XSYW_ChanPinLeiBieXiangXi_SJB where ID=:i", {{"i", drinks}}), "酒水");

  EXPECT_EQ(logRows(), QStringList({"添加产品类别|添加产品类别", "添加下级产品类别|添加下级产品类别信息",
                                    "修改产品类别|修改产品类别信息"}));
  // The name input takes at most 18 characters.
  e->SpeedButton1->click();
  QTest::keyClicks(qobject_cast<QLineEdit*>(e->input("LB_MingCheng")), QString(25, 'x'));
  EXPECT_EQ(e->text("LB_MingCheng").size(), 18);
  e->close();
}

TEST_P(TreeEditorTest, DeletesOnlyLeavesThatNothingUses) {
  const QString top = addRow("GS000002", "0", "食品");
  const QString leaf = addRow("GS000002", top, "零食");
  const QString used = addRow("GS000002", top, "水果");
  exec("insert into XSYW_ChanPinjiBenZiLiaoXiangXi_SJB(CP_GongSiID,CP_BianHao,CP_LeiBieID) values('GS000009','CP000001',:c)",
       {{"c", used}});  // a product of another company still counts
  auto e = open();
  EXPECT_EQ(e->focusWidget(), e->TreeView1);
  EXPECT_EQ(e->TreeView1->currentItem(), nullptr);  // the focus chooses no node
  EXPECT_FALSE(e->SpeedButton2->isEnabled());
  EXPECT_FALSE(e->SpeedButton3->isEnabled());
  e->SpeedButton6->click();
  EXPECT_EQ(ui_->lastText(), "请选择删除类别");

  struct Case {
    QString id, message;
  };
  const Case refused[] = {{top, "当前类别还有子类别存在，请先删除子类别"},
                          {used, "当前类别还有产品存在，不能进行删除操作"}};
  for (const Case& c : refused) {
    jx::test::clickNodeId(e->TreeView1, c.id);
    e->SpeedButton6->click();
    EXPECT_EQ(ui_->lastText(), c.message);
  }
  EXPECT_EQ(categories().size(), 3);

  // The question names the node; No keeps it.
  jx::test::clickNodeId(e->TreeView1, leaf);
  ui_->answers = {jx::ui::Answer::No};
  e->SpeedButton6->click();
  EXPECT_EQ(ui_->lastText(), "你确认要删除\"零食\"吗?");
  e->SpeedButton6->click();
  EXPECT_EQ(ui_->lastText(), "当前产品类别删除成功");
  EXPECT_EQ(shown(*e), QStringList({"食品", "  水果"}));
  EXPECT_EQ(logRows(), QStringList({"删除产品类别|删除产品类别"}));
  e->close();
}

TEST_P(TreeEditorTest, AnotherClientsChangeInBetweenRefusesTheWriteAndItsLogRow) {
  const QString top = addRow("GS000002", "0", "食品");
  const QString leaf = addRow("GS000002", top, "零食");
  auto e = open();

  // A child added elsewhere after the load: the leaf is no longer a leaf.
  jx::test::clickNodeId(e->TreeView1, leaf);
  addRow("GS000002", leaf, "薯片");
  e->SpeedButton6->click();
  EXPECT_EQ(ui_->lastText(), "当前类别还有子类别存在，请先删除子类别");
  EXPECT_EQ(shown(*e), QStringList({"食品", "  零食", "    薯片"}));

  // A child only another company's tree shows still keeps the node: the delete itself refuses.
  const QString lone = addRow("GS000002", "0", "散装");
  e->JiaZaiShu();
  jx::test::clickNodeId(e->TreeView1, lone);
  addRow("GS000009", lone, "别家子类");
  e->SpeedButton6->click();
  EXPECT_EQ(ui_->lastText(), "当前类别还有子类别存在，请先删除子类别");
  EXPECT_EQ(scalar("select count(*) from XSYW_ChanPinLeiBieXiangXi_SJB where ID=:i", {{"i", lone}}), "1");

  // The parent deleted elsewhere: adding below it is refused and leaves no orphan.
  const QString gone = addRow("GS000002", "0", "临时");
  e->JiaZaiShu();
  jx::test::clickNodeId(e->TreeView1, gone);
  e->SpeedButton2->click();
  exec("delete from XSYW_ChanPinLeiBieXiangXi_SJB where ID=:i", {{"i", gone}});
  type(*e, "孤儿");
  e->SpeedButton4->click();
  EXPECT_EQ(ui_->lastText(), "产品品类别添加失败");
  EXPECT_EQ(scalar("select count(*) from XSYW_ChanPinLeiBieXiangXi_SJB where LB_MingCheng=:n", {{"n", "孤儿"}}), "0");
  EXPECT_EQ(e->mode(), TreeMode::AddBelow);  // still in the mode, 确定 shown
  EXPECT_FALSE(e->SpeedButton4->isHidden());
  EXPECT_TRUE(logRows().isEmpty());
  EXPECT_EQ(ctx_.failures, 0);
  e->close();
}

TEST_P(TreeEditorTest, AbandonAsksByModeAndPermissionsAreChecked) {
  TreeEditorSetup s = productCategories();
  s.remove = {"短信预设管理", "删除短信"};
  s.changeOnSelect = true;
  const QString top = addRow("GS000002", "0", "食品");
  auto e = open(s);
  jx::test::clickNodeId(e->TreeView1, top);
  EXPECT_EQ(e->mode(), TreeMode::Change);  // entered at once
  EXPECT_FALSE(e->SpeedButton4->isHidden());

  e->SpeedButton1->click();
  ui_->answers = {jx::ui::Answer::No};
  e->SpeedButton5->click();
  EXPECT_EQ(ui_->lastText(), "是否放弃当前产品类别添加");
  EXPECT_EQ(e->SpeedButton5->text(), "放弃");
  e->SpeedButton5->click();
  EXPECT_EQ(e->SpeedButton5->text(), "关闭");
  EXPECT_TRUE(e->SpeedButton4->isHidden());

  ctx_.grant = false;
  jx::test::clickNodeId(e->TreeView1, top);
  const int boxes = ui_->shown.size();
  e->SpeedButton6->click();
  EXPECT_EQ(ctx_.checks.last(), "短信预设管理/删除短信");
  EXPECT_EQ(ui_->shown.size(), boxes);
  EXPECT_EQ(categories().size(), 1);
  e->close();
}

TEST_P(TreeEditorTest, ContinuousAddStaysInItsMode) {
  TreeEditorSetup s = productCategories();
  s.continuousAdd = true;
  auto e = open(s);
  e->SpeedButton1->click();
  ASSERT_TRUE(e->continuous);
  EXPECT_FALSE(e->continuous->isHidden());
  e->continuous->setChecked(true);
  for (const char* name : {"一", "二"}) {
    type(*e, QString::fromUtf8(name));
    e->SpeedButton4->click();
    EXPECT_EQ(e->text("LB_MingCheng"), "");
    EXPECT_FALSE(e->SpeedButton4->isHidden());
  }
  EXPECT_EQ(shown(*e), QStringList({"一", "二"}));
  e->close();
}

// Enter in a date picker, as in a multi-line input, presses 确定 instead of moving on.
TEST_P(TreeEditorTest, EnterInTheDatePickerSaves) {
  TreeEditorSetup s = productCategories();
  s.fields[1] = {.column = "LB_BeiZhu", .label = "日期", .kind = TreeField::Kind::Date};
  auto e = open(s);
  e->SpeedButton1->click();
  jx::test::retype(e->input("LB_MingCheng"), "饮料");
  jx::test::retype(e->input("LB_BeiZhu"), "2026-11-30");
  QTest::keyClick(e->input("LB_BeiZhu"), Qt::Key_Return);
  EXPECT_EQ(ui_->lastText(), "产品类别添加成功");
  EXPECT_EQ(categories().last(), "0|GS000002|饮料|2026-11-30");
  EXPECT_TRUE(e->SpeedButton4->isHidden());
  e->close();
}

// The picker opens only when its load found rows: an empty tree or a failed load is told over the
// window that asked and nothing opens, with ShuJuID and LinShi left empty.
TEST_P(TreeEditorTest, PickerOpensOnRowsOnlyAndFillsIdAndNameOrEmptiesBoth) {
  const jx::kit::TreeSource source{"XSYW_ChanPinLeiBieXiangXi_SJB", "ID", "PID", "LB_MingCheng", "LB_GongSiID"};
  const QString top = addRow("GS000002", "0", "食品");
  const QString leaf = addRow("GS000002", top, "零食");
  addRow("GS000002", "999", "丢失父类");  // never shown
  const QString orphan = scalar("select max(ID) from XSYW_ChanPinLeiBieXiangXi_SJB");
  bool opened = false;
  jx::test::whenModal<jx::kit::TreePicker>([&](jx::kit::TreePicker* p) {
    opened = true;
    EXPECT_FALSE(p->tree->SearchNode(orphan));
    ASSERT_TRUE(QTest::qWaitForWindowActive(p));
    EXPECT_EQ(p->focusWidget(), p->tree);
    p->chooseButton->click();  // the focus it opens with chose no node: nothing is taken
    ASSERT_TRUE(p->isVisible());
    jx::test::clickNode(p->tree, p->tree->SearchNode(leaf));
    p->chooseButton->click();
  });
  EXPECT_EQ(jx::kit::execPicker(new jx::kit::TreePicker(source, ctx_)), QDialog::Accepted);
  EXPECT_TRUE(opened);
  EXPECT_EQ(ctx_.jx.ShuJuID, leaf);
  EXPECT_EQ(ctx_.jx.LinShi, "零食");

  // Nothing opens; a choice left from before is forgotten.
  const auto neverOpens = [&](jx::kit::TreePicker* picker) {
    bool up = false;
    auto w = jx::test::whenModal<jx::kit::TreePicker>([&](jx::kit::TreePicker* p) {
      up = true;
      p->giveUpButton->click();
    });
    ui_->shown.clear();
    EXPECT_EQ(jx::kit::execPicker(picker), QDialog::Rejected);
    if (w) delete w.data();
    EXPECT_FALSE(up);
    EXPECT_EQ(ctx_.jx.ShuJuID, "");
    EXPECT_EQ(ctx_.jx.LinShi, "");
  };
  ctx_.jx.GongSiID = "GS000007";
  neverOpens(new jx::kit::TreePicker(source, ctx_, "类别为空，请添加产品类别信息"));
  EXPECT_EQ(ui_->lastText(), "类别为空，请添加产品类别信息");
  neverOpens(new jx::kit::TreePicker(source, ctx_));  // no warning of its own: silent
  EXPECT_TRUE(ui_->shown.isEmpty());

  ctx_.jx.GongSiID = "GS000002";
  conn_.Close();
  server_.stop();
  auto* told = new jx::kit::TreePicker(source, ctx_, "类别为空，请添加产品类别信息");
  told->loadFailed = "查询失败，请确定数据连接或与管理员联系";
  neverOpens(told);
  EXPECT_EQ(ui_->lastText(), "查询失败，请确定数据连接或与管理员联系");
  EXPECT_EQ(ctx_.failures, 0);
  ctx_.jx.ShuJuID = "旧";
  neverOpens(new jx::kit::TreePicker(source, ctx_));
  EXPECT_EQ(ctx_.failures, 1);  // GengXin_Data tells it
}

INSTANTIATE_TEST_SUITE_P(Backends, TreeEditorTest, ::testing::ValuesIn(jx::test::backendKinds()));

}  // namespace
