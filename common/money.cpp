/*
 * Implements exact money on 64-bit ten-thousandths. Parsing reads digits into whole and fractional
 * parts, and formatting rounds the magnitude and then restores the sign. Arithmetic widens to 128
 * bits so a result can be checked against the limit before it is narrowed back. The checked plus,
 * minus and times answer nullopt, and the operators turn that into a MoneyOutOfRange built by
 * outOfRange.
 */
#include "common/money.h"

#include <cstdlib>

namespace jx {

namespace {

constexpr int64_t kMaxWhole = Money::kLimitUnits / 10000;  // 99,999,999,999,999

bool within(__int128 units) { return units >= -Money::kLimitUnits && units <= Money::kLimitUnits; }

[[noreturn]] void outOfRange(const char* op, const Money& a, const Money& b) {
  throw MoneyOutOfRange(a.format2() + " " + op + " " + b.format2() + " leaves the range of amounts (±" +
                        Money::limit().format2() + ")");
}

}  // namespace

std::optional<Money> Money::parse(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
  text = text.substr(b, e - b);
  if (text.empty()) return Money();
  bool neg = false;
  if (text[0] == '-' || text[0] == '+') { neg = text[0] == '-'; text.remove_prefix(1); }
  if (text.empty()) return std::nullopt;
  int64_t whole = 0, frac = 0;
  int fracDigits = 0;
  bool seenDot = false, seenDigit = false;
  for (char c : text) {
    if (c == '.' && !seenDot) { seenDot = true; continue; }
    if (c < '0' || c > '9') return std::nullopt;
    seenDigit = true;
    if (!seenDot) {
      whole = whole * 10 + (c - '0');
      // Checking after each digit keeps whole small enough that the next ×10, and the final
      // ×10000, cannot overflow int64.
      if (whole > kMaxWhole) return std::nullopt;  // beyond the range
    } else if (fracDigits < 4) {
      frac = frac * 10 + (c - '0');
      ++fracDigits;
    } else if (c != '0') {
      return std::nullopt;
    }
  }
  if (!seenDigit) return std::nullopt;
  // Pads the fraction to four digits: "2.5" has frac 5 after one digit, scaled to 5000, giving
  // 25000 units.
  while (fracDigits < 4) { frac *= 10; ++fracDigits; }
  int64_t u = whole * 10000 + frac;
  return Money(neg ? -u : u);
}

std::optional<Money> Money::parseToCent(std::string_view text) {
  // Digits past the fourth decimal cannot move a value across a half cent, so they are checked
  // and dropped before the exact parse.
  if (const size_t dot = text.find('.'); dot != std::string_view::npos) {
    size_t end = dot + 1;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    // Example: "1.23456" has five decimals; whatever follows its digits must be blanks, then the
    // text is cut to "1.2345".
    if (end - dot - 1 > 4) {
      for (size_t i = end; i < text.size(); ++i)
        if (text[i] != ' ' && text[i] != '\t') return std::nullopt;
      text = text.substr(0, dot + 5);
    }
  }
  const auto m = parse(text);
  if (!m) return std::nullopt;
  // Multiplying by one (10000 units) at two decimals is the rounding step: 12345 × 10000 =
  // 123450000, plus half of step 10^6 then divided gives 123, and back 100 makes 12300 units,
  // 1.23.
  return m->times(Money(10000), 2);
}

std::string Money::formatDecimals(int decimals) const {
  int64_t step = decimals == 2 ? 100 : 10000;
  int64_t a = std::llabs(units_);
  int64_t rounded = (a + step / 2) / step;  // halves away from zero
  std::string s;
  if (decimals == 2) {
    int64_t cents = rounded % 100;
    s = std::to_string(rounded / 100) + '.' + (cents < 10 ? "0" : "") + std::to_string(cents);
  } else {
    s = std::to_string(rounded);
  }
  // A value that rounds to zero, such as -0.004 at two decimals, prints with no minus sign.
  if (units_ < 0 && rounded != 0) s.insert(s.begin(), '-');
  return s;
}

std::string Money::format2() const { return formatDecimals(2); }
std::string Money::format0() const { return formatDecimals(0); }

std::string Money::formatExact() const {
  const int64_t a = std::llabs(units_);
  std::string s = std::to_string(a / 10000);
  if (int64_t frac = a % 10000; frac != 0) {
    std::string digits = std::to_string(frac + 10000).substr(1);  // four digits, leading zeros kept
    while (digits.back() == '0') digits.pop_back();
    s += '.' + digits;
  }
  if (units_ < 0) s.insert(s.begin(), '-');
  return s;
}

std::optional<Money> Money::plus(Money o) const {
  const __int128 u = static_cast<__int128>(units_) + o.units_;
  if (!within(u)) return std::nullopt;
  return Money(static_cast<int64_t>(u));
}

std::optional<Money> Money::minus(Money o) const {
  const __int128 u = static_cast<__int128>(units_) - o.units_;
  if (!within(u)) return std::nullopt;
  return Money(static_cast<int64_t>(u));
}

std::optional<Money> Money::times(Money o, int decimals) const {
  // Both in ten-thousandths: the exact product is in 1e-8; `step` of those is the last digit kept.
  __int128 step = 1, back = 1;  // back: from the kept digit to ten-thousandths
  // At two decimals step is 10^6 and back 10^2; at four, 10^4 and 1; at zero, 10^8 and 10^4.
  for (int i = decimals; i < 8; ++i) step *= 10;
  for (int i = decimals; i < 4; ++i) back *= 10;
  const __int128 exact = static_cast<__int128>(units_) * o.units_;
  // Rounding the magnitude and then reapplying the sign sends halves away from zero for negative
  // products too.
  const __int128 mag = exact < 0 ? -exact : exact;
  __int128 u = (mag + step / 2) / step * back;
  if (exact < 0) u = -u;
  if (!within(u)) return std::nullopt;
  return Money(static_cast<int64_t>(u));
}

Money Money::operator+(Money o) const {
  auto r = plus(o);
  if (!r) outOfRange("+", *this, o);
  return *r;
}

Money Money::operator-(Money o) const {
  auto r = minus(o);
  if (!r) outOfRange("-", *this, o);
  return *r;
}

}  // namespace jx
