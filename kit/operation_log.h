// The operation-log row as the client writes it: the audit trail every write that matters
// appends to CZY_CaoZuoYuanGongCaoZuoJiLu_SJB (the server's postings write their own rows,
// server/business.cpp: operationLog, counterLog). The context's writeLog/addLog fill a row from
// the sign-in fields and the clock; the sign-in, which writes its row before the fields are
// complete, gives the row itself. Widget-free, so tests check the row without a window.
#pragma once

#include <QDateTime>
#include <QString>

#include "platform/remote/batch.h"
#include "platform/remote/dataset.h"
#include "kit/client_context.h"

namespace jx::kit {

// The insert head the main window keeps in `CaoZuoYuanGongCaoZuoJiLu`.
inline const QString kCaoZuoJiLuHead = QStringLiteral(
    "insert into CZY_CaoZuoYuanGongCaoZuoJiLu_SJB(JL_GongSiID,JL_CaoZuoYuanID,JL_CaoZuoLeiBie,"
    "JL_CaoZuoQingKuang,JL_ChuLiJieGuo,JL_ShuoMing,JL_ShiJian,JL_RiQi,JL_BeiZhu)");

// The nine values of one row, in column order.
struct CaoZuoJiLuRow {
  QString GongSiID, CaoZuoYuanID, LeiBie, QingKuang, JieGuo, ShuoMing, ShiJian, RiQi, BeiZhu;
};

// A window's entry as a row: company, operator and machine from `jx`, the description
// `GS_MingCheng` + `CaoZuoYuan` + `WenBen` (or `WenBen` alone), date and time from `now`.
CaoZuoJiLuRow caoZuoJiLuRow(const JXFields& jx, const LogEntry& entry, const QDateTime& now);

// The statement: `head` (the table's own when empty) followed by nine bound parameters. The
// first six values are trimmed as the log stores them.
QString caoZuoJiLuSql(const QString& head);
jx::remote::TParams caoZuoJiLuParams(const CaoZuoJiLuRow& row);

// One row now through `ds` (closed first; the data module's `CaoZuoJiLu` in the program).
// Throws jx::remote::RemoteError.
void XieCaoZuoJiLu(jx::remote::TClientDataSet& ds, const QString& head, const CaoZuoJiLuRow& row);
// The same row as one more step of `batch`, expected to insert exactly one row.
void XieCaoZuoJiLu(jx::remote::TBatch& batch, const QString& head, const CaoZuoJiLuRow& row);

}  // namespace jx::kit
