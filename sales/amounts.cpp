/*
 * Parses and formats amounts as jx::Money, multiplies them to the cent, and writes an amount in
 * Chinese capital numerals. timesToCent throws MoneyOutOfRange when a product leaves the range,
 * and the discount helpers levelFactor, saleDiscount and quickSaleDue all multiply through it.
 * DaXieJinE rounds to cents, then walks the yuan digits from the left, choosing each unit word by
 * how many digits remain to the right.
 */
#include "sales/public/amounts.h"

#include <cstdlib>

namespace jx::sales {

namespace {

// Each digit's capital, and the text being built with the tail checks the rules use.
const QString kDigits[] = {QStringLiteral("零"), QStringLiteral("壹"), QStringLiteral("贰"),
                           QStringLiteral("叁"), QStringLiteral("肆"), QStringLiteral("伍"),
                           QStringLiteral("陆"), QStringLiteral("柒"), QStringLiteral("捌"),
                           QStringLiteral("玖")};

// digit(0) appends 零 only when the text does not already end in it, so a run of zeros leaves a
// single 零.
struct Capitals {
  QString t;
  bool endsWith(const char* s) const { return t.endsWith(QString::fromUtf8(s)); }
  void dropTail() { t.chop(1); }
  void add(const char* s) { t += QString::fromUtf8(s); }
  void digit(int d) {
    if (d != 0) t += kDigits[d];
    else if (!endsWith("零")) add("零");
  }
};

int64_t roundUnits(int64_t units, int64_t step) {
  const int64_t a = std::llabs(units);
  // Rounds half away from zero: 150 units with step 100 give 2, and -150 give -2.
  const int64_t r = (a + step / 2) / step;
  return units < 0 ? -r : r;
}

}  // namespace

QString DaXieJinE(jx::Money amount) {
  int64_t cents = roundUnits(amount.units(), 100);
  // A negative amount is written as 负 followed by the capitals of its absolute value.
  if (cents < 0) return QStringLiteral("负") + DaXieJinE(jx::Money::fromUnits(-cents * 100));
  const QString whole = QString::number(cents / 100);
  const int fraction = static_cast<int>(cents % 100);

  Capitals c;
  for (int i = 0; i < whole.size(); ++i) {
    const int d = whole[i].digitValue();
    const int k = static_cast<int>(whole.size()) - 1 - i;  // digits to its right
    c.digit(d);
    switch (k) {
      case 0:
        // A 零 left over from the last digits is dropped before 元: "100" builds 壹佰零, which becomes
        // 壹佰元.
        if (c.endsWith("零")) c.dropTail();
        c.add("元");
        break;
      case 1: case 9:
        if (d != 0) c.add("十");
        break;
      case 2: case 6: case 10:
        if (d != 0) c.add("佰");
        break;
      case 3: case 7: case 11:
        if (d != 0) c.add("千");
        break;
      case 4:
        if (d == 0) {
          if (c.endsWith("零")) c.dropTail();
          // When the whole ten-thousands group is zero right after 亿, 零 marks the gap instead of
          // 万.
          c.add(c.endsWith("亿") ? "零" : "万");
        } else {
          c.add("万");
        }
        break;
      case 5:  // the hundred-thousands read "十万", never "壹十万"
        if (d != 0) {
          if (c.endsWith("壹")) c.dropTail();
          c.add("十");
        }
        break;
      case 8:
        if (d == 0 && c.endsWith("零")) c.dropTail();
        c.add("亿");
        break;
      case 12:
        if (d != 0) c.add("万");
        break;
      default:
        break;
    }
  }
  // The fraction as a decimal number with as few digits as it needs: .50 is one digit.
  if (fraction != 0) {
    // Example: .50 gives 伍角 with no 分, and .05 gives 零伍分.
    const int tenths = fraction / 10, hundredths = fraction % 10;
    c.digit(tenths);
    if (tenths != 0) c.add("角");
    if (hundredths != 0) {
      c.digit(hundredths);
      c.add("分");
    }
  }
  return c.t;
}

std::optional<jx::Money> amountOf(const QString& text) { return jx::Money::parse(text.toStdString()); }
QString text2(jx::Money m) { return QString::fromStdString(m.format2()); }

QString receiptAmount(const QString& typed) {
  const auto m = amountOf(typed);
  // Text that does not parse is kept, trimmed, before 元.
  return (m ? text2(*m) : typed.trimmed()) + QStringLiteral("元");
}
QString text0(jx::Money m) { return QString::fromStdString(m.format0()); }

jx::Money timesToCent(jx::Money a, jx::Money b) {
  const auto p = a.times(b, 2);
  if (!p) throw jx::MoneyOutOfRange(a.format2() + " x " + b.format2() + " leaves the range of amounts");
  return *p;
}

jx::Money levelFactor(jx::Money rate) {
  const jx::Money ten = jx::Money::fromUnits(100000);
  // Example: rate 9 gives (10 − 9) ÷ 10 = 0.10, rounded to two decimals.
  return jx::Money::fromUnits(roundUnits((ten - rate).units() / 10, 100) * 100);
}

jx::Money saleDiscount(jx::Money total, jx::Money rate) { return timesToCent(total, levelFactor(rate)); }

jx::Money quickSaleDue(jx::Money amount, jx::Money rate) {
  // The rate is taken in tenths: rate 9 gives a factor of 0.9, so 100 becomes 90.00.
  return timesToCent(amount, jx::Money::fromUnits(rate.units() / 10));
}


}  // namespace jx::sales
