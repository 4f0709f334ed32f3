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

inline constexpr const char* kJournalTotals = "JX_JournalDayTotals";

// Run after the tables exist and before the version row is raised: the amount functions,
// then the totals built from the journal when the database predates them (version < 2).
std::vector<std::string> journalTotalsBuild(sql::Dialect dialect);
// The triggers; run after the build so no journal row is counted twice.
std::vector<std::string> journalTotalsTriggers(sql::Dialect dialect);

}  // namespace jx::server
