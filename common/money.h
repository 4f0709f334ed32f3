// Exact money: integer ten-thousandths, like the currency type the stored texts come from.
// Never a float. format2() is "%10.2f" then trim: two decimals, halves away from zero.
//
// Bounded: an amount or quantity lies within ±kLimit (fourteen whole digits and four
// decimals). Texts beyond it do not parse, and arithmetic that would leave it is refused,
// never wrapped: plus(), minus() and times() answer nullopt, and the operators throw
// MoneyOutOfRange, so a sum nobody checked fails loudly instead of turning into another
// number. The limit leaves room in the 64-bit units for the arithmetic in between.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace jx {

// An amount left the range: the message says which operation and with which values.
class MoneyOutOfRange : public std::range_error {
 public:
  using std::range_error::range_error;
};

class Money {
 public:
  static constexpr int64_t kLimitUnits = 999'999'999'999'999'999;  // 99,999,999,999,999.9999

  constexpr Money() = default;
  // `tenThousandths` must lie within ±kLimitUnits.
  static constexpr Money fromUnits(int64_t tenThousandths) { return Money(tenThousandths); }
  // Parses "12", " 12.5 ", "-0.01", "" (empty is zero); nullopt for anything else, more than
  // four decimals that are not zeros, or a value beyond the limit.
  static std::optional<Money> parse(std::string_view text);
  // An amount typed with any number of decimals, rounded to the cent (halves away from zero):
  // "1.23456" is 1.23. nullopt as parse() for anything that is no number or beyond the limit.
  static std::optional<Money> parseToCent(std::string_view text);
  // The largest amount either way.
  static constexpr Money limit() { return Money(kLimitUnits); }

  int64_t units() const { return units_; }
  std::string format2() const;  // "%10.2f" trimmed
  std::string format0() const;  // "%10.0f" trimmed (points)
  // Every decimal it has, none more: "1.255", "-3", "0.5". For moving a quantity by exactly
  // what was typed; parse() reads it back to the same value.
  std::string formatExact() const;

  // nullopt when the result would leave the range.
  std::optional<Money> plus(Money o) const;
  std::optional<Money> minus(Money o) const;
  // this × o, exact, then rounded once to `decimals` (0, 2 or 4), halves away from zero.
  std::optional<Money> times(Money o, int decimals) const;

  // As plus() and minus(), but throw MoneyOutOfRange instead of answering nullopt.
  Money operator+(Money o) const;
  Money operator-(Money o) const;
  Money operator-() const { return Money(-units_); }
  auto operator<=>(const Money&) const = default;

 private:
  constexpr explicit Money(int64_t u) : units_(u) {}
  std::string formatDecimals(int decimals) const;
  int64_t units_ = 0;  // ten-thousandths
};

}  // namespace jx
