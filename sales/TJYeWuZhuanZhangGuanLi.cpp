// The transfer window: the kinds, the account choosers, the accounts read before the posting,
// and the receipt "业务转账单".
#include "sales/TJYeWuZhuanZhangGuanLi.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/remote/dataset.h"
#include "platform/ui/services.h"
#include "sales/public/amounts.h"
#include "kit/button_row.h"
#include "kit/client_context.h"
#include "kit/postings/document_number.h"
#include "kit/postings/posting_methods.h"
#include "kit/print_staging.h"
#include "kit/texts.h"
#include "kit/data_call.h"

namespace jx::sales {

// The entries are built once, on the first call. Index i matches RadioButton[i] in the window, and
// each entry pairs a code from "1" to "6" and a caption with the kinds of its source and
// destination accounts.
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
  // Each account kind chooses the table and the column; for example Operator reads CZY_JinE by
  // CZY_CaoZuoYuanID. An empty result gives nullopt, and a failed Open propagates to the caller,
  // which in post is runGuarded.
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
      // A supplier row is read only to prove that it exists; its id stands in the column slot, and
      // transfer never treats it as a balance.
      column = QStringLiteral("SJ_ID");
      ds.CommandText = QStringLiteral("select top 1 SJ_ID from SJZL_ShangJiaJiBenXianXi_SJB where SJ_BianHao=:id");
      break;
  }
  ds.Params.set(QStringLiteral("id"), id);
  ds.Open();
  if (ds.IsEmpty()) return std::nullopt;
  return ds.FieldByName(column).AsString();
}

// Only Company and Operator sources reach this, because transfer does not read a supplier source;
// every kind other than Company gets the operator text.
QString missingSource(Account kind) {
  return kind == Account::Company ? QStringLiteral("当前调出公司账户不存在或已删除，不能进行业务转账管理。")
                                  : QStringLiteral("当前调出操作员工账户不存在或已删除，不能进行业务转账管理。");
}

QString missingDestination(Account kind) {
  switch (kind) {
    case Account::Company: return QStringLiteral("当前调入公司账户不存在或已删除，不能进行业务转账管理。");
    case Account::Operator: return QStringLiteral("当前调入员工账户不存在或已删除，不能进行业务转账管理。");
    // Supplier falls through to the text after the switch.
    case Account::Supplier: break;
  }
  return QStringLiteral("当前调入商家账户不存在或已删除，不能进行业务转账管理。");
}

}  // namespace

TJYeWuZhuanZhangGuanLi::TJYeWuZhuanZhangGuanLi(jx::kit::ClientContext& ctx, QWidget* parent)
    : CounterForm(ctx, QStringLiteral("确定"), parent) {
  // Account ids and names are disabled boxes, so they change only through the choosers or the
  // clearing on a kind click.
  auto fixed = [this] {
    auto* e = new QLineEdit(this);
    e->setEnabled(false);
    return e;
  };
  auto* kinds = new QGridLayout;
  for (int i = 0; i < 6; ++i) {
    RadioButton[i] = new QRadioButton(jx::sales::transferKinds()[i].caption, this);
    // Three kinds to a row: i=4 lands in row 1, column 1.
    kinds->addWidget(RadioButton[i], i / 3, i % 3);
    // A chosen account may not fit the new kind, so any kind click empties all four boxes; the
    // lambda reads Edit1 to Edit4 at click time, after they have been created below.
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
  // The date is taken from the context's clock and disabled, so it is only displayed.
  DateTimePicker1 = new QDateEdit(ctx.ui().now().date(), this);
  DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  DateTimePicker1->setEnabled(false);
  SpeedButton1 = jx::kit::commandButton(QStringLiteral("选择"), this);
  SpeedButton2 = jx::kit::commandButton(QStringLiteral("选择"), this);
  Label2 = numberLabel();
  CheckBox1 = printTick();
  SpeedButton3 = postButton();
  SpeedButton4 = closeButton();
  connect(SpeedButton1, &QPushButton::clicked, this, &TJYeWuZhuanZhangGuanLi::SpeedButton1Click);
  connect(SpeedButton2, &QPushButton::clicked, this, &TJYeWuZhuanZhangGuanLi::SpeedButton2Click);
  // Enter in the amount box goes the same way as the post button, through postClick.
  connect(Edit5, &QLineEdit::returnPressed, this, &TJYeWuZhuanZhangGuanLi::postClick);

  auto account = [](QLineEdit* id, QPushButton* choose) {
    auto* row = new QHBoxLayout;
    row->addWidget(id);
    row->addWidget(choose);
    return row;
  };
  describe({.title = QStringLiteral("业务转账管理"),
            .prefix = QStringLiteral("ZZ"),
            .numberLine = true,
            .numberCaption = QStringLiteral("转账单号："),
            .lineEnd = DateTimePicker1,
            .sections = {{{}, {jx::kit::FormRow::across(kinds)}},
                         {QStringLiteral("调出账户信息"),
                          {{QStringLiteral("账户编号"), account(Edit1, SpeedButton1)}, {QStringLiteral("账户名称"), Edit2}}},
                         {QStringLiteral("调入账户信息"),
                          {{QStringLiteral("账户编号"), account(Edit3, SpeedButton2)}, {QStringLiteral("账户名称"), Edit4}}},
                         {{}, {{QStringLiteral("转账金额"), Edit5}, {QStringLiteral("事由"), Memo1}}}},
            .carried = {RadioButton[0], RadioButton[1], RadioButton[2], RadioButton[3], RadioButton[4], RadioButton[5],
                        SpeedButton1, SpeedButton2, Edit5, Memo1}});
}

// Returns the entry of the first checked button, or the first entry, 公司转公司, when none is checked.
const jx::sales::TransferKind& TJYeWuZhuanZhangGuanLi::kind() const {
  for (int i = 0; i < 6; ++i)
    if (RadioButton[i]->isChecked()) return jx::sales::transferKinds()[i];
  return jx::sales::transferKinds()[0];
}

void TJYeWuZhuanZhangGuanLi::SpeedButton1Click() {
  // The chooser is opened for the kind's source account type; the chosen id and name arrive in the
  // context fields ShuJuID and LinShi.
  if (!jx::sales::chooseAccount(context(), this, kind().source)) return;
  Edit1->setText(context().fields().ShuJuID);
  Edit2->setText(context().fields().LinShi);
}

void TJYeWuZhuanZhangGuanLi::SpeedButton2Click() {
  if (!jx::sales::chooseAccount(context(), this, kind().destination)) return;
  Edit3->setText(context().fields().ShuJuID);
  Edit4->setText(context().fields().LinShi);
}

void TJYeWuZhuanZhangGuanLi::post() {
  // A failed read or call, or an amount that is no number: the window's failure text.
  jx::kit::runGuarded(this, QStringLiteral("业务转帐失败"), [this] { transfer(); });
}

// The cheap checks run first and in this order: both ids present, ids differ, then an amount that
// is neither empty nor exactly the text "0"; the accounts are read only after the confirmation.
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
  // A supplier source has no balance, so it is neither read nor checked for funds; the destination
  // is read for every kind.
  const bool fromSupplier = k.source == Account::Supplier;
  std::optional<QString> balance;
  if (!fromSupplier) {
    balance = readAccount(context(), k.source, source);
    if (!balance) return jx::ui::warning(this, hello, missingSource(k.source));
  }
  if (!readAccount(context(), k.destination, destination)) return jx::ui::warning(this, hello, missingDestination(k.destination));
  if (!fromSupplier) {
    // An amount that amountOf cannot parse throws, and runGuarded shows "业务转帐失败". A balance that
    // cannot be parsed skips the funds check. For example, balance "120.50" with amount "200"
    // gives 200 > 120.5 and the 不足 warning.
    const auto want = jx::sales::amountOf(amount);
    if (!want) throw std::invalid_argument("the transfer amount is not a number: " + amount.toStdString());
    const auto held = jx::sales::amountOf(*balance);
    if (held && *want > *held) return jx::ui::warning(this, hello, QStringLiteral("当前账户金额不足，系统不能进行业务转账管理。"));
  }

  // documentNumber is called only here, after every check, and a throw from it is caught by
  // runGuarded as well.
  posting().post(jx::kit::postingStep(jx::kit::YeWuZhuanZhang{.caller = jx::kit::callerArgs(context()),
                                                               .DanHao = documentNumber(),
                                                               .LeiBie = k.leiBie,
                                                               .DiaohuID = source,
                                                               .DiaoRuID = destination,
                                                               .JinE = amount,
                                                               .ShuoMing = Memo1->toPlainText().trimmed()}),
                {.failed = QStringLiteral("业务转帐失败"), .action = QStringLiteral("业务转帐"), .amount = amount}, [this, source, destination, amount](const jx::posting::Outcome&) {
                  // With printing ticked the receipt handles the rest and the function returns
                  // early; its five slots hold the source id and name, the destination id and
                  // name, and the formatted amount.
                  if (CheckBox1->isChecked()) {
                    jx::kit::DanJu d;
                    d.BiaoTi = QStringLiteral("业务转账单");
                    d.BianHao = Label2->text().trimmed();
                    d.ShuoMing = Memo1->toPlainText().trimmed();
                    d.NeiRong = {{1, source}, {2, Edit2->text().trimmed()}, {3, destination}, {4, Edit4->text().trimmed()},
                                 {5, jx::sales::receiptAmount(amount)}};
                    d.TiShi = QStringLiteral("转帐成功，是否打印当前业务转账单");
                    d.MoBan = QStringLiteral("业务转账单");
                    return receipt(d, QString());
                  }
                  // Without printing, the success message is followed by a fresh "ZZ" number in
                  // Label2.
                  jx::ui::information(this, jx::kit::kHello, QStringLiteral("业务转帐成功"));
                  // The number of a posted transfer is spent: a further transfer in this window gets its own.
                  jx::kit::startDocument(context(), Label2, QStringLiteral("ZZ"));
                });
}
