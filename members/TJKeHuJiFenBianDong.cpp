// The points-change window: its description (member, points, direction and reason), the checks,
// the posting and the receipt.
#include "members/TJKeHuJiFenBianDong.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>

#include "common/money.h"
#include "members/points_forms.h"
#include "members/public/ChaXunHuiYuan.h"
#include "platform/remote/dataset.h"
#include "platform/ui/services.h"
#include "kit/client_context.h"
#include "kit/data_call.h"
#include "kit/postings/posting_methods.h"
#include "kit/print_staging.h"
#include "kit/dialogs/required_inputs.h"
#include "kit/texts.h"

// Builds the points, direction and reason inputs, then hands them with the member box to
// describe(), which lays out the form around the base's number, time, print tick and buttons.
TJKeHuJiFenBianDong::TJKeHuJiFenBianDong(jx::kit::ClientContext& ctx, QWidget* parent)
    : CounterForm(ctx, QStringLiteral("确定变动"), parent) {
  Memo1 = new QPlainTextEdit(this);
  HuiYuan = jx::members::pointsMemberBox(ctx, this, Memo1);
  Edit2 = new QLineEdit(QStringLiteral("0"), this);
  // Only digits pass, so the points are a whole number without sign: "-5" or "2.5" cannot be
  // typed, and the direction comes from the radio buttons alone. An empty box still passes and is
  // caught by the required check in post().
  Edit2->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), Edit2));
  RadioButton1 = new QRadioButton(QStringLiteral("增加积分"), this);
  RadioButton2 = new QRadioButton(QStringLiteral("减小积分"), this);
  // Both buttons share this parent, so they exclude each other; checking one here means a
  // direction is always chosen.
  RadioButton1->setChecked(true);
  Label2 = numberLabel();
  Label6 = timeLabel();
  CheckBox1 = printTick();
  SpeedButton1 = postButton();
  SpeedButton2 = closeButton();
  // Enter in the points box posts at once instead of moving to the next input.
  connect(Edit2, &QLineEdit::returnPressed, this, &TJKeHuJiFenBianDong::postClick);

  auto* kind = new QHBoxLayout;
  kind->addWidget(RadioButton1);
  kind->addWidget(RadioButton2);
  describe({.title = QStringLiteral("会员积分变动"),
            .prefix = QStringLiteral("JF"),
            .numberCaption = QStringLiteral("变动单号"),
            .timeCaption = QStringLiteral("变动时间"),
            .above = HuiYuan,
            .focus = HuiYuan->Edit11,
            .sections = {{QStringLiteral("变动信息"),
                          {{QStringLiteral("变动积分"), Edit2}, {QStringLiteral("变动类别"), kind}, {QStringLiteral("原因"), Memo1}}}},
            .carried = {HuiYuan, Edit2, RadioButton1, RadioButton2, Memo1},
            .enterMovesOn = true});
}

// Checks run cheapest first: required inputs, then expiry, then the operator's confirmation, and
// only then the database. Any failing step returns before a document number is taken.
void TJKeHuJiFenBianDong::post() {
  const QString& hello = jx::kit::kHello;
  const QString member = HuiYuan->memberNumber();
  jx::kit::Required reason = jx::kit::required(Memo1, QStringLiteral("请输入变动原因"));
  reason.trimmed = false;
  // The member number is read once above and captured by value, so the check and the posting use
  // the same number.
  if (!jx::kit::checkRequired(this, {jx::kit::required([member] { return member; }, QStringLiteral("请选择会员"), {}),
                                     jx::kit::required(Edit2, QStringLiteral("请输入变动积分"), nullptr, false), reason}))
    return;
  // Expiry is judged against today's date from the UI services.
  if (HuiYuan->expired(context().ui().now().date()))
    return jx::ui::warning(this, hello, QStringLiteral("当前会员已过期，不能进行积分变动处理"));
  const bool add = RadioButton1->isChecked();
  if (!jx::ui::question(this, hello, add ? QStringLiteral("是否确定为当前客户增加积分") : QStringLiteral("是否确定为当前客户减小积分")))
    return;
  const QString caption = add ? QStringLiteral("增加积分") : QStringLiteral("减小积分");
  const QString failed = add ? QStringLiteral("会员积分增加失败") : QStringLiteral("会员积分减小失败");
  QString number;
  try {
    // The member is looked up again by number just before posting, so one deleted since it was
    // chosen stops here with a warning.
    jx::remote::TClientDataSet KHZL001(context().connection(), QStringLiteral("SQL"));
    KHZL001.CommandText = QStringLiteral("select top 1 KH_ID from KHZL_KeHuZiLiaoXiangXi_SJB where KH_BianHao=:b");
    KHZL001.Params.set(QStringLiteral("b"), member);
    KHZL001.Open();
    if (KHZL001.IsEmpty()) return jx::ui::warning(this, hello, QStringLiteral("当前会员不存在或已删除"));
    // Taken inside the try, so a failure to get the number is reported with the same increase or
    // decrease failure text.
    number = documentNumber();
  } catch (const std::exception& e) {
    jx::kit::reportFailure(this, failed, e);
    return;
  }
  const QString points = Edit2->text().trimmed();
  posting().post(jx::kit::postingStep(
                     jx::kit::JiFenBianDong{.caller = jx::kit::callerArgs(context()),
                                            .DanHao = number,
                                            .LeiBie = add ? QStringLiteral("增加") : QStringLiteral("减小"),
                                            .HuiYuanID = member,
                                            .JiFen = points,
                                            .ShuoMing = Memo1->toPlainText().trimmed()}),
                 {.failed = failed, .action = add ? QStringLiteral("会员积分增加") : QStringLiteral("会员积分减小"), .points = points},
                 [this, add, caption, member, points](const jx::posting::Outcome&) {
                   // The receipt is built only from the success callback, so a failed posting
                   // prints nothing.
                   jx::kit::DanJu d;
                   d.BiaoTi = QStringLiteral("积分变动单");
                   d.BianHao = Label2->text().trimmed();
                   d.ShuoMing = Memo1->toPlainText().trimmed();
                   // When the points text does not parse as money, the receipt shows the text as
                   // typed.
                   const auto p = jx::Money::parse(points.toStdString());
                   // The receipt slots hold the points, the member number, the member box's Edit9
                   // text and the direction caption.
                   d.NeiRong = {{1, p ? QString::fromStdString(p->format0()) : points}, {2, member},
                                {3, HuiYuan->Edit9->text().trimmed()}, {4, caption}};
                   d.TiShi = QStringLiteral("是否打印当前积分变动单");
                   d.MoBan = QStringLiteral("会员积分变动");
                   receipt(d, add ? QStringLiteral("会员积分增加成功") : QStringLiteral("会员积分减小成功"));
                 });
}
