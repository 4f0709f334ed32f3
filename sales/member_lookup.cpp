/*
 * Builds one select for a member with its level's name and rate, joined by the level id. The
 * trimmed text is bound once as :t and compared with the number alone, or with the number, name or
 * mobile.
 */
#include "sales/member_lookup.h"

namespace jx::sales {

std::optional<Row> lookUpMember(jx::remote::TSQLConnection& conn, const QString& text, bool byNumberOnly) {
  const QString head = QStringLiteral(
      "select top 1 KH_BianHao,KH_MingCheng,KH_DangQianYuCun,KH_DangQianJiFen,KH_ShuoMing,KH_YouXiaoQiXian,LB_MingCheng,LB_SheKou from "
      "KHZL_KeHuZiLiaoXiangXi_SJB left join KHZL_KeHuLeiBieXiangXi_SJB on KHZL_KeHuZiLiaoXiangXi_SJB.KH_LeiBieID=KHZL_KeHuLeiBieXiangXi_SJB.ID");
  const QString where = byNumberOnly ? QStringLiteral(" where KH_BianHao=:t")
                                     : QStringLiteral(" where KH_BianHao=:t OR KH_MingCheng=:t OR KH_ShouJi=:t");
  return readRow(conn, head + where, {{QStringLiteral("t"), text.trimmed()}});
}

}  // namespace jx::sales
