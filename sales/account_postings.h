// The member-account postings of the counter without their windows: the recharge's sums, the
// return's depreciation and its one posting (money side and every stock line together), and
// the debts a settlement sends with the checkout's payment. Windows show and ask;
// these compute and build, so tests call them directly.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "sales/public/checkout.h"
#include "sales/public/checkout_posting.h"

#include "kit/postings/posting_attempt.h"

namespace jx::kit {
class ClientContext;
}

namespace jx::sales {

// ---- Recharge

// Total ("%10.2f" trimmed) and points ("%10.0f" of the total) of money paid plus bonus;
// nothing while either box is empty or not a number (the window keeps what it shows); both
// empty when the total to the cent leaves the range of amounts (rechargeRefusal says so).
struct RechargeSums {
  QString total, points;
};
std::optional<RechargeSums> rechargeSums(const QString& paid, const QString& bonus);

// kOutOfRange when the total or the member's balance after the recharge would leave the
// range of amounts; empty otherwise.
QString rechargeRefusal(const QString& balance, const QString& paid, const QString& bonus);

// The payment word sent as FangShi for a radio caption ("现金支付" → "现金结算").
QString rechargeFangShi(const QString& caption);

// ---- Product return

// JiSuanZheJiu: rate in tenths ("9" refunds 90 %); rate "0" keeps the typed depreciation.
// The factor 1 − rate × 0.1 is taken to two decimals first, as the document shows it.
// Nothing when the rate or the total is empty or not a number.
struct Depreciation {
  QString amount;  // 折旧金额
  QString refund;  // 实退金额 and 折旧后金额
};
std::optional<Depreciation> returnDepreciation(const QString& total, const QString& rate, const QString& typedAmount);

// Points cleared by a refund: the refund rounded to whole points with a member, else "0".
QString returnPoints(const QString& refund, bool memberLoaded);

struct ReturnLine {
  QString code, quantity, price, amount, remark;  // columns 1, 5, 6, 7, 8, trimmed
};
struct ReturnDocument {
  QString DanHao, HuiYuanID, JiFen, ShuLiang, HeJiJinE, ZhiFuJinE, ShuoMing;
  std::vector<ReturnLine> lines;
};
// The return as one server posting (SW_ShangPinTuiHuo): the refund, the points and every
// line's stock stand or fall together.
jx::kit::PostingStep returnPosting(jx::kit::ClientContext& ctx, const ReturnDocument& doc);

// ---- Debt settlement

struct Debt {
  QString id;      // QK_ID
  QString number;  // QK_BianHao
  QString amount;  // QK_QianKuanJinE as listed
};
// The debts the checkout's payment settles, as listed: the server pays them oldest first; a
// debt the payment covers is deleted, one it covers in part keeps the rest, one it does not
// reach stays. A debt settled or changed by another till meanwhile (not as listed) refuses the
// settlement ("欠款信息已变更，请更新后重新结算").
SettledDocument debtSettlement(const std::vector<Debt>& debts);
// The debts of a settlement document as debtSettlement wrote them (id and amount).
std::vector<Debt> settledDebts(const SettledDocument& document);
// The checkout of document `number`: member `debtor` (`name`) repays `amount` (as typed) of
// `debts`; nothing else is charged and "欠款挂单" is not offered.
CheckoutRequest debtCheckout(const QString& number, const QString& debtor, const QString& name, const QString& amount,
                             const std::vector<Debt>& debts);

// What a repayment of `paid` gives each debt as the server posts it (oldest first), in the
// order the debts are given: the amount received and what remains owed ("%10.2f" trimmed).
struct DebtShare {
  QString received, remains;
};
std::vector<DebtShare> debtShares(const std::vector<Debt>& debts, const QString& paid);

// The batch settlement's amount against the ticked debts: empty when it may be charged;
// otherwise the operator's message (no amount, or more than the debts come to).
QString repaymentRefusal(const std::vector<Debt>& debts, const QString& amount);

}  // namespace jx::sales
