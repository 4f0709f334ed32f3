// The checkout's posting without its dialog: the payment kinds, and one posting per payment,
// the server method SW_FuFeiJieSuan (docs/server-methods.md), which credits or debits the
// account the kind names, moves the member's counters and writes the consumption, points,
// journal, cash-book or debt row and the log row, together with the document the payment
// settles (a sale's stock and voucher, ticked debts), in one transaction on the server. The
// client sends the payment and the document, never a statement; the server locks the rows,
// so tills paying at once never fail each other's posting, and refuses with its reason
// (stored value or stock short, a number posted already), which becomes the operator's text.
//
// A CheckoutPosting is the checkout's side of its window's posting policy (kit/postings/window_posting.h):
// the window that holds the document owns both and hands the CheckoutPosting to each checkout
// it opens, so giving the dialog up cannot lose an attempt whose answer is missing; the policy
// locks the window's inputs, refuses its closing, resends or reads back. What the window does
// with a booked payment (its slip, clearing) is its onBooked() step, given what was booked.
#pragma once

#include <QString>

#include <functional>
#include <optional>

#include <nlohmann/json.hpp>

#include "common/money.h"

#include "kit/postings/window_posting.h"
#include "kit/postings/posting_attempt.h"

class QObject;

namespace jx::kit {
class ClientContext;
}

namespace jx::sales {

// The payment kinds in the order of their table (common/checkout_kinds.h).
enum class PayKind { Cash, Account, WeChat, Alipay, UnionPay, Credit };

struct PayKindText {
  QString caption;    // the option's caption
  QString question;   // the word of the confirming question
  QString method;     // written into the rows' method columns
  QString fangShi;    // JX.FangShi afterwards
};
const PayKindText& payKindText(PayKind kind);
// Whether a payment of business type `leiXing` may be put on credit ("欠款挂单"): not a debt
// settlement. The server's rule (common/checkout_kinds.h), which the checkout shows.
bool takesCredit(const QString& leiXing);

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
  QString JiFen;  // points the server booked: "0" for a walk-in customer and on credit
  // As the posting left them (the server's answer, so a concurrent till's change is
  // included): the member's current points, and his stored value where the payment took from
  // it; empty where the posting did not move them (a walk-in customer, credit, cash).
  QString balance, points;
};

// The document a payment settles, posted with it by the server (SW_FuFeiJieSuan's DanJu):
// {"sale": ...} (saleSettlement), {"debts": [...]} (debtSettlement), or null for the payment
// alone (a quick sale).
using SettledDocument = nlohmann::json;

// What a posted payment booked: the payment and the document as they were sent, and the
// results. A window's slip is made from this, never from what it shows now.
struct CheckoutBooking {
  CheckoutInput input;
  SettledDocument document;
  CheckoutFacts facts;
};

// The client's own checks of a payment before it is sent: the operator's text, empty when it
// may be posted.
QString paymentRefusal(const CheckoutInput& input);
// The payment and its document as one posting step (SW_FuFeiJieSuan), confirmed now.
jx::kit::PostingStep paymentStep(jx::kit::ClientContext& ctx, const CheckoutInput& input, const SettledDocument& document);
// The operator's text for the server's refusal of a payment of `kind`; empty: none is shown.
QString paymentRefusalText(PayKind kind, const jx::posting::Refusal& refusal);
// The results of a posted payment, with the member's counters as the server wrote them.
CheckoutFacts paymentFacts(const CheckoutInput& input, const jx::posting::Outcome& posted);
// What a payment books, for "…已入账：": the document's number, the amount and the kind.
QString paymentLanded(const CheckoutInput& input);
// The results a booked payment leaves for the window that opened the checkout: JX.ShouFei_True
// ("1"), XiaoFei, ShiFu, FangShi and JiFen. The one place they are written.
void leaveResults(jx::kit::ClientContext& ctx, const CheckoutFacts& facts);

class CheckoutPosting {
 public:
  using Booked = std::function<void(const CheckoutBooking&)>;

  // `ctx` and `policy` (the window's posting) must outlive this object.
  CheckoutPosting(jx::kit::ClientContext& ctx, jx::kit::WindowPosting& policy);
  CheckoutPosting(const CheckoutPosting&) = delete;
  CheckoutPosting& operator=(const CheckoutPosting&) = delete;

  // The window's step for a booked payment (also when a deferred resend or a read-back finds it
  // landed): leaveResults() runs first.
  void onBooked(Booked booked) { booked_ = std::move(booked); }

  // One press of "确定结算" after the question (and for stored value after the password): the
  // policy settles an open attempt first (the same payment resent, a changed one read back).
  void post(const CheckoutInput& input, const SettledDocument& document = {});
  // Sent and not settled: the payment as it was sent, which the dialog shows again.
  bool open() const { return policy_.open(); }
  const CheckoutInput& sentInput() const { return sent_.input; }
  // post(input, document) would send the open attempt again, not read it back.
  bool resends(const CheckoutInput& input, const SettledDocument& document = {}) const;
  jx::kit::WindowPosting& policy() { return policy_; }

 private:
  jx::kit::ClientContext& ctx_;
  jx::kit::WindowPosting& policy_;
  CheckoutBooking sent_;  // the open attempt's payment and document
  Booked booked_;
};

}  // namespace jx::sales
