#include "common/money.h"

#include <cstdlib>

namespace jx {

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
      if (whole > (INT64_MAX / 10000 - 9) / 10) return std::nullopt;
      whole = whole * 10 + (c - '0');
    } else if (fracDigits < 4) {
      frac = frac * 10 + (c - '0');
      ++fracDigits;
    } else if (c != '0') {
      return std::nullopt;
    }
  }
  if (!seenDigit) return std::nullopt;
  while (fracDigits < 4) { frac *= 10; ++fracDigits; }
  int64_t u = whole * 10000 + frac;
  return Money(neg ? -u : u);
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
  if (units_ < 0 && rounded != 0) s.insert(s.begin(), '-');
  return s;
}

std::string Money::format2() const { return formatDecimals(2); }
std::string Money::format0() const { return formatDecimals(0); }

}  // namespace jx
