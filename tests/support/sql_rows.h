// Direct statements for tests: write rows and read them back over the client's connection,
// without a window, so a test sets up and checks the database in one line each.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "platform/remote/dataset.h"

namespace jx::test {

inline void execSql(jx::remote::TSQLConnection& conn, const QString& sql, const QVariantMap& params = {}) {
  jx::remote::TClientDataSet ds(conn, "SQL");
  ds.CommandText = sql;
  for (auto it = params.begin(); it != params.end(); ++it) ds.Params.set(it.key(), it.value());
  ds.Execute();
}

// The rows of a select, each row's columns joined by "|".
inline QStringList selectRows(jx::remote::TSQLConnection& conn, const QString& sql, const QVariantMap& params = {}) {
  jx::remote::TClientDataSet ds(conn, "SQL");
  ds.CommandText = sql;
  for (auto it = params.begin(); it != params.end(); ++it) ds.Params.set(it.key(), it.value());
  ds.Open();
  QStringList out;
  for (ds.First(); !ds.Eof(); ds.Next()) {
    QStringList cells;
    for (int i = 0; i < ds.FieldCount(); ++i) cells << ds.Fields(i).AsString();
    out << cells.join('|');
  }
  return out;
}

// The first row's value of a one-column select, or empty when there is no row.
inline QString selectScalar(jx::remote::TSQLConnection& conn, const QString& sql, const QVariantMap& params = {}) {
  const QStringList r = selectRows(conn, sql, params);
  return r.isEmpty() ? QString() : r.first();
}

}  // namespace jx::test
