// See posting_attempt.h. Sends with the connection's postOnce(), the one place that sends a
// request again on a fresh socket; every later resend is the attempt's own, under its id.
#include "kit/postings/posting_attempt.h"

#include <algorithm>
#include <stdexcept>

#include <QWidget>

#include "common/money.h"
#include "kit/postings/answer_wait.h"
#include "kit/client_context.h"
#include "platform/remote/connection.h"
#include "platform/remote/request_id.h"

namespace jx::kit {
namespace {

using jx::posting::Outcome;
using jx::posting::Reason;
using jx::posting::Refusal;
using jx::posting::Subject;

constexpr int kFirstDelayMs = 1000, kLongestDelayMs = 30000;
const std::string kMethodPath = "/datasnap/rest/TServerMethods1/";
const std::string kBatchPath = "/datasnap/provider/SQL";

nlohmann::json argsJson(const QStringList& args) {
  nlohmann::json out = nlohmann::json::array();
  for (const QString& a : args) out.push_back(a.toStdString());
  return out;
}

Outcome unknown(const std::string& why) {
  Outcome o;
  o.state = Outcome::State::Unknown;
  o.failure = why;
  return o;
}

Outcome refused(Refusal r) {
  Outcome o;
  o.state = Outcome::State::Refused;
  o.refusal = std::move(r);
  return o;
}

// A 409 answer: a batch step's write refused (a guard's row count: the row changed, or a
// constraint); `failure` holds the kind ("Constraint"), `step` the step.
Outcome refusedBy(const jx::remote::RemoteError& e) {
  Refusal r;
  r.detail = e.what();
  if (e.kind() == jx::remote::RemoteError::Kind::Conflict) r.reason = Reason::Changed;
  Outcome o = refused(std::move(r));
  o.step = e.step();
  o.failure = e.kindName().toStdString();
  return o;
}

}  // namespace

PostingAttempt::PostingAttempt(ClientContext& ctx, QObject* owner) : ctx_(ctx), owner_(owner) {}

PostingAttempt::~PostingAttempt() { *alive_ = false; }

Outcome PostingAttempt::post(PostingStep request) {
  if (open_) throw std::logic_error("PostingAttempt::post: the document's earlier attempt is still open");
  if (request.method.isEmpty()) throw std::logic_error("PostingAttempt::post: a request without its method");
  request_ = std::move(request);
  batchSteps_ = nullptr;
  return start();
}

Outcome PostingAttempt::postBatch(nlohmann::json steps) {
  if (open_) throw std::logic_error("PostingAttempt::postBatch: the document's earlier attempt is still open");
  if (!steps.is_array() || steps.empty()) throw std::logic_error("PostingAttempt::postBatch: an empty batch");
  request_ = {};
  batchSteps_ = std::move(steps);
  return start();
}

Outcome PostingAttempt::start() {
  requestId_ = jx::remote::newRequestId();
  open_ = true;
  readingBack_ = false;
  inFlight_ = false;  // an earlier attempt's resend still on its way is no longer this one's
  ++generation_;
  delayMs_ = 0;
  return send();
}

Outcome PostingAttempt::resend() {
  if (!open_) return unknown("no attempt is open");
  if (inFlight_) return unknown("a deferred resend is waiting for its answer");
  return readingBack_ ? readBack() : send();
}

Outcome PostingAttempt::send() { return answered(sendNow()); }

Outcome PostingAttempt::answered(Outcome out) {
  if (out.unknown()) {
    scheduleResend();
    return out;
  }
  open_ = false;
  delayMs_ = 0;
  return out;
}

std::function<Outcome(jx::remote::TSQLConnection&)> PostingAttempt::callNow() const {
  return [call = nextCall()](jx::remote::TSQLConnection& c) { return perform(c, call); };
}

Outcome PostingAttempt::sendNow() {
  // A deferred resend that comes due meanwhile waits for this press's answer.
  pressing_ = true;
  const std::optional<Outcome> out = waitForAnswer<Outcome>(ctx_, qobject_cast<QWidget*>(owner_), what_, callNow());
  pressing_ = false;
  if (!out) return unknown("no answer within the connection's read timeout");
  return *out;
}

PostingAttempt::Call PostingAttempt::nextCall() const {
  Call c;
  c.batch = !batchSteps_.is_null();
  c.read = readingBack_;
  if (readingBack_) {
    c.path = kBatchPath;
    c.body = {{"op", "outcome"}, {"requestId", requestId_.toStdString()}};
  } else if (!batchSteps_.is_null()) {
    c.path = kBatchPath;
    c.body = {{"op", "batch"}, {"requestId", requestId_.toStdString()}, {"steps", batchSteps_}};
  } else {
    c.method = request_.method.toStdString();
    c.path = kMethodPath + c.method;
    c.body = {{"args", argsJson(request_.args)}, {"requestId", requestId_.toStdString()}};
  }
  return c;
}

// Touches nothing but `connection` and `call`: a worker thread runs it for a deferred resend.
Outcome PostingAttempt::perform(jx::remote::TSQLConnection& connection, const Call& call) {
  try {
    nlohmann::json reply = connection.postOnce(call.path, call.body);
    if (call.read) {
      Outcome o;
      if (reply.value("state", std::string()) != "posted") {
        o.state = Outcome::State::NotPosted;
        return o;
      }
      // The answer as first sent: a method's result, or a batch's {"results": [...]}.
      o.state = Outcome::State::Posted;
      o.answer = reply.value("answer", nlohmann::json());
      if (call.batch) o.answer = o.answer.value("results", nlohmann::json::array());
      return o;
    }
    if (call.batch) {
      Outcome o;
      o.state = Outcome::State::Posted;
      o.answer = reply.value("results", nlohmann::json::array());
      return o;
    }
    nlohmann::json result = reply.contains("result") ? reply["result"] : nlohmann::json();
    if (result == nlohmann::json(false)) {
      auto r = Refusal::fromJson(reply.value("refusal", nlohmann::json()));
      return refused(r ? *r : Refusal{.detail = call.method + " answered false"});
    }
    Outcome o;
    o.state = Outcome::State::Posted;
    o.answer = std::move(result);
    return o;
  } catch (const jx::remote::RemoteError& e) {
    Outcome silent = unknown(e.kindName().toStdString() + ": " + e.what());
    silent.busy = e.kind() == jx::remote::RemoteError::Kind::Busy;
    if (call.read) return silent;
    // 409: the posting's own checks; 400 and 404: a request the server never ran and never
    // will (a malformed or unknown call), so keeping it open would block the document for good.
    const int s = e.status();
    if (s == 409) return refusedBy(e);
    if (s == 400 || s == 404 || s == 405 || s == 413) return refused(Refusal{.detail = e.what()});
    return silent;
  } catch (const std::exception& e) {
    return unknown(std::string("unreadable answer: ") + e.what());  // never thrown out of a worker
  }
}

Outcome PostingAttempt::readBack() {
  if (!open_) return unknown("no attempt is open");
  if (inFlight_) return unknown("a deferred resend is waiting for its answer");
  readingBack_ = true;  // from now on the attempt is settled by reading, never by posting
  return answered(sendNow());
}

std::vector<Outcome> PostingAttempt::readBackTogether(const std::vector<PostingAttempt*>& attempts, QWidget* over) {
  std::vector<Outcome> outcomes(attempts.size(), unknown("no attempt is open"));
  std::vector<std::size_t> reading;
  std::vector<std::function<Outcome(jx::remote::TSQLConnection&)>> calls;
  QStringList what;
  for (std::size_t i = 0; i < attempts.size(); ++i) {
    PostingAttempt* a = attempts[i];
    if (!a->open_) continue;
    a->readingBack_ = true;
    a->pressing_ = true;
    reading.push_back(i);
    calls.push_back(a->callNow());
    what << a->what_;
  }
  if (calls.empty()) return outcomes;
  // Each attempt by its own worker: one that is not answered costs its read timeout once, not
  // once for every open posting.
  auto answers = waitForAnswers<Outcome>(attempts[reading.front()]->ctx_, over, what.join(QStringLiteral("、")), std::move(calls));
  for (std::size_t k = 0; k < reading.size(); ++k) {
    PostingAttempt* a = attempts[reading[k]];
    a->pressing_ = false;
    outcomes[reading[k]] = a->answered(answers[k] ? *answers[k] : unknown("no answer within the connection's read timeout"));
  }
  return outcomes;
}

void PostingAttempt::scheduleResend() {
  if (delayMs_ > 0) return;  // one deferred call at a time
  delayMs_ = kFirstDelayMs;
  deferred();
}

void PostingAttempt::deferred() {
  std::weak_ptr<bool> alive = alive_;
  const int generation = generation_;
  ctx_.later(delayMs_, owner_, [this, alive, generation] {
    if (alive.expired() || generation != generation_ || !open_) return;
    if (pressing_) return deferred();  // the press's answer settles it, or this comes round again
    inFlight_ = true;
    // The wait for the answer leaves the UI thread; the worker gets a copy of the call.
    ctx_.inBackground<Outcome>(
        owner_, [call = nextCall()](jx::remote::TSQLConnection& c) { return perform(c, call); },
        [this, alive, generation](Outcome out) {
          if (alive.expired() || generation != generation_) return;
          inFlight_ = false;
          if (!open_) return;  // settled meanwhile (read back as the program was made to end)
          if (out.unknown()) {
            delayMs_ = std::min(delayMs_ * 2, kLongestDelayMs);
            return deferred();
          }
          open_ = false;
          delayMs_ = 0;
          if (settled_) settled_(out);
        });
  });
}

QString failedBecause(const QString& failed, const std::optional<Refusal>& refusal) {
  return refusal ? failed + QStringLiteral("：") + refusalText(*refusal) : failed;
}

QString unknownOutcomeText(const QString& action, const QString& document, const QString& button, bool busy) {
  const QString again = button.isEmpty() ? QStringLiteral("原样提交") : QStringLiteral("“") + button + QStringLiteral("”");
  const QString why = busy ? QStringLiteral("服务器繁忙，") : QStringLiteral("服务器没有应答，");
  return action + QStringLiteral("结果未知：") + why + document + QStringLiteral("可能已经入账。请勿另行办理，稍后再按") + again +
         QStringLiteral("，系统将按原单查询");
}

QString bookedAmount(const QString& typed) {
  const auto amount = jx::Money::parseToCent(typed.trimmed().toStdString());
  return amount ? QString::fromStdString(amount->format2()) : typed.trimmed();
}

QString closeRefusedText(const QString& action, const QString& document) {
  const QString named = document.isEmpty() ? QString() : QStringLiteral("（") + document + QStringLiteral("）");
  return action + named + QStringLiteral("结果未知，请先再次提交，确认结果后再关闭");
}

QString landedText(const QString& action, const QString& landed) {
  return action + QStringLiteral("已入账：") + landed;
}

QString refusalText(const Refusal& r) {
  const QString key = QString::fromStdString(r.key), name = QString::fromStdString(r.name);
  const QString have = QString::fromStdString(r.have), need = QString::fromStdString(r.need);
  const QString amounts = QStringLiteral("（现有 %1，需要 %2）").arg(have, need);
  switch (r.reason) {
    case Reason::Shortfall:
      switch (r.subject) {
        case Subject::Balance: return QStringLiteral("会员余额不足") + amounts;
        case Subject::Points: return QStringLiteral("会员积分不足") + amounts;
        case Subject::Till: return QStringLiteral("操作员现金不足") + amounts;
        case Subject::CompanyAccount: return QStringLiteral("公司账户金额不足") + amounts;
        case Subject::Stock: return QStringLiteral("《%1》库存不足").arg(name.isEmpty() ? key : name) + amounts;
        default: return QStringLiteral("金额不足") + amounts;
      }
    case Reason::NotFound:
      switch (r.subject) {
        case Subject::Member: return QStringLiteral("会员%1不存在").arg(key);
        case Subject::Till:
        case Subject::Operator: return QStringLiteral("操作员%1不存在或不属于本公司").arg(key);
        case Subject::Company:
        case Subject::CompanyAccount: return QStringLiteral("公司账户%1不存在").arg(key);
        case Subject::Stock: return QStringLiteral("《%1》商品库存不存在").arg(name.isEmpty() ? key : name);
        case Subject::Product: return QStringLiteral("商品%1不存在").arg(key);
        case Subject::Supplier: return QStringLiteral("商家%1不存在").arg(key);
        default: return QStringLiteral("单据%1不存在").arg(key);
      }
    case Reason::Expired: return QStringLiteral("会员%1已于%2过期").arg(key, have);
    case Reason::Changed:
      if (r.subject == Subject::Debt) return QStringLiteral("欠款信息已变更，请更新后重新结算");
      return QStringLiteral("数据已被其他操作修改，请更新后重试");
    case Reason::AlreadyPosted: return QStringLiteral("单号%1已经入账").arg(key);
    case Reason::NumberTaken: return QStringLiteral("单号%1已被其他单据使用").arg(key);
    case Reason::OutOfRange: return QString::fromStdString(jx::posting::valueRefusalText(r));
    case Reason::Invalid:
      if (const std::string value = jx::posting::valueRefusalText(r); !value.empty()) return QString::fromStdString(value);
      break;
  }
  // A document line whose quantity the server cannot take (no number, or negative for its kind).
  if (r.subject == Subject::Stock && !key.isEmpty())
    return QStringLiteral("《%1》的数量%2不正确").arg(name.isEmpty() ? key : name, have);
  if (r.subject == Subject::Member && key.isEmpty()) return QStringLiteral("未选择会员");
  if (r.subject == Subject::Debt) return QStringLiteral("支付金额大于所选欠款");
  return QStringLiteral("提交的数据不正确");
}

}  // namespace jx::kit
