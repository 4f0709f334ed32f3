// The rules of points, one place for the client that shows them before a posting and the server
// that books them: what a payment earns, what points are worth in cash, what gifts cost.
#pragma once

#include <cstdint>
#include <optional>

#include "common/money.h"

namespace jx {

// Whole points: the amount rounded to whole units, halves away from zero ("%10.0f"): 87.60
// earns 88, 0.40 earns 0, 100.50 earns 101.
Money pointsFor(Money paid);

// What points are worth in cash: a thousandth each, to the cent, halves away from zero (1235
// points are 1.24).
Money pointsWorth(int64_t points);

// The points gifts worth `gifts` points cost a member whose level charges `rate` tenths (10 all,
// 9 ninety per cent, 8.5 eighty-five): the gifts in whole points, times the rate, in whole
// points, both halves away from zero. Nothing when beyond the range of points.
std::optional<Money> giftPointsDue(Money gifts, Money rate);

}  // namespace jx
