// The transfer runs on QNetworkAccessManager inside a local event loop, so the window keeps
// painting, bounded by one timer over the whole transfer so a slow host cannot hold it.
#include "platform/update/update_check.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>

#include "platform/plugin/ini_file.h"
#include "platform/plugin/plugin_bridge.h"
#include "platform/plugin/prompts.h"

namespace jx::update {

namespace {

// Checked twice in fetch(): while the answer arrives, and again on the whole body once it is read.
constexpr qint64 kMaxDownload = 64 * 1024;  // a version file is a few lines

// A version text fit to be shown and compared: short, on one line.
bool plausibleVersion(const QString& v) {
  // The 64 counts UTF-16 units. Any control character, a line break or tab included, rejects the
  // text, so a version shown in the question is always a single line.
  if (v.isEmpty() || v.size() > 64) return false;
  for (QChar c : v)
    if (c.category() == QChar::Other_Control) return false;
  return true;
}

// Found in the running program's own folder rather than the working directory; Windows names it
// with ".exe".
QString defaultUpdater() {
#if defined(Q_OS_WIN)
  const QString name = QStringLiteral("UPdata.exe");
#else
  const QString name = QStringLiteral("UPdata");
#endif
  return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

}  // namespace

// Has the Launcher signature, so run() takes it as the default and tests can pass a launcher of
// their own.
bool startDetached(const QString& program, const QStringList& arguments,
                   const QString& workingDirectory) {
  return QProcess::startDetached(program, arguments, workingDirectory);
}

UpdateCheck::UpdateCheck(UpdateCheckOptions options) : options_(std::move(options)) {}

// Gives nullopt without an application instance or for a URL with no host. Otherwise it gives a
// body only for a reply that ended without error and with HTTP status 200.
std::optional<QByteArray> UpdateCheck::fetch(const QString& url) const {
  if (!QCoreApplication::instance()) return std::nullopt;
  const QUrl target(url);
  if (!target.isValid() || target.host().isEmpty()) return std::nullopt;

  QNetworkAccessManager nam;
  QNetworkRequest request(target);
  request.setTransferTimeout(options_.timeoutMs);
  QNetworkReply* reply = nam.get(request);

  QEventLoop loop;
  QTimer deadline;
  deadline.setSingleShot(true);
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  // An abort ends the reply with an error and emits finished, which quits the loop just as a
  // normal end does.
  QObject::connect(&deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
  QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                   [reply](qint64 received, qint64) {
                     if (received > kMaxDownload) reply->abort();
                   });
  deadline.start(options_.timeoutMs);
  // Input is held back so the command cannot be clicked again while it waits.
  if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);

  std::optional<QByteArray> body;
  // A reply with no HTTP status, such as one aborted before headers, reads as 0 and so fails the
  // 200 test.
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (reply->error() == QNetworkReply::NoError && status == 200) body = reply->readAll();
  // The abort above can come too late when the whole answer arrived in one piece.
  if (body && body->size() > kMaxDownload) body.reset();
  // The reply is freed here, while the local manager that made it still exists.
  delete reply;
  return body;
}

std::optional<UpdateOffer> UpdateCheck::check(const UpdateCheckInput& input) const {
  const QDir dir(options_.directory);
  // The host comes from HostAddr in section HostInfo of the local JXup.ini. It is trimmed, and a
  // missing value counts as empty.
  const QString host = jx::plugin::readIniValue(dir.filePath(kLocalUpdateFile),
                                                QStringLiteral("HostInfo"),
                                                QStringLiteral("HostAddr"))
                           .value_or(QString())
                           .trimmed();
  if (host.isEmpty()) return std::nullopt;

  const auto body = fetch(QStringLiteral("http://") + host + QLatin1Char('/') + input.UPIP +
                          QStringLiteral("/JXup.ini"));
  if (!body) return std::nullopt;

  const QString downloaded = dir.filePath(kDownloadedUpdateFile);
  // QSaveFile replaces JXupd.ini only on commit, so a failed write keeps the previous file and the
  // check ends with nullopt.
  QSaveFile file(downloaded);
  if (!file.open(QIODevice::WriteOnly) || file.write(*body) != body->size() || !file.commit())
    return std::nullopt;

  const QString remote = jx::plugin::readIniValue(downloaded, QStringLiteral("VersionInfo"),
                                                  QStringLiteral("VersionNo"))
                             .value_or(QString())
                             .trimmed();
  if (options_.pauseMs > 0) {
    QEventLoop pause;
    QTimer::singleShot(options_.pauseMs, &pause, &QEventLoop::quit);
    pause.exec(QEventLoop::ExcludeUserInputEvents);  // as during the transfer
  }
  // Only equality after trimming counts as current: running " 2.1" against remote "2.1" gives
  // nullopt, while a remote "2.0" is still offered.
  if (!plausibleVersion(remote) || remote == input.BanBen.trimmed()) return std::nullopt;

  UpdateOffer offer;
  offer.remoteVersion = remote;
  offer.question = QStringLiteral("是否确定升级到") + remote + QStringLiteral("版本") +
                   QLatin1Char('\n') +
                   QStringLiteral("提示：升级时系统会自动关系程序，请在关闭前保存相关信息。");
  offer.program = options_.updaterProgram.isEmpty() ? defaultUpdater() : options_.updaterProgram;
  // The updater gets the input fields untrimmed, in this order, and is started in the absolute
  // form of the options directory.
  offer.arguments = {input.BanBen, input.MingCheng, input.UPIP};
  offer.workingDirectory = dir.absolutePath();
  return offer;
}

UpdateOutcome UpdateCheck::run(const UpdateCheckInput& input, const jx::plugin::Prompts& prompts,
                               const Launcher& launcher) const {
  // Any failure inside check() ends here as UpToDate, with the up-to-date message shown.
  const auto offer = check(input);
  if (!offer) {
    prompts.information(jx::plugin::kHelloTitle, kUpToDateText);
    return UpdateOutcome::UpToDate;
  }
  if (!prompts.question(kNewVersionTitle, offer->question)) return UpdateOutcome::Declined;
  if (!launcher(offer->program, offer->arguments, offer->workingDirectory)) {
    prompts.warning(jx::plugin::kHelloTitle, jx::plugin::kLibraryMissingText);
    return UpdateOutcome::StartFailed;
  }
  return UpdateOutcome::Started;
}

}  // namespace jx::update
