// The login window "登陆": a borderless 998 × 518 window with a rounded outline and a painted
// background, the company, user and password boxes, sign-in, exit, the connection test and
// the provider's links. The sign-in itself is CL_DengLu; this window is its window side.
#pragma once

#include <QDialog>

#include <memory>

#include "shell/login/CL_DengLu.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace jx::kit {
struct JXFields;
}

namespace jx::shell {

// What the login asks of the main window it signs into. The main window answers it, so the
// login never includes the main window (shell/main includes shell/login, not the other way).
class LoginShell {
 public:
  virtual ~LoginShell() = default;
  // MingCheng and BanBen for the picture, the server address, the sign-in fields to fill.
  virtual jx::kit::JXFields& fields() = 0;
  virtual QString programFolder() = 0;         // holds jx.ini
  virtual QString connectionFailedText() = 0;  // with the provider's contact request
  virtual void readSystemInfo() = 0;           // the start-up command, when main() has not run it
  virtual void sessionStarted() = 0;           // the settings, then the timers of a signed-in session
  // False, the reason shown over `parent`, while a page left open holds a posting whose
  // outcome is unknown (signing out keeps the pages): the program may not end.
  virtual bool mayEnd(QWidget* parent) = 0;
};

}  // namespace jx::shell

class TTDengLu : public QDialog, private jx::shell::DengLuHost {
  Q_OBJECT

 public:
  // Reads the client settings (jx.ini in the shell's program folder); needs TData. `shell`
  // must outlive the window.
  explicit TTDengLu(jx::shell::LoginShell& shell, QWidget* parent = nullptr);
  ~TTDengLu() override;

  QWidget* Image1 = nullptr;          // background picture; dragging the window
  QComboBox* GongSiId = nullptr;      // 公司编号
  QComboBox* YongHuMing = nullptr;    // 用  户  名
  QLineEdit* Mima = nullptr;          // 密       码
  QToolButton* SpeedButton1 = nullptr;  // 登陆
  QToolButton* SpeedButton2 = nullptr;  // 退出
  QToolButton* SpeedButton3 = nullptr;  // 测试服务器连接
  QLabel* Label8 = nullptr;           // 公司网站
  QLabel* Label10 = nullptr;          // 在线交流
  QLabel* Label6 = nullptr;           // 联系我们

  ::CL_DengLu& logic() { return *logic_; }

  void CL_DengLu();           // a press of "登陆" (also Enter in the password box)
  void SpeedButton2Click();   // 退出
  void SpeedButton3Click();   // connection test, then the server settings dialog
  void Label8Click();
  void Label10Click();
  void Label6Click();

  // Tests replace how the program ends (default: disconnect and leave every event loop).
  std::function<void()> endProgramHook;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 public slots:
  void reject() override;  // Escape does not close the login

 private:
  TTDengLu(jx::shell::LoginShell& shell, jx::shell::DengLuSettings settings, QWidget* parent);
  void FormCreate();
  void FormShow();
  void build();
  // DengLuHost
  QWidget* messageParent() override { return this; }
  jx::shell::ServerAddress serverAddress() override;
  void focus(jx::shell::DengLuBox box) override;
  void endProgram() override;
  QString signInRefusal(const jx::shell::DengLuResult& r) override;
  void applySignIn(const jx::shell::DengLuResult& r) override;
  QString yingPan() override;
  QString caoZuoJiLuHead() override;
  void closeWindow() override;

  jx::shell::LoginShell& shell_;
  jx::shell::DengLuSettings settings_;
  // The sign-in worker's own datasets: the main window's caller-ID poll and other windows use
  // the data module's on the UI thread while a sign-in runs.
  std::unique_ptr<jx::remote::TClientDataSet> SQL_, GOSQL_, CaoZuoJiLu_;
  std::unique_ptr<::CL_DengLu> logic_;  // after the datasets: stopped before they go
  QPoint dragOffset_;
  bool dragging_ = false;
  bool closing_ = false;  // only a sign-in or the end of the program closes the window
};

extern TTDengLu* TDengLu;
