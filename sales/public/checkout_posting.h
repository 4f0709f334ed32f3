// The checkout's posting without its dialog: the payment kinds, and one posting per payment,
// the server method SW_FuFeiJieSuan (docs/server-methods.md), which credits or debits the
// account the kind names, moves the member's counters and writes the consumption, points,
// journal, cash-book or debt row and the log row, together with the document the payment
// settles (a sale's stock and voucher, ticked debts), in one transaction on the server. The
// client sends the payment and the document, never a statement; the server locks the rows,
// so tills paying at once never fail each other's posting, and refuses with its reason
// (stored value or stock short, a number posted already), which becomes the operator's text.
//
// A CheckoutPosting holds its document's posting attempt (kit/posting_attempt.h): the window
// that owns the document owns it and hands it to each checkout it opens, so giving the dialog
// up cannot lose an attempt whose answer is missing. While that attempt is open the next press
// of "确定结算" settles it first: the same payment is sent again under its request id; a
// changed payment is not sent, the attempt's outcome is read back instead (landed: the sale is
// paid as first confirmed, and the operator is told; not landed: the new payment is posted).
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "common/money.h"

#include "kit/posting_attempt.h"

class QObject;

namespace jx::kit {
class ClientContext;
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

// The document a payment settles, posted with it by the server (SW_FuFeiJieSuan's DanJu):
// {"sale": ...} (saleSettlement), {"debts": [...]} (debtSettlement), or null for the payment
// alone (a quick sale).
using SettledDocument = nlohmann::json;

struct CheckoutOutcome {
  // Unknown: sent, and no answer came (lost, busy, a server failure): it may have landed; the
  // attempt stays open. Failed: nothing was sent (a read before it failed).
  enum class Status { Posted, Refused, Failed, Unknown };
  Status status = Status::Failed;
  QString message;      // Refused/Failed/Unknown: the warning to show (empty shows none);
                        // Posted: a notice to show first (a payment read back as landed)
  CheckoutFacts facts;  // Posted: the results
};

class CheckoutPosting {
 public:
  // `ctx` must outlive this object; deferred resends run only while `owner` lives (null: the
  // posting's own life).
  explicit CheckoutPosting(jx::kit::ClientContext& ctx, QObject* owner = nullptr);
  ~CheckoutPosting();
  CheckoutPosting(const CheckoutPosting&) = delete;
  CheckoutPosting& operator=(const CheckoutPosting&) = delete;

  // One press of "确定结算" after the question (and for stored value after the password).
  CheckoutOutcome post(const CheckoutInput& input, const SettledDocument& document = {});
  // Sent and not settled (or settled by itself and not yet heard): the payment as it was
  // sent, which the dialog shows again.
  bool hasPendingAttempt() const { return attempt_.open() || unseen_.has_value(); }
  const CheckoutInput& pendingInput() const { return sentInput_; }
  // post(input, document) would send the open attempt again (the same payment of the same
  // document), not read it back.
  bool resends(const CheckoutInput& input, const SettledDocument& document = {}) const;
  // Heard when a deferred resend settles the open attempt (Posted or Refused); the holder of
  // the document (or the dialog showing it) sets it.
  using Settled = std::function<void(const CheckoutOutcome&)>;
  void onSettled(Settled settled) { settled_ = std::move(settled); }
  const Settled& settledHandler() const { return settled_; }
  int sends() const { return attempt_.sends(); }

 private:
  // What a settled attempt means for the checkout: the facts, or the operator's text.
  CheckoutOutcome settle(const jx::posting::Outcome& out);
  bool sameAsSent(const CheckoutInput& input) const;

  jx::kit::ClientContext& ctx_;
  jx::kit::PostingAttempt attempt_;
  CheckoutInput sentInput_;  // the open (or last) attempt's payment
  SettledDocument sentDocument_;  // and the document it settles
  CheckoutFacts sentFacts_;
  Settled settled_;
  std::optional<CheckoutOutcome> unseen_;  // posted by a deferred resend nobody heard of yet
};

}  // namespace jx::sales
