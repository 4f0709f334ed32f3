// The counts behind the member charts: members per region, per level and new members per day.
// Each chart is two statements at most (its labels, then one grouped count) instead of one count
// per region, level or day. No widget, so the counts are tested directly.
#pragma once

#include <QDate>
#include <QString>

#include <vector>

namespace jx::remote {
class TSQLConnection;
}

namespace jx::members {

struct LabelCount {
  QString label;
  int count = 0;
};

// Regions of the company marked for statistics (QY_TongJI "1"), in id order, each with the
// members of any company filed under its id. Throws jx::remote::RemoteError.
std::vector<LabelCount> membersPerRegion(jx::remote::TSQLConnection& c, const QString& company);
// Every level of the company, in id order, also those without members.
std::vector<LabelCount> membersPerLevel(jx::remote::TSQLConnection& c, const QString& company);
// One entry per day from `from` to `to`, both included, labelled "yyyy-mm-dd": the company's
// members whose card date (KH_RiQi) is that day. Empty when `from` is after `to`.
std::vector<LabelCount> newMembersPerDay(jx::remote::TSQLConnection& c, const QString& company, const QDate& from,
                                         const QDate& to);

// The growth window's rules: a refusal text, or empty when the range may run.
QString growthRangeRefusal(const QDate& from, const QDate& to);  // more than 31 days apart
QString growthOrderRefusal(const QDate& from, const QDate& to);  // start after end

}  // namespace jx::members
