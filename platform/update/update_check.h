// The update check behind the menu command "在线升级": asks the update host for its copy of
// "JXup.ini", compares its version with the running one and, when they differ, offers to
// start the updater. Any failure reads as an up-to-date installation.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace jx::plugin {
struct Prompts;
}

namespace jx::update {

inline const QString kLocalUpdateFile = QStringLiteral("JXup.ini");
inline const QString kDownloadedUpdateFile = QStringLiteral("JXupd.ini");
inline const QString kUpToDateText = QStringLiteral("当前系统为最新版本。");
inline const QString kNewVersionTitle = QStringLiteral("发现新版本");

// The main window's fields the check reads.
struct UpdateCheckInput {
  QString BanBen;     // running version
  QString MingCheng;  // system title
  QString UPIP;       // folder of the update files on the host
};

struct UpdateCheckOptions {
  QString directory = QStringLiteral(".");  // holds JXup.ini; JXupd.ini is saved here
  QString updaterProgram;                   // empty: "UPdata" beside the running program
  int timeoutMs = 4000;                     // the whole transfer, connect to last byte
  int pauseMs = 1000;                       // after the downloaded version is read, events still served
};

// A newer (or older: only equality counts as current) version to offer.
struct UpdateOffer {
  QString remoteVersion;
  QString question;          // text of the Yes/No question titled kNewVersionTitle
  QString program;           // the updater
  QStringList arguments;     // BanBen, MingCheng, UPIP
  QString workingDirectory;  // options.directory
};

// Starts a program detached; true when it started.
using Launcher = std::function<bool(const QString& program, const QStringList& arguments,
                                    const QString& workingDirectory)>;
bool startDetached(const QString& program, const QStringList& arguments,
                   const QString& workingDirectory);

enum class UpdateOutcome {
  UpToDate,     // kUpToDateText was shown (also after any failure)
  Declined,     // the operator answered No
  Started,      // the updater runs: the caller closes the main window, ending the program
  StartFailed,  // the updater could not be started; the program goes on
};

class UpdateCheck {
 public:
  explicit UpdateCheck(UpdateCheckOptions options = {});

  // Reads JXup.ini, fetches http://HostAddr/UPIP/JXup.ini (keeping the event loop running,
  // at most options.timeoutMs), saves it as JXupd.ini, reads its version, pauses
  // options.pauseMs (the event loop running) and compares versions. nullopt when
  // the versions are equal or any step failed. Needs a QCoreApplication.
  std::optional<UpdateOffer> check(const UpdateCheckInput& input) const;

  // check() and the messages around it, titled "您好" unless stated.
  UpdateOutcome run(const UpdateCheckInput& input, const jx::plugin::Prompts& prompts,
                    const Launcher& launcher = startDetached) const;

 private:
  std::optional<QByteArray> fetch(const QString& url) const;

  UpdateCheckOptions options_;
};

}  // namespace jx::update
