// What the operation-log window asks the server, without its widgets: the list description,
// the condition and status line of each query, the date-range check and the fuzzy choices.
// Every typed or chosen value is a bound parameter; the company condition comes first.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

#include "shell/kit/paged_list.h"

namespace jx::oplog {

inline const QString kWindow = QStringLiteral("操作记录查询");
inline const QString kTable = QStringLiteral("CZY_CaoZuoYuanGongCaoZuoJiLu_SJB");

// Key JL_ID, the log joined to the operators for the name, columns of sub-items 2..9.
jx::lists::PagedListSetup listSetup();

jx::lists::ListQuery companyQuery(const QString& G);                 // start and "更新"
jx::lists::ListQuery dayQuery(const QString& G, const QDate& D);     // a click on the calendar
jx::lists::ListQuery rangeQuery(const QString& G, const QDate& D1, const QDate& D2);

enum class RangeCheck { Ok, TooLong, StartAfterEnd };
RangeCheck checkRange(const QDate& start, const QDate& end);  // at most 10 days apart

// "精确查询": the text equals any of operator, category, action, result or company id.
jx::lists::ListQuery exactQuery(const QString& G, const QString& typed);
// "模糊查询": the column a choice searches; nothing for an unknown or empty choice.
QStringList fuzzyChoices();  // 按操作类别查询, 按员工编号查询, 按操作情况查询, 按处理结果查询
QStringList exactChoices();  // 全精确方式查询
std::optional<QString> fuzzyColumn(const QString& choice);
jx::lists::ListQuery fuzzyQuery(const QString& G, const QString& column, const QString& typed);

// The delete of one list row: its JL_ID must be a bare number (the row came from the list).
bool isRowId(const QString& id);

}  // namespace jx::oplog
