// UPdata: started by the client's update check with BanBen, MingCheng and UPIP, after
// which the client closes. Updates the installation from the host in JXup.ini and starts
// the client again, whether or not the update was applied.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QThread>
#include <QVBoxLayout>

#include "platform/plugin/ini_file.h"
#include "plugins/updater/updater.h"

namespace {

using jx::plugin::readIniValue;

// The client program named in JXup.ini, kept to a plain file name in the installation.
QString clientProgram(const QDir& installDir) {
  QString name = readIniValue(QStringLiteral("JXup.ini"), QStringLiteral("MainPgmName"),
                              QStringLiteral("PgmName"))
                     .value_or(QString())
                     .trimmed();
  if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
      name.startsWith(QLatin1Char('.')))
    name = QStringLiteral("jx");
#if defined(Q_OS_WIN)
  if (!name.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive)) name += QStringLiteral(".exe");
#endif
  return installDir.absoluteFilePath(name);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  // BanBen MingCheng UPIP; a title split at its blanks by an older caller is joined again.
  if (args.size() < 3) {
    QMessageBox::warning(nullptr, QStringLiteral("您好"),
                         QStringLiteral("用法：UPdata 版本 名称 升级目录"));
    return 2;
  }
  const QString banBen = args.first();
  const QString upip = args.last();
  const QString mingCheng = args.mid(1, args.size() - 2).join(QLatin1Char(' '));

  const QDir installDir(QCoreApplication::applicationDirPath());
  const QString settings = installDir.absoluteFilePath(jx::updater::kSettingsFile);
  jx::updater::UpdaterOptions options;
  options.installDir = installDir.absolutePath();
  options.host = readIniValue(QStringLiteral("JXup.ini"), QStringLiteral("HostInfo"),
                              QStringLiteral("HostAddr"))
                     .value_or(QString())
                     .trimmed()
                     .toStdString();
  options.folder = upip.toStdString();
  options.publicKeyHex = readIniValue(settings, QStringLiteral("Publisher"),
                                      QStringLiteral("PublicKey"))
                             .value_or(QString())
                             .toStdString();
  bool ok = false;
  const int timeout = readIniValue(settings, QStringLiteral("Publisher"),
                                   QStringLiteral("TimeoutSeconds"))
                          .value_or(QString())
                          .toInt(&ok);
  if (ok && timeout > 0 && timeout <= 300) options.timeoutSeconds = timeout;

  QWidget window;
  auto* label = new QLabel(QStringLiteral("正在升级") + mingCheng + QStringLiteral("（当前版本 ") +
                           banBen + QStringLiteral("），请稍候…"));
  auto* bar = new QProgressBar;
  bar->setRange(0, 0);
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(label);
  layout->addWidget(bar);
  window.setWindowTitle(QStringLiteral("在线升级"));
  window.show();

  jx::updater::UpdateResult result;
  QThread* worker = QThread::create([&] { result = jx::updater::runUpdate(options); });
  QObject::connect(worker, &QThread::finished, &app, [&] {
    window.hide();
    if (result.failure == jx::updater::Failure::None) {
      QMessageBox::information(nullptr, QStringLiteral("您好"),
                               QStringLiteral("升级完成，当前版本：") +
                                   QString::fromStdString(result.version));
    } else {
      // What failed, where and with which input is for the administrator: the log.
      qWarning("UPdata: update failed: %s", result.detail.c_str());
      QMessageBox::warning(nullptr, QStringLiteral("您好"), QStringLiteral("升级失败，系统未作任何改动。"));
    }
    QProcess::startDetached(clientProgram(installDir), {}, QDir::currentPath());
    app.quit();
  });
  worker->start();
  const int rc = app.exec();
  worker->wait();
  delete worker;
  return rc == 0 && result.failure == jx::updater::Failure::None ? 0 : 1;
}
