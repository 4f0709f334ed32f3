// The server settings dialog "服务器配置": the authentication user and password and the
// server's address and port. It saves them in the local settings row only after a successful
// connection test and two Yes answers, then ends the program so the next start uses them.
#pragma once

#include <QDialog>

#include <functional>

class QComboBox;
class QLineEdit;
class QToolButton;

namespace jx::localdb {
class LocalDatabase;
class LocalQuery;
}  // namespace jx::localdb
namespace jx::remote {
class TSQLConnection;
}

class TFFuWuPeiZhi : public QDialog {
  Q_OBJECT

 public:
  // On the data module's connection and settings row.
  explicit TFFuWuPeiZhi(QWidget* parent = nullptr);
  // On the given ones (tests); they must outlive the dialog.
  TFFuWuPeiZhi(jx::remote::TSQLConnection& connection, jx::localdb::LocalDatabase& Bdata,
               jx::localdb::LocalQuery& SQLIP, QWidget* parent = nullptr);

  QLineEdit* Edit1 = nullptr;   // 认证账号
  QLineEdit* Edit2 = nullptr;   // 认证密码
  QComboBox* IP = nullptr;      // 服务地址
  QLineEdit* Port = nullptr;    // 服务端口
  QToolButton* SpeedButton1 = nullptr;  // 确定
  QToolButton* SpeedButton2 = nullptr;  // 关闭

  void FormShow();
  void SpeedButton1Click();
  void SpeedButton2Click();

  // How the program ends after a save (default: leave every event loop); tests replace it.
  std::function<void()> endProgramHook;

 protected:

 private:
  void build();

  jx::remote::TSQLConnection& connection_;
  jx::localdb::LocalDatabase& Bdata_;
  jx::localdb::LocalQuery& SQLIP_;
};

// Closes `dialog` with `result` and ends the program: every event loop ends, also the main one
// when it has not started yet. A test's `hook` runs in its place and nothing closes.
void closeAndEndProgram(QDialog* dialog, const std::function<void()>& hook, int result);
