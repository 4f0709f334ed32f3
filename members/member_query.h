// The member list's advanced query: its page's inputs, and the inputs as a condition apart from
// the widgets so the rules are tested on their own. Every input that is set adds one test (all
// must hold); none lists every member of the company. Values are bound; the amounts compare as
// numbers.
#pragma once

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

#include "kit/lists/paged_list_core.h"
#include "kit/lists/query_panel.h"

namespace jx::kit {
class ClientContext;
}

namespace jx::members {

struct AdvancedQuery {
  QString regionId, levelId, staffId, referrerId;  // chosen nodes and people; empty: any
  QString status;             // "正常", "锁定", "挂失", "过期"; empty: any
  int birthdayWithin = -1;    // birthdays from today to today + N days (0 today); -1: any
  int expiresWithin = -1;     // expiry from today to today + N days; -1: any
  bool expired = false;       // expiry before today (a member without one never expires)
  int notContactedFor = 0;    // last contact more than N days ago; 0: any
  QString minTotal, minPoints, minBalance;  // whole numbers typed; empty: any
};

jx::kit::Condition advancedCondition(const AdvancedQuery& q, const QDate& today);

// The page "高级查询": region and level from the own company's trees, the responsible staff
// member and the referrer from their choosers, status, birthday, expiry and last-contact
// selectors and three "at least" amounts; "查询" hands its inputs to `query`. `ctx` must
// outlive the page.
jx::kit::QueryForm advancedForm(jx::kit::ClientContext& ctx,
                                std::function<std::optional<jx::kit::ListQuery>(const AdvancedQuery&)> query);
// The page's inputs as an AdvancedQuery.
AdvancedQuery advancedInputs(const jx::kit::QueryInputs& in);

}  // namespace jx::members
