// "会员密码管理": sets a member's password anew, either after the member's mobile number was
// confirmed ("密码初始") or after the old password was ("密码修改"). The member comes from the
// look-up box in its password variant (own company, input checks).
//
// Passwords are stored as Argon2id hashes; an old password still in the older encoding is
// accepted by the check. A new look-up or "重置" withdraws a passed check, so a password is only
// ever set for the member that was confirmed; a member without a mobile number cannot pass the
// mobile check.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace jx::kit {
class ClientContext;
}
namespace jx::members {
class ChaXunHuiYuan;
}

class TJKeHuMiMaGuanLi : public QDialog {
  Q_OBJECT

 public:
  // `ctx` must outlive the window; it frees itself on close.
  explicit TJKeHuMiMaGuanLi(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);

  jx::members::ChaXunHuiYuan* HuiYuan = nullptr;  // the look-up box (Edit11, Edit1, ...)
  QTabWidget* PageControl1 = nullptr;
  // 密码初始
  QLineEdit* Edit2 = nullptr;  // mobile number
  QPushButton* SpeedButton1 = nullptr;  // 验证
  QLabel* Label10 = nullptr;
  QLineEdit *Edit3 = nullptr, *Edit4 = nullptr;  // 管理密码, 验证密码
  QPushButton* SpeedButton2 = nullptr;  // 初始
  QPushButton* SpeedButton5 = nullptr;  // 关闭
  // 密码修改
  QLineEdit* Edit5 = nullptr;  // old password
  QPushButton* SpeedButton6 = nullptr;  // 验证
  QLabel* Label11 = nullptr;
  QLineEdit *Edit6 = nullptr, *Edit7 = nullptr;
  QPushButton* SpeedButton8 = nullptr;  // 修改
  QPushButton* SpeedButton9 = nullptr;  // 关闭

  void SpeedButton1Click();  // mobile check
  void SpeedButton6Click();  // old-password check
  void SpeedButton2Click() { store(Edit3, Edit4); }
  void SpeedButton8Click() { store(Edit6, Edit7); }
  void closeAsked();

 private:
  void withdrawChecks();  // a new member: both checks again
  // A check passed: its page's two new-password boxes and its save open, `label` says so.
  void openNewPassword(QLineEdit* first, QLineEdit* second, QPushButton* save, QLabel* label, const QString& text);
  void store(QLineEdit* password, QLineEdit* repeated);

  jx::kit::ClientContext& ctx_;
  QString mobile_;  // KH_ShouJi of the member shown
};
