// Carrying out a transfer request: the goods leave the source company's stock and reach the
// destination's, the movement voucher "产品调拨" is written and the request deleted, all as
// one posting. Widget-free, so two tills processing one request can be tested side by side.
#pragma once

#include <QString>

#include <functional>
#include <vector>

#include "stock/public/stock_posting.h"

namespace jx::stock {

struct TransferJob {
  QString number;         // DB_DanHao of the request
  // How many line rows the request had when its lines were loaded; the posting is refused when
  // it holds another count by then (its lines are not the ones shown). -1: not checked.
  int requestLines = -1;
  QString company;        // the own company: the request's DB_GongSiID and the voucher's
  QString operatorId;     // BD_CaoZuoYuanID
  std::vector<VoucherLine> lines;  // the grid's lines: the edited quantities are what moves
  QString totalQuantity;  // BD_HeJiShuLiAng
  QString totalAmount;    // BD_ShiShouJinE
  QString now, today;
  std::function<void(jx::remote::TBatch&)> logStep;  // the operation-log row, in the same batch
};

struct TransferOutcome {
  enum class Kind {
    Processed,
    Gone,        // "当前单号不存在或已处理": voided or processed meanwhile
    Changed,     // the request's lines are no longer the ones shown (requestLines): nothing moved
    MissingRow,  // a side holds no stock row of a product: nothing moved
    Failed,      // a quantity not a number, or still racing; nothing written
    Posting,     // the attempt's own outcome (posted settled, unknown, refused): `posting`
  };
  Kind kind = Kind::Processed;
  QString fromId, toId, fromName, toName;
  QString code, company;  // MissingRow: the product and the company lacking a row
  QString message;
  PostingOutcome posting;  // Posting: Unknown or Rejected (attemptOutcome() shows it)
};

// Posts as the window's `attempt` (none open) or, without one, once per batch. Throws
// jx::remote::RemoteError when a read fails (nothing sent), and without an attempt on a
// transport or server failure.
TransferOutcome processTransfer(jx::remote::TSQLConnection& connection, const TransferJob& job,
                                jx::kit::PostingAttempt* attempt = nullptr);

}  // namespace jx::stock
