// See TJYuanGongJiangFaGuinLi.h.
#include "staff/payroll/TJYuanGongJiangFaGuinLi.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "common/money.h"
#include "platform/remote/batch.h"
#include "platform/remote/connection.h"
#include "platform/remote/dataset.h"
#include "platform/ui/services.h"
#include "kit/button_row.h"
#include "kit/client_context.h"
#include "kit/data_call.h"
#include "kit/document_number.h"
#include "kit/form_posting.h"
#include "kit/print_staging.h"
#include "kit/window_registry.h"
#include "staff/payroll/staff_seam.h"
#include "kit/required_inputs.h"
#include "kit/texts.h"

namespace {
const QString kCaption = QStringLiteral("员工奖罚管理");
using jx::kit::kHello;
}  // namespace

TJYuanGongJiangFaGuinLi::TJYuanGongJiangFaGuinLi(jx::kit::ClientContext& ctx, QWidget* parent)
    : QDialog(parent), ctx_(ctx), posting_(ctx, this) {
  setAttribute(Qt::WA_DeleteOnClose);
  Label2 = new QLabel(this);
  Edit1 = new QLineEdit(this);
  Edit1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), Edit1));
  RadioButton1 = new QRadioButton(QStringLiteral("奖励"), this);
  RadioButton2 = new QRadioButton(QStringLiteral("罚款"), this);
  RadioButton1->setChecked(true);
  CalendarPicker1 = new QDateEdit(this);
  CalendarPicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  CalendarPicker1->setEnabled(false);
  Memo1 = new QPlainTextEdit(this);
  Memo2 = new QPlainTextEdit(this);
  // A few lines each: at the editors' own height the dialog would not fit a 768-pixel screen.
  for (QPlainTextEdit* m : {Memo1, Memo2}) m->setFixedHeight(72);
  auto* staff = new QGroupBox(QStringLiteral("员工信息"), this);
  Edit2 = new QLineEdit(staff);
  Edit3 = new QLineEdit(staff);
  Edit4 = new QLineEdit(staff);
  Edit5 = new QLineEdit(staff);
  for (QLineEdit* e : {Edit2, Edit3, Edit4, Edit5}) e->setReadOnly(true);
  SpeedButton1 = new QPushButton(QStringLiteral("..."), staff);
  CheckBox1 = new QCheckBox(QStringLiteral("打印小票"), this);
  CheckBox1->setChecked(true);
  SpeedButton3 = new QPushButton(QStringLiteral("确定"), this);
  SpeedButton4 = new QPushButton(QStringLiteral("关闭"), this);

  connect(SpeedButton1, &QPushButton::clicked, this, &TJYuanGongJiangFaGuinLi::SpeedButton1Click);
  connect(SpeedButton3, &QPushButton::clicked, this, &TJYuanGongJiangFaGuinLi::SpeedButton3Click);
  connect(SpeedButton4, &QPushButton::clicked, this, &QDialog::close);
  for (QWidget* w : {static_cast<QWidget*>(Edit1), static_cast<QWidget*>(RadioButton1), static_cast<QWidget*>(RadioButton2)})
    w->installEventFilter(this);

  auto* number = new QHBoxLayout;
  number->addWidget(new QLabel(QStringLiteral("编号："), this));
  number->addWidget(Label2, 1);
  auto* kind = new QHBoxLayout;
  kind->addWidget(RadioButton1);
  kind->addWidget(RadioButton2);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("奖励金额"), Edit1);
  form->addRow(QString(), kind);
  form->addRow(QStringLiteral("日期："), CalendarPicker1);
  form->addRow(QStringLiteral("事由"), Memo1);
  form->addRow(QStringLiteral("摘要"), Memo2);
  auto* sf = new QFormLayout(staff);
  auto* idRow = new QHBoxLayout;
  idRow->addWidget(Edit2);
  idRow->addWidget(SpeedButton1);
  sf->addRow(QStringLiteral("员工编号"), idRow);
  sf->addRow(QStringLiteral("姓名"), Edit3);
  sf->addRow(QStringLiteral("电话"), Edit4);
  sf->addRow(QStringLiteral("手机"), Edit5);
  auto* buttons = jx::kit::buttonRow(CheckBox1, {SpeedButton3, SpeedButton4});
  auto* all = new QVBoxLayout(this);
  all->addLayout(number);
  all->addLayout(form);
  all->addWidget(staff);
  all->addLayout(buttons);
  posting_.carries({Edit1, RadioButton1, RadioButton2, Memo1, Memo2, SpeedButton1});
  setWindowTitle(kCaption);
  setFixedSize(sizeHint());
}

void TJYuanGongJiangFaGuinLi::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!shown_) FormShow();
}

bool TJYuanGongJiangFaGuinLi::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      focusNextChild();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TJYuanGongJiangFaGuinLi::FormShow() {
  shown_ = true;
  const QDateTime now = ctx_.ui().now();
  CalendarPicker1->setDate(now.date());
  jx::kit::startDocument(ctx_, Label2, QStringLiteral("JF"));
}

void TJYuanGongJiangFaGuinLi::SpeedButton1Click() {
  jx::staff::payroll::chooseStaff(ctx_, this, QStringLiteral("奖罚员工选择"));
  auto& f = ctx_.fields();
  if (f.ShuJuID.isEmpty()) return;
  jx::remote::TClientDataSet ds(ctx_.connection(), QStringLiteral("GOSQL"));
  ds.CommandText = QStringLiteral(
      "select top 1 YG_YuanGongID,YG_XingMing,YG_DianHua,YG_ShouJi from YGJBZL_YuanGongJibenXinXi_SJB "
      "where YG_GongSiID=:g and YG_YuanGongID=:id");
  ds.Params.set(QStringLiteral("g"), f.GongSiID.trimmed()).set(QStringLiteral("id"), f.ShuJuID);
  if (!jx::kit::openOrReport(ctx_, ds, this)) return;
  const bool found = !ds.IsEmpty();
  QLineEdit* boxes[] = {Edit2, Edit3, Edit4, Edit5};
  for (int i = 0; i < 4; ++i) boxes[i]->setText(found ? ds.Fields(i).AsString() : QString());
}

void TJYuanGongJiangFaGuinLi::SpeedButton3Click() {
  if (posting_.settleOpen()) return;
  const QString kind = RadioButton1->isChecked() ? QStringLiteral("奖励") : QStringLiteral("罚款");
  const QString typed = Edit1->text().trimmed();
  const auto amount = jx::Money::parse(typed.toStdString());
  // "0" alone is refused as the rule says; text that is no amount (the key filter lets "1.2.3"
  // through) is refused the same way instead of failing after the question.
  if (typed.isEmpty() || typed == QStringLiteral("0") || !amount) {
    jx::ui::warning(this, kHello, QStringLiteral("奖罚金额不能为空或0"));
    Edit1->setFocus();
    return;
  }
  if (!jx::kit::checkRequired(this, {jx::kit::required(Memo1, QStringLiteral("请输入事由")),
                                     jx::kit::required([this] { return Edit2->text(); }, QStringLiteral("请选择奖罚员工"),
                                                       [this] { SpeedButton1Click(); })}))
    return;
  const QString money = QString::fromStdString(amount->format2());
  if (!jx::ui::question(this, kHello,
                        QStringLiteral("是否确定《") + kind + QStringLiteral("》处理\r编号：") + Edit2->text() +
                            QStringLiteral("\r姓名：") + Edit3->text() + QStringLiteral("\r金额：") + money +
                            QStringLiteral(" 元")))
    return;
  QString number;
  try {
    number = jx::kit::documentNumberIn(ctx_, Label2, QStringLiteral("JF"));
  } catch (const jx::remote::RemoteError&) {
    ctx_.dataFailed();
    return;
  }
  const QDateTime now = ctx_.ui().now();
  auto& f = ctx_.fields();
  jx::remote::TParams p;
  p.set("g", f.GongSiID.trimmed()).set("b", number).set("k", kind).set("a", money);
  p.set("s", Memo1->toPlainText().trimmed()).set("z", Memo2->toPlainText().trimmed()).set("y", Edit2->text());
  p.set("o", f.CaoZuoYuanID.trimmed()).set("d", now.toString(QStringLiteral("yyyy-MM-dd")));
  p.set("t", now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
  jx::remote::TBatch batch(ctx_.connection(), QStringLiteral("SQL"));
  batch.execute(QStringLiteral("insert into YGJBZL_YuanGongJiangFaXiangXi_SJB(JF_GongSiID,JF_BianHao,JF_LeiBie,JF_JinE,"
                               "JF_ShuoMing,JF_BeiZhu,JF_YuanGongID,JF_CaoZuoYuanID,JF_RiQi,JF_ShiJian) "
                               "values(:g,:b,:k,:a,:s,:z,:y,:o,:d,:t)"),
                p, 1);
  const jx::kit::LogEntry log{kCaption, kind + QStringLiteral("员工"), kind + QStringLiteral("成功"),
                              kind + QStringLiteral("员工")};
  posting_.post(batch, log, {QStringLiteral("员工奖罚添加失败"), QStringLiteral("员工") + kind}, [this, kind, money](const jx::posting::Outcome&) {
    if (CheckBox1->isChecked()) {
      jx::kit::DanJu d;
      d.BiaoTi = QStringLiteral("员工奖罚单");
      d.BianHao = Label2->text();
      d.ShuoMing = Memo1->toPlainText().trimmed();
      d.NeiRong = {{1, kind}, {2, money + QStringLiteral("元")}, {3, Memo1->toPlainText().trimmed()},
                   {4, Memo2->toPlainText().trimmed()}, {5, Edit2->text()}, {6, Edit3->text()}};
      d.TiShi = QStringLiteral("处理成功，是否打印当前") + kind + QStringLiteral("单");
      d.MoBan = QStringLiteral("员工奖罚单");
      jx::kit::DaYinDanJu(ctx_, d, this);
    } else {
      jx::ui::warning(this, kHello, kind + QStringLiteral("添加成功"));
    }
    close();
  });
}

void registerRewardWindow() {
  jx::kit::registerWindow(kCaption, [](jx::kit::ClientContext& ctx) { return new TJYuanGongJiangFaGuinLi(ctx); });
}
