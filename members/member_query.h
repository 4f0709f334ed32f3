// The member list's advanced query as a condition, apart from its widgets so the rules are
// tested on their own. Every input that is set adds one test (all must hold); none lists every
// member of the company. Values are bound; the amounts compare as numbers.
#pragma once

#include <QDate>
#include <QString>

#include "kit/paged_list_core.h"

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

}  // namespace jx::members
