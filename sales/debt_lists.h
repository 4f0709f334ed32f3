// The debts window's pieces apart from its settlements: the debtor list (members owing money
// with their total) and the debt list as descriptions, the colour legend of the debts' agreed
// repayment dates, and the form that shows the ticked total and the selected debt.
#pragma once

#include <QColor>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QTabWidget>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

#include "common/money.h"
#include "kit/colour_box.h"
#include "kit/lists/list_actions.h"
#include "kit/lists/list_window.h"
#include "kit/print_staging.h"
#include "kit/lists/query_panel.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace jx::sales {

class DebtForm;

// The members of the operator's company (every company's for the head company) that owe money,
// with their debts' total read afresh at each full load; the panel's quick search is
// `quickSearch`. `ctx` must outlive the window.
jx::kit::ListWindowSetup debtorListSetup(jx::kit::ClientContext& ctx,
                                         std::function<jx::kit::QueryOutcome(const QString& typed)> quickSearch);
// The quick search's test: number, name and mobile together contain the typed text.
jx::kit::Condition debtorSearch(const QString& typed);
// Whether a member of the list's scope passes `c`; throws on a failed read.
bool anyMember(jx::kit::ClientContext& ctx, const jx::kit::PagedList& debtors, const jx::kit::Condition& c);
// Why member `number`, chosen from every company, cannot be shown as a debtor: unknown, or
// without debts; empty when it can. Throws on a failed read.
QString chosenDebtorRefusal(jx::kit::ClientContext& ctx, const QString& number);
// One member's debts, newest first, with ticks; the window sets the colours.
jx::kit::PagedListSetup debtListSetup();
// A debt as the slips list it: number to time, as shown.
QStringList debtLine(const jx::kit::PagedList& debts, int row);
// The ticked debts' amounts added up; nullopt when they add up beyond the range of amounts.
std::optional<jx::Money> tickedTotal(const jx::kit::PagedList& debts);
// The shortest decimal form of an amount: 150, 150.5, 0.
QString shortest(jx::Money m);
// "会员欠款详细表": debtor `row` of `debtors` and every debt listed, nothing of them received.
jx::kit::DanJu debtsSlip(const jx::kit::PagedList& debtors, int row, const jx::kit::PagedList& debts, const QString& debtor);
// "会员单项还款单": the form's selected debt, repaid by debtor `debtor`.
jx::kit::DanJu singleRepaymentSlip(const DebtForm& form, const QString& debtor);
// "会员批量还款单": debtor `row` of `debtors` and the settled debts' `lines` (debtLine).
jx::kit::DanJu batchRepaymentSlip(const jx::kit::PagedList& debtors, int row, std::vector<QStringList> lines,
                                  const QString& debtor);

// The legend over the debts: within the agreed date, past it, and due within SpinEdit1 days
// ("最近收款"); a colour box opens the colour picker.
class DueLegend : public QWidget {
  Q_OBJECT

 public:
  explicit DueLegend(QWidget* parent = nullptr);

  jx::kit::ColourBox *ColorBox1 = nullptr, *ColorBox2 = nullptr, *ColorBox5 = nullptr;
  QSpinBox* SpinEdit1 = nullptr;

  // Three tests on the agreed date as text, a later one overriding an earlier one: so a debt
  // due today is "recent", one due later within the period, one gone by past it.
  QColor colourOf(const QString& due, const QDate& today) const;

 signals:
  void changed();  // a colour or the days: the debts are painted again

};

// "合计欠款" (the ticked debts' total, the repayment typed for them) above "单项欠款" (the
// selected debt's fields).
class DebtForm : public QWidget {
  Q_OBJECT

 public:
  explicit DebtForm(QWidget* parent = nullptr);

  QLabel *Label12 = nullptr, *Label10 = nullptr;  // 合计金额, 欠款金额
  QLineEdit *Edit5 = nullptr, *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr, *Edit6 = nullptr;
  QPlainTextEdit *Memo1 = nullptr, *Memo2 = nullptr;

  // Debt `row` of `debts` (-1: none: its fields empty, the total as it was) and the ticked
  // total ("金额超出范围" and no repayment when there is none).
  void show(const jx::kit::PagedList& debts, int row, std::optional<jx::Money> ticked);
  void clearTotal();  // no debtor: nothing to repay
  QSize sizeHint() const override;
};

// The tab "欠款详细" under the debtors: the debts (coloured by the legend, against the
// context's today) under their command bar made of `actions` and the legend, the form beside.
class DebtsPage : public QTabWidget {
  Q_OBJECT

 public:
  // `ctx` must outlive the page.
  DebtsPage(jx::kit::ClientContext& ctx, std::vector<jx::kit::ListAction> actions, QWidget* parent = nullptr);

  jx::kit::PagedList* debts = nullptr;
  jx::kit::ActionBar* actions = nullptr;
  DebtForm* form = nullptr;
  DueLegend* legend = nullptr;
};

}  // namespace jx::sales
