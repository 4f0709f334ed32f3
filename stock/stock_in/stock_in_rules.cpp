// The stock-in's discount, refusals, posting and print.
#include "stock/stock_in/stock_in_rules.h"

#include "common/money.h"

namespace jx::stock {

namespace {

// Trims before parsing, so " 12.5 " counts as an amount; a text that is no amount gives no value.
std::optional<Money> money(const QString& text) { return Money::parse(text.trimmed().toStdString()); }
QString text(const Money& m) { return QString::fromStdString(m.format2()); }
QString trimmedCell(const jx::kit::LineGridModel& g, int line, int column) { return g.cell(line, column).trimmed(); }
// Formats the text to two decimals when it is a number, otherwise prints it trimmed, then appends
// 元.
QString yuan(const QString& number) { return jx::kit::format2(number).value_or(number.trimmed()) + QStringLiteral("元"); }

}  // namespace

// Paid = total − discount + fees + tax. The discount comes from the rate unless the rate is
// exactly "0". For example, rate 8 on a total of 200 gives a factor of 0.2, a discount of 40 that
// is returned as the new amount, and a paid amount of 160 plus fees and tax.
std::optional<DiscountOutcome> computeDiscount(const DiscountInputs& in) try {
  // An empty rate or total, as before the grid's first total, gives nothing to show.
  if (in.rate.trimmed().isEmpty() || in.total.trimmed().isEmpty()) return std::nullopt;
  const auto rate = money(in.rate);
  const auto total = money(in.total);
  if (!rate || !total) return std::nullopt;
  DiscountOutcome out;
  Money discount;
  // Only the exact text "0" selects the typed amount; any other rate computes the discount.
  if (in.rate.trimmed() != QStringLiteral("0")) {
    // factor = 1 − rate × 0.1 = (10 − rate) × 0.1, rounded to two decimals before it is used
    const auto factor = jx::kit::lineAmount(text(Money::fromUnits(100000) - *rate), QStringLiteral("0.1"));
    const auto amount = factor ? jx::kit::lineAmount(in.total, *factor) : std::nullopt;
    const auto taken = amount ? money(*amount) : std::nullopt;
    if (!taken) return std::nullopt;  // beyond the range of amounts
    out.amount = amount->trimmed();
    discount = *taken;
  } else {
    const auto typed = money(in.amount);
    if (!typed) return std::nullopt;
    discount = *typed;
  }
  // Fees and tax must parse on both paths, or there is no outcome.
  const auto fees = money(in.fees);
  const auto tax = money(in.tax);
  if (!fees || !tax) return std::nullopt;
  out.paid = text(*total - discount + *fees + *tax);
  return out;
} catch (const jx::MoneyOutOfRange&) {
  return std::nullopt;  // nothing to show; the posting refuses it (stockInRefusal)
}

QString storedPayment(Payment p) {
  switch (p) {
    case Payment::Cash: return QStringLiteral("现金付款");
    case Payment::Card: return QStringLiteral("银联付款");
    case Payment::Debt: return QStringLiteral("产品欠款");
  }
  return {};
}

QString printedPayment(Payment p) {
  switch (p) {
    case Payment::Cash: return QStringLiteral("现金");
    case Payment::Card: return QStringLiteral("银联");
    case Payment::Debt: return QStringLiteral("欠款");
  }
  return {};
}

// Checks run in a fixed order and the first refusal is returned; an empty text means the document
// may be posted.
QString stockInRefusal(const StockInDocument& doc) {
  // Only the exact text "0" is refused here, so "0.00" passes this check.
  if (doc.totalQuantity.trimmed() == QStringLiteral("0")) return QStringLiteral("合计数量为0，请输入产品");
  const QString paid = doc.paid.trimmed();
  // Only an empty box or "0" in the letter of the rule; an amount that is no number (a lone
  // ".") would be stored as it stands, so it goes the same way.
  if (paid.isEmpty() || paid == QStringLiteral("0") || !money(paid)) return QStringLiteral("实付金额不能为空或0");
  if (doc.grid->document().incompleteLine) return QStringLiteral("请输入产品数量或金额");
  // A discount pass that fails although rate, discount, fees and tax all parse can only have left
  // the range of amounts; an empty or unparsable input is not refused here.
  if (!computeDiscount({doc.rate, doc.discount, doc.fees, doc.tax, doc.totalAmount}) &&
      !doc.rate.trimmed().isEmpty() && money(doc.rate) && money(doc.discount) && money(doc.fees) && money(doc.tax))
    return QStringLiteral("金额超出范围");
  return {};
}

// Totals and the after-discount amount go as shown, untrimmed, while the typed boxes are trimmed;
// the lines follow the grid document's order.
StockDocument stockInPosting(const StockInDocument& doc, const QDateTime& now) {
  StockDocument p;
  p.effect = StockEffect::Add;
  p.number = doc.number;
  p.time = now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
  p.supplier = doc.supplierCode;
  p.payment = storedPayment(doc.payment);
  p.summary = doc.summary.trimmed();
  p.rate = doc.rate.trimmed();
  p.discount = doc.discount.trimmed();
  p.fees = doc.fees.trimmed();
  p.tax = doc.tax.trimmed();
  p.totalQuantity = doc.totalQuantity;
  p.totalAmount = doc.totalAmount;
  p.afterDiscount = doc.afterDiscount;
  p.paid = doc.paid.trimmed();
  p.date = doc.date.toString(QStringLiteral("yyyy-MM-dd"));
  const auto& g = *doc.grid;
  for (int line : g.document().lines)
    p.lines.push_back({trimmedCell(g, line, jx::kit::kCode), trimmedCell(g, line, jx::kit::kQuantity),
                       trimmedCell(g, line, jx::kit::kPrice), trimmedCell(g, line, jx::kit::kAmount),
                       trimmedCell(g, line, jx::kit::kRemark)});
  return p;
}

jx::kit::DanJu stockInPrint(const StockInDocument& doc) {
  jx::kit::DanJu d;
  d.BiaoTi = QStringLiteral("产品入库详细表");
  d.BianHao = doc.number;
  d.ShuJu1 = QStringLiteral("单号") + doc.number;
  // Numbered slots of the print: 1 to 5 are the discount inputs and the summary, 6 to 9 the totals
  // and amounts, 10 the payment and 11 the supplier's name.
  d.NeiRong = {{1, doc.rate.trimmed()},
               {2, yuan(doc.discount)},
               {3, yuan(doc.fees)},
               {4, yuan(doc.tax)},
               {5, doc.summary.trimmed()},
               {6, jx::kit::format0(doc.totalQuantity).value_or(doc.totalQuantity.trimmed())},
               {7, yuan(doc.totalAmount)},
               {8, yuan(doc.afterDiscount)},
               {9, yuan(doc.paid)},
               {10, printedPayment(doc.payment)},
               {11, doc.supplierName.trimmed()}};
  const auto& g = *doc.grid;
  for (int line : g.document().lines) {
    QStringList cells;
    // Each line prints its cells from kCode through kRemark in column order.
    for (int c = jx::kit::kCode; c <= jx::kit::kRemark; ++c) cells << trimmedCell(g, line, c);
    d.XiangXi.push_back(cells);
  }
  d.TiShi = QStringLiteral("入库成功，是否打印当前入库产品信息");
  d.MoBan = QStringLiteral("产品入库详细");
  return d;
}

}  // namespace jx::stock
