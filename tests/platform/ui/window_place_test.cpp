// Where message boxes and large windows come up: whole on the screen, title bar included, centred
// on the window that opened them, and a message box wide enough for its title however its
// layout settles.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/ui/services.h"
#include "platform/ui/window_setup.h"

namespace {

QApplication& app() {
  static int argc = 1;
  static char name[] = "jx_ui_test";
  static char* argv[] = {name, nullptr};
  static QApplication instance(argc, argv);
  return instance;
}

// The area a window may use on the offscreen screen, which reports no task bar.
QRect usable() {
  QRect r = QGuiApplication::primaryScreen()->geometry();
  r.setBottom(r.bottom() - jx::ui::kTaskBarHeight);
  return r;
}

bool onScreenWithTitle(const QWidget& w) {
  return usable().contains(w.geometry().adjusted(0, -jx::ui::kTitleBarHeight, 0, 0));
}

TEST(MessageBox, WideEnoughForItsTitleAndCentredOnItsWindowOrTheScreen) {
  app();
  QWidget owner;
  owner.setGeometry(200, 150, 500, 300);
  owner.show();
  struct Case {
    QWidget* parent;
    const char* title;
    const char* text;
  };
  for (const Case& c : {Case{&owner, "您好", "交班失败"}, Case{&owner, "请输入密码", "密码"}, Case{nullptr, "您好", "会员积分增加失败"}}) {
    SCOPED_TRACE(c.text);
    const auto box = jx::ui::makeMessageBox(c.parent, QString::fromUtf8(c.title), QString::fromUtf8(c.text),
                                            jx::ui::Icon::Warning, jx::ui::Buttons::Ok);
    box->show();
    QApplication::processEvents();
    // The box lays itself out again on any change; its width must hold through that.
    QApplication::postEvent(box.get(), new QEvent(QEvent::LayoutRequest));
    QApplication::processEvents();
    EXPECT_GE(box->width(), box->fontMetrics().horizontalAdvance(box->windowTitle()) + jx::ui::kTitleBarChrome);
    EXPECT_TRUE(onScreenWithTitle(*box)) << box->x() << "," << box->y();
    const QPoint centre = box->geometry().adjusted(0, -jx::ui::kTitleBarHeight, 0, 0).center();
    const QPoint around = c.parent ? c.parent->frameGeometry().adjusted(0, -jx::ui::kTitleBarHeight, 0, 0).center() : usable().center();
    EXPECT_LE((centre - around).manhattanLength(), 4) << centre.x() << "," << centre.y();
  }
  // An owner at the screen's corner: the box stays on the screen, title bar and all.
  owner.setGeometry(0, 0, 120, 80);
  const auto box = jx::ui::makeMessageBox(&owner, QStringLiteral("您好"), QStringLiteral("会员积分增加失败，请确定数据连接"),
                                          jx::ui::Icon::Warning, jx::ui::Buttons::Ok);
  box->show();
  QApplication::processEvents();
  EXPECT_TRUE(onScreenWithTitle(*box)) << box->x() << "," << box->y();
}

TEST(WindowPlace, ALargeWindowIsFittedToTheScreenAndPlacedOnIt) {
  app();
  QWidget owner;
  owner.setGeometry(0, jx::ui::kTitleBarHeight, usable().width(), usable().height() - jx::ui::kTitleBarHeight);
  owner.show();
  QWidget preview(&owner, Qt::Dialog);
  jx::ui::fitToScreen(&preview, QSize(5000, 5000));
  preview.show();
  jx::ui::placeCentred(&preview);
  EXPECT_LE(preview.width(), usable().width());
  EXPECT_LE(preview.height(), usable().height() - jx::ui::kTitleBarHeight);
  EXPECT_GE(preview.width(), usable().width() - 10);
  EXPECT_GE(preview.height(), usable().height() - jx::ui::kTitleBarHeight - 10);
  EXPECT_TRUE(onScreenWithTitle(preview)) << preview.x() << "," << preview.y();
  // A small one keeps its size.
  jx::ui::fitToScreen(&preview, QSize(300, 200));
  EXPECT_EQ(preview.size(), QSize(300, 200));
}

// A dialog Qt places with the size it had before laying itself out, then sizes again once its
// rows are in: centred on its window both times, left where the operator moves it.
TEST(WindowPlace, ADialogIsCentredOnItsWindowOnceShownAndAfterItResizesItself) {
  app();
  QWidget owner;
  owner.setGeometry(0, jx::ui::kTitleBarHeight, usable().width(), usable().height() - jx::ui::kTitleBarHeight);
  owner.show();
  QDialog dialog(&owner);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel(QStringLiteral("选择")));
  dialog.resize(500, 300);
  jx::ui::centreWhenShown(&dialog);
  const auto framedCentre = [](const QWidget& w) { return w.geometry().adjusted(0, -jx::ui::kTitleBarHeight, 0, 0).center(); };
  const QPoint ownerCentre = framedCentre(owner);
  dialog.show();
  QApplication::processEvents();
  EXPECT_LE((framedCentre(dialog) - ownerCentre).manhattanLength(), 4);
  dialog.resize(500, 200);
  QApplication::processEvents();
  EXPECT_LE((framedCentre(dialog) - ownerCentre).manhattanLength(), 4);
  dialog.move(10, 40);  // the operator's place holds
  dialog.resize(500, 260);
  QApplication::processEvents();
  EXPECT_EQ(dialog.pos(), QPoint(10, 40));
}

}  // namespace
