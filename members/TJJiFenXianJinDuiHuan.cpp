// The points-for-cash window: the member's figures, the checks, the member's password, the
// posting and the receipt.
#include "members/TJJiFenXianJinDuiHuan.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "members/points_forms.h"
#include "members/public/ChaXunHuiYuan.h"
#include "platform/ui/services.h"
#include "kit/TJMiMaYanZheng.h"
#include "kit/button_row.h"
#include "kit/client_context.h"
#include "kit/document_number.h"
#include "kit/form_posting.h"
#include "kit/print_staging.h"
#include "kit/posting_attempt.h"
#include "kit/texts.h"

TJJiFenXianJinDuiHuan::TJJiFenXianJinDuiHuan(jx::kit::ClientContext& ctx, QWidget* parent)
    : QDialog(parent), ctx_(ctx), posting_(ctx, this) {
  Memo1 = new QPlainTextEdit(this);
  Label11 = new QLabel(QStringLiteral("0"), this);
  Label12 = new QLabel(QStringLiteral("0.00"), this);
  Label15 = new QLabel(QStringLiteral("0.00"), this);
  jx::members::ChaXunHuiYuanSetup s;
  s.found = [this](const jx::members::MemberRow& row) {
    Label11->setText(row.value(QStringLiteral("KH_DangQianJiFen")));
    Label12->setText(jx::members::pointsCash(row.value(QStringLiteral("KH_DangQianJiFen"))));
  };
  HuiYuan = jx::members::pointsMemberBox(ctx_, this, Memo1, std::move(s));
  Label2 = new QLabel(QStringLiteral("0000000000"), this);
  Label2->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  Label6 = new QLabel(this);
  Edit2 = new QLineEdit(QStringLiteral("0"), this);
  CheckBox1 = new QCheckBox(QStringLiteral("打印小票"), this);
  CheckBox1->setChecked(true);
  SpeedButton1 = new QPushButton(QStringLiteral("确定兑换"), this);
  SpeedButton2 = new QPushButton(QStringLiteral("关闭"), this);
  for (QPushButton* b : {SpeedButton1, SpeedButton2}) b->setAutoDefault(false);

  connect(SpeedButton1, &QPushButton::clicked, this, &TJJiFenXianJinDuiHuan::SpeedButton1Click);
  connect(SpeedButton2, &QPushButton::clicked, this, &TJJiFenXianJinDuiHuan::SpeedButton2Click);
  connect(Edit2, &QLineEdit::returnPressed, this, &TJJiFenXianJinDuiHuan::SpeedButton1Click);
  // Points that are no whole number show no cash, so the exchange is refused ("兑换金额为 0").
  connect(Edit2, &QLineEdit::textChanged, this, [this](const QString& text) {
    const QString cash = jx::members::pointsCash(text);
    Label15->setText(cash.isEmpty() ? QStringLiteral("0.00") : cash);
  });

  posting_.carries({HuiYuan, Edit2, Memo1});
  auto* exchange = new QGroupBox(QStringLiteral("兑换信息"), this);
  auto* f = new QFormLayout(exchange);
  f->addRow(QStringLiteral("兑换单号"), Label2);
  f->addRow(QStringLiteral("兑换时间"), Label6);
  f->addRow(QStringLiteral("当前账户积分"), Label11);
  f->addRow(QStringLiteral("可兑换现金"), Label12);
  f->addRow(QStringLiteral("兑换积分"), Edit2);
  f->addRow(QStringLiteral("兑换现金"), Label15);
  f->addRow(QStringLiteral("说明"), Memo1);
  auto* buttons = jx::kit::buttonRow(CheckBox1, {SpeedButton1, SpeedButton2});
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(HuiYuan);
  layout->addWidget(exchange);
  layout->addLayout(buttons);
  setWindowTitle(QStringLiteral("积分现金兑换"));
  setAttribute(Qt::WA_DeleteOnClose);
}

void TJJiFenXianJinDuiHuan::showEvent(QShowEvent* e) {
  jx::members::stampDocument(ctx_, Label2, Label6, QStringLiteral("JF"));
  HuiYuan->Edit11->setFocus();
  QDialog::showEvent(e);
}

void TJJiFenXianJinDuiHuan::SpeedButton1Click() {
  if (posting_.settleOpen()) return;
  const QString& hello = jx::kit::kHello;
  if (Label15->text() == QStringLiteral("0.00")) return jx::ui::warning(this, hello, QStringLiteral("兑换金额为 0"));
  if (Edit2->text() == QStringLiteral("0")) return jx::ui::warning(this, hello, QStringLiteral("兑换积分为 0"));
  const QString member = HuiYuan->memberNumber();
  if (member.isEmpty()) return jx::ui::warning(this, hello, QStringLiteral("请选择兑换客户"));
  if (HuiYuan->expired(ctx_.ui().now().date()))
    return jx::ui::warning(this, hello, QStringLiteral("当前会员已过期，不能进行兑换处理"));
  if (!jx::kit::verifyPasswordDialog(ctx_, QStringLiteral("客户"), QStringLiteral("请输入会员密码"), member, this)) return;
  if (!jx::ui::question(this, hello, QStringLiteral("是否确定为当前客户积分现金兑换"))) return;
  const QString failed = QStringLiteral("积分现金兑换失败");
  QString number;
  try {
    number = jx::kit::documentNumberIn(ctx_, Label2, QStringLiteral("JF"));
  } catch (const std::exception&) {
    jx::ui::warning(this, hello, failed);
    return;
  }
  const QStringList args{number, member, Edit2->text().trimmed(), Label15->text(), Memo1->toPlainText().trimmed()};
  posting_.post({{QStringLiteral("SW_JiFenXianJinDuiHuan"), jx::kit::callerArgs(ctx_) + args}}, {failed, QStringLiteral("积分现金兑换")},
                [this, member](const jx::posting::Outcome&) {
                  if (CheckBox1->isChecked()) {
                    jx::kit::DanJu d;
                    d.BiaoTi = QStringLiteral("积分现金兑换单");
                    d.BianHao = Label2->text().trimmed();
                    d.ShuoMing = Memo1->toPlainText().trimmed();
                    d.NeiRong = {{1, member}, {2, HuiYuan->Edit9->text().trimmed()}, {3, Edit2->text().trimmed()},
                                 {4, Label15->text() + QStringLiteral("元")}};
                    d.TiShi = QStringLiteral("积分现金兑换成功，是否打印当前兑换单");
                    d.MoBan = QStringLiteral("积分现金兑换");
                    jx::kit::DaYinDanJu(ctx_, d, this);
                  } else {
                    jx::ui::information(this, jx::kit::kHello, QStringLiteral("积分现金兑换成功"));
                  }
                  done(QDialog::Accepted);
                });
}

void TJJiFenXianJinDuiHuan::SpeedButton2Click() {
  if (posting_.mayClose()) jx::members::askExit(this);
}
