// A stock document as the arguments of SW_KuCunDanJu.
#include "stock/public/stock_posting.h"

#include <nlohmann/json.hpp>

namespace jx::stock {

namespace {

// The kind sent as LeiXing; the empty text is reached only by a value outside the three
// enumerators.
const char* kindOf(StockEffect e) {
  switch (e) {
    case StockEffect::Add: return "产品入库";
    case StockEffect::Set: return "公司库存盘点";
    case StockEffect::Move: return "产品调拨";
  }
  return "";
}

std::string text(const QString& s) { return s.toStdString(); }

}  // namespace

jx::kit::PostingStep stockStep(const jx::kit::CallerArgs& caller, const StockDocument& doc) {
  nlohmann::json lines = nlohmann::json::array();
  for (const VoucherLine& l : doc.lines) {
    lines.push_back({{"code", text(l.code)}, {"quantity", text(l.quantity)}, {"price", text(l.price)},
                     {"amount", text(l.amount)}, {"remark", text(l.remark)}});
    // Only a transfer's lines carry the requested quantity, so the server can compare each line
    // with the request as it now stands.
    if (doc.effect == StockEffect::Move) lines.back()["requested"] = text(l.requested);
  }
  nlohmann::json d{{"quantity", text(doc.totalQuantity)}, {"total", text(doc.totalAmount)}, {"lines", std::move(lines)}};
  // Only the stock-in sends its header fields; stock-taking and transfer documents carry just the
  // totals and the lines.
  if (doc.effect == StockEffect::Add) {
    d["supplier"] = text(doc.supplier);
    d["payment"] = text(doc.payment);
    d["summary"] = text(doc.summary);
    d["rate"] = text(doc.rate);
    d["discount"] = text(doc.discount);
    d["fees"] = text(doc.fees);
    d["tax"] = text(doc.tax);
    d["afterDiscount"] = text(doc.afterDiscount);
    d["paid"] = text(doc.paid);
    d["date"] = text(doc.date);
  }
  // The whole document travels as one JSON text in DanJu, with its time, number and kind as
  // separate arguments.
  return jx::kit::postingStep(jx::kit::KuCunDanJu{.caller = caller,
                                                  .ShiJian = doc.time,
                                                  .DanHao = doc.number,
                                                  .LeiXing = QString::fromUtf8(kindOf(doc.effect)),
                                                  .DanJu = QString::fromStdString(d.dump())});
}

QStringList uncountedProducts(const jx::posting::Outcome& posted) {
  QStringList codes;
  // An answer that is not an object, or that has no "missing" array, gives an empty list; entries
  // that are not strings are skipped.
  if (!posted.answer.is_object()) return codes;
  for (const auto& code : posted.answer.value("missing", nlohmann::json::array()))
    if (code.is_string()) codes << QString::fromStdString(code.get<std::string>());
  return codes;
}

}  // namespace jx::stock
