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
  return {first.toString(QStringLiteral("yyyy-MM-dd")),
          first.addDays(first.daysInMonth() - 1).toString(QStringLiteral("yyyy-MM-dd"))};
}

Money Amounts::YFGZ() const { return GZZE + JTZE + BTZE - KCXE - KGZE - JKZE + JLZE - FKZE + YWTC1; }

Money roundCents(Money m) {
  const int64_t u = m.units();
  const int64_t a = std::llabs(u);
  const int64_t cents = (a + 50) / 100;
  return Money::fromUnits((u < 0 ? -cents : cents) * 100);
}

std::optional<Money> commission(Money sales, const QString& fraction) {
  const auto f = Money::parse(fraction.toStdString());
  if (!f) return std::nullopt;
  // Both in ten-thousandths: the product is in 1e-8 of a unit; cents are 1e6 of those.
  const __int128 p = static_cast<__int128>(sales.units()) * f->units();
  const __int128 a = p < 0 ? -p : p;
  const __int128 cents = (a + 500000) / 1000000;
  const int64_t c = static_cast<int64_t>(p < 0 ? -cents : cents);
  return Money::fromUnits(c * 100);
}

QString storedAmount(Money m) { return QString::fromStdString(m.format2()).rightJustified(10, QLatin1Char(' ')); }

QString shownAmount(const QString& stored) {
  const auto m = Money::parse(stored.toStdString());
  if (!m) return stored.trimmed();
  return QString::fromStdString(m->format2());
}

}  // namespace jx::staff::payroll
