// The sign-in without widgets: the input checks, the process-wide failed-attempt counter and
// the sequence a worker thread runs against the server, handing every window, field and
// message step to the user-interface thread and waiting for it. The login window and the
// tests supply the window side (DengLuHost) and the connection and datasets (DengLuData).
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

#include "common/password.h"

class QWidget;

namespace jx::remote {
class TSQLConnection;
class TClientDataSet;
class TServerMethods1Client;
}  // namespace jx::remote

namespace jx::shell {

enum class DengLuBox { GongSiId, YongHuMing, Mima };

// What the sign-in takes from the client settings file jx.ini (docs/client-settings.md).
struct DengLuSettings {
  jx::EncKey encKey = jx::defaultEncKey();  // the `Enc` key table of legacy stored passwords
  QString firstPassword = QStringLiteral("fovel");  // the first administrator's, as the server makes it
  // The connection-failed message with the provider's contact request and details.
  QString connectionFailed = QStringLiteral("服务器连接失败，请确定服务器是否开已开启\n如仍无法连接，请与系统供应商联系。");
  QUrl website = QUrl(QStringLiteral("https://www.example.com/"));
  QUrl mail = QUrl(QStringLiteral("mailto:service@example.com"));
  QUrl contactPage = QUrl(QStringLiteral("https://www.example.com/contact"));

  // Reads [DengLu] EncKey and FirstPassword and [Provider] WebsiteUrl, MailUrl and ContactUrl
  // of the INI file `path`; missing keys keep their defaults. A malformed EncKey keeps the
  // default too (passwords stored as hashes do not depend on it).
  static DengLuSettings load(const QString& path);
};

struct DengLuInput {
  QString GongSiId, YongHuMing, Mima;  // as typed
};

struct InputRefusal {
  QString title, text;
  DengLuBox box;
  bool counted;    // illegal characters count towards the limit; empty boxes take the focus
};
// The first refusal of the input checks in their order, or nullopt when the input passes.
std::optional<InputRefusal> checkDengLuInput(const DengLuInput& in);

struct ServerAddress {
  QString ZhangHao, MiMa, IP, Port;
};

// The server the sign-in uses: the settings row's four values, each replaced by its variable
// when the environment sets it (JX_SERVER_USER, JX_SERVER_PASSWORD, JX_SERVER_HOST,
// JX_SERVER_PORT). scripts/run names its own server this way; nothing is written to the row.
ServerAddress withRunEnvironment(ServerAddress fromRow);

// What the sign-in found; the main window takes it.
struct DengLuResult {
  QString QuanXian, CaoZuoYuan, CaoZuoYuanID, GongSiID, GS_MingCheng, GS_DianHua, GS_DiZhi;
};

// The window side. Every call is made on the user-interface thread.
class DengLuHost {
 public:
  virtual ~DengLuHost() = default;
  virtual QWidget* messageParent() = 0;
  virtual ServerAddress serverAddress() = 0;        // the main window's ZhangHao, MiMa, IP, Port
  virtual void focus(DengLuBox box) = 0;
  virtual void endProgram() = 0;                    // disconnect and end the program
  // Why the operator found may not sign in now, though the password is right: postings whose
  // outcome is unknown wait for the operator they were sent under. Empty: it may.
  virtual QString signInRefusal(const DengLuResult& r) = 0;
  // Fills the main window's sign-in fields, applies the list settings and enables the timers.
  virtual void applySignIn(const DengLuResult& r) = 0;
  virtual QString yingPan() = 0;
  virtual QString caoZuoJiLuHead() = 0;
  virtual void closeWindow() = 0;                   // the sign-in succeeded
};

// The connection and datasets the sign-in uses (the data module's, in the program).
struct DengLuData {
  jx::remote::TSQLConnection& SQLConnection1;
  jx::remote::TClientDataSet& SQL;
  jx::remote::TClientDataSet& GOSQL;
  jx::remote::TClientDataSet& CaoZuoJiLu;
  std::function<jx::remote::TServerMethods1Client&()> ServerMethods1Client;
};

}  // namespace jx::shell

class CL_DengLu : public QObject {
  Q_OBJECT

 public:
  // `host` must outlive this object. The destructor stops a running worker and waits for it.
  CL_DengLu(jx::shell::DengLuData data, jx::shell::DengLuHost& host, jx::shell::DengLuSettings settings,
            QObject* parent = nullptr);
  ~CL_DengLu() override;
  CL_DengLu(const CL_DengLu&) = delete;
  CL_DengLu& operator=(const CL_DengLu&) = delete;

  // The process-wide failed-attempt counter: 0 at start, never reset.
  static int& processFailures();
  // Tests count into their own integer; the program uses processFailures().
  void setFailureCounter(int* counter) { failures_ = counter; }
  int failures() const { return *failures_; }

  // A press of "登陆" (user-interface thread): the limit, the input checks, then a worker for
  // the sign-in. Returns at once; false when nothing was started (a refusal, the limit, or a
  // worker still running).
  bool run(const jx::shell::DengLuInput& input);
  bool running() const { return busy_; }
  // Stops handing steps to the window and waits for the worker (the program is ending).
  void shutdown();

  // ".\JX_xtpz.ini": the last user name, read when the window is shown and written after a
  // sign-in, only when the file exists.
  QString iniPath = QStringLiteral("JX_xtpz.ini");
  const jx::shell::DengLuSettings& settings() const { return settings_; }

 signals:
  void finished(bool signedIn);  // the worker ended (user-interface thread)

 private:
  void signIn(jx::shell::DengLuInput input);  // worker thread
  bool onUi(const std::function<void()>& step);  // runs `step` on the UI thread and waits
  void joinWorker();

  jx::shell::DengLuData data_;
  jx::shell::DengLuHost& host_;
  jx::shell::DengLuSettings settings_;
  int* failures_;
  std::thread worker_;
  std::atomic<bool> busy_{false};
  std::atomic<bool> cancelled_{false};
};
