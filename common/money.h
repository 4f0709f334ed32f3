// Exact money: integer ten-thousandths, like the currency type the stored texts come from.
// Never a float. format2() is "%10.2f" then trim: two decimals, halves away from zero.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace jx {

class Money {
 public:
  constexpr Money() = default;
  static constexpr Money fromUnits(int64_t tenThousandths) { return Money(tenThousandths); }
  // Parses "12", " 12.5 ", "-0.01", "" (empty is zero); nullopt for anything else or more
  // than four decimals that are not zeros.
  static std::optional<Money> parse(std::string_view text);

  int64_t units() const { return units_; }
  std::string format2() const;  // "%10.2f" trimmed
  std::string format0() const;  // "%10.0f" trimmed (points)

  Money operator+(Money o) const { return Money(units_ + o.units_); }
  Money operator-(Money o) const { return Money(units_ - o.units_); }
  Money operator-() const { return Money(-units_); }
  auto operator<=>(const Money&) const = default;

 private:
  constexpr explicit Money(int64_t u) : units_(u) {}
  std::string formatDecimals(int decimals) const;
  int64_t units_ = 0;  // ten-thousandths
};

}  // namespace jx
