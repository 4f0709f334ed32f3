/*
 * Drives UpdateCheck against a local test HTTP host whose address is read from JXup.ini. The
 * remote version file is saved as JXupd.ini, and after a pause the trimmed versions are compared.
 * Any difference, newer or older, is offered through Prompts. On a yes it goes to the Launcher
 * with the updater path, the caller's three values and the folder. Equal versions and each failure
 * case end as UpToDate with one notice. Prompts and launches are recorded into lists rather than
 * shown or started.
 */
#include "platform/update/update_check.h"
#include "tests/support/update_host.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <thread>

#include "platform/plugin/prompts.h"

namespace jx::update {
namespace {

// Creates one QCoreApplication on the first call and keeps it for the whole process, since the
// timers and the pause's event loop need an application instance.
QCoreApplication* app() {
  static int argc = 1;
  static char name[] = "jx_update_check_test";
  static char* argv[] = {name, nullptr};
  static auto* instance = new QCoreApplication(argc, argv);
  return instance;
}

class UpdateCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app();
    // Each test points JXup.ini at the fixture's host on its port.
    setHost("127.0.0.1:" + QString::number(host_.port()));
    prompts_.information = [this](const QString& t, const QString& x) { shown_ << "info|" + t + "|" + x; };
    prompts_.warning = [this](const QString& t, const QString& x) { shown_ << "warn|" + t + "|" + x; };
    prompts_.question = [this](const QString& t, const QString& x) {
      shown_ << "ask|" + t + "|" + x;
      // yes_ decides every offer, so a test flips it before run to decline.
      return yes_;
    };
  }
  void setHost(const QString& hostAddr) {
    QFile f(dir_.filePath("JXup.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // PgmName and VersionNo are fixed and only HostAddr varies; an empty address still yields a
    // complete file.
    f.write("[MainPgmName]\nPgmName=jx\n[VersionInfo]\nVersionNo=S.190118-11\n[HostInfo]\nHostAddr=" +
            hostAddr.toUtf8() + "\n");
  }
  UpdateOutcome run(const QString& upip = "UP") {
    UpdateCheckOptions options;
    options.directory = dir_.path();
    options.updaterProgram = "/opt/jx/UPdata";
    options.timeoutMs = 1500;
    options.pauseMs = 0;  // the pause has its own test
    // Program, arguments and working folder are appended to one list, and the launch reports
    // success.
    const Launcher launcher = [this](const QString& p, const QStringList& a, const QString& w) {
      launched_ << p << a << w;
      return true;
    };
    QElapsedTimer timer;
    timer.start();
    const UpdateOutcome outcome =
        UpdateCheck(options).run({" S.190118-11 ", "玑星 会员", upip}, prompts_, launcher);
    EXPECT_LT(timer.elapsed(), 15000);  // the slow host answers after 30 s
    return outcome;
  }
  QByteArray downloaded() const {
    QFile f(dir_.filePath("JXupd.ini"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
  }

  jx::test::UpdateHost host_;
  QTemporaryDir dir_;
  jx::plugin::Prompts prompts_;
  QStringList shown_, launched_;
  bool yes_ = true;
};

const QString kUpToDate = "info|您好|当前系统为最新版本。";

QString offerFor(const QString& version) {
  return "ask|发现新版本|是否确定升级到" + version +
         "版本\n提示：升级时系统会自动关系程序，请在关闭前保存相关信息。";
}

TEST_F(UpdateCheckTest, DifferentVersionNewerOrOlderIsOfferedAndStartsTheUpdater) {
  // A newer and an older remote are both offered, so the comparison checks for difference, not
  // order.
  for (const char* remote : {"S.200101-01", "S.180101-01"}) {
    shown_.clear();
    launched_.clear();
    // Spaces around the remote version are trimmed for the offer text, while JXupd.ini keeps the
    // body byte for byte.
    const std::string body = std::string("[VersionInfo]\r\nVersionNo= ") + remote + " \r\n";
    host_.serve(200, body);
    EXPECT_EQ(run(), UpdateOutcome::Started) << remote;
    EXPECT_EQ(shown_, QStringList{offerFor(remote)});
    EXPECT_EQ(launched_, QStringList({"/opt/jx/UPdata", " S.190118-11 ", "玑星 会员", "UP",
                                      dir_.path()}));
    EXPECT_EQ(downloaded(), QByteArray::fromStdString(body));
  }
}

// Once the downloaded version is read the check pauses a second, the event loop serving
// timers meanwhile, before it compares; a failed transfer does not pause.
TEST_F(UpdateCheckTest, TheReadVersionIsFollowedByAPauseOfOneSecond) {
  UpdateCheckOptions options;
  options.directory = dir_.path();
  options.timeoutMs = 1500;
  host_.serve(200, "[VersionInfo]\nVersionNo=S.190118-11\n");
  bool served = false;
  QTimer during;
  during.setSingleShot(true);
  QObject::connect(&during, &QTimer::timeout, [&served] { served = true; });
  during.start(200);
  QElapsedTimer timer;
  timer.start();
  // check returns false for equal versions, yet it first spends the default one-second pause.
  EXPECT_FALSE(UpdateCheck(options).check({"S.190118-11", "t", "UP"}));
  EXPECT_GE(timer.elapsed(), 1000);
  EXPECT_TRUE(served) << "the pause kept the event loop running";

  // A pause far longer than a loaded machine's transfer tells a failed transfer that paused.
  host_.serve(404, "[VersionInfo]\nVersionNo=S.190118-11\n");
  options.pauseMs = 30000;
  timer.restart();
  EXPECT_FALSE(UpdateCheck(options).check({"S.190118-11", "t", "UP"}));
  EXPECT_LT(timer.elapsed(), 15000) << "no pause after a failed transfer";
}

TEST_F(UpdateCheckTest, DeclinedOfferStartsNothing) {
  host_.serve(200, "[VersionInfo]\nVersionNo=S.200101-01\n");
  yes_ = false;
  // Declining returns Declined, and the launcher is not called.
  EXPECT_EQ(run(), UpdateOutcome::Declined);
  EXPECT_TRUE(launched_.isEmpty());
}

TEST_F(UpdateCheckTest, EqualVersionAndEveryFailureReadAsUpToDate) {
  struct Case {
    const char* name;
    int status;
    std::string body;
  } cases[] = {
      {"equal after trimming", 200, "[VersionInfo]\nVersionNo=  S.190118-11\n"},
      {"not found", 404, "[VersionInfo]\nVersionNo=S.200101-01\n"},
      {"server error", 500, ""},
      {"garbage", 200, std::string("\x00\xff\xfe<html>oops</html>\x01", 23)},
      {"no version key", 200, "[VersionInfo]\nOther=1\n"},
      {"oversized", 200, "[VersionInfo]\nVersionNo=S.2\n" + std::string(200000, 'x')},
  };
  // Each case must show exactly one up-to-date notice. A 404 is not read even though its body
  // names a newer version. A 200 body holding a newer version plus 200000 bytes of filler is
  // rejected as a whole.
  for (const auto& c : cases) {
    shown_.clear();
    host_.serve(c.status, c.body);
    EXPECT_EQ(run(), UpdateOutcome::UpToDate) << c.name;
    EXPECT_EQ(shown_, QStringList{kUpToDate}) << c.name;
  }
  EXPECT_TRUE(launched_.isEmpty());
}

TEST_F(UpdateCheckTest, UnreachableSlowOrUnconfiguredHostIsUpToDateWithinSeconds) {
  // With "SLOW" as the third value, the run must still return UpToDate within the 15 s limit that
  // run checks, so the wait is cut short.
  EXPECT_EQ(run("SLOW"), UpdateOutcome::UpToDate);

  int freePort = 0;
  {
    // The probe binds a free port and closes it when it goes out of scope, leaving an address that
    // nothing listens on.
    httplib::Server probe;
    freePort = probe.bind_to_any_port("127.0.0.1");
  }
  setHost("127.0.0.1:" + QString::number(freePort));
  EXPECT_EQ(run(), UpdateOutcome::UpToDate);

  // An empty HostAddr, and then no JXup.ini at all, also end as up to date.
  setHost("");
  EXPECT_EQ(run(), UpdateOutcome::UpToDate);
  QFile::remove(dir_.filePath("JXup.ini"));
  EXPECT_EQ(run(), UpdateOutcome::UpToDate);

  // Four runs give four notices, and none of them wrote JXupd.ini.
  EXPECT_EQ(shown_, QStringList(4, kUpToDate));
  EXPECT_EQ(downloaded(), QByteArray("<none>"));
}

TEST_F(UpdateCheckTest, UpdaterThatCannotStartKeepsTheProgramRunning) {
  host_.serve(200, "[VersionInfo]\nVersionNo=S.200101-01\n");
  UpdateCheckOptions options;
  options.directory = dir_.path();
  options.timeoutMs = 1500;
  // The default pause applies here; a launcher that returns false gives StartFailed, with a
  // warning as the last prompt.
  const auto outcome = UpdateCheck(options).run(
      {"S.190118-11", "t", "UP"}, prompts_,
      [](const QString&, const QStringList&, const QString&) { return false; });
  EXPECT_EQ(outcome, UpdateOutcome::StartFailed);
  EXPECT_EQ(shown_.last(), "warn|您好|系统文件不存在，问题#004");
}

}  // namespace
}  // namespace jx::update
