// The member list ("客户会员管理") as data, and the rules of its delete that need no widget, so
// the window file holds only its actions and tests reach the rules directly.
#pragma once

#include <QString>

#include <functional>

#include "kit/lists/paged_list.h"
#include "kit/lists/query_panel.h"
#include "kit/lists/related_rows.h"

namespace jx::kit {
class ClientContext;
}
namespace jx::remote {
class TBatch;
}

namespace jx::members {

struct AdvancedQuery;

inline const QString kMemberPages = QStringLiteral("合计：{m} 页，每页 {k} 位。 ");

// The members of `company()`, newest first, with their level and shop; 15 coloured columns.
jx::kit::PagedListSetup memberListSetup(std::function<QString()> company);
// The query panel: the quick query over card number, name and mobile, the card dates, the
// advanced query page (its 查询 hands the inputs to `advanced`, which runs the query itself)
// and a page each for the level and region trees. `ctx` must outlive the panel.
jx::kit::QueryPanelSetup memberQueryPanel(jx::kit::ClientContext& ctx, std::function<void(const AdvancedQuery&)> advanced);
// The pane of the selected member's contact persons, searchable by name and mobile; its
// commands are the window's.
jx::kit::RelatedRows memberContactsPane();

// The refusal of deleting a member whose balance (as stored) is `balance`; empty when it may go.
QString deleteRefusal(const QString& balance);
// The delete of member `number` (identity `id`, balance as read `balance`): the rows keyed by the
// number, then the member row itself, which must still hold that balance.
void addDeleteSteps(jx::remote::TBatch& batch, const QString& number, const QString& id, const QString& balance);

}  // namespace jx::members
