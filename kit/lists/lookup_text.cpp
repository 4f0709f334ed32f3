// Literal LIKE patterns and the look-up statements; see lookup_text.h.
#include "kit/lists/lookup_text.h"

namespace jx::kit {

// Trims the text, then escapes it character by character; e.g. " 10%_ " becomes "%10\%\_%", which
// matches only text containing "10%_".
QString likeLiteral(const QString& typed) {
  QString out = QStringLiteral("%");
  for (QChar c : typed.trimmed()) {
    // The escape character itself is doubled so a typed backslash stays literal; [ is escaped
    // because some SQL dialects read it as the start of a character set.
    if (c == kLikeEscape || c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('[')) out += kLikeEscape;
    out += c;
  }
  return out + QLatin1Char('%');
}

QString likeTest(const QString& expr, const QString& param) {
  return expr + QStringLiteral(" like :") + param + QStringLiteral(" escape '\\'");
}

jx::kit::Condition containsText(const QStringList& columns, const QString& typed, const QString& param) {
  jx::kit::Condition c;
  c.where = likeTest(columns.join(QLatin1Char('+')), param);
  // The typed text reaches the statement only as the bound value of param.
  c.params.insert(param, likeLiteral(typed));
  return c;
}

QString selectSql(const QStringList& columns, const QString& table, const jx::kit::Condition& where) {
  QString sql = QStringLiteral("select ") + columns.join(QLatin1Char(',')) + QStringLiteral(" from ") + table;
  if (!where.where.isEmpty()) sql += QStringLiteral(" where ") + where.where;
  return sql;
}

}  // namespace jx::kit
