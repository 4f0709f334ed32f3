// See points_forms.h.
#include "members/points_forms.h"

#include <QRegularExpression>

#include "common/money.h"

namespace jx::members {

QString pointsCash(const QString& points) {
  const QString p = points.trimmed();
  static const QRegularExpression whole(QStringLiteral("^[0-9]{1,12}$"));
  if (!whole.match(p).hasMatch()) return {};
  // p × 0.001 to the cent, halves away from zero: in ten-thousandths p × 10, then to cents.
  const int64_t units = p.toLongLong() * 10;
  const int64_t cents = (units + 50) / 100;
  return QString::fromStdString(jx::Money::fromUnits(cents * 100).format2());
}

}  // namespace jx::members
