// The checkout's posting without its dialog: the payment kinds, and one posting per payment
// that credits or debits the account the kind names, updates the member's counters and writes
// the consumption, points, journal, cash-book or debt row and the log row as one batch. The
// balances, points and counters are moved by the server inside the batch (adjust steps), so
// tills paying at once never fail each other's posting; stored value is refused below zero
// there. A conflict of the caller's own steps re-reads and rebuilds (a few times, then a
// message). An attempt whose answer was lost is kept and sent again, with its request id,
// before anything new: it posts at most once.
#pragma once

#include <QString>

#include <functional>
#include <memory>

#include "common/money.h"

namespace jx::kit {
class ClientContext;
}
namespace jx::remote {
class TBatch;
}

namespace jx::sales {

enum class PayKind { Cash, Account, WeChat, Alipay, UnionPay, Credit };

struct PayKindText {
  QString caption;    // the option's caption
  QString question;   // the word of the confirming question
  QString method;     // written into the rows' method columns
  QString fangShi;    // JX.FangShi afterwards
  QString logAction;  // the log row's action
};
const PayKindText& payKindText(PayKind kind);

// What the caller and the operator gave the checkout (texts as the dialog holds them).
struct CheckoutInput {
  QString DanHao;         // I_DanHao: shared by the document's rows, never a key
  QString LeiXing;        // C_LeiXing
  QString ChengBenJinE;   // M_ChengBenJinE (empty: no cost, stored as "0")
  QString ShiYou;         // reason of a debt
  QString memberId, memberName;  // Edit1, Edit2 (empty number: a walk-in customer)
  QString consumption;    // Edit4
  QString payable;        // Edit15
  QString received;       // Edit8 (the debt amount on credit)
  QString note;           // Memo1
  PayKind kind = PayKind::Cash;
};

// What the payment is, once posted: the results the checkout leaves in JX.
struct CheckoutFacts {
  QString XiaoFei, ShiFu, FangShi;
  QString JiFen;  // points really credited: "0" for a walk-in customer and on credit
  // As the posting left them (the server's answer, so a concurrent till's change is
  // included): the member's current points, and his stored value where the payment took from
  // it; empty where the posting did not move them (a walk-in customer, credit, cash).
  QString balance, points;
};

// Steps a caller posts together with the payment (the settle of a sale). Called on every
// attempt, so it reads its own values afresh. Answers a refusal shown to the operator (nothing
// is posted), or empty to go on. A conflict or shortfall of one of its steps makes the next
// attempt call it again, where it refuses with its own message. May throw RemoteError.
using ExtraSteps = std::function<QString(jx::remote::TBatch& batch, const CheckoutFacts& facts)>;

struct CheckoutOutcome {
  enum class Status { Posted, Refused, Failed };
  Status status = Status::Failed;
  QString message;      // Refused/Failed: the warning to show; empty shows none
  CheckoutFacts facts;  // Posted: the results
};

class CheckoutPosting {
 public:
  explicit CheckoutPosting(jx::kit::ClientContext& ctx);  // `ctx` must outlive this object
  ~CheckoutPosting();
  CheckoutPosting(const CheckoutPosting&) = delete;
  CheckoutPosting& operator=(const CheckoutPosting&) = delete;

  // One press of "确定结算" after the question (and for stored value after the password).
  CheckoutOutcome post(const CheckoutInput& input, const ExtraSteps& extra = {});
  bool hasPendingAttempt() const { return pending_ != nullptr; }
  int conflicts() const { return conflicts_; }  // attempts refused by a changed value, read again

  static constexpr int kAttempts = 8;  // conflicts re-read and retry this many times at most

 private:
  struct Pending;
  struct OwnSteps {        // indexes of the posting's own adjust steps in its batch (-1: none)
    int member = -1;       // the member's counters
    int overdraft = -1;    // the step whose shortfall is an overdrawn stored value
    int account = -1;      // the operator's till or the company's channel account
    QString accountMissing;  // the message when that account's row is gone
  };
  QString build(const CheckoutInput& in, const ExtraSteps& extra, jx::remote::TBatch& batch, CheckoutFacts& facts,
                OwnSteps& steps);

  jx::kit::ClientContext& ctx_;
  std::unique_ptr<Pending> pending_;  // an attempt sent whose answer never came
  int conflicts_ = 0;
};

}  // namespace jx::sales
