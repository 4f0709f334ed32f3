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
    : PostingForm(ctx, postCaption, parent) {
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

void MemberAccountDialog::keyPressEvent(QKeyEvent* e) {
  QWidget* focus = focusWidget();
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && focus && !enterActs_.contains(focus) &&
      !qobject_cast<QPlainTextEdit*>(focus) && !qobject_cast<QAbstractButton*>(focus)) {
    focusNextChild();
    return;
  }
  QDialog::keyPressEvent(e);
}

}  // namespace jx::sales
