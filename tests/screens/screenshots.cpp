// Pictures of every window the whole-client walk reaches, for a look by eye: the login, the
// main window with each page of the menu, every dialog, picker and message box their buttons
// open, at a given screen size (1366×768 unless told). Each picture is named by its order and
// the way the walk reached it; layout faults the checks find are printed beside.
//   jx_screenshots <folder> [WIDTHxHEIGHT]
#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QRegularExpression>
#include <QStyleFactory>
#include <QWidget>

#include <cstdio>

#include "tests/screens/client_walk.h"
#include "tests/screens/layout_checks.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // every fault printed, even when the walk dies
  if (argc < 2) {
    std::fprintf(stderr, "usage: jx_screenshots <folder> [WIDTHxHEIGHT]\n");
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  if (!QDir().mkpath(out.path())) {
    std::fprintf(stderr, "jx_screenshots: cannot create %s\n", argv[1]);
    return 1;
  }
  jx::test::ScreenLimits limits;
  if (argc > 2) {
    const QStringList wh = QString::fromLocal8Bit(argv[2]).split(QLatin1Char('x'));
    if (wh.size() == 2) limits.screen = QSize(wh[0].toInt(), wh[1].toInt());
  }
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));

  int n = 0, faulty = 0;
  jx::test::ClientWalk walk(QStringLiteral(JX_RESOURCES), limits.client(), [&](QWidget* window, const QString& path) {
    QString name = path;
    name.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>| ]")), QStringLiteral("_"));
    if (name.size() > 120) name = name.left(120);
    const QString file = QStringLiteral("%1_%2.png").arg(++n, 3, 10, QLatin1Char('0')).arg(name);
    window->grab().save(out.filePath(file));
    const QStringList faults = jx::test::layoutFaults(window, limits);
    if (!faults.isEmpty()) ++faulty;
    for (const QString& f : faults) std::printf("%s: %s\n", qPrintable(file), qPrintable(f));
  });
  walk.walkStart();
  for (const QString& menu : jx::test::ClientWalk::menus()) walk.walkMenu(menu);
  std::printf("jx_screenshots: %d pictures in %s, %d with faults\n", n, qPrintable(out.absolutePath()), faulty);
  return 0;
}
