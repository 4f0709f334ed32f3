// The request is read, moved through the stock service with rows required on both sides, and
// deleted in the same batch under a row-count guard: of two tills processing it at once, the
// later batch finds the request gone and writes nothing.
#include "stock/transfers/transfer_processing.h"

#include <optional>

#include "platform/remote/batch.h"
#include "platform/remote/connection.h"
#include "platform/remote/dataset.h"

namespace jx::stock {

namespace {

QString companyName(jx::remote::TSQLConnection& connection, const QString& id) {
  jx::remote::TClientDataSet ds(connection, "GOSQL");
  ds.CommandText = "select top 1 GS_MingCheng from XTWH_GongSiJiBenXinXi_SJB where GS_GongSiID=:g";
  ds.Params.set("g", id);
  ds.Open();
  return ds.IsEmpty() ? QString() : ds.FieldByName("GS_MingCheng").AsString().trimmed();
}

bool requestExists(jx::remote::TSQLConnection& connection, const TransferJob& job, QString* from, QString* to) {
  jx::remote::TClientDataSet ds(connection, "GOSQL");
  ds.CommandText = "select top 1 DB_DiaoChu,DB_DiaoRu from XSYW_ChanPinDiaoBo_SJB where DB_DanHao=:n and DB_GongSiID=:g";
  ds.Params.set("n", job.number).set("g", job.company);
  ds.Open();
  if (ds.IsEmpty()) return false;
  if (from) *from = ds.FieldByName("DB_DiaoChu").AsString().trimmed();
  if (to) *to = ds.FieldByName("DB_DiaoRu").AsString().trimmed();
  return true;
}

int requestLineCount(jx::remote::TSQLConnection& connection, const TransferJob& job) {
  jx::remote::TClientDataSet ds(connection, "GOSQL");
  ds.CommandText = "select count(*) from XSYW_ChanPinDiaoBoXiangXi_SJB where DB_DanHao=:n";
  ds.Params.set("n", job.number);
  ds.Open();
  return ds.Fields(0).AsString().toInt();
}

}  // namespace

TransferOutcome processTransfer(jx::remote::TSQLConnection& connection, const TransferJob& job,
                                jx::kit::PostingAttempt* attempt) {
  TransferOutcome out;
  if (!requestExists(connection, job, &out.fromId, &out.toId)) {
    out.kind = TransferOutcome::Kind::Gone;
    return out;
  }
  out.fromName = companyName(connection, out.fromId);
  out.toName = companyName(connection, out.toId);

  StockPosting p;
  p.effect = StockEffect::Move;
  p.company = out.fromId;
  p.toCompany = out.toId;
  p.requireRows = true;
  p.header.GongSiID = job.company;
  p.header.DanHao = job.number;
  p.header.CaoZuoYuanID = job.operatorId;
  p.header.ZhaiYao = QStringLiteral("系统从") + out.fromName + QStringLiteral("调入到") + out.toName;
  p.header.HeJiShuLiAng = job.totalQuantity;
  p.header.ShiShouJinE = job.totalAmount;
  p.header.LeiXing = QStringLiteral("产品调拨");
  p.header.ShiJian = job.now;
  p.header.RiQi = job.today;
  p.lines = job.lines;
  p.now = job.now;
  p.today = job.today;
  bool changed = false;
  p.precondition = [&job, &changed](jx::remote::TSQLConnection& c) {
    if (!requestExists(c, job, nullptr, nullptr)) return false;
    changed = job.requestLines >= 0 && requestLineCount(c, job) != job.requestLines;
    return !changed;
  };
  p.extraSteps = [&job](jx::remote::TBatch& batch) {
    const auto params = jx::remote::TParams().set("n", job.number).set("g", job.company);
    // The request's own lines (its number is its alone), as many as were shown.
    batch.execute("delete from XSYW_ChanPinDiaoBoXiangXi_SJB where DB_DanHao=:n and exists (select 1 from "
                  "XSYW_ChanPinDiaoBo_SJB where DB_DanHao=:n and DB_GongSiID=:g)",
                  params, job.requestLines < 0 ? std::nullopt : std::optional<int>(job.requestLines));
    // Exactly one request row goes: a till that processed it first leaves none, and this
    // batch then fails whole instead of moving the goods a second time.
    batch.execute("delete from XSYW_ChanPinDiaoBo_SJB where DB_DanHao=:n and DB_GongSiID=:g", params, 1);
    if (job.logStep) job.logStep(batch);
  };
  const PostingOutcome posted = attempt ? postStock(*attempt, connection, p) : postStock(connection, p);
  switch (posted.kind) {
    case PostingOutcome::Kind::Posted:
      out.kind = TransferOutcome::Kind::Processed;
      break;
    case PostingOutcome::Kind::Refused:
      out.kind = changed ? TransferOutcome::Kind::Changed : TransferOutcome::Kind::Gone;
      break;
    case PostingOutcome::Kind::Unknown:
    case PostingOutcome::Kind::Rejected:
      out.kind = TransferOutcome::Kind::Posting;
      out.posting = posted;
      break;
    case PostingOutcome::Kind::MissingRow:
      out.kind = TransferOutcome::Kind::MissingRow;
      out.code = posted.code;
      out.company = posted.company;
      break;
    default:
      out.kind = TransferOutcome::Kind::Failed;
      out.message = posted.message;
  }
  return out;
}

}  // namespace jx::stock
