// One posting as the operator confirmed it, from its first sending until its outcome is known:
// the one way a window posts money, points or stock. The attempt belongs to the document it
// posts (the window that holds the document owns it), never to a dialog, so closing a dialog
// cannot lose an attempt whose answer is missing.
//
// The life of an attempt (docs/protocol.md, "The life of a posting attempt"):
// - sent: post() makes the request id and sends the request, one posting server method call
//   (PostingStep) or a batch of statement steps (postBatch()). An answer ends the attempt:
//   Posted, or Refused by the posting's own checks with the reason (common/posting_outcome.h).
// - unknown: no answer came (the connection broke, 503 Busy, 429, 500, 401, a timeout); the
//   posting may have landed. The attempt stays open: the window says the outcome is not yet
//   known, keeps the inputs as they were sent and posts nothing else for the document. The
//   attempt resends itself (the same request under the same id) on the context's clock, 1 s
//   after the failure and then twice as long each time, at most 30 s apart, waiting for each
//   answer off the UI thread (ClientContext::inBackground); the window may resend at once
//   (resend(), the operator pressed the button again), except while a deferred resend waits
//   for its answer: then a press sends nothing and answers Unknown. The server answers a
//   resend of an attempt that landed with its first answer and writes nothing.
// - settled: a resend is answered, or readBack() asks the server by the id whether the attempt
//   landed: Posted (with its first answer) or NotPosted (and the server closes the id, so a
//   copy still on its way is refused). onSettled() hears of a settlement the window did not
//   ask for (a deferred resend).
// Only the posting's own refusal ends an attempt that did not land; busy, a failed sign-in,
// server errors and timeouts never do. A lost connection is resent once at once on a fresh
// socket (TSQLConnection::postOnce: a kept-alive socket the server closed), then on the clock;
// a server that took the request and let the read time out is not waited for twice: the
// attempt is unknown at once, and the deferred resends take it from there.
//
// Contract: `ctx` must outlive the attempt; deferred resends run only while `owner` lives and
// the attempt exists. Every call runs on the UI thread and none holds it: post(), resend() and
// readBack() wait for their answer off the UI thread while the program keeps painting and a box
// names what is waited for (kit/postings/answer_wait.h), at most one read timeout of the connection;
// the operator waits on what they pressed, and can do nothing else meanwhile.
//
//   jx::kit::PostingAttempt attempt_{ctx, this};              // a member of the window
//   if (attempt_.open()) return resendOrSay();                  // the document's attempt first
//   auto out = attempt_.post(postingStep(HuiYuanTiXian{.caller = callerArgs(ctx), .DanHao = danHao, ...}));
//   if (out.refused()) warn(QStringLiteral("会员提现失败：") + refusalText(out.refusal));
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/posting_outcome.h"

class QObject;
class QWidget;

namespace jx::remote {
class RemoteError;
class TSQLConnection;
}  // namespace jx::remote

namespace jx::kit {

class ClientContext;

// A posting as one call: a posting server method and every argument it takes, in the order
// sent (a window makes it with postingStep(), kit/postings/posting_methods.h). A document whose parts
// must stand or fall together is one method (a return with its lines, a gift exchange with
// its gifts), never several calls.
struct PostingStep {
  QString method;
  QStringList args;
};

class PostingAttempt {
 public:
  using Settled = std::function<void(const jx::posting::Outcome&)>;

  PostingAttempt(ClientContext& ctx, QObject* owner);
  ~PostingAttempt();
  PostingAttempt(const PostingAttempt&) = delete;
  PostingAttempt& operator=(const PostingAttempt&) = delete;

  // Sent and not settled: the document may post nothing else, and its inputs stay as sent.
  bool open() const { return open_; }
  // What the box says is waited for while a press waits for its answer ("结算（单号XF…）").
  void describe(QString what) { what_ = std::move(what); }

  // Sends `request` as a new attempt with a new id. Must not be called while open() (the
  // window settles the document's attempt first: resend() or readBack()); throws
  // std::logic_error then. Unknown keeps the attempt open and schedules its resends.
  jx::posting::Outcome post(PostingStep request);
  // The same for a posting that still goes as a batch of statement steps
  // (jx::remote::TBatch::steps()): one batch, one transaction; a Posted answer is the batch's
  // "results", a refusal names the step (Outcome::step).
  jx::posting::Outcome postBatch(nlohmann::json steps);
  // Sends the open attempt again now, unchanged (after readBack(): reads again instead).
  // Answers Unknown, sending nothing, when none is open or a deferred resend is on its way
  // (its answer settles the attempt: onSettled()).
  jx::posting::Outcome resend();
  // Asks the server whether the open attempt landed, without posting it: Posted (its first
  // answer), NotPosted (the id is closed; nothing was written), or Unknown (no answer; it
  // stays open, and from now on is read, never sent, until it settles). Both settled states
  // end the attempt. Like resend(), sends nothing while a deferred resend is on its way.
  jx::posting::Outcome readBack();
  // readBack() of every attempt of `attempts` that is open, all at once and waited for together
  // (at most one read timeout in all), also while a deferred resend is on its way: the program's
  // forced exit. A read posts nothing, and the server waits for a resend of an id it is running.
  // One outcome per attempt, in order (Unknown for one not open or not answered in time).
  static std::vector<jx::posting::Outcome> readBackTogether(const std::vector<PostingAttempt*>& attempts, QWidget* over);

  // Called when a deferred resend settles the attempt (Posted or Refused).
  void onSettled(Settled settled) { settled_ = std::move(settled); }

 private:
  jx::posting::Outcome start();
  // What one sending carries, copied, so a worker thread may send it: the request, or the
  // read of its outcome.
  struct Call {
    std::string path;
    nlohmann::json body;
    bool batch = false;
    bool read = false;
    std::string method;  // a single method call's name, for its refusal
  };
  Call nextCall() const;
  static jx::posting::Outcome perform(jx::remote::TSQLConnection& connection, const Call& call);
  jx::posting::Outcome send();
  // nextCall() on a worker, waited for here with the program painted (answer_wait.h).
  jx::posting::Outcome sendNow();
  std::function<jx::posting::Outcome(jx::remote::TSQLConnection&)> callNow() const;
  // An unknown `out` keeps the attempt open with a resend scheduled; any other ends it.
  jx::posting::Outcome answered(jx::posting::Outcome out);
  void scheduleResend();
  void deferred();  // the next deferred resend (or read) after delayMs_

  ClientContext& ctx_;
  QObject* owner_;
  PostingStep request_;
  nlohmann::json batchSteps_;  // a postBatch() attempt's steps; null otherwise
  QString requestId_;
  bool open_ = false;
  bool readingBack_ = false;  // settled by reading its outcome, never by posting it again
  bool inFlight_ = false;     // a deferred resend waits for its answer off the UI thread
  bool pressing_ = false;     // a press waits for its answer: the deferred resend waits its turn
  int delayMs_ = 0;       // the next deferred resend's wait; 0 while none is scheduled
  int generation_ = 0;    // a deferred resend of an earlier attempt does nothing
  QString what_;
  Settled settled_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // deferred calls check it
};

// The refusal's reason as the window shows it after its own failure text ("…失败：" + this).
QString refusalText(const jx::posting::Refusal& refusal);
// The window's failure text with the server's reason after it, when the server gave one.
QString failedBecause(const QString& failed, const std::optional<jx::posting::Refusal>& refusal);
// What a window says while a posting's outcome is unknown: `action` ("商品退货") of `document`
// ("单号TH…") may have landed (the server did not answer, or answered that it was `busy`);
// pressing `button` again settles it (empty: "原样提交").
QString unknownOutcomeText(const QString& action, const QString& document = {}, const QString& button = {}, bool busy = false);
// What a window says when it (or the program) is closed while that outcome is unknown.
QString closeRefusedText(const QString& action, const QString& document = {});
// What a window says when an attempt whose outcome was unknown is found landed: `landed` names
// what was booked (number, amount, payment kind).
QString landedText(const QString& action, const QString& landed);
// An amount as a posting books it: two decimals, halves away from zero, as the server writes it
// ("20.005" is "20.01", "60" is "60.00"); a text that is no amount stays as typed (trimmed).
QString bookedAmount(const QString& typed);

}  // namespace jx::kit
