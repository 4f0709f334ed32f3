// The whole client at 1366×768 under the shipped style, walked as an operator walks it: every
// window of every menu, every dialog and picker their buttons open, every message box. Each
// must fit the screen with every text whole, nothing lying over anything else, and every grid
// and list big enough to work in (tests/screens/layout_checks.h). One test per top menu, so
// ctest runs them side by side; the login and main window come with the first.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QWidget>

#include "tests/screens/client_walk.h"
#include "tests/screens/layout_checks.h"

namespace {

using jx::test::ClientWalk;
using jx::test::ScreenLimits;

// The top menus in menu order, named for the test list.
const char* const kMenuNames[] = {"XiTongWeiHu", "BanGongZhongXin", "XiaoFeiShouYin", "HuiYuanGuanLi", "JiFenGuanLi",
                                  "KuCunGuanLi", "JueCeFenXi",      "JiBenZiLiao",    "BangZhu"};

// Faults seen and not mended yet: the way the walk reaches the window and the start of the
// fault. Each is a fault all the same; the list only keeps them from hiding new ones. Take a
// line out when its fault is mended.
struct KnownFault {
  const char* path;
  const char* fault;
};
const KnownFault kKnownFaults[] = {
    // The query panel's advanced page (being rebuilt in the kit): its "..." buttons lie outside it.
    {"【会员管理】会员管理 › 页「高级查询」", "QPushButton「...」 lies outside its container"},
    // Lists with a pane under them that both keep only seven or fewer rows on a 768-pixel screen.
    {"【会员管理】会员管理", "jx::kit::ListView「序号|ID|来源|编号」 shows"},
    {"【会员管理】会员管理", "jx::kit::ListView「序号|ID|关系|姓名」 shows"},
    {"【办公中心】工资发放管理", "jx::kit::ListView「序号|ID|发放情况|员工编号」 shows"},
    {"【办公中心】工资发放管理", "jx::kit::ListView「序号|ID|月份|生成时间」 shows"},
    // The transfer list's lines beside the list: its remark column is out of view.
    {"【库存管理】产品调拨清单", "jx::kit::LineGrid「编号|名称|规格|单位」 hides its input columns 说明"},
};

bool known(const QString& path, const QString& fault) {
  for (const KnownFault& k : kKnownFaults)
    if (path.startsWith(QString::fromUtf8(k.path)) && fault.startsWith(QString::fromUtf8(k.fault))) return true;
  return false;
}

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
      if (firstPath.contains(key) || known(path, fault)) continue;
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
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (platform.isEmpty() || platform == "offscreen") {
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile f(config);
    if (f.open(QIODevice::WriteOnly))
      f.write(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": 1366, "height": 768,
                 "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    f.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
  }
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
