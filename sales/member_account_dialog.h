// What the recharge and the withdrawal share: a modal dialog with the member look-up box, a
// "CZ" document number made when shown, the remark, "打印小票", the posting and close buttons,
// and the window's posting attempt (kit/form_posting.h): a lost answer is settled by pressing
// again, never posted twice.
#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include "kit/form_posting.h"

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

namespace jx::sales {

class MemberAccountDialog : public QDialog {
 public:
  // `ctx` must outlive the dialog. `postCaption`: the posting button's text.
  MemberAccountDialog(jx::kit::ClientContext& ctx, const QString& caption, const QString& postCaption, QWidget* parent);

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
  // The document's number (Label2), asked for anew when the window's start could not reach
  // the server. Throws RemoteError.
  QString number();
  // The window's posting: every input of the window is carried (locked while unknown).
  jx::kit::FormPosting& posting() { return posting_; }

 private:
  jx::kit::ClientContext& ctx_;
  QVBoxLayout* body_ = nullptr;
  jx::kit::FormPosting posting_;
  QList<QWidget*> enterActs_;  // boxes whose own Enter action stands (children of the dialog)
};

}  // namespace jx::sales
