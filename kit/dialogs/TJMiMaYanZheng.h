// The password dialog "密码验证": checks a member's or an operator's password before money or
// points leave an account. In the kit because the member and the sales windows both ask it. Verified sets JX.ShouFei_True to "1"; "放弃" (or any other close)
// sets "0". The stored value is an Argon2id hash; one still in the older encoded form is
// accepted once and replaced by a hash.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace jx::kit {
class ClientContext;
}

class TJMiMaYanZheng : public QDialog {
 public:
  explicit TJMiMaYanZheng(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);

  QString GongNeng;  // "客户" (a member) or "操作员"
  QString BiaoTi;    // the prompt
  QString BianHao;   // member number or operator id

  QLabel* Label1;
  QLineEdit* Edit1;
  QPushButton* SpeedButton1;  // "确定"
  QPushButton* SpeedButton2;  // "放弃"

  void SpeedButton1Click();
  void SpeedButton2Click();

 protected:
  ~TJMiMaYanZheng() override = default;  // opened through jx::kit::execModal, never on the stack
  void reject() override;  // Escape or a system close is "放弃"

 private:
  jx::kit::ClientContext& ctx_;
};

namespace jx::kit {
// Shows the dialog modally for `bianHao` and answers whether the password was verified.
bool verifyPasswordDialog(jx::kit::ClientContext& ctx, const QString& gongNeng, const QString& biaoTi,
                          const QString& bianHao, QWidget* parent = nullptr);
}  // namespace jx::kit
