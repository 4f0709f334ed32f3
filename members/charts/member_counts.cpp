/*
 * Computes the member chart counts over the remote connection. perNode reads the company's nodes
 * (id and name); when there are any, it adds one grouped count of members over all companies by
 * the node column and pairs each node with its count, which is zero when absent. newMembersPerDay
 * counts by card date within the range and fills in every day of it. The two refusal functions
 * hold the growth window's date rules.
 */
#include "members/charts/member_counts.h"

#include <QHash>

#include "platform/remote/dataset.h"

namespace jx::members {

namespace {

// Counts of members grouped by `column` (a region or level id held as text).
QHash<QString, int> countsBy(jx::remote::TSQLConnection& c, const QString& column) {
  jx::remote::TClientDataSet ds(c, "SQL");
  ds.CommandText = QStringLiteral("select %1,count(KH_ID) AS n from KHZL_KeHuZiLiaoXiangXi_SJB group by %1").arg(column);
  ds.Open();
  QHash<QString, int> out;
  // Keys are trimmed and summed with +=, so ids that differ only by padding merge into one count.
  for (ds.First(); !ds.Eof(); ds.Next()) out[ds.Fields(0).AsString().trimmed()] += ds.Fields(1).AsInteger();
  return out;
}

std::vector<LabelCount> perNode(jx::remote::TSQLConnection& c, const QString& nodes, const QString& company,
                                const QString& memberColumn) {
  jx::remote::TClientDataSet ds(c, "SQL");
  ds.CommandText = nodes;
  ds.Params.set("g", company);
  ds.Open();
  std::vector<LabelCount> out;
  // With no nodes the grouped count is skipped and the result is empty.
  if (ds.IsEmpty()) return out;
  const QHash<QString, int> counts = countsBy(c, memberColumn);
  for (ds.First(); !ds.Eof(); ds.Next())
    out.push_back({ds.Fields(1).AsString(), counts.value(ds.Fields(0).AsString().trimmed())});
  return out;
}

}  // namespace

std::vector<LabelCount> membersPerRegion(jx::remote::TSQLConnection& c, const QString& company) {
  return perNode(c,
                 QStringLiteral("select ID,QY_MingCheng from KHZL_KeHuQuYuXinangXi_SJB where QY_GongSiID=:g and "
                                "QY_TongJI='1' order by ID"),
                 company, QStringLiteral("KH_QuYuID"));
}

std::vector<LabelCount> membersPerLevel(jx::remote::TSQLConnection& c, const QString& company) {
  return perNode(c, QStringLiteral("select ID,LB_MingCheng from KHZL_KeHuLeiBieXiangXi_SJB where LB_GongSiID=:g order by ID"),
                 company, QStringLiteral("KH_LeiBieID"));
}

std::vector<LabelCount> newMembersPerDay(jx::remote::TSQLConnection& c, const QString& company, const QDate& from,
                                         const QDate& to) {
  std::vector<LabelCount> out;
  if (from > to) return out;
  jx::remote::TClientDataSet ds(c, "SQL");
  ds.CommandText = QStringLiteral(
      "select KH_RiQi,count(KH_ID) AS n from KHZL_KeHuZiLiaoXiangXi_SJB where KH_GongSiID=:g and KH_RiQi>=:d1 and "
      "KH_RiQi<=:d2 group by KH_RiQi");
  ds.Params.set("g", company);
  ds.Params.set("d1", from.toString("yyyy-MM-dd"));
  ds.Params.set("d2", to.toString("yyyy-MM-dd"));
  ds.Open();
  QHash<QString, int> byDay;
  // A day counts only when KH_RiQi's text equals its yyyy-MM-dd form exactly, since the key is not
  // trimmed or reparsed.
  for (ds.First(); !ds.Eof(); ds.Next()) byDay[ds.Fields(0).AsString()] += ds.Fields(1).AsInteger();
  // Both ends are included, so from equal to to gives a single entry.
  for (QDate d = from; d <= to; d = d.addDays(1)) {
    const QString day = d.toString("yyyy-MM-dd");
    out.push_back({day, byDay.value(day)});
  }
  return out;
}

QString growthRangeRefusal(const QDate& from, const QDate& to) {
  // daysTo from the 1st to the 32nd of a month is 31 and passes; the 33rd gives 32 and is refused.
  return from.daysTo(to) > 31 ? QStringLiteral("分析日期最多为31天") : QString();
}

QString growthOrderRefusal(const QDate& from, const QDate& to) {
  return from > to ? QStringLiteral("您输入的开始日期大于结束日期") : QString();
}

}  // namespace jx::members
