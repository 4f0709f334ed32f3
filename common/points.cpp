#include "common/points.h"

namespace jx {

Money pointsFor(Money paid) { return *Money::parse(paid.format0()); }

}  // namespace jx
