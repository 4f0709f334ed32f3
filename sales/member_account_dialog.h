// What the recharge and the withdrawal share: a posting form (kit/postings/counter_form.h) with the
// member look-up box, a "CZ" number and its time, the window's own group, the remark,
// "打印小票", the posting and close buttons; a lost answer is settled by pressing again, never
// posted twice.
#pragma once

#include <QList>

#include "kit/postings/counter_form.h"

class QKeyEvent;
class QPlainTextEdit;
class QVBoxLayout;

namespace jx::members {
class ChaXunHuiYuan;
}

namespace jx::sales {

class MemberAccountDialog : public jx::kit::CounterForm {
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

 protected:
  // Enter moves on to the next control, as Tab does; a memo, a button and a box whose Enter
  // acts (the look-up, see enterActs) keep it.
  void keyPressEvent(QKeyEvent* e) override;
  // The remark takes Enter as the other controls do (the recharge's own Enter, installed later,
  // comes first and posts).
  bool eventFilter(QObject* watched, QEvent* e) override;
  void enterActs(QWidget* w) { enterActs_.push_back(w); }
  QVBoxLayout* body() { return body_; }  // the window's own group goes here
  // The document's number (Label2), asked for anew when the window's start could not reach
  // the server. Throws RemoteError.
  QString number() { return documentNumber(); }

 private:
  QVBoxLayout* body_ = nullptr;
  QList<QWidget*> enterActs_;  // boxes whose own Enter action stands (children of the dialog)
};

}  // namespace jx::sales
