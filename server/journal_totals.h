// The company journal's day totals: for every company, day (the date and the year, month and
// day texts as stored), kind and settlement method, the exact sums of the three amounts, the
// number of rows and the number of amounts that are not numbers. Triggers on the journal keep
// them in the transaction of every insert, update and delete, whoever writes (a client batch,
// a server method), so the finance analyses read these totals instead of a year's rows.
#pragma once

#include <string>
#include <vector>

#include "server/dialect.h"

namespace jx::server {

inline constexpr const char* kJournal = "XTWH_GongSiLiuShuiXiangXi_SJB";
inline constexpr const char* kJournalTotals = "JX_JournalDayTotals";

// The steps of a schema upgrade (server/ddl.h), in this order: the amount functions the
// triggers call (PostgreSQL; SQLite registers them per connection); the totals built from the
// journal's rows (the step of version 2, for a database from before the totals); the triggers,
// made anew, after the build so no journal row is counted twice.
std::vector<std::string> journalTotalsFunctions(sql::Dialect dialect);
std::vector<std::string> journalTotalsBuild(sql::Dialect dialect);
std::vector<std::string> journalTotalsTriggers(sql::Dialect dialect);

}  // namespace jx::server
