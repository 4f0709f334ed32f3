#include "sales/TJKuaiSuXiaoFeiGuanLi.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "platform/remote/connection.h"
#include "platform/ui/services.h"
#include "sales/member_lookup.h"
#include "sales/public/amounts.h"
#include "sales/public/checkout.h"
#include "sales/sale_posting.h"
#include "shell/kit/chooser_dialog.h"
#include "shell/kit/client_context.h"
#include "shell/kit/print_staging.h"

namespace jx::sales {

QuickAmounts quickAmounts(const QString& amount, const QString& rate, const QString& shownDiscount) {
  const auto a = amountOf(amount);
  if (amount.trimmed().isEmpty() || !a) return {QStringLiteral("0.00"), QStringLiteral("0.00")};
  // A level without a rate (or with text that is no number) gives no discount.
  const auto r = amountOf(rate);
  if (!r || rate.trimmed().isEmpty() || *r == jx::Money()) return {text2(*a), shownDiscount};
  const jx::Money due = quickSaleDue(*a, *r);
  return {text2(due), text2(*a - due)};
}

}  // namespace jx::sales

namespace {

// The member chooser of "高级查询", until the members folder's own chooser is on main.
jx::kit::ChooserSetup memberChooser() {
  jx::kit::ChooserSetup s;
  s.title = QStringLiteral("选择会员");
  s.table = QStringLiteral("KHZL_KeHuZiLiaoXiangXi_SJB");
  s.columns = {{QStringLiteral("KH_BianHao"), QStringLiteral("编号"), 98},
               {QStringLiteral("KH_MingCheng"), QStringLiteral("姓名"), 98},
               {QStringLiteral("KH_ShouJi"), QStringLiteral("手机"), 118}};
  s.idSource = QStringLiteral("KH_BianHao");
  s.nameSource = QStringLiteral("KH_MingCheng");
  s.searchSources = {QStringLiteral("KH_BianHao"), QStringLiteral("KH_MingCheng"), QStringLiteral("KH_ShouJi")};
  s.closeBox = true;
  return s;
}

}  // namespace

TJKuaiSuXiaoFeiGuanLi::TJKuaiSuXiaoFeiGuanLi(jx::kit::ClientContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
  auto line = [this](bool enabled, const QString& text = {}) {
    auto* e = new QLineEdit(text, this);
    e->setEnabled(enabled);
    return e;
  };
  Edit11 = line(true);
  Edit11->setPlaceholderText(QStringLiteral("请输入编号或手机号"));
  Edit1 = line(false); Edit9 = line(false); Edit10 = line(false); Edit12 = line(false); Edit13 = line(false);
  CalendarPicker1 = new QDateEdit(this);
  CalendarPicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  CalendarPicker1->setEnabled(false);
  Label2 = new QLabel(this);
  Label6 = new QLabel(this);
  Label13 = new QLabel(QStringLiteral("0"), this);
  Edit3 = line(false, QStringLiteral("0.00"));
  Edit4 = line(false, QStringLiteral("0.00"));
  Memo1 = new QPlainTextEdit(this);
  Edit2 = line(true, QStringLiteral("0"));
  Edit2->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), Edit2));
  CheckBox1 = new QCheckBox(QStringLiteral("打印小票"), this);
  CheckBox1->setChecked(true);
  SpeedButton14 = new QPushButton(QStringLiteral("查找"), this);
  SpeedButton7 = new QPushButton(QStringLiteral("高级查询"), this);
  SpeedButton4 = new QPushButton(QStringLiteral("重置"), this);
  SpeedButton1 = new QPushButton(QStringLiteral("确定结算"), this);
  SpeedButton2 = new QPushButton(QStringLiteral("关闭"), this);
  for (QPushButton* b : {SpeedButton14, SpeedButton7, SpeedButton4, SpeedButton1, SpeedButton2}) b->setAutoDefault(false);

  connect(Edit11, &QLineEdit::returnPressed, this, &TJKuaiSuXiaoFeiGuanLi::SpeedButton14Click);
  connect(SpeedButton14, &QPushButton::clicked, this, &TJKuaiSuXiaoFeiGuanLi::SpeedButton14Click);
  connect(SpeedButton7, &QPushButton::clicked, this, &TJKuaiSuXiaoFeiGuanLi::SpeedButton7Click);
  connect(SpeedButton4, &QPushButton::clicked, this, &TJKuaiSuXiaoFeiGuanLi::SpeedButton4Click);
  connect(SpeedButton1, &QPushButton::clicked, this, &TJKuaiSuXiaoFeiGuanLi::SpeedButton1Click);
  connect(SpeedButton2, &QPushButton::clicked, this, &TJKuaiSuXiaoFeiGuanLi::SpeedButton2Click);
  connect(Edit2, &QLineEdit::textChanged, this, &TJKuaiSuXiaoFeiGuanLi::JiSuanYouHui);
  connect(Edit2, &QLineEdit::returnPressed, this, &TJKuaiSuXiaoFeiGuanLi::SpeedButton1Click);

  auto* find = new QHBoxLayout;
  find->addWidget(Edit11);
  find->addWidget(SpeedButton14);
  find->addWidget(SpeedButton7);
  find->addWidget(SpeedButton4);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("会员查找"), find);
  form->addRow(QStringLiteral("编号"), Edit1);
  form->addRow(QStringLiteral("姓名"), Edit9);
  form->addRow(QStringLiteral("等级"), Edit10);
  form->addRow(QStringLiteral("余额"), Edit12);
  form->addRow(QStringLiteral("积分"), Edit13);
  form->addRow(QStringLiteral("到期"), CalendarPicker1);
  form->addRow(QStringLiteral("消费单号："), Label2);
  form->addRow(QStringLiteral("消费时间："), Label6);
  auto* rate = new QHBoxLayout;
  rate->addWidget(Label13);
  rate->addWidget(new QLabel(QStringLiteral("折"), this));
  rate->addStretch();
  form->addRow(QStringLiteral("消费折扣："), rate);
  form->addRow(QStringLiteral("实际消费金额"), Edit2);
  form->addRow(QStringLiteral("优惠金额"), Edit3);
  form->addRow(QStringLiteral("折后金额"), Edit4);
  form->addRow(QStringLiteral("说明"), Memo1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(CheckBox1);
  buttons->addStretch();
  buttons->addWidget(SpeedButton1);
  buttons->addWidget(SpeedButton2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);
  setWindowTitle(QStringLiteral("快速消费管理"));
  setAttribute(Qt::WA_DeleteOnClose);
}

void TJKuaiSuXiaoFeiGuanLi::showEvent(QShowEvent* e) {
  const QDateTime now = ctx_.ui().now();
  Label2->setText(QStringLiteral("XF") + now.toString(QStringLiteral("yyyyMMddhhmmss")));
  Label6->setText(now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
  if (expiry_.isEmpty()) CalendarPicker1->setDate(now.date());
  Edit11->setFocus();
  QDialog::showEvent(e);
}

TJKuaiSuXiaoFeiGuanLi::Found TJKuaiSuXiaoFeiGuanLi::showMember(const QString& text, bool byNumber) {
  std::optional<jx::sales::Row> m;
  try {
    ctx_.goData();
    m = jx::sales::lookUpMember(ctx_.connection(), text, byNumber);
  } catch (const jx::remote::RemoteError&) {
    jx::ui::warning(this, QStringLiteral("您好"), QStringLiteral("查询失败，请确定数据连接或与管理员联系"));
    return Found::Failed;
  }
  if (!m) return Found::None;
  Edit1->setText(m->value("KH_BianHao"));
  Edit9->setText(m->value("KH_MingCheng"));
  const auto balance = jx::sales::amountOf(m->value("KH_DangQianYuCun"));
  Edit12->setText(balance ? jx::sales::text2(*balance) : m->value("KH_DangQianYuCun"));
  Edit13->setText(m->value("KH_DangQianJiFen"));
  Memo1->setPlainText(m->value("KH_ShuoMing"));
  expiry_ = m->value("KH_YouXiaoQiXian");
  const QDate until = QDate::fromString(expiry_.trimmed(), QStringLiteral("yyyy-MM-dd"));
  CalendarPicker1->setDate(until.isValid() ? until : ctx_.ui().now().date());  // no readable expiry: today
  Edit10->setText(m->value("LB_MingCheng"));
  Label13->setText(m->value("LB_SheKou").trimmed().isEmpty() ? QStringLiteral("0") : m->value("LB_SheKou").trimmed());
  JiSuanYouHui();
  return Found::Member;
}

void TJKuaiSuXiaoFeiGuanLi::SpeedButton14Click() {
  if (Edit11->text().trimmed().isEmpty()) return;
  if (showMember(Edit11->text(), false) == Found::None) {
    jx::ui::warning(this, QStringLiteral("您好"), QStringLiteral("没有查询到当前信息"));
    Edit11->setFocus();
  }
}

void TJKuaiSuXiaoFeiGuanLi::SpeedButton7Click() {
  ctx_.fields().ShuJuID.clear();
  ctx_.fields().LinShi.clear();
  auto* chooser = new jx::kit::ChooserDialog(memberChooser(), ctx_, this);
  chooser->exec();
  const QString chosen = ctx_.fields().ShuJuID.trimmed();
  if (!chosen.isEmpty()) showMember(chosen, true);
}

void TJKuaiSuXiaoFeiGuanLi::SpeedButton4Click() {
  for (QLineEdit* e : {Edit1, Edit9, Edit12, Edit13, Edit10}) e->clear();
  Memo1->clear();
  expiry_.clear();
  Label13->setText(QStringLiteral("0"));
  JiSuanYouHui();  // the amounts follow the reset rate at once
}

void TJKuaiSuXiaoFeiGuanLi::JiSuanYouHui() {
  const auto a = jx::sales::quickAmounts(Edit2->text(), Label13->text(), Edit3->text());
  Edit4->setText(a.due);
  Edit3->setText(a.discount);
}

void TJKuaiSuXiaoFeiGuanLi::SpeedButton1Click() {
  const QString hello = QStringLiteral("您好");
  const QString amount = Edit2->text().trimmed();
  if (amount.isEmpty() || amount == QStringLiteral("0")) {
    jx::ui::warning(this, hello, QStringLiteral("请输入消费金额"));
    Edit2->setFocus();
    return;
  }
  const QDate until = QDate::fromString(expiry_.trimmed(), QStringLiteral("yyyy-MM-dd"));
  if (!Edit1->text().trimmed().isEmpty() && until.isValid() && ctx_.ui().now().date() > until)
    jx::ui::warning(this, hello, QStringLiteral("当前会员已过期，请注意对当前会员续期"));

  jx::sales::CheckoutRequest r;
  r.I_DanHao = Label2->text().trimmed();
  r.C_LeiXing = QStringLiteral("快速消费");
  r.M_ChengBenJinE = QStringLiteral("0");
  r.memberId = Edit1->text();
  r.memberName = Edit9->text();
  r.balance = Edit12->text();
  r.consumption = Edit2->text();
  r.discount = Edit3->text();
  r.fees = QStringLiteral("0");
  r.tax = QStringLiteral("0");
  r.payable = Edit4->text();
  r.note = Memo1->toPlainText();
  if (!jx::sales::openCheckout(ctx_, r, this)) return;

  const auto& jx = ctx_.fields();
  if (CheckBox1->isChecked()) {
    const jx::sales::QuickSale sale{r.I_DanHao, Edit2->text(), Edit3->text(), Memo1->toPlainText()};
    jx::print::DaYinDanJu(ctx_, jx::sales::quickSaleReceipt(sale, {jx.XiaoFei, jx.ShiFu, jx.FangShi, jx.JiFen}), this);
  } else {
    jx::ui::information(this, hello, QStringLiteral("结算成功"));
  }
  done(QDialog::Accepted);
}

void TJKuaiSuXiaoFeiGuanLi::SpeedButton2Click() {
  if (jx::ui::question(this, QStringLiteral("您好"), QStringLiteral("是否确定退出") + windowTitle())) done(QDialog::Rejected);
}
