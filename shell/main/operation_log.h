// The operation-log row: the audit trail every write that matters appends to
// CZY_CaoZuoYuanGongCaoZuoJiLu_SJB. The row and its statement are inline here so the sign-in
// logic can write one without the main window; XieCaoZuoJiLu fills the row from the main
// window's sign-in fields and the clock.
#pragma once

#include <QString>

#include "platform/remote/batch.h"
#include "platform/remote/dataset.h"

namespace jx::shell {

// The insert head the main window keeps in `CaoZuoYuanGongCaoZuoJiLu`.
inline const QString kCaoZuoJiLuHead = QStringLiteral(
    "insert into CZY_CaoZuoYuanGongCaoZuoJiLu_SJB(JL_GongSiID,JL_CaoZuoYuanID,JL_CaoZuoLeiBie,"
    "JL_CaoZuoQingKuang,JL_ChuLiJieGuo,JL_ShuoMing,JL_ShiJian,JL_RiQi,JL_BeiZhu)");

// The nine values of one row, in column order.
struct CaoZuoJiLuRow {
  QString GongSiID, CaoZuoYuanID, LeiBie, QingKuang, JieGuo, ShuoMing, ShiJian, RiQi, BeiZhu;
};

// The statement: `head` followed by nine bound parameters. The first six values are trimmed
// as the log stores them.
inline QString caoZuoJiLuSql(const QString& head) {
  return (head.isEmpty() ? kCaoZuoJiLuHead : head) +
         QStringLiteral(" values(:g,:c,:lb,:qk,:jg,:sm,:sj,:rq,:bz)");
}
inline jx::remote::TParams caoZuoJiLuParams(const CaoZuoJiLuRow& r) {
  jx::remote::TParams p;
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
// Closes `ds`, sets the statement and executes it. Throws jx::remote::RemoteError.
inline void writeCaoZuoJiLu(jx::remote::TClientDataSet& ds, const QString& head, const CaoZuoJiLuRow& r) {
  if (ds.Active()) ds.Close();
  ds.CommandText = caoZuoJiLuSql(head);
  ds.Params.Clear();
  ds.Params = caoZuoJiLuParams(r);
  ds.Execute();
}

// A row from the main window's fields (`GongSiID`, `CaoZuoYuanID`, `YingPan`), the clock,
// and the caller's four texts; the description is `GS_MingCheng` + `CaoZuoYuan` + `WenBen`.
CaoZuoJiLuRow caoZuoJiLuRow(const QString& LeiBie, const QString& QingKuang, const QString& JieGuo,
                            const QString& WenBen);

}  // namespace jx::shell

// Writes one log row through the data module's `CaoZuoJiLu`. Callers write it after their
// own write succeeded. Throws jx::remote::RemoteError.
void XieCaoZuoJiLu(const QString& LeiBie, const QString& QingKuang, const QString& JieGuo,
                   const QString& WenBen);
// The same row as one more step of `batch` (it must insert exactly one row), so a window's
// change and its log row stand or fall together.
void XieCaoZuoJiLu(jx::remote::TBatch& batch, const QString& LeiBie, const QString& QingKuang,
                   const QString& JieGuo, const QString& WenBen);
