// See payroll_rules.h.
#include "staff/payroll/payroll_rules.h"

#include <QDate>

#include <cstdlib>

namespace jx::staff::payroll {

QString monthText(int year, int month) {
  return QStringLiteral("%1年%2月").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
}

Period monthPeriod(int year, int month) {
  const QDate first(year, month, 1);
  // The last day is the first plus daysInMonth − 1; for February 2016, 29 days give 2016-02-29.
  return {first.toString(QStringLiteral("yyyy-MM-dd")),
          first.addDays(first.daysInMonth() - 1).toString(QStringLiteral("yyyy-MM-dd"))};
}

Money Amounts::YFGZ() const { return GZZE + JTZE + BTZE - KCXE - KGZE - JKZE + JLZE - FKZE + YWTC1; }

Money roundCents(Money m) {
  const int64_t u = m.units();
  const int64_t a = std::llabs(u);
  // Rounding the magnitude keeps halves away from zero: units −12350 give (12350+50)/100 = 124
  // cents, so the result is −12400 units.
  const int64_t cents = (a + 50) / 100;
  return Money::fromUnits((u < 0 ? -cents : cents) * 100);
}

std::optional<Money> commission(Money sales, const QString& fraction) {
  const auto f = Money::parse(fraction.toStdString());
  if (!f) return std::nullopt;
  return sales.times(*f, 2);  // nullopt beyond the range of amounts
}

QString storedAmount(Money m) { return QString::fromStdString(m.format2()).rightJustified(10, QLatin1Char(' ')); }

QString shownAmount(const QString& stored) {
  const auto m = Money::parse(stored.toStdString());
  if (!m) return stored.trimmed();
  return QString::fromStdString(m->format2());
}

}  // namespace jx::staff::payroll
