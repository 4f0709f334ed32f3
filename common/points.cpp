#include "common/points.h"

namespace jx {

Money pointsFor(Money paid) { return *Money::parse(paid.format0()); }

Money pointsWorth(int64_t points) { return *Money::parse(Money::fromUnits(points * 10).format2()); }

std::optional<Money> giftPointsDue(Money gifts, Money rate) {
  const auto whole = Money::parse(gifts.format0());  // the range's very top rounds out of it
  if (!whole) return std::nullopt;
  // whole × rate / 10 in ten-thousandths (what lies below is cut, which cannot move a half).
  const __int128 units = static_cast<__int128>(whole->units()) * rate.units() / 100000;
  if (units > Money::kLimitUnits || units < -Money::kLimitUnits) return std::nullopt;
  return pointsFor(Money::fromUnits(static_cast<int64_t>(units)));
}

}  // namespace jx
