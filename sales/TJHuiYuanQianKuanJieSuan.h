// "会员欠款结算": the members that owe money with their total debt, the selected member's
// debts, and settling one debt or the ticked debts through the checkout ("欠款结算"). The
// settled debts are deleted, or reduced by a part payment, inside the checkout's own posting.
#pragma once

#include <QString>

#include <memory>
#include <vector>

#include "kit/deferred.h"
#include "kit/postings/window_posting.h"
#include "kit/lists/list_window.h"
#include "kit/print_staging.h"
#include "sales/public/checkout.h"
#include "sales/public/checkout_posting.h"

class QPushButton;

namespace jx::kit {
class ActionBar;
class BusyPanel;
struct QueryOutcome;
}  // namespace jx::kit

namespace jx::sales {
class DebtsPage;
struct Debt;
}  // namespace jx::sales

class TJHuiYuanQianKuanJieSuan : public jx::kit::ListWindow {
 public:
  explicit TJHuiYuanQianKuanJieSuan(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);

  // The debts under their commands, with their form and legend (sales/debt_lists.h).
  jx::sales::DebtsPage* page() const { return page_; }
  jx::kit::BusyPanel* Panel2 = nullptr;  // "系统正在统计中，请等待......" while the debtors load

  void SpeedButton7Click();   // 高级查询
  void XianShiTimer();        // the listed debtor's debts
  void ListView2Change();
  void SpeedButton3Click();   // 单项结算
  void SpeedButton4Click();   // 批量结算
  void SpeedButton12Click();  // 打印 the debts

 private:
  // 快速查询 ("查询"): the debtors among the members the typed text finds; none found leaves
  // the lists as they were.
  jx::kit::QueryOutcome quickSearch(const QString& typed);
  // The settlement's posting: while its outcome is unknown the debtor, the debts and the
  // amounts stay as sent and closing is refused; one whose answer was lost outlives the checkout.
  jx::kit::WindowPosting posting_;
  jx::sales::CheckoutPosting checkout_;
  bool showDebtors(const jx::kit::Condition& c, const QString& failText);
  // `amount` paid toward `chosen` through the checkout; `slip` printed once it is booked.
  void settle(const QString& amount, const std::vector<jx::sales::Debt>& chosen, const QString& button, jx::kit::DanJu slip,
              bool batch);
  // The booked settlement: its slip, then the debts as they are now.
  void booked(const jx::sales::CheckoutBooking& b);
  // True when a settlement's outcome is still open: it is shown again, as it was sent.
  bool resumeOpenSettlement();
  void noDebtor();  // no debtor selected: no debts, nothing to repay
  void settled(const QString& debtor);  // after a batch: the debtor leaves the list

  jx::sales::DebtsPage* page_ = nullptr;
  std::unique_ptr<jx::kit::Deferred> xianShi_;  // XianShi: the debts 300 ms after the last selection
  QString debtor_, debtorName_;  // whose debts are listed: the one a settlement charges
  // The settlement handed to the checkout last: shown again while its outcome is unknown.
  jx::sales::CheckoutRequest sent_;
  jx::kit::DanJu slip_;  // its slip, the amount filled from what was booked
  bool batch_ = false;
};
