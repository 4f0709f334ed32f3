// The transfer window: the kinds, the account choosers, the accounts read before the posting,
// and the receipt "业务转账单".
#include "sales/TJYeWuZhuanZhangGuanLi.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/remote/dataset.h"
#include "platform/ui/services.h"
#include "sales/public/amounts.h"
#include "kit/button_row.h"
#include "kit/client_context.h"
#include "kit/document_number.h"
#include "kit/form_posting.h"
#include "kit/print_staging.h"
#include "kit/texts.h"
#include "kit/data_call.h"

namespace jx::sales {

const std::array<TransferKind, 6>& transferKinds() {
  using A = Account;
  static const std::array<TransferKind, 6> kinds{{
      {QStringLiteral("1"), QStringLiteral("公司转公司"), A::Company, A::Company},
      {QStringLiteral("2"), QStringLiteral("公司转员工"), A::Company, A::Operator},
      {QStringLiteral("3"), QStringLiteral("员工转员工"), A::Operator, A::Operator},
      {QStringLiteral("4"), QStringLiteral("员工转公司"), A::Operator, A::Company},
      {QStringLiteral("5"), QStringLiteral("公司转商家"), A::Company, A::Supplier},
      {QStringLiteral("6"), QStringLiteral("商家转公司"), A::Supplier, A::Company},
  }};
  return kinds;
}

}  // namespace jx::sales

namespace {

using jx::sales::Account;

// The account's balance column read by its id ("SJ_ID" for a supplier, which has no balance);
// nullopt when the account does not exist.
std::optional<QString> readAccount(jx::kit::ClientContext& ctx, Account kind, const QString& id) {
  jx::remote::TClientDataSet ds(ctx.connection(), QStringLiteral("SQL"));
  QString column;
  switch (kind) {
    case Account::Company:
      column = QStringLiteral("GS_XianJin");
      ds.CommandText = QStringLiteral("select top 1 GS_XianJin from XTWH_GongSiJiBenXinXi_SJB where GS_GongSiID=:id");
      break;
    case Account::Operator:
      column = QStringLiteral("CZY_JinE");
      ds.CommandText = QStringLiteral("select top 1 CZY_JinE from CZY_CaoZuoYuanGong_SJB where CZY_CaoZuoYuanID=:id");
      break;
    case Account::Supplier:
      column = QStringLiteral("SJ_ID");
      ds.CommandText = QStringLiteral("select top 1 SJ_ID from SJZL_ShangJiaJiBenXianXi_SJB where SJ_BianHao=:id");
      break;
  }
  ds.Params.set(QStringLiteral("id"), id);
  ds.Open();
  if (ds.IsEmpty()) return std::nullopt;
  return ds.FieldByName(column).AsString();
}

QString missingSource(Account kind) {
  return kind == Account::Company ? QStringLiteral("当前调出公司账户不存在或已删除，不能进行业务转账管理。")
                                  : QStringLiteral("当前调出操作员工账户不存在或已删除，不能进行业务转账管理。");
}

QString missingDestination(Account kind) {
  switch (kind) {
    case Account::Company: return QStringLiteral("当前调入公司账户不存在或已删除，不能进行业务转账管理。");
    case Account::Operator: return QStringLiteral("当前调入员工账户不存在或已删除，不能进行业务转账管理。");
    case Account::Supplier: break;
  }
  return QStringLiteral("当前调入商家账户不存在或已删除，不能进行业务转账管理。");
}

}  // namespace

TJYeWuZhuanZhangGuanLi::TJYeWuZhuanZhangGuanLi(jx::kit::ClientContext& ctx, QWidget* parent)
    : QDialog(parent), ctx_(ctx), posting_(ctx, this) {
  auto fixed = [this] {
    auto* e = new QLineEdit(this);
    e->setEnabled(false);
    return e;
  };
  auto* kinds = new QGridLayout;
  for (int i = 0; i < 6; ++i) {
    RadioButton[i] = new QRadioButton(jx::sales::transferKinds()[i].caption, this);
    kinds->addWidget(RadioButton[i], i / 3, i % 3);
    connect(RadioButton[i], &QRadioButton::clicked, this, [this] {
      for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4}) e->clear();
    });
  }
  RadioButton[0]->setChecked(true);
  Edit1 = fixed();
  Edit2 = fixed();
  Edit3 = fixed();
  Edit4 = fixed();
  Edit5 = jx::sales::amountBox(this);
  Memo1 = new QPlainTextEdit(this);
  CheckBox1 = new QCheckBox(QStringLiteral("打印小票"), this);
  CheckBox1->setChecked(true);
  DateTimePicker1 = new QDateEdit(this);
  DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  DateTimePicker1->setEnabled(false);
  Label2 = jx::sales::numberLabel(this);
  SpeedButton1 = new QPushButton(QStringLiteral("选择"), this);
  SpeedButton2 = new QPushButton(QStringLiteral("选择"), this);
  SpeedButton3 = new QPushButton(QStringLiteral("确定"), this);
  SpeedButton4 = new QPushButton(QStringLiteral("关闭"), this);
  for (QPushButton* b : {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4}) b->setAutoDefault(false);

  connect(SpeedButton1, &QPushButton::clicked, this, &TJYeWuZhuanZhangGuanLi::SpeedButton1Click);
  connect(SpeedButton2, &QPushButton::clicked, this, &TJYeWuZhuanZhangGuanLi::SpeedButton2Click);
  connect(SpeedButton3, &QPushButton::clicked, this, &TJYeWuZhuanZhangGuanLi::SpeedButton3Click);
  connect(SpeedButton4, &QPushButton::clicked, this, &TJYeWuZhuanZhangGuanLi::SpeedButton4Click);
  connect(Edit5, &QLineEdit::returnPressed, this, &TJYeWuZhuanZhangGuanLi::SpeedButton3Click);

  auto account = [this](const QString& title, QLineEdit* id, QLineEdit* name, QPushButton* choose) {
    auto* box = new QGroupBox(title, this);
    auto* f = new QFormLayout(box);
    auto* row = new QHBoxLayout;
    row->addWidget(id);
    row->addWidget(choose);
    f->addRow(QStringLiteral("账户编号"), row);
    f->addRow(QStringLiteral("账户名称"), name);
    return box;
  };
  auto* head = new QHBoxLayout;
  head->addWidget(new QLabel(QStringLiteral("转账单号："), this));
  head->addWidget(Label2);
  head->addStretch();
  head->addWidget(DateTimePicker1);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("转账金额"), Edit5);
  form->addRow(QStringLiteral("事由"), Memo1);
  auto* buttons = jx::kit::buttonRow(CheckBox1, {SpeedButton3, SpeedButton4});
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(head);
  layout->addLayout(kinds);
  layout->addWidget(account(QStringLiteral("调出账户信息"), Edit1, Edit2, SpeedButton1));
  layout->addWidget(account(QStringLiteral("调入账户信息"), Edit3, Edit4, SpeedButton2));
  layout->addLayout(form);
  layout->addLayout(buttons);
  posting_.carries({RadioButton[0], RadioButton[1], RadioButton[2], RadioButton[3], RadioButton[4], RadioButton[5],
                    SpeedButton1, SpeedButton2, Edit5, Memo1});
  setWindowTitle(QStringLiteral("业务转账管理"));
  setAttribute(Qt::WA_DeleteOnClose);
}

void TJYeWuZhuanZhangGuanLi::showEvent(QShowEvent* e) {
  if (Label2->text() == jx::sales::kNoNumber) {
    const QDateTime now = ctx_.ui().now();
    jx::kit::startDocument(ctx_, Label2, QStringLiteral("ZZ"));
    DateTimePicker1->setDate(now.date());
  }
  QDialog::showEvent(e);
}

const jx::sales::TransferKind& TJYeWuZhuanZhangGuanLi::kind() const {
  for (int i = 0; i < 6; ++i)
    if (RadioButton[i]->isChecked()) return jx::sales::transferKinds()[i];
  return jx::sales::transferKinds()[0];
}

void TJYeWuZhuanZhangGuanLi::SpeedButton1Click() {
  if (!jx::sales::chooseAccount(ctx_, this, kind().source)) return;
  Edit1->setText(ctx_.fields().ShuJuID);
  Edit2->setText(ctx_.fields().LinShi);
}

void TJYeWuZhuanZhangGuanLi::SpeedButton2Click() {
  if (!jx::sales::chooseAccount(ctx_, this, kind().destination)) return;
  Edit3->setText(ctx_.fields().ShuJuID);
  Edit4->setText(ctx_.fields().LinShi);
}

void TJYeWuZhuanZhangGuanLi::SpeedButton3Click() {
  if (posting_.settleOpen()) return;
  // A failed read or call, or an amount that is no number: the window's failure text.
  jx::kit::runGuarded(this, QStringLiteral("业务转帐失败"), [this] { transfer(); });
}

void TJYeWuZhuanZhangGuanLi::transfer() {
  const QString& hello = jx::kit::kHello;
  const QString source = Edit1->text().trimmed();
  const QString destination = Edit3->text().trimmed();
  const QString amount = Edit5->text().trimmed();
  if (source.isEmpty()) return jx::ui::warning(this, hello, QStringLiteral("调出账户不能为空"));
  if (destination.isEmpty()) return jx::ui::warning(this, hello, QStringLiteral("调入账户不能为空"));
  if (source == destination) return jx::ui::warning(this, hello, QStringLiteral("同一账户不能进行业务转账"));
  if (amount.isEmpty() || amount == QStringLiteral("0")) {
    jx::ui::warning(this, hello, QStringLiteral("金额不能为0或空"));
    Edit5->setFocus();
    return;
  }
  if (!jx::ui::question(this, hello, QStringLiteral("是否确定业务转账"))) return;

  const jx::sales::TransferKind& k = kind();
  const bool fromSupplier = k.source == Account::Supplier;
  std::optional<QString> balance;
  if (!fromSupplier) {
    balance = readAccount(ctx_, k.source, source);
    if (!balance) return jx::ui::warning(this, hello, missingSource(k.source));
  }
  if (!readAccount(ctx_, k.destination, destination)) return jx::ui::warning(this, hello, missingDestination(k.destination));
  if (!fromSupplier) {
    const auto want = jx::sales::amountOf(amount);
    if (!want) throw std::invalid_argument("the transfer amount is not a number: " + amount.toStdString());
    const auto held = jx::sales::amountOf(*balance);
    if (held && *want > *held) return jx::ui::warning(this, hello, QStringLiteral("当前账户金额不足，系统不能进行业务转账管理。"));
  }

  const QStringList args{jx::kit::documentNumberIn(ctx_, Label2, QStringLiteral("ZZ")), k.leiBie, source, destination, amount,
                         Memo1->toPlainText().trimmed()};
  posting_.post({{QStringLiteral("SW_YeWuZhuanZhang"), jx::kit::callerArgs(ctx_) + args}},
                {QStringLiteral("业务转帐失败"), QStringLiteral("业务转帐")}, [this, source, destination, amount](const jx::posting::Outcome&) {
                  if (CheckBox1->isChecked()) {
                    jx::kit::DanJu d;
                    d.BiaoTi = QStringLiteral("业务转账单");
                    d.BianHao = Label2->text().trimmed();
                    d.ShuoMing = Memo1->toPlainText().trimmed();
                    d.NeiRong = {{1, source}, {2, Edit2->text().trimmed()}, {3, destination}, {4, Edit4->text().trimmed()},
                                 {5, jx::sales::receiptAmount(amount)}};
                    d.TiShi = QStringLiteral("转帐成功，是否打印当前业务转账单");
                    d.MoBan = QStringLiteral("业务转账单");
                    jx::kit::DaYinDanJu(ctx_, d, this);
                    done(QDialog::Accepted);
                    return;
                  }
                  jx::ui::information(this, jx::kit::kHello, QStringLiteral("业务转帐成功"));
                  // The number of a posted transfer is spent: a further transfer in this window gets its own.
                  jx::kit::startDocument(ctx_, Label2, QStringLiteral("ZZ"));
                });
}

void TJYeWuZhuanZhangGuanLi::SpeedButton4Click() {
  if (!posting_.mayClose()) return;
  if (jx::ui::question(this, QStringLiteral("您好"), QStringLiteral("是否确定退出") + windowTitle())) done(QDialog::Rejected);
}
