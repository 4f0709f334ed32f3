// The points a payment earns, one rule for the client that shows them before a payment and the
// server that books them: the amount rounded to whole units, halves away from zero ("%10.0f").
#pragma once

#include "common/money.h"

namespace jx {

// Whole points: 87.60 earns 88, 0.40 earns 0, 100.50 earns 101.
Money pointsFor(Money paid);

}  // namespace jx
