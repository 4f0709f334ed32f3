// The operation-log window's description, without its widgets: the list (the log joined to
// the operators for the name, within the signed-in company), the query panel and the rule for
// the rows a delete may name. Every typed or chosen value is a bound parameter.
#pragma once

#include <QString>

#include <functional>

#include "kit/lists/paged_list.h"
#include "kit/lists/query_panel.h"

namespace jx::oplog {

inline const QString kWindow = QStringLiteral("操作记录查询");
inline const QString kTable = QStringLiteral("CZY_CaoZuoYuanGongCaoZuoJiLu_SJB");

// Key JL_ID, columns of sub-items 2..9; every query within the company `company()` answers.
jx::kit::PagedListSetup listSetup(std::function<QString()> company);

// Day and range on JL_RiQi (at most 10 days apart), exact over five columns, fuzzy over four.
jx::kit::QueryPanelSetup queryPanel();

// The delete of one list row: its JL_ID must be a bare number (the row came from the list).
bool isRowId(const QString& id);

}  // namespace jx::oplog
