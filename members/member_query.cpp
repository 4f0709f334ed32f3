// The advanced query's condition; see member_query.h.
#include "members/member_query.h"

namespace jx::members {
namespace {

const QString kDay = QStringLiteral("yyyy-MM-dd");
const QString kMonthDay = QStringLiteral("MM-dd");

// The amounts are stored as text: compared as numbers, a blank matching no amount.
QString atLeast(const QString& column, const QString& param) {
  return QStringLiteral("CAST(NULLIF(TRIM(") + column + QStringLiteral("),'') AS NUMERIC)>=:") + param;
}

}  // namespace

jx::kit::Condition advancedCondition(const AdvancedQuery& q, const QDate& today) {
  jx::kit::Condition c;
  const auto equal = [&c](const QString& value, const char* column, const char* param) {
    if (value.trimmed().isEmpty()) return;
    c.andAlso(QLatin1String(column) + QStringLiteral("=:") + QLatin1String(param), {{QLatin1String(param), value.trimmed()}});
  };
  equal(q.regionId, "KH_QuYuID", "qy");
  equal(q.levelId, "KH_LeiBieID", "lb");
  equal(q.staffId, "KH_GuanLiYuanID", "gl");
  equal(q.referrerId, "KH_TuiJianRenID", "tj");
  equal(q.status, "KH_ZhuangTai", "zt");
  if (q.birthdayWithin >= 0) {
    // Month and day only, so the year of birth does not matter; a span past 31 December wraps.
    const QString from = today.toString(kMonthDay), to = today.addDays(q.birthdayWithin).toString(kMonthDay);
    const QString md = QStringLiteral("substr(KH_ChuShengRiQi,6,5)");
    const QString op = to >= from ? QStringLiteral(" and ") : QStringLiteral(" or ");
    c.andAlso(QStringLiteral("length(KH_ChuShengRiQi)=10 and (") + md + QStringLiteral(">=:sr1") + op + md +
                  QStringLiteral("<=:sr2)"),
              {{QStringLiteral("sr1"), from}, {QStringLiteral("sr2"), to}});
  }
  if (q.expired)
    c.andAlso(QStringLiteral("KH_YouXiaoQiXian<>'' and KH_YouXiaoQiXian<:yx"), {{QStringLiteral("yx"), today.toString(kDay)}});
  if (q.expiresWithin >= 0)
    c.andAlso(QStringLiteral("KH_YouXiaoQiXian>=:yx1 and KH_YouXiaoQiXian<=:yx2"),
              {{QStringLiteral("yx1"), today.toString(kDay)}, {QStringLiteral("yx2"), today.addDays(q.expiresWithin).toString(kDay)}});
  if (q.notContactedFor > 0)
    c.andAlso(QStringLiteral("KH_ZuiJinLianXiRiQi<:lx"), {{QStringLiteral("lx"), today.addDays(-q.notContactedFor).toString(kDay)}});
  if (!q.minTotal.trimmed().isEmpty()) c.andAlso(atLeast(QStringLiteral("KH_XiaoFeiZongE"), QStringLiteral("xf")), {{QStringLiteral("xf"), q.minTotal.trimmed()}});
  if (!q.minPoints.trimmed().isEmpty()) c.andAlso(atLeast(QStringLiteral("KH_DangQianJiFen"), QStringLiteral("jf")), {{QStringLiteral("jf"), q.minPoints.trimmed()}});
  if (!q.minBalance.trimmed().isEmpty()) c.andAlso(atLeast(QStringLiteral("KH_DangQianYuCun"), QStringLiteral("yc")), {{QStringLiteral("yc"), q.minBalance.trimmed()}});
  return c;
}

}  // namespace jx::members
