/*
 * readRow binds each parameter by name, opens the dataset, and returns nullopt for an empty
 * result. Otherwise it returns the first row's fields as strings keyed by field name; storedAmount
 * passes the text to Money::parse.
 */
#include "sales/posting_rows.h"

#include "platform/remote/dataset.h"

namespace jx::sales {

std::optional<Row> readRow(jx::remote::TSQLConnection& conn, const QString& sql, const QVariantMap& params) {
  jx::remote::TClientDataSet ds(conn, QStringLiteral("SQL"));
  ds.CommandText = sql;
  for (auto it = params.begin(); it != params.end(); ++it) ds.Params.set(it.key(), it.value());
  ds.Open();
  if (ds.IsEmpty()) return std::nullopt;
  Row r;
  for (int i = 0; i < ds.FieldCount(); ++i) r.insert(ds.FieldNames().at(i), ds.Fields(i).AsString());
  return r;
}

std::optional<jx::Money> storedAmount(const QString& text) { return jx::Money::parse(text.toStdString()); }

}  // namespace jx::sales
