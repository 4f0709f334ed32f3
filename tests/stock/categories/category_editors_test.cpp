// The product and supplier category editors: the supplier category's date written by 添加类别
// only and its in-use test by name within the own company; which company's categories each
// tree shows; how each tells a lost server; the menu's registration of both.
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "kit/data_call.h"
#include "kit/window_registry.h"
#include "stock/TJChanPinLeiBieGuanLi.h"
#include "stock/TJShangJiaLeiBieGuanli.h"
#include "stock/public/category_trees.h"
#include "stock/register_windows.h"
#include "tests/kit/kit_fixture.h"
#include "tests/support/list_rows.h"
#include "tests/support/type_text.h"

namespace {

class CategoryEditorsTest : public jx::kit::testing::KitServerTest {
 protected:
  QString addRow(const QString& table, const QString& company, const QString& pid, const QString& name) {
    exec(QString("insert into %1(PID,LB_GongSiID,LB_MingCheng) values(:p,:g,:n)").arg(table),
         {{"p", pid}, {"g", company}, {"n", name}});
    return scalar(QString("select max(ID) from %1").arg(table));
  }
  void addSupplier(const QString& company, const QString& category) {
    exec("insert into SJZL_ShangJiaJiBenXianXi_SJB(SJ_GongSiID,SJ_BianHao,SJ_LeiBieID) values(:g,:b,:c)",
         {{"g", company}, {"b", QString("SJ%1").arg(++suppliers_, 4, 10, QChar('0'))}, {"c", category}});
  }
  int suppliers_ = 0;  // supplier numbers are unique
  void loseServer() {
    conn_.Close();
    server_.stop();
  }
  void restartServer() {
    jx::test::InProcessServerOptions options;
    options.database = db_->database();
    server_.start(options);
    server_.connect(conn_);
  }
  static void clickNode(QTreeWidget& t, const QString& name) {
    const auto found = t.findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(found.isEmpty()) << name.toStdString();
    QTest::mouseClick(t.viewport(), Qt::LeftButton, {}, t.visualItemRect(found.front()).center());
  }
  static QStringList shown(QTreeWidget& t) {
    QStringList out;
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* n, int depth) {
      out << QString(depth * 2, ' ') + n->text(0);
      for (int i = 0; i < n->childCount(); ++i) walk(n->child(i), depth + 1);
    };
    for (int i = 0; i < t.topLevelItemCount(); ++i) walk(t.topLevelItem(i), 0);
    return out;
  }
};

TEST_P(CategoryEditorsTest, SupplierCategoryDatesOnlyTopAddsAndIsKeptByTheOwnCompanysSuppliersByName) {
  auto w = QPointer<TJShangJiaLeiBieGuanli>(new TJShangJiaLeiBieGuanli(ctx_));
  w->show();

  // 添加类别 writes the picker's date; 添加下级类别 writes none.
  w->SpeedButton1->click();
  EXPECT_EQ(w->DateTimePicker1->date(), QDate(2026, 12, 13));
  jx::test::typeText(w->Edit2, " 批发商 ");
  jx::test::retype(w->Memo1, "本地");
  jx::test::retype(w->DateTimePicker1, "2025-03-01");
  w->SpeedButton4->click();
  EXPECT_EQ(ui_->lastText(), "商家类别添加成功");
  const QString top = scalar("select ID from SJZL_ShangJiaLeiBieXiangXi_SJB where LB_MingCheng='批发商'");
  jx::test::clickNodeId(w->TreeView1, top);
  w->SpeedButton2->click();
  jx::test::typeText(w->Edit2, "一级批发");
  w->SpeedButton4->click();
  EXPECT_EQ(rows("select PID,LB_GongSiID,LB_MingCheng,LB_ShuoMing,LB_RiQi from SJZL_ShangJiaLeiBieXiangXi_SJB order by ID"),
            QStringList({"0|GS000002|批发商|本地|2025-03-01", top + "|GS000002|一级批发||"}));
  // The child has no date: selecting it leaves the picker where it was.
  const QString child = scalar("select max(ID) from SJZL_ShangJiaLeiBieXiangXi_SJB");
  jx::test::clickNodeId(w->TreeView1, child);
  EXPECT_EQ(w->DateTimePicker1->date(), QDate(2025, 3, 1));

  // Kept by a supplier of the own company carrying the name; another company's does not count.
  addSupplier("GS000009", "一级批发");
  addSupplier("GS000002", "一级批发");
  w->SpeedButton6->click();
  EXPECT_EQ(ui_->lastText(), "当前类别还有商家存在，不能进行删除操作");
  // A renamed category is no longer the suppliers' and goes.
  w->SpeedButton3->click();
  jx::test::retype(w->Edit2, "二级批发");
  w->SpeedButton4->click();
  EXPECT_EQ(ui_->lastText(), "商家类别修改成功");
  EXPECT_EQ(scalar("select LB_RiQi from SJZL_ShangJiaLeiBieXiangXi_SJB where ID=:i", {{"i", child}}), "");
  w->SpeedButton6->click();
  EXPECT_EQ(ui_->lastText(), "当前商家类别删除成功");
  EXPECT_EQ(shown(*w->TreeView1), QStringList({"批发商"}));
  EXPECT_EQ(rows("select JL_CaoZuoQingKuang,JL_ShuoMing from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB order by JL_ID"),
            QStringList({"添加商家类别|添加商家类别", "添加商家类别|添加下级商家类别", "修改商家类别|修改商家类别",
                         "删除商家类别|删除商家类别"}));
  w->close();
}

TEST_P(CategoryEditorsTest, EditorsShowTheOwnCompanysCategoriesAndStockTreesEveryCompanys) {
  const QString own = addRow("XSYW_ChanPinLeiBieXiangXi_SJB", "GS000002", "0", "饮料");
  addRow("XSYW_ChanPinLeiBieXiangXi_SJB", "GS000001", "0", "饮料");
  addRow("XSYW_ChanPinLeiBieXiangXi_SJB", "GS000001", own, "别家挂在我家下的");  // shown only where all companies are

  auto w = QPointer<TJChanPinLeiBieGuanLi>(new TJChanPinLeiBieGuanLi(ctx_));
  w->show();
  EXPECT_EQ(shown(*w->TreeView1), QStringList({"饮料"}));
  // The first add of a company's empty tree goes to the top whatever other companies hold.
  ctx_.jx.GongSiID = "GS000003";
  w->JiaZaiShu();
  EXPECT_TRUE(shown(*w->TreeView1).isEmpty());
  w->SpeedButton1->click();
  jx::test::typeText(w->Edit2, "零食");
  w->SpeedButton4->click();
  EXPECT_EQ(rows("select PID,LB_GongSiID from XSYW_ChanPinLeiBieXiangXi_SJB where LB_MingCheng='零食'"),
            QStringList({"0|GS000003"}));
  w->close();

  jx::kit::IdTreeView all;
  ASSERT_EQ(all.JiaZaiShu(ctx_, jx::stock::productCategoryTree(false)), 4);
  EXPECT_EQ(shown(all), QStringList({"饮料", "  别家挂在我家下的", "饮料", "零食"}));
  ASSERT_EQ(all.JiaZaiShu(ctx_, jx::stock::productCategoryTree()), 1);
}

// A deleted category leaves nothing behind in the inputs: its name cannot be saved back onto
// it, nor a child hung under it.
TEST_P(CategoryEditorsTest, ADeletedCategorysValuesAndIdGoWithIt) {
  const QString kept = addRow("XSYW_ChanPinLeiBieXiangXi_SJB", "GS000002", "0", "饮料");
  const QString gone = addRow("XSYW_ChanPinLeiBieXiangXi_SJB", "GS000002", "0", "零食");
  exec("update XSYW_ChanPinLeiBieXiangXi_SJB set LB_BeiZhu='散装' where ID=:i", {{"i", gone}});
  auto w = QPointer<TJChanPinLeiBieGuanLi>(new TJChanPinLeiBieGuanLi(ctx_));
  w->show();
  jx::test::clickNodeId(w->TreeView1, gone);
  EXPECT_EQ(w->Edit2->text(), "零食");
  ui_->answers = {jx::ui::Answer::Yes};
  w->SpeedButton6->click();
  EXPECT_EQ(ui_->lastText(), "当前产品类别删除成功");
  EXPECT_TRUE(w->Edit2->text().isEmpty());
  EXPECT_TRUE(w->Memo1->toPlainText().isEmpty());
  EXPECT_FALSE(w->SpeedButton2->isEnabled());  // no child of the gone node
  EXPECT_FALSE(w->SpeedButton3->isEnabled());
  w->SpeedButton6->click();
  EXPECT_EQ(ui_->lastText(), "请选择删除类别");
  EXPECT_EQ(rows("select LB_MingCheng from XSYW_ChanPinLeiBieXiangXi_SJB"), QStringList({"饮料"}));

  // Deleted by another client meanwhile: the same.
  jx::test::clickNodeId(w->TreeView1, kept);
  exec("delete from XSYW_ChanPinLeiBieXiangXi_SJB where ID=:i", {{"i", kept}});
  ui_->answers = {jx::ui::Answer::Yes};
  w->SpeedButton6->click();
  EXPECT_TRUE(w->Edit2->text().isEmpty());
  EXPECT_FALSE(w->SpeedButton3->isEnabled());
  w->close();
}

// The saves and the delete of both editors tell the general failure and keep the mode and the
// inputs; a failed load or node read reconnects in the product editor and is the general
// failure in the supplier editor. A node whose read failed is never changed with the inputs
// of the node before it.
TEST_P(CategoryEditorsTest, ALostServerIsToldAsEachEditorTellsIt) {
  struct Case {
    const char* table;
    std::function<jx::kit::TreeEditor*()> make;
    bool readReconnects;
  };
  const Case cases[] = {{"XSYW_ChanPinLeiBieXiangXi_SJB", [this] { return new TJChanPinLeiBieGuanLi(ctx_); }, true},
                        {"SJZL_ShangJiaLeiBieXiangXi_SJB", [this] { return new TJShangJiaLeiBieGuanli(ctx_); }, false}};
  const QString general = jx::kit::kGeneralFailureText;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    addRow(c.table, "GS000002", "0", "饮料");
    addRow(c.table, "GS000002", "0", "零食");
    auto w = QPointer<jx::kit::TreeEditor>(c.make());
    w->show();
    clickNode(*w->TreeView1, "饮料");
    w->SpeedButton3->click();
    auto* name = qobject_cast<QLineEdit*>(w->input("LB_MingCheng"));
    jx::test::retype(name, "果汁");
    loseServer();
    const int failures = ctx_.failures;

    w->SpeedButton4->click();  // 确定, answered yes
    EXPECT_EQ(ui_->lastText(), general);
    EXPECT_EQ(w->mode(), jx::kit::TreeMode::Change);
    EXPECT_FALSE(w->SpeedButton4->isHidden());
    EXPECT_EQ(w->SpeedButton5->text(), "放弃");
    EXPECT_EQ(name->text(), "果汁");
    ui_->shown.clear();
    w->SpeedButton6->click();  // its in-use test fails
    EXPECT_EQ(ui_->lastText(), general);
    EXPECT_EQ(ctx_.failures, failures);

    ui_->shown.clear();
    clickNode(*w->TreeView1, "零食");
    EXPECT_EQ(ctx_.failures, failures + (c.readReconnects ? 1 : 0));
    EXPECT_EQ(ui_->lastText(), c.readReconnects ? QString() : general);
    EXPECT_EQ(name->text(), "果汁");  // the read's values never came

    ui_->shown.clear();
    auto second = QPointer<jx::kit::TreeEditor>(c.make());
    second->show();  // its load fails
    EXPECT_EQ(ctx_.failures, failures + (c.readReconnects ? 2 : 0));
    EXPECT_EQ(ui_->lastText(), c.readReconnects ? QString() : general);
    EXPECT_EQ(second->TreeView1->topLevelItemCount(), 0);
    second->close();

    // Back on line, 确定 would write 果汁 onto 零食, whose own values were never read.
    restartServer();
    ui_->shown.clear();
    w->SpeedButton4->click();
    EXPECT_EQ(ui_->lastText(), general);
    EXPECT_EQ(rows(QString("select LB_MingCheng from %1 order by ID").arg(c.table)), QStringList({"饮料", "零食"}));
    EXPECT_TRUE(rows("select JL_ID from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB").isEmpty());
    w->close();
  }
}

TEST_P(CategoryEditorsTest, TheMenuOpensBothEditorsUnderTheirPermissionNames) {
  registerStockWindows();
  for (const char* name : {"产品类别管理", "商家类别管理"}) {
    const auto make = jx::kit::registeredWindow(name);
    ASSERT_TRUE(make) << name;
    QWidget* window = make(ctx_);
    EXPECT_EQ(window->windowTitle(), name);
    delete window;
    jx::kit::unregisterWindow(name);
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, CategoryEditorsTest, ::testing::ValuesIn(jx::test::backendKinds()));

}  // namespace
