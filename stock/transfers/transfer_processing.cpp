// The request is read, moved through the stock service with rows required on both sides, and
// deleted in the same batch under a row-count guard: of two tills processing it at once, the
// later batch finds the request gone and writes nothing.
#include "stock/transfers/transfer_processing.h"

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

}  // namespace

TransferOutcome processTransfer(jx::remote::TSQLConnection& connection, const TransferJob& job) {
  TransferOutcome out;
  out.requestId = job.requestId;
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
  p.requestId = job.requestId;
  p.precondition = [&job](jx::remote::TSQLConnection& c) { return requestExists(c, job, nullptr, nullptr); };
  p.extraSteps = [&job](jx::remote::TBatch& batch) {
    const auto params = jx::remote::TParams().set("n", job.number).set("g", job.company);
    batch.execute("delete from XSYW_ChanPinDiaoBoXiangXi_SJB where DB_DanHao=:n", jx::remote::TParams().set("n", job.number));
    // Exactly one request row goes: a till that processed it first leaves none, and this
    // batch then fails whole instead of moving the goods a second time.
    batch.execute("delete from XSYW_ChanPinDiaoBo_SJB where DB_DanHao=:n and DB_GongSiID=:g", params, 1);
    if (job.logStep) job.logStep(batch);
  };
  const PostingOutcome posted = postStock(connection, p);
  out.requestId = posted.requestId;
  switch (posted.kind) {
    case PostingOutcome::Kind::Posted:
      out.kind = TransferOutcome::Kind::Processed;
      break;
    case PostingOutcome::Kind::Refused:
    case PostingOutcome::Kind::AlreadyPosted:  // this attempt went through before its answer was lost
      out.kind = posted.kind == PostingOutcome::Kind::Refused ? TransferOutcome::Kind::Gone : TransferOutcome::Kind::Processed;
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
