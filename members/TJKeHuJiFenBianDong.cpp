// The points-change window: member, points, direction and reason, the checks, the posting and
// the receipt.
#include "members/TJKeHuJiFenBianDong.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "common/money.h"
#include "members/points_forms.h"
#include "members/public/ChaXunHuiYuan.h"
#include "platform/remote/dataset.h"
#include "platform/ui/services.h"
#include "kit/button_row.h"
#include "kit/client_context.h"
#include "kit/document_number.h"
#include "kit/form_posting.h"
#include "kit/print_staging.h"
#include "kit/data_call.h"
#include "kit/posting_attempt.h"
#include "kit/required_inputs.h"
#include "kit/texts.h"

TJKeHuJiFenBianDong::TJKeHuJiFenBianDong(jx::kit::ClientContext& ctx, QWidget* parent)
    : QDialog(parent), ctx_(ctx), posting_(ctx, this) {
  Memo1 = new QPlainTextEdit(this);
  HuiYuan = jx::members::pointsMemberBox(ctx_, this, Memo1);
  Label2 = new QLabel(QStringLiteral("0000000000"), this);
  Label2->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  Label6 = new QLabel(this);
  Edit2 = new QLineEdit(QStringLiteral("0"), this);
  Edit2->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), Edit2));
  RadioButton1 = new QRadioButton(QStringLiteral("增加积分"), this);
  RadioButton2 = new QRadioButton(QStringLiteral("减小积分"), this);
  RadioButton1->setChecked(true);
  CheckBox1 = new QCheckBox(QStringLiteral("打印小票"), this);
  CheckBox1->setChecked(true);
  SpeedButton1 = new QPushButton(QStringLiteral("确定变动"), this);
  SpeedButton2 = new QPushButton(QStringLiteral("关闭"), this);
  for (QPushButton* b : {SpeedButton1, SpeedButton2}) b->setAutoDefault(false);

  connect(SpeedButton1, &QPushButton::clicked, this, &TJKeHuJiFenBianDong::SpeedButton1Click);
  connect(SpeedButton2, &QPushButton::clicked, this, &TJKeHuJiFenBianDong::SpeedButton2Click);
  connect(Edit2, &QLineEdit::returnPressed, this, &TJKeHuJiFenBianDong::SpeedButton1Click);

  posting_.carries({HuiYuan, Edit2, RadioButton1, RadioButton2, Memo1});
  auto* change = new QGroupBox(QStringLiteral("变动信息"), this);
  auto* f = new QFormLayout(change);
  f->addRow(QStringLiteral("变动单号"), Label2);
  f->addRow(QStringLiteral("变动时间"), Label6);
  auto* kind = new QHBoxLayout;
  kind->addWidget(RadioButton1);
  kind->addWidget(RadioButton2);
  f->addRow(QStringLiteral("变动积分"), Edit2);
  f->addRow(QStringLiteral("变动类别"), kind);
  f->addRow(QStringLiteral("原因"), Memo1);
  auto* buttons = jx::kit::buttonRow(CheckBox1, {SpeedButton1, SpeedButton2});
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(HuiYuan);
  layout->addWidget(change);
  layout->addLayout(buttons);
  setWindowTitle(QStringLiteral("会员积分变动"));
  setAttribute(Qt::WA_DeleteOnClose);
}

void TJKeHuJiFenBianDong::showEvent(QShowEvent* e) {
  jx::members::stampDocument(ctx_, Label2, Label6, QStringLiteral("JF"));
  HuiYuan->Edit11->setFocus();
  QDialog::showEvent(e);
}

void TJKeHuJiFenBianDong::SpeedButton1Click() {
  if (posting_.settleOpen()) return;
  const QString& hello = jx::kit::kHello;
  const QString member = HuiYuan->memberNumber();
  jx::kit::Required reason = jx::kit::required(Memo1, QStringLiteral("请输入变动原因"));
  reason.trimmed = false;
  if (!jx::kit::checkRequired(this, {jx::kit::required([member] { return member; }, QStringLiteral("请选择会员"), {}),
                                     jx::kit::required(Edit2, QStringLiteral("请输入变动积分"), nullptr, false), reason}))
    return;
  if (HuiYuan->expired(ctx_.ui().now().date()))
    return jx::ui::warning(this, hello, QStringLiteral("当前会员已过期，不能进行积分变动处理"));
  const bool add = RadioButton1->isChecked();
  if (!jx::ui::question(this, hello, add ? QStringLiteral("是否确定为当前客户增加积分") : QStringLiteral("是否确定为当前客户减小积分")))
    return;
  const QString caption = add ? QStringLiteral("增加积分") : QStringLiteral("减小积分");
  const QString failed = add ? QStringLiteral("会员积分增加失败") : QStringLiteral("会员积分减小失败");
  try {
    jx::remote::TClientDataSet KHZL001(ctx_.connection(), QStringLiteral("SQL"));
    KHZL001.CommandText = QStringLiteral("select top 1 KH_ID from KHZL_KeHuZiLiaoXiangXi_SJB where KH_BianHao=:b");
    KHZL001.Params.set(QStringLiteral("b"), member);
    KHZL001.Open();
    if (KHZL001.IsEmpty()) return jx::ui::warning(this, hello, QStringLiteral("当前会员不存在或已删除"));
  } catch (const std::exception& e) {
    jx::kit::reportFailure(this, failed, e);
    return;
  }
  const QString points = Edit2->text().trimmed();
  QString number;
  try {
    number = jx::kit::documentNumberIn(ctx_, Label2, QStringLiteral("JF"));
  } catch (const std::exception& e) {
    jx::kit::reportFailure(this, failed, e);
    return;
  }
  const QStringList args{number, add ? QStringLiteral("增加") : QStringLiteral("减小"), member, points, Memo1->toPlainText().trimmed()};
  posting_.post({{QStringLiteral("SW_JiFenBianDong"), jx::kit::callerArgs(ctx_) + args}}, {failed, add ? QStringLiteral("会员积分增加") : QStringLiteral("会员积分减小")},
                [this, add, caption, member, points](const jx::posting::Outcome&) {
                  if (CheckBox1->isChecked()) {
                    jx::kit::DanJu d;
                    d.BiaoTi = QStringLiteral("积分变动单");
                    d.BianHao = Label2->text().trimmed();
                    d.ShuoMing = Memo1->toPlainText().trimmed();
                    const auto p = jx::Money::parse(points.toStdString());
                    d.NeiRong = {{1, p ? QString::fromStdString(p->format0()) : points}, {2, member},
                                 {3, HuiYuan->Edit9->text().trimmed()}, {4, caption}};
                    d.TiShi = QStringLiteral("是否打印当前积分变动单");
                    d.MoBan = QStringLiteral("会员积分变动");
                    jx::kit::DaYinDanJu(ctx_, d, this);
                  } else {
                    jx::ui::information(this, jx::kit::kHello,
                                        add ? QStringLiteral("会员积分增加成功") : QStringLiteral("会员积分减小成功"));
                  }
                  done(QDialog::Accepted);
                });
}

void TJKeHuJiFenBianDong::SpeedButton2Click() {
  if (posting_.mayClose()) jx::members::askExit(this);
}
