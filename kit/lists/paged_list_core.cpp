// Rules of the paged lists that need no widget; see paged_list_core.h.
#include "kit/lists/paged_list_core.h"

#include <Qt>

#include "common/money.h"

namespace jx::kit {

// Joins with " and " only when the text is already non-empty, so the first call leaves no leading
// "and": "" then "a=:x" gives "a=:x", and adding "b=:y" gives "a=:x and b=:y". A value whose name
// is already bound is overwritten by the new one.
Condition& Condition::andAlso(const QString& text, const QVariantMap& values) {
  where = where.isEmpty() ? text : where + QStringLiteral(" and ") + text;
  for (auto it = values.begin(); it != values.end(); ++it) params.insert(it.key(), it.value());
  return *this;
}

Condition& Condition::andCompany(const QString& column, const QString& company) {
  // The comparison is on the trimmed number, so a padded head-company number also adds no test and
  // the head company sees every row.
  const QString g = company.trimmed();
  return g == kHeadCompany ? *this : andAlso(column + QStringLiteral("=:g"), {{QStringLiteral("g"), g}});
}

int pageCount(int rowCount, int pageSize) {
  // Non-positive inputs give 0 pages, so there is no division by zero.
  if (rowCount <= 0 || pageSize <= 0) return 0;
  // Ceiling division in integers: 45 rows at 20 a page gives 2 + 1 = 3 pages, while 40 rows gives
  // exactly 2.
  return rowCount / pageSize + (rowCount % pageSize > 0 ? 1 : 0);
}

PageStep movePage(const PageState& s, PageMove move) {
  // Previous and Next stay on the current page and add a warning at either end, and the caller
  // still fetches that page. First and Last never warn. With maxPageCount 0, Last yields page 0.
  switch (move) {
    case PageMove::First:
      return {1, {}};
    case PageMove::Previous:
      if (s.current < 2) return {s.current, QStringLiteral("已经是第一页了")};
      return {s.current - 1, {}};
    case PageMove::Next:
      if (s.current < s.maxPageCount) return {s.current + 1, {}};
      return {s.current, QStringLiteral("已经是最后一页")};
    case PageMove::Last:
      return {s.maxPageCount, {}};
  }
  // Reached only for a value outside the four enumerators: the page stays and there is no warning.
  return {s.current, {}};
}

PageJump jumpToPage(const QString& boxText, int maxPageCount) {
  const QString t = boxText.trimmed();
  if (t.isEmpty()) return {std::nullopt, QStringLiteral("请输入页数")};
  bool ok = false;
  const qlonglong n = t.toLongLong(&ok);
  // Only digits reach the box; a number too long to read is past every last page.
  if (!ok || n - 1 >= maxPageCount) return {std::nullopt, QStringLiteral("您输入的页数已大于最大页数")};
  return {static_cast<int>(n), {}};
}

std::optional<int> parsePageSize(const QString& text, int zuiDaXianShi) {
  if (text.isEmpty()) return std::nullopt;
  // The explicit digit check rejects signs and inner spaces that toLongLong would otherwise
  // accept.
  for (QChar c : text)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
  bool ok = false;
  const qlonglong n = text.toLongLong(&ok);
  // The upper bound is exclusive: with zuiDaXianShi 100, "99" is taken and "100" is ignored, as is
  // "0".
  if (!ok || n <= 0 || n >= zuiDaXianShi) return std::nullopt;
  return static_cast<int>(n);
}

bool isDigitOrBackspace(const QString& keyText, int key) {
  // Backspace passes whatever text it carries; any other key must type exactly one ASCII digit.
  if (key == Qt::Key_Backspace) return true;
  return keyText.size() == 1 && keyText[0] >= QLatin1Char('0') && keyText[0] <= QLatin1Char('9');
}

QString countSql(const QString& table, const QString& key, const Condition& c, const QString& expression) {
  // Over one table the key is its never-null identity, so count(*) counts the same rows and lets
  // the engine count index pages instead of reading every key (a third of the time at 400,000).
  const bool oneTable = !table.trimmed().contains(QLatin1Char(' '));
  QString sql = !expression.isEmpty() ? QStringLiteral("select %1 from %2").arg(expression, table)
                                      : QStringLiteral("select count(%1) from %2").arg(oneTable ? QStringLiteral("*") : key, table);
  // The condition text is appended as it is; its bound values stay in c.params for the caller to
  // bind.
  if (!c.where.trimmed().isEmpty()) sql += QStringLiteral(" where ") + c.where;
  return sql;
}

QString pageShowOneSql() {
  return QStringLiteral(
      "Execute PageShowOne :@PageSize,:@PageCurrent,:@FdName,:@SelectStr,:@FromStr,:@WhereStr,:@OrderByStr");
}

QVariantMap pageShowOneParams(int pageSize, int pageCurrent, const QString& key, const QString& selectStr,
                              const QString& fromStr, const Condition& where, const QString& orderBy) {
  // The condition's values are copied first, so the seven @ names below replace any condition
  // value of the same name.
  QVariantMap p = where.params;
  p.insert(QStringLiteral("@PageSize"), pageSize);
  p.insert(QStringLiteral("@PageCurrent"), pageCurrent);
  p.insert(QStringLiteral("@FdName"), key);
  p.insert(QStringLiteral("@SelectStr"), selectStr);
  p.insert(QStringLiteral("@FromStr"), fromStr);
  p.insert(QStringLiteral("@WhereStr"), where.where);
  // With no order given, the newest keys come first, sorted by the key descending.
  p.insert(QStringLiteral("@OrderByStr"), orderBy.isEmpty() ? key + QStringLiteral(" desc") : orderBy);
  return p;
}

QString formatCell(const QString& value, ColumnFormat format) {
  // Text and Number are returned without parsing. Money and Count are parsed and fall back to the
  // raw text when that fails.
  if (format == ColumnFormat::Text || format == ColumnFormat::Number) return value;
  const auto m = Money::parse(value.toStdString());
  if (!m) return value;
  return QString::fromStdString(format == ColumnFormat::Money ? m->format2() : m->format0());
}

QColor paletteColour(int subItem) {
  // Background per sub-item when the list colours its columns.
  static const QRgb palette[] = {
      0,         // 0: running number, default background
      0xFAF0E6,  // 1
      0xF0FFFF,  // 2
      0xFFA07A,  // 3
      0xFFFF00,  // 4
      0x90EE90,  // 5
      0x87CEEB,  // 6
      0xDEB887,  // 7
      0xE6E6FA,  // 8
      0xFFE4C4,  // 9
      0xE0FFFF,  // 10
      0x7FFFD4,  // 11
      0xFFC0CB,  // 12
      0xFFE4C4,  // 13
      0xFAFAD2,  // 14
      0xFFFF00,  // 15
  };
  // Index 0 and anything outside 1..15 give an invalid colour, which means the default background.
  if (subItem < 1 || subItem > 15) return {};
  return QColor(palette[subItem]);
}

QColor cellBackground(int subItem, int row, bool columnColours, int highestColoured,
                      const std::map<int, QColor>& overrides) {
  // Without column colours, rows alternate by parity: odd rows get one fixed colour and even rows
  // another.
  if (!columnColours) return row % 2 == 1 ? QColor(0xF8F8FF) : QColor(0xFFFFFF);
  // With column colours, sub-item 0 and those past highestColoured keep the default; an override
  // wins over the palette.
  if (subItem < 1 || subItem > highestColoured) return {};
  if (auto it = overrides.find(subItem); it != overrides.end()) return it->second;
  return paletteColour(subItem);
}

bool listTextLess(const QString& a, const QString& b) {
  const int n = std::min(a.size(), b.size());
  for (int i = 0; i < n; ++i) {
    char16_t x = a[i].unicode(), y = b[i].unicode();
    // Only a–z are raised to capitals, and every other UTF-16 unit is compared by its code.
    if (x >= u'a' && x <= u'z') x = static_cast<char16_t>(x - u'a' + u'A');
    if (y >= u'a' && y <= u'z') y = static_cast<char16_t>(y - u'a' + u'A');
    if (x != y) return x < y;
  }
  // On an equal prefix the shorter text comes first: "apple" sorts before "APPLE2".
  return a.size() < b.size();
}

}  // namespace jx::kit
