/*
 * A posting dialog built on CounterForm for member account postings. The constructor creates the
 * member look-up box and its remark, takes the number, time, print tick and buttons from the base
 * form's helpers, then hands everything to describe() for layout. Enter moves focus to the next
 * control: eventFilter handles it inside Memo1, and keyPressEvent handles it elsewhere. Controls
 * listed by enterActs, other plain-text edits and buttons keep their own Enter.
 */
#include "sales/member_account_dialog.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "members/public/ChaXunHuiYuan.h"

namespace jx::sales {

MemberAccountDialog::MemberAccountDialog(jx::kit::ClientContext& ctx, const QString& caption, const QString& postCaption,
                                         QWidget* parent)
    : CounterForm(ctx, postCaption, parent) {
  jx::members::ChaXunHuiYuanSetup setup;
  member = new jx::members::ChaXunHuiYuan(setup, ctx, this);
  member->setTitle(QStringLiteral("会员信息"));
  Memo1 = new QPlainTextEdit(this);
  member->setMemo(Memo1);
  Label2 = numberLabel();
  Label6 = timeLabel();
  CheckBox1 = printTick();
  SpeedButton1 = postButton();
  SpeedButton2 = closeButton();
  enterActs(member->Edit11);  // Enter looks the member up
  // Without this filter, Enter in the remark would insert a new line instead of moving on.
  Memo1->installEventFilter(this);

  body_ = new QVBoxLayout;
  describe({.title = caption,
            .prefix = QStringLiteral("CZ"),
            .numberLine = true,
            .lineEnd = Label6,
            .above = member,
            .focus = member->Edit11,
            .sections = {{{}, {jx::kit::FormRow::across(body_), jx::kit::FormRow::across(new QLabel(QStringLiteral("说明"), this)), jx::kit::FormRow::across(Memo1)}}},
            .carried = {member, Memo1}});
}

bool MemberAccountDialog::eventFilter(QObject* watched, QEvent* e) {
  if (watched == Memo1 && e->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(e);
    // Only a bare Enter, or one from the keypad, moves focus; with Shift or Ctrl held the key
    // falls through to the base handler.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & ~Qt::KeypadModifier)) {
      focusNextChild();
      return true;
    }
  }
  return CounterForm::eventFilter(watched, e);
}

void MemberAccountDialog::keyPressEvent(QKeyEvent* e) {
  QWidget* focus = focusWidget();
  // The focus widget is checked against enterActs_ first, so the member number box keeps Enter for
  // its look-up.
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && focus && !enterActs_.contains(focus) &&
      !qobject_cast<QPlainTextEdit*>(focus) && !qobject_cast<QAbstractButton*>(focus)) {
    focusNextChild();
    return;
  }
  QDialog::keyPressEvent(e);
}

}  // namespace jx::sales
