/*
 * Looks up the display names behind one member record's ids: a first query joins the member row to
 * its level, region and staff tables by member number, and a second query, run only when a
 * referrer number is given, reads that member's name. Left joins keep the member row even when a
 * joined row is gone. No company filter is applied, and each name stays empty when its query
 * returns no row.
 */
#include "members/member_names.h"

#include "platform/remote/dataset.h"

namespace jx::members {

MemberNames readMemberNames(jx::remote::TSQLConnection& conn, const QString& number, const QString& referrer) {
  MemberNames n;
  jx::remote::TClientDataSet names(conn, QStringLiteral("SQL"));
  names.CommandText = QStringLiteral(
      "select top 1 LB_MingCheng,QY_MingCheng,YG_XingMing from KHZL_KeHuZiLiaoXiangXi_SJB"
      " left join KHZL_KeHuLeiBieXiangXi_SJB on KHZL_KeHuZiLiaoXiangXi_SJB.KH_LeiBieID=KHZL_KeHuLeiBieXiangXi_SJB.ID"
      " left join KHZL_KeHuQuYuXinangXi_SJB on KHZL_KeHuZiLiaoXiangXi_SJB.KH_QuYuID=KHZL_KeHuQuYuXinangXi_SJB.ID"
      " left join YGJBZL_YuanGongJibenXinXi_SJB on KHZL_KeHuZiLiaoXiangXi_SJB.KH_GuanLiYuanID=YGJBZL_YuanGongJibenXinXi_SJB.YG_YuanGongID"
      " where KH_BianHao=:k order by KH_ID");
  names.Params.set(QStringLiteral("k"), number);
  names.Open();
  if (!names.IsEmpty()) {
    n.level = names.FieldByName(QStringLiteral("LB_MingCheng")).AsString();
    n.region = names.FieldByName(QStringLiteral("QY_MingCheng")).AsString();
    n.staff = names.FieldByName(QStringLiteral("YG_XingMing")).AsString();
  }
  // An empty referrer skips the second query, so `referrer` stays empty.
  if (!referrer.isEmpty()) {
    jx::remote::TClientDataSet r(conn, QStringLiteral("SQL"));
    r.CommandText = QStringLiteral("select top 1 KH_MingCheng from KHZL_KeHuZiLiaoXiangXi_SJB where KH_BianHao=:r");
    r.Params.set(QStringLiteral("r"), referrer);
    r.Open();
    if (!r.IsEmpty()) n.referrer = r.FieldByName(QStringLiteral("KH_MingCheng")).AsString();
  }
  return n;
}

}  // namespace jx::members
