// The one way the client changes stock: a document's lines applied to the company stock rows
// and written as a movement voucher (header and lines), all in one batch. Stock-in, stock-taking
// and transfer processing post through it. The sale does not: its settle lowers the stock and
// writes its voucher in the checkout's own batch (sales/sale_posting.cpp), and returns and gift
// exchanges change stock on the server (SW_KuCunXiuGai).
//
// Every stock row the posting changes is read first (whether it exists, whether it holds a
// number). A quantity added or taken is moved by the server inside the batch (an adjust step),
// so two tills posting on one row give old + a + b without failing each other; a counted
// quantity (stock-taking) is written only while the row still holds the value read, and a till
// that lost that race re-reads and recomputes. A window posts the batch as its document's
// posting attempt (kit/posting_attempt.h): a lost answer leaves the attempt open, and the next
// press resends it as it was sent, so it never posts twice.
#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "common/posting_outcome.h"

namespace jx::remote {
class TBatch;
class TSQLConnection;
}  // namespace jx::remote
namespace jx::kit {
class PostingAttempt;
}

namespace jx::stock {

// How each line of a document changes the company's stock row of its product.
enum class StockEffect {
  Add,    // stock-in: stored + quantity; a missing row is created holding the quantity as typed
  Set,    // stock-taking: the counted quantity as typed; a missing row stays missing
  Lower,  // stored − quantity, only where the row exists (no document posts it here today)
  Move,   // transfer: − at the source company, + at the destination, each only where the row exists
};

// One document line as the voucher stores it (all texts as the document shows them).
struct VoucherLine {
  QString code;      // BD_BianHaoID: the product's CP_BianHao
  QString quantity;  // BD_ShuLiang
  QString price;     // BD_DanJia
  QString amount;    // BD_HeJi
  QString remark;    // BD_ShuoMing; the stock-in also writes it to the row's KC_ShuoMing
};

// The voucher header's 17 written columns, in the order they are inserted.
struct VoucherHeader {
  QString GongSiID, DanHao, YeWuID, CaoZuoYuanID, ZhiFuFangShi, ZhaiYao, YouHuiLu, YouHuiJinE,
      FeiYong, ShuiShou, HeJiShuLiAng, HeJiJinE, YouHuiHouJinE, ShiShouJinE, LeiXing, ShiJian, RiQi;
};

struct StockPosting {
  StockEffect effect = StockEffect::Add;
  QString company;    // whose rows change (Move: the source)
  QString toCompany;  // Move: the destination
  VoucherHeader header;
  std::vector<VoucherLine> lines;
  QString now;    // "yyyy-mm-dd hh:nn:ss": KC_ShiJian of a stock-in or stock-taking
  QString today;  // "yyyy-mm-dd": KC_RiQi of a row the stock-in creates
  // The sale posts a number once: a header with this DanHao already written refuses the posting.
  bool refuseExistingNumber = false;
  // A line whose company has no stock row of the product refuses the posting instead of
  // leaving that side unchanged (a transfer would otherwise lower one side and lose the goods).
  bool requireRows = false;
  // Checked before every attempt; false refuses the posting (a transfer already processed).
  // The batch must guard it too (extraSteps), since the check and the commit are apart.
  std::function<bool(jx::remote::TSQLConnection&)> precondition;
  // The caller's own steps (its operation-log row, a deleted request, ...), added on every attempt.
  std::function<void(jx::remote::TBatch&)> extraSteps;
};

struct PostingOutcome {
  enum class Kind {
    Posted,          // now, or by the attempt sent before whose answer was lost
    Unknown,         // no answer (lost, busy, a server failure): the attempt stays open
    Rejected,        // the server refused it with `refusal`; nothing written
    NumberExists,    // the number is another voucher's (always checked when the insert fails on it)
    NotANumber,      // a line's or a stored quantity is not a number; `message` names it
    Conflict,        // still racing after several re-reads; nothing written
    MissingRow,      // requireRows: `company` holds no stock row of `code`
    Refused,         // the precondition answered false
  };
  Kind kind = Kind::Posted;
  QString message;
  QString code, company;  // MissingRow: the product and the company without a row
  jx::posting::Refusal refusal;  // Rejected: why
};

// The new stored text of one row for one line, or nothing when the row must stay as it is.
// `stored` is absent when the company has no row for the product. Arithmetic is exact decimal,
// written "%10.2f" trimmed; a created row and a counted quantity keep the quantity as typed.
// Answers an error text when `stored` or `quantity` is not a number.
struct RowChange {
  std::optional<QString> newQuantity;  // none: the row is not written
  bool create = false;                 // insert a row holding newQuantity
  QString error;
};
RowChange stockRowChange(StockEffect effect, bool plus, const std::optional<QString>& stored, const QString& quantity);

// Posts `posting` as the document's `attempt` (none may be open: the window resends an open one
// first, as it was sent), reading on `connection`. A lost race reads again and posts anew at
// once. Never throws for the posting itself (Unknown keeps the attempt open); a failed read
// before sending throws jx::remote::RemoteError.
PostingOutcome postStock(jx::kit::PostingAttempt& attempt, jx::remote::TSQLConnection& connection,
                         const StockPosting& posting);

// Posted, Unknown and Rejected as the attempt's outcome, for the window's FormPosting to show;
// nullopt for the document's own refusals (NumberExists, NotANumber, …: their message).
std::optional<jx::posting::Outcome> attemptOutcome(const PostingOutcome& out);

// The same without a window (tills posting side by side): each batch is run once under its own
// id; a lost race backs off a little and reads again. Transport and server failures throw
// jx::remote::RemoteError.
PostingOutcome postStock(jx::remote::TSQLConnection& connection, const StockPosting& posting);

}  // namespace jx::stock
