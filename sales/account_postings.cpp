/*
 * Turns the member-account boxes' text into Money through amountOf, computes the recharge and
 * return figures, and builds the postings and settlement documents without touching any widget.
 * rechargeSums and rechargeRefusal both round paid plus bonus to the cent through the displayed
 * text, so the refusal names exactly the case in which the sums come back empty. debtSettlement
 * writes the debts as a JSON list that settledDebts reads back. debtShares repeats the
 * oldest-first allocation by sorting on the numeric debt id.
 */
#include "sales/account_postings.h"

#include <algorithm>

#include "sales/public/amounts.h"
#include "kit/client_context.h"
#include "kit/postings/posting_methods.h"

namespace jx::sales {

using jx::Money;

std::optional<RechargeSums> rechargeSums(const QString& paid, const QString& bonus) {
  if (paid.trimmed().isEmpty() || bonus.trimmed().isEmpty()) return std::nullopt;
  const auto p = amountOf(paid), b = amountOf(bonus);
  if (!p || !b) return std::nullopt;
  // The total as shown (to the cent) is what earns points; beyond the range it is no total.
  const auto sum = p->plus(*b);
  // plus yields nothing on overflow; passing the sum through text2 and back makes the points come
  // from the very total the window shows.
  const auto total = sum ? amountOf(text2(*sum)) : std::nullopt;
  // An empty RechargeSums, unlike nullopt, means the boxes parse but the total leaves the range.
  if (!total) return RechargeSums{};
  return RechargeSums{text2(*total), text0(pointsFor(*total))};
}

QString rechargeRefusal(const QString& balance, const QString& paid, const QString& bonus) {
  const auto p = amountOf(paid), b = amountOf(bonus), held = amountOf(balance);
  // Empty or non-numeric boxes give no refusal here.
  if (!p || !b) return {};  // the window's own checks speak of those
  const auto sum = p->plus(*b);
  const auto total = sum ? amountOf(text2(*sum)) : std::nullopt;
  // Said of the amount that is too big: the recharge itself, or the balance it would make.
  if (!total) return QStringLiteral("充值合计金额超出范围");
  // A balance that is not a number counts as zero.
  if (!held.value_or(Money()).plus(*total)) return QStringLiteral("充值后账户余额超出范围");
  return {};
}

// Any caption other than these three, including an empty one, is sent as cash.
QString rechargeFangShi(const QString& caption) {
  if (caption == QStringLiteral("微信支付")) return QStringLiteral("微信结算");
  if (caption == QStringLiteral("支付宝付")) return QStringLiteral("支付宝结算");
  if (caption == QStringLiteral("银联支付")) return QStringLiteral("银联结算");
  return QStringLiteral("现金结算");
}

std::optional<Depreciation> returnDepreciation(const QString& total, const QString& rate, const QString& typedAmount) {
  const auto t = amountOf(total), r = amountOf(rate);
  if (rate.trimmed().isEmpty() || total.trimmed().isEmpty() || !t || !r) return std::nullopt;
  Money amount;
  QString amountText;
  // A rate of exactly zero takes the typed depreciation. Example: rate "0", typed "5", total "200"
  // gives amount "5" and refund "195.00".
  if (*r == Money()) {
    const auto typed = amountOf(typedAmount);
    if (!typed) return std::nullopt;
    amount = *typed;
    amountText = typedAmount;  // the operator's own text stays as typed
  } else {
    // Beyond the range of amounts anywhere: nothing to show.
    try {
      // Example: total 200 and rate 9 give a factor of 0.10, an amount of 20.00 and a refund of
      // 180.00.
      amount = saleDiscount(*t, *r);  // the sale's factor, so a return takes off what the sale did
    } catch (const jx::MoneyOutOfRange&) {
      return std::nullopt;
    }
    amountText = text2(amount);
  }
  // minus yields nothing on overflow, and the whole result is then dropped.
  const auto refund = t->minus(amount);
  if (!refund) return std::nullopt;
  return Depreciation{amountText, text2(*refund)};
}

QString returnPoints(const QString& refund, bool memberLoaded) {
  const auto r = amountOf(refund);
  // With no member loaded, or a refund that is not a number, no points are cleared.
  if (!memberLoaded || !r) return QStringLiteral("0");
  return text0(pointsFor(*r));
}

jx::kit::PostingStep returnPosting(jx::kit::ClientContext& ctx, const ReturnDocument& doc) {
  // Each line's fields go as strings in a JSON array, which is dumped into the single MingXi text.
  nlohmann::json lines = nlohmann::json::array();
  for (const ReturnLine& l : doc.lines)
    lines.push_back({{"code", l.code.toStdString()}, {"quantity", l.quantity.toStdString()}, {"price", l.price.toStdString()},
                     {"amount", l.amount.toStdString()}, {"remark", l.remark.toStdString()}});
  return jx::kit::postingStep(jx::kit::ShangPinTuiHuo{.caller = jx::kit::callerArgs(ctx),
                                                      .DanHao = doc.DanHao,
                                                      .HuiYuanID = doc.HuiYuanID,
                                                      .JiFen = doc.JiFen,
                                                      .ShuLiang = doc.ShuLiang,
                                                      .HeJiJinE = doc.HeJiJinE,
                                                      .ZhiFuJinE = doc.ZhiFuJinE,
                                                      .ShuoMing = doc.ShuoMing,
                                                      .MingXi = QString::fromStdString(lines.dump())});
}

SettledDocument debtSettlement(const std::vector<Debt>& debts) {
  nlohmann::json list = nlohmann::json::array();
  // The id and amount are trimmed; the debt's number is not written.
  for (const Debt& d : debts) list.push_back({{"id", d.id.trimmed().toStdString()}, {"amount", d.amount.trimmed().toStdString()}});
  return {{"debts", std::move(list)}};
}

std::vector<Debt> settledDebts(const SettledDocument& document) {
  std::vector<Debt> out;
  // A document without "debts" yields an empty list; a missing field becomes an empty string.
  for (const auto& debt : document.value("debts", nlohmann::json::array()))
    out.push_back({QString::fromStdString(debt.value("id", std::string())), QString::fromStdString(debt.value("number", std::string())),
                   QString::fromStdString(debt.value("amount", std::string()))});
  return out;
}

CheckoutRequest debtCheckout(const QString& number, const QString& debtor, const QString& name, const QString& amount,
                             const std::vector<Debt>& debts) {
  const auto a = amountOf(amount);
  CheckoutRequest r;
  r.I_DanHao = number;
  r.C_LeiXing = QStringLiteral("欠款结算");
  r.memberId = debtor;
  r.memberName = name;
  // Nothing but the repayment is charged; payable is the amount to two decimals when it parses,
  // else the raw text.
  r.balance = r.discount = r.fees = r.tax = QStringLiteral("0");
  r.consumption = amount;
  r.payable = a ? text2(*a) : amount;
  r.document = debtSettlement(debts);
  return r;
}

std::vector<DebtShare> debtShares(const std::vector<Debt>& debts, const QString& paid) {
  std::vector<size_t> order(debts.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // QString::toLongLong gives 0 for an id that does not parse, so such debts sort first;
  // stable_sort keeps the listed order among equal ids.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return debts[a].id.toLongLong() < debts[b].id.toLongLong(); });
  std::vector<DebtShare> out(debts.size());
  Money left = amountOf(paid).value_or(Money());
  for (size_t i : order) {
    const Money owed = amountOf(debts[i].amount).value_or(Money());
    // Example: debts owing 30 and 50, oldest first, with 40 paid: the first receives 30 and owes
    // 0, the second receives 10 and owes 40. Once nothing is left, later debts receive 0.
    const Money taken = left <= Money() ? Money() : std::min(left, owed);
    left = left - taken;
    // Results are stored at each debt's original index, so the output follows the order given.
    out[i] = {text2(taken), text2(owed - taken)};
  }
  return out;
}

QString repaymentRefusal(const std::vector<Debt>& debts, const QString& amount) {
  Money owed;
  for (const Debt& d : debts) {
    // A debt amount that is not a number adds nothing.
    const auto sum = owed.plus(amountOf(d.amount).value_or(Money()));
    if (!sum) return kOutOfRange;  // before the amount: the window shows none for such debts
    owed = *sum;
  }
  const auto a = amountOf(amount);
  // A zero or negative amount is refused as if nothing had been typed.
  if (amount.trimmed().isEmpty() || !a || *a <= Money()) return QStringLiteral("请输入还款金额");
  // More than the debts come to would be charged and lost: the repayment is refused.
  if (*a > owed) return QStringLiteral("还款金额大于所选欠款合计，请重新输入");
  return {};
}

}  // namespace jx::sales
