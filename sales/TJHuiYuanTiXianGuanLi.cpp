/*
 * Adds a withdrawal amount to the shared member-account dialog and sends it as one HuiYuanTiXian
 * posting. post() checks the chosen member, the amount, the member's expiry date and the member's
 * password, in that order, then takes a document number. Only after the server answers does
 * posted() build the withdrawal slip from the form's current fields and pass it to receipt().
 */
#include "sales/TJHuiYuanTiXianGuanLi.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "members/public/ChaXunHuiYuan.h"
#include "platform/remote/connection.h"
#include "platform/remote/server_methods.h"
#include "kit/postings/window_posting.h"
#include "platform/ui/services.h"
#include "kit/dialogs/TJMiMaYanZheng.h"
#include "sales/public/amounts.h"
#include "kit/client_context.h"
#include "kit/postings/posting_methods.h"
#include "kit/print_staging.h"
#include "kit/postings/posting_attempt.h"
#include "kit/texts.h"

TJHuiYuanTiXianGuanLi::TJHuiYuanTiXianGuanLi(jx::kit::ClientContext& ctx, QWidget* parent)
    : MemberAccountDialog(ctx, QStringLiteral("会员提现管理"), QStringLiteral("确定提现"), parent) {
  Edit2 = new QLineEdit(QStringLiteral("0"), this);
  // Only digits and dots can be typed, and the box may be left empty; the amount's value is
  // checked only in post().
  Edit2->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), Edit2));

  connect(Edit2, &QLineEdit::returnPressed, this, &TJHuiYuanTiXianGuanLi::postClick);
  enterActs(Edit2);
  posting().carries({Edit2});

  auto* group = new QGroupBox(QStringLiteral("提现信息"), this);
  auto* form = new QFormLayout(group);
  form->addRow(QStringLiteral("提现金额"), Edit2);
  body()->addWidget(group);
}

void TJHuiYuanTiXianGuanLi::post() {
  const QString& hello = jx::kit::kHello;
  auto& ctx = context();
  // With no member ID the advanced search opens, so the operator can pick a member and press the
  // button again.
  if (member->Edit1->text().isEmpty()) {
    jx::ui::warning(this, hello, QStringLiteral("请选择会员"));
    member->GaoJiChaXun();
    return;
  }
  // Only empty text and the literal "0" are refused here.
  if (Edit2->text().isEmpty() || Edit2->text() == QStringLiteral("0")) {
    jx::ui::warning(this, hello, QStringLiteral("金额不能为0或空"));
    Edit2->setFocus();
    return;
  }
  if (member->expired(ctx.ui().now().date())) {
    jx::ui::warning(this, hello, QStringLiteral("当前会员已过期，不能进行提现处理"));
    return;
  }
  QString document;
  // A RemoteError from the password check or from numbering stops the withdrawal before anything
  // is posted; a cancelled or wrong password returns without a message.
  try {
    if (!jx::kit::verifyPasswordDialog(ctx, QStringLiteral("客户"), QStringLiteral("请输入会员密码"),
                                         member->Edit1->text().trimmed(), this))
      return;
    document = number();
  } catch (const jx::remote::RemoteError&) {
    jx::ui::warning(this, hello, QStringLiteral("提现失败，请确定数据连接或与管理员联系"));
    return;
  }
  // The amount goes as typed; posted() runs once the posting reports its outcome.
  posting().post(jx::kit::postingStep(jx::kit::HuiYuanTiXian{.caller = jx::kit::callerArgs(ctx),
                                                              .DanHao = document,
                                                              .HuiYuanID = member->Edit1->text(),
                                                              .JinE = Edit2->text(),
                                                              .ShuoMing = Memo1->toPlainText()}),
                 {.failed = QStringLiteral("提现失败"), .action = QStringLiteral("会员提现"), .amount = Edit2->text()},
                 [this](const jx::posting::Outcome&) { posted(); });
}

void TJHuiYuanTiXianGuanLi::posted() {
  // Ten wide, right-aligned before "元", as the slip has always shown it.
  auto money = [](const QString& t) {
    const auto m = jx::sales::amountOf(t);
    return (m ? QStringLiteral("%1").arg(jx::sales::text2(*m), 10) : t) + QStringLiteral("元");
  };
  jx::kit::DanJu d;
  d.BiaoTi = QStringLiteral("会员提现单");
  d.BianHao = Label2->text();
  d.ShuoMing = Memo1->toPlainText().trimmed();
  // Entry 3 is the balance the member box shows when the slip is built.
  d.NeiRong = {{1, member->Edit1->text().trimmed()}, {2, QStringLiteral("现金结算")}, {3, money(member->Edit12->text())},
               {4, money(Edit2->text())}};
  d.TiShi = QStringLiteral("会员提现成功，是否打印当前提现单");
  d.MoBan = QStringLiteral("会员提现单");
  receipt(d, QStringLiteral("提现成功"));
}
