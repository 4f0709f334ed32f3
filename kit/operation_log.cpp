// The operation-log row and its statement; see operation_log.h.
#include "kit/operation_log.h"

namespace jx::kit {

CaoZuoJiLuRow caoZuoJiLuRow(const JXFields& jx, const LogEntry& e, const QDateTime& now) {
  CaoZuoJiLuRow r;
  r.GongSiID = jx.GongSiID;
  r.CaoZuoYuanID = jx.CaoZuoYuanID;
  r.LeiBie = e.LeiBie;
  r.QingKuang = e.QingKuang;
  r.JieGuo = e.JieGuo;
  // When WenBenOnly is false, the description is the company name, operator and WenBen joined with
  // no separator: "A" + "B" + "C" gives "ABC".
  r.ShuoMing = e.WenBenOnly ? e.WenBen : jx.GS_MingCheng + jx.CaoZuoYuan + e.WenBen;
  // Both the time and the date come from the same `now`, so a row never has a date that differs
  // from its timestamp.
  r.ShiJian = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  r.RiQi = now.toString(QStringLiteral("yyyy-MM-dd"));
  r.BeiZhu = QStringLiteral("客户端：") + jx.YingPan;
  return r;
}

QString caoZuoJiLuSql(const QString& head) {
  // The nine placeholders follow the nine columns of kCaoZuoJiLuHead in order.
  return (head.isEmpty() ? kCaoZuoJiLuHead : head) + QStringLiteral(" values(:g,:c,:lb,:qk,:jg,:sm,:sj,:rq,:bz)");
}

jx::remote::TParams caoZuoJiLuParams(const CaoZuoJiLuRow& r) {
  jx::remote::TParams p;
  // These names must match the placeholders in caoZuoJiLuSql.
  p.set("g", r.GongSiID.trimmed())
      .set("c", r.CaoZuoYuanID.trimmed())
      .set("lb", r.LeiBie.trimmed())
      .set("qk", r.QingKuang.trimmed())
      .set("jg", r.JieGuo.trimmed())
      .set("sm", r.ShuoMing.trimmed())
      .set("sj", r.ShiJian)
      .set("rq", r.RiQi)
      .set("bz", r.BeiZhu);
  return p;
}

void XieCaoZuoJiLu(jx::remote::TClientDataSet& ds, const QString& head, const CaoZuoJiLuRow& row) {
  // The dataset is closed before its statement and parameters are replaced.
  if (ds.Active()) ds.Close();
  ds.CommandText = caoZuoJiLuSql(head);
  ds.Params.Clear();
  ds.Params = caoZuoJiLuParams(row);
  ds.Execute();
}

void XieCaoZuoJiLu(jx::remote::TBatch& batch, const QString& head, const CaoZuoJiLuRow& row) {
  // The 1 is the number of rows this step is expected to insert.
  batch.execute(caoZuoJiLuSql(head), caoZuoJiLuParams(row), 1);
}

}  // namespace jx::kit
