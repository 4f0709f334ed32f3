// The member list ("客户会员管理") as data, and the rules of its delete that need no widget, so
// the window file holds only its actions and tests reach the rules directly.
#pragma once

#include <QString>

#include <functional>

#include "kit/paged_list.h"

namespace jx::remote {
class TBatch;
}

namespace jx::members {

inline const QString kMemberPages = QStringLiteral("合计：{m} 页，每页 {k} 位。 ");

// The members of `company()`, newest first, with their level and shop; 15 coloured columns.
jx::kit::PagedListSetup memberListSetup(std::function<QString()> company);

// The refusal of deleting a member whose balance (as stored) is `balance`; empty when it may go.
QString deleteRefusal(const QString& balance);
// The delete of member `number` (identity `id`, balance as read `balance`): the rows keyed by the
// number, then the member row itself, which must still hold that balance.
void addDeleteSteps(jx::remote::TBatch& batch, const QString& number, const QString& id, const QString& balance);

}  // namespace jx::members
