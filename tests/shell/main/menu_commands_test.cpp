// The commands that open the stock, supplier, company and staff windows: each asks its window
// permission, then docks its window once or shows it modally and frees it; the navigation
// pictures run the same commands; 公司产品导入 refuses everyone.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QPointer>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include "shell/main/TJHuiYuanGuinLiDaoHang.h"
#include "shell/main/TJX.h"
#include "shell/main/menu_commands.h"
#include "tests/support/signed_in_shell.h"

using namespace jx::shell;

namespace {

struct Row {
  const char* item;
  const char* caption;  // menu text; also the permission and the page caption
  bool docked;
};

// Every command of the stock, supplier, company and staff windows.
const Row kRows[] = {
    {"N46", "产品信息添加", false}, {"N47", "产品信息管理", true},  {"N68", "产品类别管理", false},
    {"N51", "产品入库管理", true},  {"N52", "公司库存盘点", true},  {"N48", "公司库存管理", true},
    {"N54", "库存变动情况", true},  {"N97", "库存产品预警", true},  {"N53", "产品调拨管理", true},
    {"N69", "产品调拨清单", true},  {"N65", "商家类别管理", false}, {"N66", "商家资料管理", true},
    {"N24", "公司信息管理", true},  {"N57", "公司部门管理", false}, {"N58", "公司员工管理", true},
    {"N99", "员工业务对账", true},  {"N100", "员工奖罚管理", false}, {"N94", "工资模板管理", false},
    {"N98", "工资发放管理", true},
};

class MenuCommandsTest : public jx::test::SignedInShell {
 protected:
  void TearDown() override {
    for (const Row& r : kRows) jx::kit::unregisterWindow(r.caption);
    SignedInShell::TearDown();
  }
  // A docked window is a plain widget; a modal one a dialog that notes how it was shown and closes.
  void registerAll() {
    for (const Row& r : kRows) {
      const QString caption = QString::fromUtf8(r.caption);
      const bool docked = r.docked;
      jx::kit::registerWindow(caption, [this, caption, docked](jx::kit::ClientContext&) -> QWidget* {
        if (docked) {
          auto* w = new QWidget;
          w->setWindowTitle(caption);
          return w;
        }
        auto* d = new QDialog;
        d->setWindowTitle(caption);
        modal_ << d;
        QTimer::singleShot(0, d, [this, d] {
          shownModal_ << d->windowTitle() + (d->isModal() ? "" : " (not modal)") +
                             (d->property("Var_GongNeng").toString() == "1" ? " 添加" : "");
          d->reject();
        });
        return d;
      });
    }
  }
  QStringList pages() {
    QStringList out;
    for (int i = 0; i < jx_->PageControl1->count(); ++i) out << jx_->PageControl1->tabText(i);
    return out;
  }
  QStringList texts() {
    QStringList out;
    for (const auto& m : fake_->shown) out << m.title + ":" + m.text;
    return out;
  }

  QList<QPointer<QDialog>> modal_;
  QStringList shownModal_;
};

TEST_F(MenuCommandsTest, EachOpensItsWindowDockedOnceOrModallyAfterItsPermission) {
  registerAll();
  for (const Row& r : kRows) {
    const QString caption = QString::fromUtf8(r.caption);
    QAction* item = jx_->findChild<QAction*>(r.item);
    ASSERT_NE(item, nullptr) << r.item;
    EXPECT_EQ(item->text(), caption);
    const QStringList before = pages();
    shownModal_.clear();
    item->trigger();
    item->trigger();
    if (r.docked) {
      EXPECT_EQ(pages(), before + QStringList{caption}) << r.item;  // the second click activates it
      EXPECT_EQ(jx_->PageControl1->tabText(jx_->PageControl1->currentIndex()), caption);
      EXPECT_TRUE(shownModal_.isEmpty());
    } else {
      EXPECT_EQ(pages(), before) << r.item;
      const QString added = QString::fromUtf8(r.item) == "N46" ? " 添加" : "";
      EXPECT_EQ(shownModal_, QStringList({caption + added, caption + added})) << r.item;
    }
  }
  for (const auto& d : modal_) EXPECT_TRUE(d.isNull());  // freed after closing
  EXPECT_TRUE(texts().isEmpty()) << texts().join("\n").toStdString();

  // The navigation pictures of the stock windows run the same commands.
  for (int i = jx_->PageControl1->count() - 1; i > 0; --i) jx_->closePage(i);
  jx_->SpeedButton5->click();
  auto* nav = qobject_cast<TJHuiYuanGuinLiDaoHang*>(jx_->PageControl1->currentWidget());
  ASSERT_NE(nav, nullptr);
  for (QToolButton* picture : {nav->Image4, nav->Image22, nav->Image6, nav->Image26, nav->Image8}) picture->click();
  EXPECT_EQ(pages(), (QStringList{"欢迎使用", "系统导航", "公司库存管理", "产品入库管理", "公司库存盘点",
                                  "产品调拨管理", "库存产品预警"}));
}

// A window shown modally that is no dialog (the salary templates) opens centred on the screen,
// as a dialog does over the main window.
TEST_F(MenuCommandsTest, AModalWindowThatIsNoDialogOpensCentred) {
  const QString caption = QStringLiteral("工资模板管理");
  QRect placed;
  QPoint centre;
  jx::kit::registerWindow(caption, [&](jx::kit::ClientContext&) -> QWidget* {
    auto* w = new QWidget;
    w->resize(400, 200);
    QTimer::singleShot(0, w, [w, &placed, &centre] {
      placed = w->frameGeometry();
      centre = w->screen()->availableGeometry().center();
      w->close();
    });
    return w;
  });
  ASSERT_TRUE(clickCommand("N94"));
  ASSERT_FALSE(placed.isNull());
  EXPECT_LE((placed.center() - centre).manhattanLength(), 8) << placed.x() << "," << placed.y();  // the frame's few pixels
}

TEST_F(MenuCommandsTest, ARefusedOperatorGetsNothingAndImportRefusesEveryone) {
  registerAll();
  signIn("CZ002");
  for (const Row& r : kRows) {
    fake_->shown.clear();
    ASSERT_TRUE(clickCommand(r.item));
    EXPECT_EQ(texts(), QStringList({"对不起:您没有当前权限，请与超级管理员联系。"})) << r.item;
  }
  EXPECT_EQ(pages(), QStringList({"欢迎使用"}));
  EXPECT_TRUE(shownModal_.isEmpty());

  for (const char* op : {"CZ001", "CZ002"}) {
    signIn(op);
    fake_->shown.clear();
    ASSERT_TRUE(clickCommand("N109"));
    EXPECT_EQ(texts(), QStringList({"对不起:您没有当前权限，请与超级管理员联系"})) << op;
  }
}

TEST_F(MenuCommandsTest, AWindowNotBuiltYetIsSaidSoAfterThePermission) {
  for (const Row& r : kRows) {
    if (jx::kit::windowRegistered(r.caption)) continue;  // built by now
    fake_->shown.clear();
    ASSERT_TRUE(clickCommand(r.item));
    EXPECT_EQ(texts(), QStringList({"您好:该窗口尚未提供"})) << r.item;
  }
  EXPECT_EQ(pages(), QStringList({"欢迎使用"}));
}

}  // namespace
