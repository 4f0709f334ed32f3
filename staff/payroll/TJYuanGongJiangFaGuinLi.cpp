// See TJYuanGongJiangFaGuinLi.h.
#include "staff/payroll/TJYuanGongJiangFaGuinLi.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>

#include "common/money.h"
#include "platform/remote/batch.h"
#include "platform/remote/connection.h"
#include "platform/remote/dataset.h"
#include "platform/ui/services.h"
#include "kit/client_context.h"
#include "kit/data_call.h"
#include "kit/postings/document_number.h"
#include "kit/print_staging.h"
#include "kit/window_registry.h"
#include "staff/payroll/staff_seam.h"
#include "kit/dialogs/required_inputs.h"
#include "kit/texts.h"

namespace {
// The dialog's title, the window name in its log row and the name it is registered under, so the
// three always match.
const QString kCaption = QStringLiteral("员工奖罚管理");
using jx::kit::kHello;
}  // namespace

TJYuanGongJiangFaGuinLi::TJYuanGongJiangFaGuinLi(jx::kit::ClientContext& ctx, QWidget* parent)
    : CounterForm(ctx, QStringLiteral("确定"), parent) {
  Label2 = numberLabel();
  Edit1 = new QLineEdit(this);
  // Only digits and dots can be typed, so no sign can be entered and the radio buttons alone
  // decide reward or fine; text such as "1.2.3" still gets through and is refused in post().
  Edit1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), Edit1));
  RadioButton1 = new QRadioButton(QStringLiteral("奖励"), this);
  RadioButton2 = new QRadioButton(QStringLiteral("罚款"), this);
  // The two radio buttons share a parent and so exclude each other; reward is the choice on
  // opening.
  RadioButton1->setChecked(true);
  CalendarPicker1 = new QDateEdit(ctx.ui().now().date(), this);
  CalendarPicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  // The picker only shows today's date; post() stores the date from the context clock, not from
  // this widget.
  CalendarPicker1->setEnabled(false);
  Memo1 = new QPlainTextEdit(this);
  Memo2 = new QPlainTextEdit(this);
  // A few lines each: at the editors' own height the dialog would not fit a 768-pixel screen.
  for (QPlainTextEdit* m : {Memo1, Memo2}) m->setFixedHeight(72);
  Edit2 = new QLineEdit(this);
  Edit3 = new QLineEdit(this);
  Edit4 = new QLineEdit(this);
  Edit5 = new QLineEdit(this);
  // The staff boxes are filled only by SpeedButton1Click, so Edit2 holds an id only once a staff
  // member has been chosen and found.
  for (QLineEdit* e : {Edit2, Edit3, Edit4, Edit5}) e->setReadOnly(true);
  SpeedButton1 = new QPushButton(QStringLiteral("..."), this);
  CheckBox1 = printTick();
  SpeedButton3 = postButton();
  SpeedButton4 = closeButton();
  connect(SpeedButton1, &QPushButton::clicked, this, &TJYuanGongJiangFaGuinLi::SpeedButton1Click);
  // Enter moves on from every input, the two memos included (they take no line breaks).
  for (QWidget* w : {static_cast<QWidget*>(Edit1), static_cast<QWidget*>(RadioButton1), static_cast<QWidget*>(RadioButton2),
                     static_cast<QWidget*>(Memo1), static_cast<QWidget*>(Memo2)})
    w->installEventFilter(this);

  auto* kind = new QHBoxLayout;
  kind->addWidget(RadioButton1);
  kind->addWidget(RadioButton2);
  auto* idRow = new QHBoxLayout;
  idRow->addWidget(Edit2);
  idRow->addWidget(SpeedButton1);
  describe({.title = kCaption,
            .prefix = QStringLiteral("JF"),
            .numberLine = true,
            .numberCaption = QStringLiteral("编号："),
            .numberMarked = false,  // plain, as the number has always stood here
            .focus = Edit1,
            .sections = {{{},
                          {{QStringLiteral("奖励金额"), Edit1},
                           {QString(), kind},
                           {QStringLiteral("日期："), CalendarPicker1},
                           {QStringLiteral("事由"), Memo1},
                           {QStringLiteral("摘要"), Memo2}}},
                         {QStringLiteral("员工信息"),
                          {{QStringLiteral("员工编号"), idRow},
                           {QStringLiteral("姓名"), Edit3},
                           {QStringLiteral("电话"), Edit4},
                           {QStringLiteral("手机"), Edit5}}}},
            .carried = {Edit1, RadioButton1, RadioButton2, Memo1, Memo2, SpeedButton1},
            .askToClose = false});
  // Fixed at the size the layout asks for, so the dialog cannot be resized.
  setFixedSize(sizeHint());
}

// Enter is swallowed after moving focus, so it never adds a line break to a memo and never reaches
// the dialog as a key press.
bool TJYuanGongJiangFaGuinLi::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      focusNextChild();
      return true;
    }
  }
  // Everything other than Enter and Return passes on unchanged.
  return QDialog::eventFilter(watched, event);
}

void TJYuanGongJiangFaGuinLi::SpeedButton1Click() {
  // The chooser leaves its choice in the context's ShuJuID; when it is empty, nothing was chosen
  // and the boxes keep what they held.
  jx::staff::payroll::chooseStaff(context(), this, QStringLiteral("奖罚员工选择"));
  auto& f = context().fields();
  if (f.ShuJuID.isEmpty()) return;
  jx::remote::TClientDataSet ds(context().connection(), QStringLiteral("GOSQL"));
  ds.CommandText = QStringLiteral(
      "select top 1 YG_YuanGongID,YG_XingMing,YG_DianHua,YG_ShouJi from YGJBZL_YuanGongJibenXinXi_SJB "
      "where YG_GongSiID=:g and YG_YuanGongID=:id");
  // Only the company id is trimmed; the chosen id goes to the query as it was picked.
  ds.Params.set(QStringLiteral("g"), f.GongSiID.trimmed()).set(QStringLiteral("id"), f.ShuJuID);
  // If the query fails, the error is reported and the boxes are left as they were.
  if (!jx::kit::openOrReport(context(), ds, this)) return;
  const bool found = !ds.IsEmpty();
  QLineEdit* boxes[] = {Edit2, Edit3, Edit4, Edit5};
  // The four columns map in select order to Edit2..Edit5; with no row (no such staff member in the
  // company), all four are cleared, so the required check below sends the operator back to the
  // chooser.
  for (int i = 0; i < 4; ++i) boxes[i]->setText(found ? ds.Fields(i).AsString() : QString());
}

void TJYuanGongJiangFaGuinLi::post() {
  const QString kind = RadioButton1->isChecked() ? QStringLiteral("奖励") : QStringLiteral("罚款");
  const QString typed = Edit1->text().trimmed();
  const auto amount = jx::Money::parseToCent(typed.toStdString());
  // Nothing and "0" are refused; another zero ("0.0", "00") is an amount and stored as 0.00.
  // Text that is no amount (the key filter lets "1.2.3" through) is refused as "0" is, instead
  // of failing after the question. Any decimals are taken to the cent.
  if (typed.isEmpty() || typed == QStringLiteral("0") || !amount) {
    jx::ui::warning(this, kHello, QStringLiteral("奖罚金额不能为空或0"));
    Edit1->setFocus();
    return;
  }
  // Both checks must pass: the 事由 memo must not be empty, and an empty staff id shows its message
  // with SpeedButton1Click given as its action.
  if (!jx::kit::checkRequired(this, {jx::kit::required(Memo1, QStringLiteral("请输入事由")),
                                     jx::kit::required([this] { return Edit2->text(); }, QStringLiteral("请选择奖罚员工"),
                                                       [this] { SpeedButton1Click(); })}))
    return;
  // This one formatted text appears in the question, is stored as JF_JinE and is printed on the
  // ticket, so all three agree.
  const QString money = QString::fromStdString(amount->format2());
  if (!jx::ui::question(this, kHello,
                        QStringLiteral("是否确定《") + kind + QStringLiteral("》处理\r编号：") + Edit2->text() +
                            QStringLiteral("\r姓名：") + Edit3->text() + QStringLiteral("\r金额：") + money +
                            QStringLiteral(" 元")))
    return;
  QString number;
  try {
    // The number is taken only after the operator's Yes; if it cannot be fetched, the failure is
    // reported and nothing is written.
    number = documentNumber();
  } catch (const jx::remote::RemoteError&) {
    context().dataFailed();
    return;
  }
  // One clock reading supplies both JF_RiQi and JF_ShiJian, so the date and the time of the row
  // always agree.
  const QDateTime now = context().ui().now();
  auto& f = context().fields();
  jx::remote::TParams p;
  p.set("g", f.GongSiID.trimmed()).set("b", number).set("k", kind).set("a", money);
  p.set("s", Memo1->toPlainText().trimmed()).set("z", Memo2->toPlainText().trimmed()).set("y", Edit2->text());
  p.set("o", f.CaoZuoYuanID.trimmed()).set("d", now.toString(QStringLiteral("yyyy-MM-dd")));
  p.set("t", now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
  // The number after the parameters is the count of rows the insert must write.
  jx::remote::TBatch batch(context().connection(), QStringLiteral("SQL"));
  batch.execute(QStringLiteral("insert into YGJBZL_YuanGongJiangFaXiangXi_SJB(JF_GongSiID,JF_BianHao,JF_LeiBie,JF_JinE,"
                               "JF_ShuoMing,JF_BeiZhu,JF_YuanGongID,JF_CaoZuoYuanID,JF_RiQi,JF_ShiJian) "
                               "values(:g,:b,:k,:a,:s,:z,:y,:o,:d,:t)"),
                p, 1);
  const jx::kit::LogEntry log{kCaption, kind + QStringLiteral("员工"), kind + QStringLiteral("成功"),
                              kind + QStringLiteral("员工")};
  // The ticket lambda runs only when the batch succeeds; it copies kind and money by value and
  // reads the memos and staff boxes when it runs.
  posting().post(batch, log, {QStringLiteral("员工奖罚添加失败"), QStringLiteral("员工") + kind}, [this, kind, money](const jx::posting::Outcome&) {
    jx::kit::DanJu d;
    d.BiaoTi = QStringLiteral("员工奖罚单");
    d.BianHao = Label2->text();
    d.ShuoMing = Memo1->toPlainText().trimmed();
    d.NeiRong = {{1, kind}, {2, money + QStringLiteral("元")}, {3, Memo1->toPlainText().trimmed()},
                 {4, Memo2->toPlainText().trimmed()}, {5, Edit2->text()}, {6, Edit3->text()}};
    d.TiShi = QStringLiteral("处理成功，是否打印当前") + kind + QStringLiteral("单");
    d.MoBan = QStringLiteral("员工奖罚单");
    receipt(d, kind + QStringLiteral("添加成功"), true);
  });
}

// Registered under kCaption, the same text as the title and the log's window name.
void registerRewardWindow() {
  jx::kit::registerWindow(kCaption, [](jx::kit::ClientContext& ctx) { return new TJYuanGongJiangFaGuinLi(ctx); });
}
