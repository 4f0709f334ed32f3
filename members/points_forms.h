// The two points windows' shared pieces: the points-to-cash rate and the points receipt.
#pragma once

#include <QString>

namespace jx::members {
// Cash for a number of points at 0.001 a point, "%10.2f" trimmed (5000 → "5.00", 4 → "0.00");
// empty for a text that is not a whole number.
QString pointsCash(const QString& points);
}  // namespace jx::members
