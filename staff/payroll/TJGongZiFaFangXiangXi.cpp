// See TJGongZiFaFangXiangXi.h.
#include "staff/payroll/TJGongZiFaFangXiangXi.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "platform/remote/batch.h"
#include "platform/remote/dataset.h"
#include "platform/ui/services.h"
#include "kit/client_context.h"
#include "kit/data_call.h"
#include "kit/first_show.h"
#include "kit/inputs.h"
#include "kit/print_staging.h"
#include "staff/payroll/payroll_rules.h"
#include "kit/texts.h"

using namespace jx::staff::payroll;

namespace jx::staff::payroll {

// Every guard sits in the update's where clause, so it needs no read first: the row is written
// only if it is not yet marked kSlipPaid and its LS_YueFen matches the month of a run whose
// SC_QingKuang is kRunAudited. The last argument is 1 when `whole` and empty otherwise, and the
// header's rule rests on it: with it, a payslip the clause skips fails the batch; without it, the
// step passes over that payslip.
void addPayout(jx::remote::TBatch& batch, const QString& id, const QString& paid, const QString& note,
               const QString& day, bool whole) {
  jx::remote::TParams p;
  // kSlipPaid is bound once as :paid and used twice: as the value written and as the state that
  // excludes the row.
  p.set("id", id).set("s", paid).set("n", note).set("paid", kSlipPaid).set("a", kRunAudited);
  QString set = QStringLiteral("LS_FFQK=:paid,LS_SFGZ=:s,LS_ShuoMing=:n");
  // With no day, LS_QSRQ keeps its stored value. post always passes today's date, so a payout from
  // this dialog always sets it.
  if (!day.isEmpty()) {
    set += QStringLiteral(",LS_QSRQ=:d");
    p.set("d", day);
  }
  batch.execute(QStringLiteral("update GSCW_YuanGongGongZiFaFangLinShi_SJB set ") + set +
                    QStringLiteral(" where LS_ID=:id and (LS_FFQK is null or LS_FFQK<>:paid) and LS_YueFen in "
                                   "(select SC_YueFen from GSCW_YuanGongGongZiShengChengQingKuang_SJB "
                                   "where SC_QingKuang=:a)"),
                p, whole ? std::optional<int>(1) : std::nullopt);
}

}  // namespace jx::staff::payroll

namespace {
using jx::kit::kHello;
// Stored amounts are shown through shownAmount with " 元" after a space. The 实发 line of the print
// in payslip() uses "元" with no space.
QString yuan(const QString& stored) { return shownAmount(stored) + QStringLiteral(" 元"); }
}  // namespace

TJGongZiFaFangXiangXi::TJGongZiFaFangXiangXi(jx::kit::ClientContext& ctx, QWidget* parent)
    : CounterForm(ctx, QStringLiteral("确定"), parent) {
  Edit1 = new QLineEdit(this);
  Edit2 = new QLineEdit(this);
  Edit1->setEnabled(false);
  Edit2->setEnabled(false);
  DateTimePicker1 = new QDateEdit(this);
  DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy年M月d日"));
  DateTimePicker1->setEnabled(false);
  // Each member is reached through its address, so each of the twelve pointers gets its own label.
  // None is null once the constructor ends.
  for (QLabel** l : {&FaFangQingKuang, &YueFen, &GZZE, &JTZE, &BTZE, &KCXE, &KGZE, &JKZE, &JLZE, &FKZE, &YWTC1, &HeJi})
    *l = new QLabel(this);
  Memo1 = jx::kit::noteBox(this, 3);
  Edit12 = new QLineEdit(QStringLiteral("0.00"), this);
  CheckBox1 = printTick();
  SpeedButton1 = postButton();
  SpeedButton2 = closeButton();

  std::vector<jx::kit::FormRow> detail;
  // HeJi is not in this list. It is added after 工资说明, so the rows run 发放情况 to 销售提成, then 说明, 合计工资
  // and 实发工资.
  const std::pair<const char*, QLabel*> shown[] = {
      {"发放情况：", FaFangQingKuang}, {"工资月份：", YueFen}, {"工资总额：", GZZE}, {"津贴总额：", JTZE},
      {"补贴总额：", BTZE}, {"扣除总额：", KCXE}, {"旷工扣额：", KGZE}, {"借款总额：", JKZE},
      {"奖励总额：", JLZE}, {"罚款总额：", FKZE}, {"销售提成：", YWTC1}};
  for (const auto& [caption, label] : shown) detail.emplace_back(QString::fromUtf8(caption), label);
  auto* paid = new QHBoxLayout;
  paid->addWidget(Edit12);
  paid->addWidget(new QLabel(QStringLiteral("元"), this));
  detail.emplace_back(QStringLiteral("工资说明："), Memo1);
  detail.emplace_back(QStringLiteral("合计工资："), HeJi);
  detail.emplace_back(QStringLiteral("实发工资："), paid);
  // The 员工编号, 员工姓名 and 发放日期 fields are disabled, so only the amount, the note and the print tick
  // can be changed. The amount and the note are the fields listed as carried.
  describe({.title = QStringLiteral("工资发放详细"),
            .sections = {{{},
                          {{QStringLiteral("员工编号"), Edit1},
                           {QStringLiteral("员工姓名"), Edit2},
                           {QStringLiteral("发放日期"), DateTimePicker1}}},
                         {{}, std::move(detail)}},
            .carried = {Edit12, Memo1},
            .askToClose = false,
            .tickCaption = QStringLiteral("打印工资单")});
  resize(798, 498);
  jx::kit::onFirstShow(this, [this] { FormShow(); });
}

// The payslip is looked up by Var_ShuJuID, trimmed, so that field must be set before the dialog is
// first shown.
bool TJGongZiFaFangXiangXi::FormShow() {
  DateTimePicker1->setDate(context().ui().now().date());
  jx::remote::TClientDataSet ds(context().connection(), QStringLiteral("SQL"));
  ds.CommandText = QStringLiteral("select * from GSCW_YuanGongGongZiFaFangLinShi_SJB where LS_ID=:id");
  ds.Params.set(QStringLiteral("id"), Var_ShuJuID.trimmed());
  // A payslip that could not be read closes the dialog: it must never be paid from empty fields.
  if (!jx::kit::openOrReport(context(), ds, this, jx::kit::kGeneralFailureText) || ds.IsEmpty()) {
    // The warning is shown only when the dataset is active, that is when the read went through and
    // found no row.
    if (ds.Active()) jx::ui::warning(this, kHello, QStringLiteral("当前员工工资不存在或已处理"));
    // Not from inside the first show: exec() would then wait on a dialog already hidden.
    context().later(0, this, [this] { close(); });
    return false;
  }
  const auto f = [&ds](const char* n) { return ds.FieldByName(QString::fromLatin1(n)).AsString(); };
  Edit1->setText(f("LS_YuanGongID"));
  Edit2->setText(f("LS_XingMing"));
  FaFangQingKuang->setText(f("LS_FFQK"));
  YueFen->setText(f("LS_YueFen"));
  GZZE->setText(yuan(f("LS_GZZE")));
  JTZE->setText(yuan(f("LS_JTZE")));
  BTZE->setText(yuan(f("LS_BTZE")));
  KCXE->setText(yuan(f("LS_KCXE")));
  KGZE->setText(yuan(f("LS_KGZE")));
  JKZE->setText(yuan(f("LS_JKZE")));
  JLZE->setText(yuan(f("LS_JLZE")));
  FKZE->setText(yuan(f("LS_FKZE")));
  YWTC1->setText(yuan(f("LS_YWTC1")));
  HeJi->setText(yuan(f("LS_YFGZ")));
  // The amount is filled in from LS_SFGZ, or from LS_YFGZ when LS_SFGZ is blank. For example, a
  // blank LS_SFGZ with LS_YFGZ "3500" shows shownAmount("3500").
  Edit12->setText(shownAmount(f("LS_SFGZ").trimmed().isEmpty() ? f("LS_YFGZ") : f("LS_SFGZ")));
  Memo1->setPlainText(f("LS_ShuoMing"));
  return true;
}

void TJGongZiFaFangXiangXi::post() {
  const QString typed = Edit12->text().trimmed();
  // The amount is stored as typed, so it must read as money; "0" alone means nothing was typed.
  if (typed.isEmpty() || typed == QStringLiteral("0") || !jx::Money::parse(typed.toStdString())) {
    jx::ui::warning(this, kHello, QStringLiteral("请输入实发工资"));
    Edit12->setFocus();
    return;
  }
  const QString id = Edit1->text().trimmed();
  if (!jx::ui::question(this, kHello,
                        QStringLiteral("是否确定发放编号：《") + id + QStringLiteral("》姓名:《") +
                            Edit2->text().trimmed() + QStringLiteral("》员工工资")))
    return;
  // This read checks only that the row still exists. Whether it is unpaid and its run audited is
  // left to the guarded update in addPayout.
  jx::remote::TClientDataSet ds(context().connection(), QStringLiteral("SQL"));
  ds.CommandText = QStringLiteral("select LS_ID from GSCW_YuanGongGongZiFaFangLinShi_SJB where LS_ID=:id");
  ds.Params.set(QStringLiteral("id"), Var_ShuJuID.trimmed());
  if (!jx::kit::openOrReport(context(), ds, this, jx::kit::kGeneralFailureText)) return;
  if (ds.IsEmpty()) {
    jx::ui::warning(this, kHello, QStringLiteral("当前工资单不存在或已处理"));
    return;
  }
  jx::remote::TBatch batch(context().connection(), QStringLiteral("SQL"));
  // `whole` is left at its default, so a payslip paid by someone else in the meantime fails this
  // batch instead of being written twice.
  addPayout(batch, Var_ShuJuID.trimmed(), typed, Memo1->toPlainText().trimmed(),
            context().ui().now().toString(QStringLiteral("yyyy-MM-dd")));
  const jx::kit::LogEntry log{kWindow, QStringLiteral("工资发放"), QStringLiteral("发放成功"),
                              QStringLiteral("发放工资，员工编号：") + id};
  posting().post(batch, log, {QStringLiteral("员工工资发放失败"), QStringLiteral("员工工资发放")},
                 [this](const jx::posting::Outcome&) { receipt(payslip(), QStringLiteral("工资发放成功")); });
}

// The print's content slots: 1 is the name, 2 the month, 3 to 12 the ten amount labels in array
// order (GZZE in 3, HeJi in 12), and 13 the amount paid.
jx::kit::DanJu TJGongZiFaFangXiangXi::payslip() const {
  jx::kit::DanJu d;
  d.BiaoTi = QStringLiteral("工资发放详细单");
  d.BianHao = Edit1->text().trimmed();
  d.ShuoMing = Memo1->toPlainText().trimmed();
  d.NeiRong[1] = Edit2->text().trimmed();
  d.NeiRong[2] = YueFen->text();
  const QLabel* amounts[] = {GZZE, JTZE, BTZE, KCXE, KGZE, JKZE, JLZE, FKZE, YWTC1, HeJi};
  for (int i = 0; i < 10; ++i) d.NeiRong[3 + i] = amounts[i]->text();
  d.NeiRong[13] = shownAmount(Edit12->text().trimmed()) + QStringLiteral("元");
  d.TiShi = QStringLiteral("发放成功，是否打印当前工资单");
  d.MoBan = QStringLiteral("工资发放详细单");
  return d;
}
