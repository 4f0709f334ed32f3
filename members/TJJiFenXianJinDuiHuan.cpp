// The points-for-cash window: its description (the member's figures), the checks, the member's
// password, the posting and the receipt.
#include "members/TJJiFenXianJinDuiHuan.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "members/points_forms.h"
#include "members/public/ChaXunHuiYuan.h"
#include "platform/ui/services.h"
#include "kit/dialogs/TJMiMaYanZheng.h"
#include "kit/client_context.h"
#include "kit/postings/posting_methods.h"
#include "kit/print_staging.h"
#include "kit/texts.h"

// CounterForm supplies the number and time labels, the print tick and the two buttons, with "确定兑换"
// as the caption of the posting button. This constructor adds the member box and the points
// figures, then describes the layout.
TJJiFenXianJinDuiHuan::TJJiFenXianJinDuiHuan(jx::kit::ClientContext& ctx, QWidget* parent)
    : CounterForm(ctx, QStringLiteral("确定兑换"), parent) {
  Memo1 = new QPlainTextEdit(this);
  Label11 = new QLabel(QStringLiteral("0"), this);
  Label12 = new QLabel(QStringLiteral("0.00"), this);
  Label15 = new QLabel(QStringLiteral("0.00"), this);
  jx::members::ChaXunHuiYuanSetup s;
  // Loading a member shows the member's current points and the cash those points would give.
  s.found = [this](const jx::members::MemberRow& row) {
    Label11->setText(row.value(QStringLiteral("KH_DangQianJiFen")));
    Label12->setText(jx::members::pointsCash(row.value(QStringLiteral("KH_DangQianJiFen"))));
  };
  // Created after Label11 and Label12, because its found callback writes into them.
  HuiYuan = jx::members::pointsMemberBox(ctx, this, Memo1, std::move(s));
  Edit2 = new QLineEdit(QStringLiteral("0"), this);
  Label2 = numberLabel();
  Label6 = timeLabel();
  CheckBox1 = printTick();
  SpeedButton1 = postButton();
  SpeedButton2 = closeButton();
  // Pressing Enter in the points field runs postClick.
  connect(Edit2, &QLineEdit::returnPressed, this, &TJJiFenXianJinDuiHuan::postClick);
  // Points that are no whole number show no cash, so the exchange is refused ("兑换金额为 0").
  connect(Edit2, &QLineEdit::textChanged, this, [this](const QString& text) {
    const QString cash = jx::members::pointsCash(text);
    // An empty cash result shows "0.00", and post refuses exactly that text.
    Label15->setText(cash.isEmpty() ? QStringLiteral("0.00") : cash);
  });

  describe({.title = QStringLiteral("积分现金兑换"),
            .prefix = QStringLiteral("JF"),
            .numberCaption = QStringLiteral("兑换单号"),
            .timeCaption = QStringLiteral("兑换时间"),
            .above = HuiYuan,
            .focus = HuiYuan->Edit11,
            .sections = {{QStringLiteral("兑换信息"),
                          {{QStringLiteral("当前账户积分"), Label11},
                           {QStringLiteral("可兑换现金"), Label12},
                           {QStringLiteral("兑换积分"), Edit2},
                           {QStringLiteral("兑换现金"), Label15},
                           {QStringLiteral("说明"), Memo1}}}},
            .carried = {HuiYuan, Edit2, Memo1}});
}

// Checks in order: cash not zero, points not zero, member loaded, member not expired, password,
// then confirmation. Any failed check stops with nothing posted.
void TJJiFenXianJinDuiHuan::post() {
  const QString& hello = jx::kit::kHello;
  if (Label15->text() == QStringLiteral("0.00")) return jx::ui::warning(this, hello, QStringLiteral("兑换金额为 0"));
  if (Edit2->text() == QStringLiteral("0")) return jx::ui::warning(this, hello, QStringLiteral("兑换积分为 0"));
  const QString member = HuiYuan->memberNumber();
  if (member.isEmpty()) return jx::ui::warning(this, hello, QStringLiteral("请选择兑换客户"));
  if (HuiYuan->expired(context().ui().now().date()))
    return jx::ui::warning(this, hello, QStringLiteral("当前会员已过期，不能进行兑换处理"));
  // Asks for the member's own password against the member number. A cancel or a refusal ends the
  // exchange silently.
  if (!jx::kit::verifyPasswordDialog(context(), QStringLiteral("客户"), QStringLiteral("请输入会员密码"), member, this)) return;
  if (!jx::ui::question(this, hello, QStringLiteral("是否确定为当前客户积分现金兑换"))) return;
  const QString failed = QStringLiteral("积分现金兑换失败");
  QString number;
  // Here any std::exception from fetching the number ends in the exchange's own failure message,
  // not in the data-failure report the gift window uses.
  try {
    number = documentNumber();
  } catch (const std::exception&) {
    jx::ui::warning(this, hello, failed);
    return;
  }
  // Posts the number, member, points, cash and remark in one call. The cash comes from Label15, so
  // it is the value shown at the press.
  posting().post(jx::kit::postingStep(jx::kit::JiFenXianJinDuiHuan{.caller = jx::kit::callerArgs(context()),
                                                                    .DanHao = number,
                                                                    .HuiYuanID = member,
                                                                    .JiFen = Edit2->text().trimmed(),
                                                                    .JinE = Label15->text(),
                                                                    .ShuoMing = Memo1->toPlainText().trimmed()}),
                 {.failed = failed, .action = QStringLiteral("积分现金兑换"), .amount = Label15->text(), .points = Edit2->text()}, [this, member](const jx::posting::Outcome&) {
                   // member is captured by value, so the receipt names the member that was posted,
                   // not whoever the box shows later.
                   jx::kit::DanJu d;
                   d.BiaoTi = QStringLiteral("积分现金兑换单");
                   d.BianHao = Label2->text().trimmed();
                   d.ShuoMing = Memo1->toPlainText().trimmed();
                   d.NeiRong = {{1, member}, {2, HuiYuan->Edit9->text().trimmed()}, {3, Edit2->text().trimmed()},
                                {4, Label15->text() + QStringLiteral("元")}};
                   d.TiShi = QStringLiteral("积分现金兑换成功，是否打印当前兑换单");
                   d.MoBan = QStringLiteral("积分现金兑换");
                   // The receipt's prompt asks about printing, and the second text is the message
                   // for success.
                   receipt(d, QStringLiteral("积分现金兑换成功"));
                 });
}
