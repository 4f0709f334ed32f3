// "会员欠款结算": the debtors and the selected one's debts (their descriptions, the legend and
// the form in debt_lists.cpp) and the window's own actions: the searches and the settlements.
#include "sales/TJHuiYuanQianKuanJieSuan.h"

#include <QLineEdit>
#include <QPushButton>

#include "members/public/TJKeHuHuiYuanXuanZe.h"
#include "members/public/member_details.h"
#include "platform/remote/connection.h"
#include "platform/ui/services.h"
#include "sales/account_postings.h"
#include "sales/debt_lists.h"
#include "sales/posting_rows.h"
#include "sales/public/amounts.h"
#include "sales/public/checkout.h"
#include "kit/analysis_chart.h"
#include "kit/client_context.h"
#include "kit/data_call.h"
#include "kit/lists/export_xlsx.h"
#include "kit/print_staging.h"
#include "kit/dialogs/required_inputs.h"
#include "kit/texts.h"

using jx::kit::Condition;
using jx::kit::kHello;

TJHuiYuanQianKuanJieSuan::TJHuiYuanQianKuanJieSuan(jx::kit::ClientContext& ctx, QWidget* parent)
    : ListWindow(ctx, jx::sales::debtorListSetup(ctx, [this](const QString& typed) { return quickSearch(typed); }), parent),
      posting_(ctx, this),
      checkout_(ctx, posting_) {
  auto& l = *list();

  // Widgets: the quick search is the query panel's; beside the debtors the debts with their form
  // and legend.
  auto* advanced = new QPushButton(QStringLiteral("高级查询"));
  query()->addGroup(advanced);
  const auto exit = [this] { jx::kit::confirmClose(this); };
  // The bar holds 会员详细 and 关闭; the debtors' reload, export and print are popup items only.
  using jx::kit::popupOnly;
  setActions({{QStringLiteral("会员详细"), {}, QStringLiteral("会员详细"), true,
               [this] { jx::members::openMemberDetails(context(), this, QStringLiteral("0"), selected(QStringLiteral("KH_BianHao"))); }},
              popupOnly(jx::kit::refreshAction(l, QStringLiteral("更新"))),
              popupOnly(jx::kit::exportAction(l, this, QStringLiteral("导出欠款会员"))),
              popupOnly(jx::kit::printAction(l, this, QStringLiteral("打印欠款会员"))),
              {QStringLiteral("关闭"), QStringLiteral("退出"), {}, false, exit}});
  // The debts' commands; their list is made with the page, so the export reads it when run.
  // The popup reads 更新, 导出欠款详细, 打印欠款详细, 退出 as the debtors' popup does; of these only
  // 打印 is a button, beside the two settlements.
  page_ = new jx::sales::DebtsPage(
      ctx,
      {{QStringLiteral("单项结算"), {}, QStringLiteral("单项结算"), true, [this] { SpeedButton3Click(); }},
       {QStringLiteral("批量结算"), {}, QStringLiteral("批量结算"), true, [this] { SpeedButton4Click(); }},
       {{}, QStringLiteral("更新"), {}, false, [this] { xianShi_->start(); }},
       {{}, QStringLiteral("导出欠款详细"), {}, true, [this] { jx::kit::DaoChuShuJu(*page_->debts, this); }},
       {QStringLiteral("打印"), QStringLiteral("打印欠款详细"), QStringLiteral("欠款打印"), true, [this] { SpeedButton12Click(); }},
       {{}, QStringLiteral("退出"), {}, false, exit}},
      this);
  auto* debts = page_->debts;
  Panel2 = new jx::kit::BusyPanel(this);

  // Connections
  // The debtors load under the busy panel; the debts of the one selected a moment later.
  xianShi_ = std::make_unique<jx::kit::Deferred>(ctx, this, 300, [this] { XianShiTimer(); });
  // The sums' read failing is not the window's to catch, but the panel goes.
  l.ChuShi()->setAction([this] { Panel2->during([this] { list()->ChuShiTimer(); }); });
  debts->ChuShi()->setAction([this] { XianShiTimer(); });
  connect(advanced, &QPushButton::clicked, this, &TJHuiYuanQianKuanJieSuan::SpeedButton7Click);
  connect(&l, &jx::kit::PagedList::rowSelected, this, [this](int row) {
    if (row < 0) return noDebtor();
    xianShi_->start();
  });
  connect(debts, &jx::kit::PagedList::rowSelected, this, &TJHuiYuanQianKuanJieSuan::ListView2Change);
  connect(debts, &jx::kit::PagedList::tickChanged, this, &TJHuiYuanQianKuanJieSuan::ListView2Change);

  // Layout: the debts under the search and the debtors, across the window: the debtors' columns
  // up to the last contact show whole beside the search, and both lists keep eight rows.
  setBelowPanel(page_, true);
  ListView2Change();
  // What a settlement carries: the debtor, his debts and the amounts, and the searches that
  // would change them.
  posting_.carries({list(), query(), advanced, debts, page_->form->Edit5, page_->form->Edit6});
  checkout_.onBooked([this](const jx::sales::CheckoutBooking& b) { booked(b); });
}

bool TJHuiYuanQianKuanJieSuan::showDebtors(const Condition& c, const QString& failText) {
  bool ok = false;
  Panel2->during([&] {
    auto q = list()->setup().startQuery();  // reads the sums afresh
    q.condition.andAlso(c.where, c.params);
    q.failText = failText;
    ok = list()->run(q);
  });
  return ok;
}

jx::kit::QueryOutcome TJHuiYuanQianKuanJieSuan::quickSearch(const QString& typed) {
  jx::kit::QueryOutcome done;
  done.handled = true;
  if (typed.trimmed().isEmpty()) {
    done.error = QStringLiteral("请输入会员信息");
    return done;
  }
  const Condition c = jx::sales::debtorSearch(typed);
  const QString failed = QStringLiteral("查询失败，请确定数据连接或与管理员联系");
  try {
    context().goData();
    if (!jx::sales::anyMember(context(), *list(), c)) return done;  // none found: the lists stay as they were
    showDebtors(c, failed);  // a failed list run tells it
  } catch (const jx::remote::RemoteError&) {  // the look-up or the sums before the list
    jx::ui::warning(this, kHello, failed);
  }
  return done;
}

void TJHuiYuanQianKuanJieSuan::SpeedButton7Click() {
  context().goData();
  if (!jx::members::chooseMember(context(), this, QStringLiteral("选择会员"))) return;
  const QString chosen = context().fields().ShuJuID.trimmed();
  QString refusal;
  // Not the window's to catch: the general failure, as an uncaught one is told.
  if (!jx::kit::runGuarded(this, QString(), [&] { refusal = jx::sales::chosenDebtorRefusal(context(), chosen); })) return;
  if (!refusal.isEmpty()) {
    jx::ui::warning(this, kHello, refusal);
    return;
  }
  // The chosen member (of any company) becomes the one listed and selected debtor, so a
  // settlement charges the member whose debts are shown.
  jx::kit::ListQuery q;
  if (!jx::kit::runGuarded(this, QString(), [&] { q = list()->setup().startQuery(); })) return;
  q.condition = {QStringLiteral("KH_BianHao=:b"), {{QStringLiteral("b"), chosen}}};
  q.scoped = false;
  if (!list()->run(q)) return;
  if (list()->rowCount() > 0) list()->selectRow(0);
  XianShiTimer();
}

void TJHuiYuanQianKuanJieSuan::XianShiTimer() {
  xianShi_->stop();
  const int row = list()->selectedRow();
  if (row < 0) return;  // no debtor: nothing to load
  debtor_ = list()->cell(row, QStringLiteral("KH_BianHao")).trimmed();
  debtorName_ = list()->cell(row, QStringLiteral("KH_MingCheng")).trimmed();
  jx::kit::ListQuery q{{QStringLiteral("QK_QianKuanRenID=:m"), {{QStringLiteral("m"), debtor_}}}, {}};
  q.scoped = false;
  q.failText = jx::kit::kGeneralFailureText;  // not the window's to catch
  page_->debts->run(q);
  ListView2Change();
}

void TJHuiYuanQianKuanJieSuan::ListView2Change() {
  const auto& debts = *page_->debts;
  const int row = debts.selectedRow();
  const auto ticked = jx::sales::tickedTotal(debts);
  page_->actions->button(QStringLiteral("批量结算"))->setEnabled(row >= 0 && ticked != jx::Money());
  page_->form->show(debts, row, ticked);
}

void TJHuiYuanQianKuanJieSuan::settle(const QString& amount, const std::vector<jx::sales::Debt>& chosen, const QString& button,
                                      jx::kit::DanJu slip, bool batch) {
  context().goData();
  jx::sales::CheckoutRequest r = jx::sales::debtCheckout(page_->form->Edit1->text(), debtor_, debtorName_, amount, chosen);
  r.posting = &checkout_;
  sent_ = r;
  slip_ = std::move(slip);
  batch_ = batch;
  posting_.pressedBy(button);
  jx::sales::openCheckout(context(), r, this);
}

void TJHuiYuanQianKuanJieSuan::booked(const jx::sales::CheckoutBooking& b) {
  jx::kit::DanJu d = slip_;
  d.NeiRong[5] = jx::sales::receiptAmount(b.facts.ShiFu);
  if (batch_) {
    // Each debt's line says what it received and what remains of it.
    const auto shares = jx::sales::debtShares(jx::sales::settledDebts(b.document), b.facts.ShiFu);
    for (size_t i = 0; i < d.XiangXi.size() && i < shares.size(); ++i) d.XiangXi[i] << shares[i].received << shares[i].remains;
  }
  jx::kit::DaYinDanJu(context(), d, this);
  // The single settlement keeps the debtor selected with the debts he still owes; after a
  // batch the debtor leaves the list.
  if (batch_) return settled(b.input.memberId.trimmed());
  page_->debts->selectRow(-1);
  XianShiTimer();
}

bool TJHuiYuanQianKuanJieSuan::resumeOpenSettlement() {
  // The open settlement first, as it was sent (the debts and amounts are locked meanwhile).
  if (!checkout_.open()) return false;
  jx::sales::openCheckout(context(), sent_, this);
  return true;
}

void TJHuiYuanQianKuanJieSuan::SpeedButton3Click() {
  if (resumeOpenSettlement()) return;
  const int row = page_->debts->selectedRow();
  if (row < 0 || debtor_.isEmpty()) return;
  const auto& form = *page_->form;
  const QString amount = form.Edit6->text().trimmed();
  settle(amount, {{page_->debts->cell(row, QStringLiteral("QK_ID")), form.Edit1->text(), amount}}, QStringLiteral("单项结算"),
         jx::sales::singleRepaymentSlip(*page_->form, debtor_), false);
}

void TJHuiYuanQianKuanJieSuan::SpeedButton4Click() {
  if (resumeOpenSettlement()) return;
  const auto& debts = *page_->debts;
  if (debts.selectedRow() < 0 || debtor_.isEmpty()) return;
  std::vector<jx::sales::Debt> chosen;
  std::vector<QStringList> lines;
  for (int i : debts.tickedRows()) {
    chosen.push_back({debts.cell(i, QStringLiteral("QK_ID")), debts.cell(i, QStringLiteral("QK_BianHao")).trimmed(),
                      debts.cell(i, QStringLiteral("QK_QianKuanJinE")).trimmed()});
    lines.push_back(jx::sales::debtLine(debts, i));
  }
  if (chosen.empty()) return;
  const QString amount = page_->form->Edit5->text().trimmed();
  if (jx::kit::refused(this, jx::sales::repaymentRefusal(chosen, amount))) {
    page_->form->Edit5->setFocus();
    return;
  }
  settle(amount, chosen, QStringLiteral("批量结算"),
         jx::sales::batchRepaymentSlip(*list(), list()->selectedRow(), std::move(lines), debtor_), true);
}

void TJHuiYuanQianKuanJieSuan::SpeedButton12Click() {
  jx::kit::DaYinDanJu(context(), jx::sales::debtsSlip(*list(), list()->selectedRow(), *page_->debts, debtor_), this);
}

void TJHuiYuanQianKuanJieSuan::noDebtor() {
  xianShi_->stop();
  page_->form->clearTotal();
  debtor_.clear();
  debtorName_.clear();
  page_->debts->clearRows();
  ListView2Change();
}

void TJHuiYuanQianKuanJieSuan::settled(const QString& debtor) {
  // The debtor leaves the list, with any debts left unticked, until it is built again ("更新"
  // shows him with what remains); the debts and the single-debt fields go with him.
  list()->selectRow(-1);
  for (int row = list()->rowCount() - 1; row >= 0; --row)
    if (list()->cell(row, QStringLiteral("KH_BianHao")).trimmed() == debtor) list()->removeRow(row);
  noDebtor();
}
