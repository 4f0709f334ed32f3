// Carrying out a transfer request: the goods leave the source company's stock and reach the
// destination's, the movement voucher "产品调拨" is written and the request deleted, all as
// one stock document posted by the server (stock/public/stock_posting.h). Widget-free, so two
// tills processing one request can be tested side by side.
#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "stock/public/stock_posting.h"

namespace jx::remote {
class TSQLConnection;
}

namespace jx::stock {

struct TransferJob {
  QString number;  // DB_DanHao of the request
  QString company;  // the own company: the request's DB_GongSiID
  // The grid's lines: the edited quantities are what moves; each carries the request's
  // quantity as loaded (`requested`), so the server posts the request's lines one for one.
  std::vector<VoucherLine> lines;
  QString totalQuantity;  // BD_HeJiShuLiAng
  QString totalAmount;    // BD_ShiShouJinE
  QString now;            // "yyyy-MM-dd hh:mm:ss"
};

// The request's two companies as the window names them.
struct TransferSides {
  QString fromId, toId, fromName, toName;
};

// Read before posting, for the window's texts and print: nullopt when the own company holds no
// such request (voided or processed meanwhile). Throws jx::remote::RemoteError when the read fails.
std::optional<TransferSides> transferSides(jx::remote::TSQLConnection& connection, const TransferJob& job);

StockDocument transferDocument(const TransferJob& job);

// The window's own text for a refusal of the processing ("当前单号不存在或已处理", a side
// without a stock row, a line of the request missing, changed or not asked for); empty for
// any other refusal.
QString transferRefusalText(const jx::posting::Refusal& refusal, const TransferSides& sides);

}  // namespace jx::stock
