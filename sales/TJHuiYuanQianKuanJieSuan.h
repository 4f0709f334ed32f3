// "会员欠款结算": the members that owe money with their total debt, the selected member's
// debts, and settling one debt or the ticked debts through the checkout ("欠款结算"). The
// settled debts are deleted, or reduced by a part payment, inside the checkout's own posting.
#pragma once

#include <QString>

#include <memory>
#include <vector>

#include "kit/colour_box.h"
#include "kit/deferred.h"
#include "kit/list_window.h"
#include "sales/public/checkout_posting.h"

class QCloseEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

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

  jx::kit::PagedList* debts = nullptr;       // ListView2
  jx::kit::ActionBar* debtActions = nullptr;   // 单项结算, 批量结算, 打印, 导出欠款详细, 更新
  QLabel *Label12, *Label10;                   // 合计金额, 欠款金额
  QLineEdit *Edit5, *Edit1, *Edit2, *Edit3, *Edit4, *Edit6;
  QPlainTextEdit *Memo1, *Memo2;
  // The debts page's form and legend (sales/debt_lists.h): within the agreed date, past it,
  // due within SpinEdit1 days.
  jx::kit::ColourBox *ColorBox1 = nullptr, *ColorBox2 = nullptr, *ColorBox5 = nullptr;
  QSpinBox* SpinEdit1 = nullptr;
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
  // The settlement's posting attempt: one whose answer was lost outlives the checkout dialog.
  jx::sales::CheckoutPosting checkout_;
  bool showDebtors(const jx::kit::Condition& c, const QString& failText);
  // `amount` paid toward `chosen` through the checkout; true once it is posted.
  bool settle(const QString& amount, const std::vector<jx::sales::Debt>& chosen);
  void settled();
  // Closing (关闭, the frame, the main window's tab) gives up nothing while the settlement's
  // outcome is unknown: refused with the reason until it is settled.
  bool mayClose();
  void markPending();
  void closeEvent(QCloseEvent* e) override;

  jx::sales::DebtsPage* page_ = nullptr;
  std::unique_ptr<jx::kit::Deferred> xianShi_;  // XianShi: the debts 300 ms after the last selection
  QString debtor_, debtorName_;  // whose debts are listed: the one a settlement charges
};
