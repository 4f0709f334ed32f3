// XieCaoZuoJiLu: the operation-log row from the main window's sign-in fields.
#include "shell/main/operation_log.h"

#include "platform/ui/services.h"
#include "shell/main/TJX.h"
#include "shell/main/TTData.h"

namespace jx::shell {

// Reads the clock once, so ShiJian and RiQi always come from the same moment and cannot land on
// different days around midnight.
CaoZuoJiLuRow caoZuoJiLuRow(const QString& LeiBie, const QString& QingKuang, const QString& JieGuo,
                            const QString& WenBen) {
  const QDateTime now = jx::ui::now();
  CaoZuoJiLuRow r;
  r.GongSiID = JX->GongSiID;
  r.CaoZuoYuanID = JX->CaoZuoYuanID;
  r.LeiBie = LeiBie;
  r.QingKuang = QingKuang;
  r.JieGuo = JieGuo;
  // The three parts are joined with no separator between them.
  r.ShuoMing = JX->GS_MingCheng + JX->CaoZuoYuan + WenBen;
  r.ShiJian = now.toString("yyyy-MM-dd HH:mm:ss");
  r.RiQi = now.toString("yyyy-MM-dd");
  r.BeiZhu = QStringLiteral("客户端：") + JX->YingPan;
  return r;
}

}  // namespace jx::shell

void XieCaoZuoJiLu(const QString& LeiBie, const QString& QingKuang, const QString& JieGuo,
                   const QString& WenBen) {
  // Goes through the data module's single CaoZuoJiLu dataset, so any statement that dataset held
  // is closed and replaced. An empty CaoZuoYuanGongCaoZuoJiLu head falls back to kCaoZuoJiLuHead.
  jx::shell::writeCaoZuoJiLu(TData->CaoZuoJiLu, JX->CaoZuoYuanGongCaoZuoJiLu,
                             jx::shell::caoZuoJiLuRow(LeiBie, QingKuang, JieGuo, WenBen));
}

void XieCaoZuoJiLu(jx::remote::TBatch& batch, const QString& LeiBie, const QString& QingKuang,
                   const QString& JieGuo, const QString& WenBen) {
  // The same head fallback applies here. The trailing 1 is the row count this batch step must
  // affect.
  batch.execute(jx::shell::caoZuoJiLuSql(JX->CaoZuoYuanGongCaoZuoJiLu),
                jx::shell::caoZuoJiLuParams(jx::shell::caoZuoJiLuRow(LeiBie, QingKuang, JieGuo, WenBen)), 1);
}
