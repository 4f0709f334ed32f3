// Small helpers of the sales postings: one row read by a bound select, money texts read back
// from the database, and the date texts of a posting.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariantMap>

#include <optional>

#include "common/money.h"

namespace jx::remote {
class TSQLConnection;
}

namespace jx::sales {

using Row = QHash<QString, QString>;

// The first row of `sql` (columns by name, null as ""), or nullopt. Throws RemoteError.
std::optional<Row> readRow(jx::remote::TSQLConnection& conn, const QString& sql, const QVariantMap& params);

// A stored amount: "" is zero; a text that is no number is refused (nullopt).
std::optional<jx::Money> storedAmount(const QString& text);

struct PostingTime {
  explicit PostingTime(const QDateTime& t)
      : now(t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))), today(t.toString(QStringLiteral("yyyy-MM-dd"))),
        year(t.toString(QStringLiteral("yyyy"))), month(t.toString(QStringLiteral("MM"))),
        day(t.toString(QStringLiteral("dd"))), plus7(t.date().addDays(7).toString(QStringLiteral("yyyy-MM-dd"))) {}
  QString now, today, year, month, day, plus7;
};

}  // namespace jx::sales
