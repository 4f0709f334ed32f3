// The department editor driven as an operator would: the first department at the top, a
// sub-department with its one log row, a change rewriting the date and company, the own
// company's tree only, and deletes refused for a department with sub-departments or with staff
// of any company; a lost server handed to GengXin_Data; the menu command opens it.
#include <QDateEdit>
#include <QApplication>
#include <QPointer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "kit/window_registry.h"
#include "staff/TJGongSiBuMenGuanLi.h"
#include "staff/register_windows.h"
#include "tests/kit/kit_fixture.h"
#include "tests/support/list_rows.h"
#include "tests/support/type_text.h"

namespace {

class DepartmentsTest : public jx::kit::testing::KitServerTest {
 protected:
  // Shown and activated as the program opens it: the tree has the focus an operator's has.
  QPointer<TJGongSiBuMenGuanLi> open() {
    QPointer<TJGongSiBuMenGuanLi> e = new TJGongSiBuMenGuanLi(ctx_);
    e->show();
    QApplication::setActiveWindow(e);
    EXPECT_TRUE(QTest::qWaitForWindowActive(e));
    return e;
  }
  QString addRow(const QString& company, const QString& pid, const QString& name) {
    exec("insert into YGJBZL_GongSiBuMenXiangXi_SJB(PID,BM_GongSiID,BM_MingCheng,BM_RiQi) values(:p,:g,:n,'2025-01-01')",
         {{"p", pid}, {"g", company}, {"n", name}});
    return scalar("select max(ID) from YGJBZL_GongSiBuMenXiangXi_SJB");
  }
  QString idOf(const QString& name) {
    return scalar("select ID from YGJBZL_GongSiBuMenXiangXi_SJB where BM_MingCheng=:n", {{"n", name}});
  }
  QStringList departments() {
    return rows("select PID,BM_GongSiID,BM_MingCheng,BM_DianHua,BM_Email,BM_BeiZhu,BM_RiQi from "
                "YGJBZL_GongSiBuMenXiangXi_SJB order by ID");
  }
  QStringList logRows() {
    return rows("select JL_CaoZuoLeiBie,JL_CaoZuoQingKuang,JL_ChuLiJieGuo from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB order by JL_ID");
  }
  static void clickNode(TJGongSiBuMenGuanLi& e, const QString& name) {
    const auto found = e.TreeView1->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(found.isEmpty()) << name.toStdString();
    jx::test::clickNode(e.TreeView1, found.front());
  }
  static void clickId(TJGongSiBuMenGuanLi& e, const QString& id) {
    QTreeWidgetItem* node = e.TreeView1->SearchNode(id);
    ASSERT_NE(node, nullptr) << id.toStdString();
    jx::test::clickNode(e.TreeView1, node);
  }
  static void type(TJGongSiBuMenGuanLi& e, const QString& column, const QString& text) {
    jx::test::retype(e.input(column), text);
  }
  static QStringList shown(TJGongSiBuMenGuanLi& e) {
    QStringList out;
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* n, int depth) {
      out << QString(depth * 2, ' ') + n->text(0);
      for (int i = 0; i < n->childCount(); ++i) walk(n->child(i), depth + 1);
    };
    for (int i = 0; i < e.TreeView1->topLevelItemCount(); ++i) walk(e.TreeView1->topLevelItem(i), 0);
    return out;
  }
};

TEST_P(DepartmentsTest, AddBesideBelowAndChangeOnTheOwnCompanysTree) {
  addRow("GS000001", "0", "别家的部门");
  auto e = open();
  EXPECT_EQ(e->windowTitle(), "公司部门管理");
  EXPECT_TRUE(shown(*e).isEmpty());

  // The first department of an empty tree goes to the top, every input trimmed.
  e->SpeedButton1->click();
  EXPECT_EQ(e->SpeedButton1->text(), "添加部门");
  type(*e, "BM_MingCheng", " 销售部 ");
  type(*e, "BM_DianHua", " 110 ");
  type(*e, "BM_Email", "a@b.c");
  type(*e, "BM_BeiZhu", "一楼\n东侧 ");
  e->SpeedButton4->click();
  EXPECT_EQ(ui_->shown[ui_->shown.size() - 2].text, "是否添加当前部门信息");
  EXPECT_EQ(ui_->lastText(), "公司部门信息添加成功");
  EXPECT_EQ(departments().last(), "0|GS000002|销售部|110|a@b.c|一楼\n东侧|2026-12-13");

  // Below it: one log row for the one add.
  const QString sales = idOf("销售部");
  clickId(*e, sales);
  e->SpeedButton2->click();
  type(*e, "BM_MingCheng", "门店组");
  e->SpeedButton4->click();
  EXPECT_EQ(ui_->lastText(), "公司下级部门信息添加成功");
  EXPECT_EQ(departments().last(), sales + "|GS000002|门店组||||2026-12-13");
  EXPECT_EQ(shown(*e), QStringList({"销售部", "  门店组"}));
  EXPECT_EQ(logRows(), QStringList({"公司部门管理|添加公司部门信息|添加成功",
                                    "公司部门管理|添加公司下级部门信息|添加成功"}));

  // A change rewrites every input, the creation date from the picker included.
  clickId(*e, sales);
  e->SpeedButton3->click();
  EXPECT_EQ(e->text("BM_DianHua"), "110");
  type(*e, "BM_MingCheng", "");
  e->SpeedButton4->click();
  EXPECT_EQ(ui_->lastText(), "请输入类别名称");
  type(*e, "BM_MingCheng", "营销部");
  type(*e, "BM_RiQi", "2025-11-30");
  e->SpeedButton4->click();
  EXPECT_EQ(ui_->shown[ui_->shown.size() - 2].text, "是否修改部门信息");
  EXPECT_EQ(ui_->lastText(), "公司部门信息修改成功");
  EXPECT_EQ(departments()[1], "0|GS000002|营销部|110|a@b.c|一楼\n东侧|2025-11-30");
  EXPECT_EQ(logRows().last(), "公司部门管理|修改公司部门信息|修改成功");
  EXPECT_EQ(departments().first(), "0|GS000001|别家的部门||||2025-01-01");  // another company's, untouched
  delete e.data();
}

TEST_P(DepartmentsTest, OnlyALeafWithoutStaffOfAnyCompanyIsDeleted) {
  const QString top = addRow("GS000002", "0", "行政部");
  const QString child = addRow("GS000002", top, "前台");
  const QString staffed = addRow("GS000002", "0", "仓储部");
  // A staff member of another company in this company's department still keeps it.
  exec("insert into YGJBZL_YuanGongJibenXinXi_SJB(YG_YuanGongID,YG_GongSiID,YG_BuMenID,YG_XingMing) values('YG000001','GS000003',:b,'张三')",
       {{"b", staffed}});
  auto e = open();
  EXPECT_EQ(shown(*e), QStringList({"行政部", "  前台", "仓储部"}));

  e->SpeedButton6->click();
  EXPECT_EQ(ui_->lastText(), "请选择删除类别");

  struct Case {
    QString id;
    const char* refusal;
  } refused[] = {{top, "当前类别还有子类别存在，请先删除子类别"}, {staffed, "当前类别有公司部门存在，不能进行删除操作"}};
  for (const Case& c : refused) {
    clickId(*e, c.id);
    e->SpeedButton6->click();
    EXPECT_EQ(ui_->lastText(), QString::fromUtf8(c.refusal));
  }
  EXPECT_EQ(departments().size(), 3);

  clickId(*e, child);
  e->SpeedButton6->click();
  EXPECT_EQ(ui_->shown[ui_->shown.size() - 2].text, "你确认要删除\"前台\"吗?");
  EXPECT_EQ(ui_->lastText(), "当前类别删除成功");
  EXPECT_EQ(shown(*e), QStringList({"行政部", "仓储部"}));
  EXPECT_EQ(scalar("select count(*) from YGJBZL_GongSiBuMenXiangXi_SJB where ID=:i", {{"i", child}}), "0");
  EXPECT_EQ(scalar("select count(*) from YGJBZL_YuanGongJibenXinXi_SJB"), "1");
  EXPECT_EQ(logRows(), QStringList{"公司部门管理|删除公司部门信息|删除成功"});
  delete e.data();
}

// Every failure on a lost server goes to GengXin_Data alone, with no text of the editor's; a
// save keeps its mode, its inputs and 确定.
TEST_P(DepartmentsTest, ALostServerReconnectsAndKeepsTheModeAndInputs) {
  addRow("GS000002", "0", "行政部");
  addRow("GS000002", "0", "仓储部");
  auto e = open();
  clickNode(*e, "行政部");
  e->SpeedButton2->click();
  auto* name = qobject_cast<QLineEdit*>(e->input("BM_MingCheng"));
  jx::test::typeText(name, "前台");
  conn_.Close();
  server_.stop();
  const int failures = ctx_.failures;

  e->SpeedButton4->click();
  EXPECT_EQ(ctx_.failures, failures + 1);
  EXPECT_EQ(ui_->lastText(), "是否添加当前下级部门信息");  // the question, and no warning after it
  EXPECT_EQ(e->mode(), jx::kit::TreeMode::AddBelow);
  EXPECT_FALSE(e->SpeedButton4->isHidden());
  EXPECT_EQ(name->text(), "前台");

  e->SpeedButton6->click();  // its staff test fails
  EXPECT_EQ(ctx_.failures, failures + 2);
  EXPECT_EQ(ui_->lastText(), "你确认要删除\"行政部\"吗?");
  clickNode(*e, "仓储部");
  EXPECT_EQ(ctx_.failures, failures + 3);
  auto second = open();  // its load fails
  EXPECT_EQ(ctx_.failures, failures + 4);
  EXPECT_TRUE(shown(*second).isEmpty());
  EXPECT_EQ(ui_->lastText(), "你确认要删除\"行政部\"吗?");
  delete second.data();
  delete e.data();
}

TEST_P(DepartmentsTest, TheMenuCommandOpensTheEditor) {
  registerStaffWindows();
  const auto make = jx::kit::registeredWindow("公司部门管理");
  ASSERT_TRUE(make);
  QPointer<QWidget> w = make(ctx_);
  EXPECT_NE(qobject_cast<TJGongSiBuMenGuanLi*>(w.data()), nullptr);
  delete w.data();
  jx::kit::unregisterWindow("公司部门管理");
}

INSTANTIATE_TEST_SUITE_P(Backends, DepartmentsTest, ::testing::ValuesIn(jx::test::backendKinds()));

}  // namespace
