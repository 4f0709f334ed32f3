// What the recharge and the withdrawal share: a modal dialog with the member look-up box, a
// "CZ" document number made when shown, the remark, "打印小票", the posting and close buttons,
// and one server-method posting whose attempt is kept when its answer was lost, so pressing
// again with the same inputs retries it instead of posting twice.
#pragma once

#include <optional>

#include "common/posting_outcome.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QCheckBox;
class QKeyEvent;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace jx::kit {
class ClientContext;
}
namespace jx::members {
class ChaXunHuiYuan;
}
namespace jx::remote {
class TServerMethods1Client;
}

namespace jx::sales {

class MemberAccountDialog : public QDialog {
 public:
  // `ctx` must outlive the dialog. `postCaption`: the posting button's text.
  MemberAccountDialog(jx::kit::ClientContext& ctx, const QString& caption, const QString& postCaption, QWidget* parent);
  ~MemberAccountDialog() override;

  jx::members::ChaXunHuiYuan* member = nullptr;  // Edit11, Edit1, Edit9, … under their names
  QLabel* Label2 = nullptr;                      // the CZ number
  QLabel* Label6 = nullptr;                      // time shown
  QPlainTextEdit* Memo1 = nullptr;               // 说明
  QCheckBox* CheckBox1 = nullptr;                // 打印小票
  QPushButton* SpeedButton1 = nullptr;           // the posting
  QPushButton* SpeedButton2 = nullptr;           // 关闭

  void SpeedButton2Click();  // "是否确定退出" + caption

 protected:
  void showEvent(QShowEvent* e) override;
  // Enter moves on to the next control, as Tab does; a memo, a button and a box whose Enter
  // acts (the look-up, see enterActs) keep it.
  void keyPressEvent(QKeyEvent* e) override;
  void enterActs(QWidget* w) { enterActs_.push_back(w); }
  jx::kit::ClientContext& context() { return ctx_; }
  QVBoxLayout* body() { return body_; }  // the window's own group goes here
  // The four leading arguments of every posting call.
  QStringList caller() const;
  // The document's number (Label2), asked for anew when the window's start could not reach
  // the server. Throws RemoteError.
  QString number();
  // Runs `call` (one posting method of the proxy). An attempt whose answer was lost is retried
  // under its request id when the arguments are the same. Throws RemoteError.
  bool post(const QStringList& args, const std::function<bool(jx::remote::TServerMethods1Client&)>& call);
  // Why the last post() answered false, when the server said.
  std::optional<jx::posting::Refusal> refusal() const;

 private:
  jx::kit::ClientContext& ctx_;
  QVBoxLayout* body_ = nullptr;
  jx::remote::TServerMethods1Client* methods_ = nullptr;  // owned
  QString lostAttempt_;      // request id of an attempt whose answer never came
  QStringList lostArgs_;     // and what it sent
  QList<QWidget*> enterActs_;  // boxes whose own Enter action stands (children of the dialog)
};

}  // namespace jx::sales
