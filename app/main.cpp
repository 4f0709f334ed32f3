// jx: the desktop client. Start order: the main window, the data module on the program's
// folder, the start-up command the login window's creation runs, then the message loop; the
// main window's first showing brings up the login window.
#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QScreen>
#include <QStyleFactory>

#include <exception>
#include <memory>

#include "kit/application.h"
#include "kit/data_call.h"
#include "members/register_windows.h"
#include "platform/media/playback.h"
#include "platform/ui/services.h"
#include "sales/register_windows.h"
#include "shell/main/TJX.h"
#include "shell/main/shell_windows.h"
#include "shell/data/TTData.h"
#include "staff/register_windows.h"
#include "stock/register_windows.h"

int main(int argc, char** argv) {
  jx::media::selectBackend();  // before Qt loads a media backend
  jx::kit::Application app(argc, argv);  // an uncaught failure is told, not the end of the program
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  // Calendars, date boxes and number formats in Chinese, whatever the machine's locale.
  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
  // Qt's own texts (Yes/No, OK, the file and print dialogs) in Chinese too.
  QTranslator qtTexts;
  if (qtTexts.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&qtTexts);
  registerShellWindows();
  registerMembersWindows();
  registerSalesWindows();
  registerStockWindows();
  registerStaffWindows();
  auto window = std::make_unique<TJX>();
  std::unique_ptr<TTData> data;
  try {
    data = std::make_unique<TTData>(TJX::programFolder());
  } catch (const std::exception& e) {
    // A local file that cannot be opened or created: the log says which and where; nothing
    // is touched.
    jx::kit::logFailure(QStringLiteral("本地数据文件"), e);
    jx::ui::error(nullptr, QStringLiteral("错误"), QStringLiteral("本地数据文件无法打开或创建，程序无法继续运行。"));
    return 1;
  }
  window->SC_XiTongXinXi->trigger();
  // Maximised, and the whole screen where no window manager honours the request.
  if (QScreen* screen = QGuiApplication::primaryScreen()) window->setGeometry(screen->availableGeometry());
  window->showMaximized();
  const int rc = app.exec();
  window.reset();
  data.reset();
  return rc;
}
