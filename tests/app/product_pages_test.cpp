// The product page of every document window, opened from the menu as the operator opens it:
// the category tree as it opens, a search for nothing searches nothing, the list's popup and
// its "添加" with nothing chosen, and a list of exactly one row at opening put on the document
// where the window does so.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

#include "kit/postings/line_grid.h"
#include "kit/lists/paged_list.h"
#include "kit/trees/tree_view.h"
#include "kit/window_registry.h"
#include "shell/main/menu_commands.h"
#include "stock/public/product_page.h"
#include "tests/app/app_fixture.h"
#include "tests/support/signed_in_shell.h"

namespace {

class ProductPages : public jx::test::SignedInShell {
 protected:
  void SetUp() override {
    SignedInShell::SetUp();
    jx::test::registerEveryWindow();
    exec("insert into XTWH_GongSiJiBenXinXi_SJB(GS_GongSiID,GS_MingCheng,GS_JianCheng) values('GS000001','总店','总店')");
    exec("insert into XSYW_ChanPinjiBenZiLiaoXiangXi_SJB(CP_GongSiID,CP_BianHao,CP_LeiXing,CP_MingCheng,CP_XiaoShouJia,"
         "CP_JinHuoJia) values('GS000001','CP000001','销售产品','可乐','2.50','1.25')");
    exec("insert into XSYW_ChanPinKuCunQingKuang_SJB(KC_GongSiID,KC_BianHaoID,KC_ShuLiang) values('GS000001','CP000001','9')");
    exec("insert into XSYW_ChanPinLeiBieXiangXi_SJB(PID,LB_GongSiID,LB_MingCheng) values('0','GS000001','食品饮料')");
    exec("insert into XSYW_ChanPinLeiBieXiangXi_SJB(PID,LB_GongSiID,LB_MingCheng) values('1','GS000001','进口休闲零食')");
    jx::test::showMainWindow(*jx_);
  }
  // The window of the menu command with this permission, docked and started.
  QWidget* open(const QString& permission) {
    for (const jx::shell::MenuCommand& c : jx::shell::menuCommands())
      if (QString::fromUtf8(c.permission) == permission) {
        jx::shell::runCommand(*jx_, c);
        fake_->advance(1000);
        return jx_->PageControl1->currentWidget();
      }
    return nullptr;
  }
};

TEST_F(ProductPages, TreeSearchForNothingPopupAndASingleRowAtOpening) {
  struct Window {
    const char* permission;
    const char* emptySearch;
    const char* noSelection;  // "添加" with no row chosen; none: no such item
    bool addsSingleRow;       // a list of one row at opening goes on the document
    const char* deleteLine;   // the grid's menu item
    // After the warning the search lists every row (and adds a single one where the window
    // adds), saying so; none: it stops at the warning.
    const char* emptySearchStatus;
    bool treeExpanded;  // the category tree opens with its nodes expanded
  };
  const Window windows[] = {
      {"商品消费管理", "请输入产品信息", "请选择消费商品", true, "删除产品", nullptr, false},
      {"商品退货管理", "请输入商品信息", "请选择退货商品", false, "删除商品", nullptr, false},
      {"产品入库管理", "请输入产品信息", nullptr, true, "删除产品", "系统提示：系统共查询到 1 条产品信息，合计：1 页，每页 20 条。 ", false},
      {"产品调拨管理", "请输入产品信息", nullptr, true, "删除产品", "系统提示：系统共查询到 1 条产品信息，合计：1 页，每页20 条。 ", true},
      {"公司库存盘点", "请输入产品信息", nullptr, false, "删除产品", "系统提示：系统共查询到 1 条商品信息，合计：1 页，每页 20 条。 ", false},
  };
  for (const Window& w : windows) {
    SCOPED_TRACE(w.permission);
    QWidget* window = open(QString::fromUtf8(w.permission));
    ASSERT_NE(window, nullptr);
    auto* page = window->findChild<jx::stock::ProductPage*>();
    auto* grid = window->findChild<jx::kit::LineGrid*>();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(page->list()->state().rowCount, 1);
    ASSERT_EQ(page->TreeView1->topLevelItemCount(), 1);
    EXPECT_EQ(page->TreeView1->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(page->TreeView1->topLevelItem(0)->isExpanded(), w.treeExpanded);
    EXPECT_EQ(grid->model().cell(1, jx::kit::kCode), w.addsSingleRow ? "CP000001" : "");
    EXPECT_EQ(grid->N1->text(), QString::fromUtf8(w.deleteLine));
    grid->clearWithoutAsking();

    // Nothing typed: the warning; then no query that could put the one product on the
    // document, or (the stock documents) the search of everything, its single row added
    // where the window adds single hits.
    const QString status = page->list()->statusLine()->text();
    page->Edit8->clear();
    fake_->shown.clear();
    page->SpeedButton13->click();
    ASSERT_FALSE(fake_->shown.isEmpty());
    EXPECT_EQ(fake_->shown[0].text, QString::fromUtf8(w.emptySearch));
    EXPECT_EQ(grid->model().cell(1, jx::kit::kCode), w.emptySearchStatus && w.addsSingleRow ? "CP000001" : "");
    EXPECT_EQ(page->list()->statusLine()->text(), w.emptySearchStatus ? QString::fromUtf8(w.emptySearchStatus) : status);

    QStringList items;
    for (QAction* a : page->KuaiJie->actions()) items << a->text();
    EXPECT_EQ(items, w.noSelection ? QStringList({"更新", "添加", "退出"}) : QStringList({"更新", "退出"}));
    if (w.noSelection) {
      page->list()->selectRow(-1);
      page->KuaiJie->actions()[1]->trigger();
      EXPECT_EQ(fake_->lastText(), QString::fromUtf8(w.noSelection));
    }
    // "退出" asks the window's own question; No keeps it.
    fake_->shown.clear();
    fake_->answers = {jx::ui::Answer::No};
    page->KuaiJie->actions().back()->trigger();
    ASSERT_EQ(fake_->shown.size(), 1);
    EXPECT_EQ(fake_->shown[0].buttons, jx::ui::Buttons::YesNo);
    jx_->closePage(jx_->PageControl1->currentIndex());
  }
}

}  // namespace
