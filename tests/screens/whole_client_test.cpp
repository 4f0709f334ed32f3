// The whole client at 1366×768 under the shipped style, walked as an operator walks it: every
// window of every menu, every dialog and picker their buttons open, every message box, every
// print preview. Each must fit the screen and lie on it, with every text whole, nothing lying
// over anything else, every grid and list big enough to work in and showing the columns read
// before choosing, popups that tell disabled items, and trees with no node current unchosen
// (tests/screens/layout_checks.h). One test per top menu, so
// ctest runs them side by side; the login and main window come with the first.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHash>
#include <QTemporaryDir>
#include <QWidget>

#include "tests/screens/client_walk.h"
#include "tests/screens/layout_checks.h"
#include "tests/support/offscreen_screen.h"

namespace {

using jx::test::ClientWalk;
using jx::test::ScreenLimits;

// The top menus in menu order, named for the test list.
const char* const kMenuNames[] = {"XiTongWeiHu", "BanGongZhongXin", "XiaoFeiShouYin", "HuiYuanGuanLi", "JiFenGuanLi",
                                  "KuCunGuanLi", "JueCeFenXi",      "JiBenZiLiao",    "BangZhu"};

class WholeClient : public ::testing::TestWithParam<int> {};

TEST_P(WholeClient, EveryWindowFitsTheScreenWithItsTextsWholeAndNothingOverlapping) {
  const ScreenLimits limits;
  // Each fault once, with the first way the walk reached it.
  QStringList faults;
  QHash<QString, QString> firstPath;
  int windows = 0;
  ClientWalk walk(QStringLiteral(JX_RESOURCES), limits.client(), [&](QWidget* window, const QString& path) {
    ++windows;
    for (const QString& fault : jx::test::layoutFaults(window, limits)) {
      const QString key = QString::fromLatin1(window->metaObject()->className()) + window->windowTitle() + fault;
      if (firstPath.contains(key)) continue;
      firstPath.insert(key, path);
      faults << path + QStringLiteral(": ") + fault;
    }
  });
  walk.walkStart();
  walk.walkMenu(ClientWalk::menus().at(GetParam()));
  EXPECT_GT(windows, 1);
  EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Menus, WholeClient, ::testing::Range(0, 9),
                         [](const ::testing::TestParamInfo<int>& info) { return std::string(kMenuNames[info.param]); });

}  // namespace

int main(int argc, char** argv) {
  // Qt's offscreen platform with one screen of 1,366 × 768 (unless a display was asked for).
  QTemporaryDir dir;
  jx::test::useOffscreenScreen(dir);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
