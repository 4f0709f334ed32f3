// The widget-free half of the paged lists: page arithmetic, what the page buttons and the two
// boxes do with what was typed, conditions with their bound values, the statements a list
// sends, value formats, colours and the sort order. The widget (paged_list.h) only wires these
// to controls, so every rule here is tested without a window.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <map>
#include <optional>
#include <vector>

namespace jx::kit {

// The head company's number: it sees every company's rows where a branch sees its own.
inline const QString kHeadCompany = QStringLiteral("GS000001");

// ---- Conditions: a WHERE text without the word where, and the values of its :names.
struct Condition {
  QString where;       // e.g. "JL_GongSiID=:g and JL_RiQi=:d"
  QVariantMap params;  // "g" → "GS000001" (names without the colon)

  // Appends " and <text>" (or just <text> when empty) and merges the values.
  Condition& andAlso(const QString& text, const QVariantMap& values = {});
  // A branch's own rows: appends "<column>=:g" with `company` (trimmed), unless that is the
  // head company.
  Condition& andCompany(const QString& column, const QString& company);
  bool operator==(const Condition&) const = default;
};

// ---- Paging state and the page buttons.
int pageCount(int rowCount, int pageSize);  // 0 rows → 0 pages; remainder → one more page

struct PageState {
  int current = 1;       // 1-based; 1 after every count
  int pageSize = 20;
  int rowCount = 0;
  int maxPageCount = 0;
  void counted(int rows) {
    rowCount = rows;
    maxPageCount = pageCount(rows, pageSize);
    current = 1;
  }
};

enum class PageMove { First, Previous, Next, Last };

// What a page button does: the page to fetch (always fetched, also when a warning is shown) and
// the warning to show first (empty: none).
struct PageStep {
  int page = 1;
  QString warning;
};
PageStep movePage(const PageState& s, PageMove move);

// The page box with its 查询: an error text to show, or the page to fetch.
struct PageJump {
  std::optional<int> page;
  QString error;  // "请输入页数" / "您输入的页数已大于最大页数"
};
PageJump jumpToPage(const QString& boxText, int maxPageCount);

// The rows-per-page box: the new page size, or nothing when the text is ignored (empty, not a
// number, 0, or not below `zuiDaXianShi`).
std::optional<int> parsePageSize(const QString& text, int zuiDaXianShi);

// The page-number and page-size boxes take digits and backspace only.
bool isDigitOrBackspace(const QString& keyText, int key);

// ---- The statements a list sends.
// "select count(key) from table [where ...]"; with `expression`, "select <expression> from ..."
// (a count kept elsewhere, e.g. the sum of per-day row counts).
QString countSql(const QString& table, const QString& key, const Condition& c, const QString& expression = {});
// "Execute PageShowOne :@PageSize,...": the text, and its parameters merged with those of the
// condition (the page's WHERE may use :names of its own).
QString pageShowOneSql();
QVariantMap pageShowOneParams(int pageSize, int pageCurrent, const QString& key, const QString& selectStr,
                              const QString& fromStr, const Condition& where, const QString& orderBy);

// ---- Value formats of list columns.
enum class ColumnFormat { Text, Money, Count, Number };
// Text as delivered; Money "%10.2f" trimmed; Count "%10.0f" trimmed; Number as delivered, a
// quantity or amount kept as its record stores it. A value that is not a number is shown as
// delivered rather than failing the whole fill. Money, Count and Number columns hold numbers:
// an export writes them as such (codes, phone and document numbers are Text, digits or not).
QString formatCell(const QString& value, ColumnFormat format);

// ---- Colours.
// Background of sub-item `subItem` in row `row` (0-based). `columnColours` is the main window's
// XianShi == "True". Invalid colour: the list's default background (black text).
QColor cellBackground(int subItem, int row, bool columnColours, int highestColoured,
                      const std::map<int, QColor>& overrides = {});
QColor paletteColour(int subItem);  // the fixed palette for sub-items 1..15, invalid otherwise

// ---- Sorting: ascending text comparison, case-insensitive for Latin letters, others by code.
bool listTextLess(const QString& a, const QString& b);

}  // namespace jx::kit
