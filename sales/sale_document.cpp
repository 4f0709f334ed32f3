#include "sales/sale_document.h"

#include "sales/public/amounts.h"

namespace jx::sales {

bool SaleLine::complete() const {
  return !code.trimmed().isEmpty() && !quantity.trimmed().isEmpty() && !price.trimmed().isEmpty();
}

std::optional<QString> lineAmount(const SaleLine& line) {
  const auto q = amountOf(line.quantity), p = amountOf(line.price);
  if (!q || !p) return std::nullopt;
  const auto a = q->times(*p, 2);
  if (!a) return std::nullopt;
  return text2(*a);
}

std::vector<const SaleLine*> completeLines(const SaleDocument& doc) {
  std::vector<const SaleLine*> out;
  for (const auto& l : doc.lines)
    if (l.complete()) out.push_back(&l);
  return out;
}

int totals(SaleDocument& doc) {
  jx::Money amount, quantity;
  int lastComplete = -1, blocking = -1;
  for (int i = 0; i < static_cast<int>(doc.lines.size()); ++i)
    if (doc.lines[i].complete()) lastComplete = i;
  for (int i = 0; i <= lastComplete; ++i) {
    SaleLine& l = doc.lines[i];
    const auto q = amountOf(l.quantity), p = amountOf(l.price);
    const auto a = q && p ? q->times(*p, 2) : std::nullopt;
    // A line or a sum beyond the range of amounts blocks the document like an unreadable one.
    const auto sumA = a ? amount.plus(*a) : std::nullopt;
    const auto sumQ = q ? quantity.plus(*q) : std::nullopt;
    if (!l.complete() || !q || !p || *q <= jx::Money() || *p < jx::Money() || !sumA || !sumQ) {
      if (blocking < 0) blocking = i;
      continue;
    }
    l.amount = text2(*a);
    amount = *sumA;
    quantity = *sumQ;
  }
  doc.totalAmount = text2(amount);
  doc.totalQuantity = text0(quantity);
  return blocking;
}

std::optional<LineRefusal> settleRefusal(SaleDocument& doc) {
  const int blocking = totals(doc);
  if (doc.totalQuantity == QStringLiteral("0")) return LineRefusal{-1, QStringLiteral("消费数量为空，请添加消费商品")};
  // A line with gaps above the last complete one would be posted half.
  if (blocking >= 0) return LineRefusal{blocking, QStringLiteral("请输入产品数量或金额")};
  if (QString refused = discounted(doc); !refused.isEmpty()) return LineRefusal{-1, refused};
  return std::nullopt;
}

QString discounted(SaleDocument& doc) {
  const struct {
    const QString* text;
    const char* empty;
  } inputs[] = {{&doc.rate, "优惠率不能为空"}, {&doc.discount, "优惠金额不能为空"}, {&doc.fees, "相关费用不能为空"}, {&doc.tax, "税收不能为空"}};
  for (const auto& in : inputs)
    if (in.text->trimmed().isEmpty() || !amountOf(*in.text)) return QString::fromUtf8(in.empty);
  const auto total = amountOf(doc.totalAmount), rate = amountOf(doc.rate), fees = amountOf(doc.fees), tax = amountOf(doc.tax);
  if (!total || !rate || !fees || !tax) return kOutOfRange;  // a total the lines could not make
  try {
    const jx::Money discount = *rate != jx::Money() ? saleDiscount(*total, *rate) : amountOf(doc.discount).value_or(jx::Money());
    if (*rate != jx::Money()) doc.discount = text2(discount);
    // Taken to the cent as shown; a payable that rounds out of the range is none.
    const auto payable = amountOf(text2(*total - discount + *fees + *tax));
    if (!payable) return kOutOfRange;
    doc.payable = text2(*payable);
  } catch (const jx::MoneyOutOfRange&) {
    return kOutOfRange;  // refused before it is shown or posted
  }
  return {};
}

}  // namespace jx::sales
