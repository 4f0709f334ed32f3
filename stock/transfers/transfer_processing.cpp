// The request's sides read for the window; the processing itself is the server's.
#include "stock/transfers/transfer_processing.h"

#include "platform/remote/connection.h"
#include "platform/remote/dataset.h"

namespace jx::stock {

namespace {

// Reads a company's name by its id, trimmed; an id with no company row gives an empty QString
// rather than a failure, and transferSides stores that empty name for the side.
QString companyName(jx::remote::TSQLConnection& connection, const QString& id) {
  jx::remote::TClientDataSet ds(connection, "GOSQL");
  ds.CommandText = "select top 1 GS_MingCheng from XTWH_GongSiJiBenXinXi_SJB where GS_GongSiID=:g";
  ds.Params.set("g", id);
  ds.Open();
  return ds.IsEmpty() ? QString() : ds.FieldByName("GS_MingCheng").AsString().trimmed();
}

}  // namespace

// Only a request of the own company is found, because both the number and the job's company must
// match. Its two sides are then each named through a further read, so one call makes three reads
// in all.
std::optional<TransferSides> transferSides(jx::remote::TSQLConnection& connection, const TransferJob& job) {
  jx::remote::TClientDataSet ds(connection, "GOSQL");
  ds.CommandText = "select top 1 DB_DiaoChu,DB_DiaoRu from XSYW_ChanPinDiaoBo_SJB where DB_DanHao=:n and DB_GongSiID=:g";
  ds.Params.set("n", job.number).set("g", job.company);
  ds.Open();
  // A missing request ends the call here, before any name is read.
  if (ds.IsEmpty()) return std::nullopt;
  TransferSides s;
  s.fromId = ds.FieldByName("DB_DiaoChu").AsString().trimmed();
  s.toId = ds.FieldByName("DB_DiaoRu").AsString().trimmed();
  // Both names are read even when fromId equals toId.
  s.fromName = companyName(connection, s.fromId);
  s.toName = companyName(connection, s.toId);
  return s;
}

// Builds the server's document from the job alone, with no read. The lines are copied as they are,
// each keeping its loaded `requested` quantity beside the edited one.
StockDocument transferDocument(const TransferJob& job) {
  StockDocument d;
  d.effect = StockEffect::Move;
  d.number = job.number;
  d.time = job.now;
  d.totalQuantity = job.totalQuantity;
  d.totalAmount = job.totalAmount;
  d.lines = job.lines;
  return d;
}

// The refusal's subject and reason together choose the text. A stock line's `have` and `need`
// strings, or its company, fill in the details.
QString transferRefusalText(const jx::posting::Refusal& r, const TransferSides& sides) {
  using jx::posting::Reason;
  using jx::posting::Subject;
  if (r.subject == Subject::Document && r.reason == Reason::NotFound) return QStringLiteral("当前单号不存在或已处理");
  if (r.subject == Subject::Document && r.reason == Reason::Changed) return QStringLiteral("调拨信息已变更，请更新后重新处理");
  if (r.subject == Subject::Stock && r.reason == Reason::Changed) {
    const QString product = QStringLiteral("产品《") + QString::fromStdString(r.name.empty() ? r.key : r.name) + QStringLiteral("》");
    const QString have = QString::fromStdString(r.have), need = QString::fromStdString(r.need);
    QString what;
    // The wording follows which of the two strings is empty. For example, need "5" and have "3"
    // gives 产品《…》的申请数量已由5改为3; an empty need reports have as not submitted; an empty have says the
    // product is not in the request.
    if (need.isEmpty()) what = product + QStringLiteral("（申请数量") + have + QStringLiteral("）没有提交");
    else if (have.isEmpty()) what = product + QStringLiteral("不在调拨申请中");
    else what = product + QStringLiteral("的申请数量已由") + need + QStringLiteral("改为") + have;
    return QStringLiteral("调拨信息已变更，请更新后重新处理：") + what;
  }
  if (r.subject == Subject::Stock && r.reason == Reason::NotFound) {
    const QString company = QString::fromStdString(r.company);
    // The refusal's company is compared with fromId. A match names the source; any other company,
    // even one matching neither side, names the destination.
    return QStringLiteral("产品《") + QString::fromStdString(r.name.empty() ? r.key : r.name) + QStringLiteral("》在《") +
           (company == sides.fromId ? sides.fromName : sides.toName) + QStringLiteral("》没有库存记录，不能调拨");
  }
  // Every other subject and reason pair, including Document with Changed… already handled above,
  // falls through to an empty string.
  return {};
}

}  // namespace jx::stock
