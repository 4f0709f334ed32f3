// First openings on a real desktop. The program places each window it opens (the quick sale, its
// checkout, the member's password, the message boxes, the box over the login) before the desktop
// has framed it, and some before their size is final; a window manager frames each in its own
// time and reports sizes and frames from before meanwhile. Opened fresh again and again on X
// (Xvfb at 1,366 × 768, under a window manager where one is installed: on_desktop.sh), each must
// come up whole on the screen and centred over the window that opened it. Offscreen nothing is
// framed and nothing arrives late, so ctest runs this on X only.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

#include "kit/dialogs/TJMiMaYanZheng.h"
#include "sales/TJFuFeiZhaoLing.h"
#include "sales/TJKuaiSuXiaoFeiGuanLi.h"
#include "shell/login/TTDengLu.h"
#include "shell/main/login_entry.h"
#include "shell/main/menu_commands.h"
#include "sales/register_windows.h"
#include "tests/screens/layout_checks.h"
#include "tests/support/fake_services.h"
#include "tests/support/signed_in_shell.h"
#include "tests/support/type_text.h"
#include "tests/support/when_modal.h"

namespace {

using jx::test::ScreenLimits;
using jx::test::whenModal;

constexpr int kOpenings = 30;
// A window placed before it is framed is given a title bar's usual height; the desktop's own
// may differ a little.
constexpr int kNear = 8;

const ScreenLimits kLimits;

// Where the X server shows `w`: inside the window manager's frame round it (the window at the top
// of the tree holding it), asked of the server itself, as Qt's own idea of the frame lags behind
// while the desktop frames a window. On a display with no window manager, `w` itself with the
// title bar's room a desktop would add above it (none for a frameless one).
QRect framed(const QWidget* w) {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11) return {};
  xcb_connection_t* c = x11->connection();
  const xcb_window_t own = static_cast<xcb_window_t>(w->winId());
  xcb_window_t top = own;
  for (;;) {
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, top), nullptr);
    if (!tree) return {};
    const bool atRoot = tree->parent == tree->root || tree->parent == XCB_NONE;
    const xcb_window_t parent = tree->parent;
    std::free(tree);
    if (atRoot) break;
    top = parent;
  }
  xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, top), nullptr);
  if (!g) return {};
  QRect at(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
  std::free(g);
  if (top == own && !(w->windowFlags() & Qt::FramelessWindowHint)) at.setTop(at.top() - kLimits.titleBar);
  return at;
}

// Until the desktop has framed `w` (where it frames windows) and `w` has held still a while.
void settleOnDesktop(const QWidget* w) {
  QElapsedTimer total, still;
  total.start();
  still.start();
  QRect at = framed(w);
  while (total.elapsed() < 2000 && (total.elapsed() < 150 || still.elapsed() < 120)) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (const QRect now = framed(w); now != at) {
      at = now;
      still.restart();
    }
  }
}

// What is wrong with where `w` came up: not whole on the screen (less its task bar), or not
// centred over the window that opened it.
QString misplaced(const QWidget* w, const QString& name) {
  const QRect area(QPoint(0, 0), QSize(kLimits.screen.width(), kLimits.screen.height() - kLimits.panel));
  const QRect at = framed(w);
  const QWidget* over = w->parentWidget() ? w->parentWidget()->window() : nullptr;
  const QPoint off = over ? at.center() - framed(over).center() : QPoint();
  if (area.contains(at) && std::abs(off.x()) <= kNear && std::abs(off.y()) <= kNear) return {};
  return QStringLiteral("%1 at %2,%3 (%4x%5 framed), %6,%7 off its window's centre")
      .arg(name)
      .arg(at.x())
      .arg(at.y())
      .arg(at.width())
      .arg(at.height())
      .arg(off.x())
      .arg(off.y());
}

// Every message box comes up for real, as the program's services show it, and is measured
// there; then it is answered as the fake services answer (yes, unless told).
class BoxesOnScreen final : public jx::ui::FakeServices {
 public:
  explicit BoxesOnScreen(QStringList& faults) : faults_(faults) {}
  jx::ui::Answer messageBox(QWidget* parent, const QString& title, const QString& text, jx::ui::Icon icon,
                            jx::ui::Buttons buttons) override {
    {
      const auto box = jx::ui::makeMessageBox(parent, title, text, icon, buttons);
      box->show();
      settleOnDesktop(box.get());
      if (const QString f = misplaced(box.get(), QStringLiteral("「%1」").arg(text)); !f.isEmpty()) faults_ << f;
    }
    return FakeServices::messageBox(parent, title, text, icon, buttons);
  }

 private:
  QStringList& faults_;
};

// A signed-in client on the desktop under the shipped style, its main window up as the walk
// shows it (the login it opens first answered), its message boxes shown for real.
class FirstOpenings : public jx::test::SignedInShell {
 protected:
  void SetUp() override {
    SignedInShell::SetUp();
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "windows are framed on X only";
    static const bool registered = (registerSalesWindows(), true);
    (void)registered;
    QFile style(QStringLiteral(JX_RESOURCES "/vcl/Sapphire Kamri.qss"));
    ASSERT_TRUE(style.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(QString::fromUtf8(style.readAll()));
    QFile::copy(QStringLiteral(JX_RESOURCES "/JX_xtpz.ini"), folder_.filePath(QStringLiteral("JX_xtpz.ini")));
    QDir::setCurrent(folder_.path());  // the login reads JX_xtpz.ini in the program's folder
    exec(QStringLiteral("insert into KHZL_KeHuZiLiaoXiangXi_SJB(KH_LaiYuan,KH_BianHao,KH_MingCheng,KH_GongSiID,"
                        "KH_DangQianYuCun,KH_YouXiaoQiXian) values('系统','JX000001','会员1','GS000001','100.00',"
                        "'2027-12-31')"));
    fakeServices_ = jx::ui::setServices(std::make_unique<BoxesOnScreen>(faults_));
    whenModal<TTDengLu>([](TTDengLu* login) { login->done(QDialog::Rejected); });
    jx_->setGeometry(QRect(QPoint(0, kLimits.titleBar), kLimits.client()));  // maximised under the title bar
    jx_->show();
    settleOnDesktop(jx_.get());
  }
  void TearDown() override {
    jx::ui::setServices(std::move(fakeServices_));  // the fixture's own, which it drops at its end
    qApp->setStyleSheet(QString());
    SignedInShell::TearDown();
  }

  void check(const QWidget* w, const QString& name) {
    settleOnDesktop(w);
    if (const QString f = misplaced(w, name); !f.isEmpty()) faults_ << f;
  }

  std::unique_ptr<jx::ui::Services> fakeServices_;
  QStringList faults_;
};

TEST_F(FirstOpenings, TheQuickSaleItsCheckoutThePasswordAndTheirBoxesComeUpWholeAndCentred) {
  int openings = 0;
  for (int i = 0; i < kOpenings; ++i) {
    whenModal<TJKuaiSuXiaoFeiGuanLi>([&](TJKuaiSuXiaoFeiGuanLi* sale) {
      ++openings;
      check(sale, QStringLiteral("快速消费管理"));
      jx::test::retype(sale->Edit11, QStringLiteral("JX000001"));
      QTest::mouseClick(sale->SpeedButton14, Qt::LeftButton);
      jx::test::retype(sale->Edit2, QStringLiteral("100"));
      whenModal<TJFuFeiZhaoLing>([&](TJFuFeiZhaoLing* checkout) {
        check(checkout, QStringLiteral("付费找零"));
        QTest::mouseClick(checkout->RadioButton5, Qt::LeftButton);  // from stored value: the member's password
        whenModal<TJMiMaYanZheng>([&](TJMiMaYanZheng* password) {
          check(password, QStringLiteral("密码验证"));
          QTest::mouseClick(password->SpeedButton2, Qt::LeftButton);
        });
        QTest::mouseClick(checkout->SpeedButton1, Qt::LeftButton);  // asks first: a box over the checkout
        QTest::mouseClick(checkout->SpeedButton2, Qt::LeftButton);
      });
      QTest::mouseClick(sale->SpeedButton1, Qt::LeftButton);
      QTest::keyClick(sale, Qt::Key_Escape);
    });
    ASSERT_TRUE(jx::shell::clickCommand(QStringLiteral("N40")));
  }
  EXPECT_EQ(openings, kOpenings);
  EXPECT_TRUE(faults_.isEmpty()) << faults_.size() << " misplaced:\n" << faults_.join(QLatin1Char('\n')).toStdString();
}

TEST_F(FirstOpenings, TheBoxOverTheLoginComesUpCentredOnIt) {
  int openings = 0;
  for (int i = 0; i < kOpenings; ++i) {
    whenModal<TTDengLu>([&](TTDengLu* login) {
      ++openings;
      settleOnDesktop(login);
      jx::ui::warning(login, QStringLiteral("对不起"), QStringLiteral("您输入的次数已超过三次，系统强制退出"));
      login->done(QDialog::Rejected);
    });
    showLoginWindow();
  }
  EXPECT_EQ(openings, kOpenings);
  EXPECT_TRUE(faults_.isEmpty()) << faults_.size() << " misplaced:\n" << faults_.join(QLatin1Char('\n')).toStdString();
}

}  // namespace

