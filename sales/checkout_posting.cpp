#include "sales/public/checkout_posting.h"

#include "platform/remote/connection.h"
#include "platform/ui/services.h"
#include "sales/public/amounts.h"
#include "kit/client_context.h"

namespace jx::sales {

namespace {


// One row per option, in the order of the group "支付方式".
const PayKindText kKinds[] = {
    {QStringLiteral("现金结算"), QStringLiteral("现金支付"), QStringLiteral("现金结算"), QStringLiteral("现金支付"), QStringLiteral("现金收入")},
    {QStringLiteral("账户结算"), QStringLiteral("账户支付"), QStringLiteral("账户结算"), QStringLiteral("账户支付"), QStringLiteral("账户收入")},
    {QStringLiteral("微信结算"), QStringLiteral("微信支付"), QStringLiteral("微信结算"), QStringLiteral("微信结算"), QStringLiteral("微信结算")},
    {QStringLiteral("支付宝结"), QStringLiteral("支付宝支付"), QStringLiteral("支付宝结算"), QStringLiteral("支付宝结算"), QStringLiteral("支付宝结算")},
    {QStringLiteral("银联结算"), QStringLiteral("银联支付"), QStringLiteral("银联结算"), QStringLiteral("银联结算"), QStringLiteral("银联结算")},
    {QStringLiteral("欠款挂单"), QStringLiteral("欠款挂单"), QStringLiteral("欠款挂单"), QStringLiteral("欠款挂单"), QStringLiteral("欠款挂单")},
};

const QString kNoPayable = QStringLiteral("当前实际应付为 0");
const QString kFailed = QStringLiteral("结算失败");
// Sent, and no answer: it may have landed, so it is never called failed.
const QString kUnknown = QStringLiteral("结算结果未知：服务器没有应答，该笔结算可能已经入账。请勿另行收款，稍后再按“确定结算”，系统将按原单查询");

}  // namespace

const PayKindText& payKindText(PayKind kind) { return kKinds[static_cast<int>(kind)]; }

CheckoutPosting::CheckoutPosting(jx::kit::ClientContext& ctx, QObject* owner) : ctx_(ctx), attempt_(ctx, owner) {
  // A deferred resend settled the attempt: the holder of the document hears what it means.
  attempt_.onSettled([this](const jx::posting::Outcome& out) {
    CheckoutOutcome done = settle(out);
    if (settled_) return settled_(done);
    // Nobody holds the document just now: the next press hears it, and posts nothing new.
    if (done.status == CheckoutOutcome::Status::Posted) unseen_ = done;
  });
}
CheckoutPosting::~CheckoutPosting() = default;

bool CheckoutPosting::resends(const CheckoutInput& in, const SettledDocument& document) const {
  return attempt_.open() && sameAsSent(in) && document == sentDocument_;
}

bool CheckoutPosting::sameAsSent(const CheckoutInput& in) const {
  const CheckoutInput& s = sentInput_;
  // The amount received is posted only as a debt; in cash it only shows the change.
  return in.kind == s.kind && in.DanHao == s.DanHao && in.LeiXing == s.LeiXing &&
         in.memberId.trimmed() == s.memberId.trimmed() && in.payable.trimmed() == s.payable.trimmed() &&
         in.consumption.trimmed() == s.consumption.trimmed() && in.note.trimmed() == s.note.trimmed() &&
         (in.kind != PayKind::Credit || in.received.trimmed() == s.received.trimmed());
}

CheckoutOutcome CheckoutPosting::settle(const jx::posting::Outcome& out) {
  using S = CheckoutOutcome::Status;
  using jx::posting::Reason;
  using jx::posting::Subject;
  if (out.posted()) {
    CheckoutFacts facts = sentFacts_;
    // The member's counters as the server wrote them (the receipt shows these, not a stale read).
    auto counter = [&](const char* column) {
      const auto it = out.answer.is_object() ? out.answer.find(column) : out.answer.end();
      return out.answer.is_object() && it != out.answer.end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                                                                   : QString();
    };
    facts.points = counter("KH_DangQianJiFen");
    facts.balance = counter("KH_DangQianYuCun");
    // Points go only to a member the posting found (and never on credit).
    if (!facts.points.isEmpty()) facts.JiFen = text0(pointsFor(amountOf(sentInput_.payable.trimmed()).value_or(jx::Money())));
    return {S::Posted, {}, facts};
  }
  if (out.unknown()) {
    ctx_.dataFailed();
    return {S::Unknown, kUnknown, {}};
  }
  if (out.notPosted()) return {S::Refused, {}, {}};
  const jx::posting::Refusal& r = out.refusal;
  const PayKind kind = sentInput_.kind;
  const QString name = QString::fromStdString(r.name);
  switch (r.subject) {
    case Subject::Balance:
      if (r.reason == Reason::Shortfall) return {S::Refused, QStringLiteral("当前账户金额不足"), {}};
      if (r.reason == Reason::NotFound) return {S::Refused, {}, {}};  // a missing member stops the settle without a message
      break;
    case Subject::Member:
      if (r.reason == Reason::NotFound)
        return {S::Refused, kind == PayKind::Credit ? QStringLiteral("当前会员不存在或已删除") : QString(), {}};
      break;
    case Subject::Till:
    case Subject::Operator:
      if (r.reason == Reason::NotFound && kind == PayKind::Cash)
        return {S::Refused, QStringLiteral("您的账户不存在或已锁定，系统不能进行结算管理"), {}};
      break;
    case Subject::CompanyAccount:
      if (r.reason == Reason::NotFound) return {S::Refused, QStringLiteral("当前公司账户不存在或已锁定，系统不能进行结算管理"), {}};
      break;
    case Subject::Debt:
      if (r.reason == Reason::AlreadyPosted) return {S::Refused, QStringLiteral("会员欠款挂单失败"), {}};
      if (r.reason == Reason::Changed) return {S::Refused, QStringLiteral("欠款信息已变更，请更新后重新结算"), {}};
      break;
    case Subject::Stock:
      if (r.reason == Reason::NotFound) return {S::Refused, QStringLiteral("当前《") + name + QStringLiteral("》商品库存不存在"), {}};
      if (r.reason == Reason::OutOfRange) return {S::Refused, QStringLiteral("当前《") + name + QStringLiteral("》商品数量超出范围"), {}};
      if (r.reason == Reason::Shortfall || r.reason == Reason::Invalid)
        return {S::Refused, QStringLiteral("当前《") + name + QStringLiteral("》商品库存数量不足，目前库存数量--《") +
                                QString::fromStdString(r.have) + QStringLiteral("》"), {}};
      break;
    default:
      break;
  }
  // A stored value that is no number is refused, never overwritten.
  if (r.reason == Reason::Invalid && r.subject != Subject::None) return {S::Refused, kFailed, {}};
  ctx_.dataFailed();
  return {S::Refused, kFailed + QStringLiteral("：") + jx::kit::refusalText(r), {}};
}

CheckoutOutcome CheckoutPosting::post(const CheckoutInput& in, const SettledDocument& document) {
  using S = CheckoutOutcome::Status;
  const QString landedAs = QStringLiteral("该单已按《") + payKindText(sentInput_.kind).question + QStringLiteral("》") +
                           sentInput_.payable.trimmed() + QStringLiteral("元结算成功，未按新的支付方式结算");
  // Settled by a resend of its own while nobody held the document: that is the answer.
  if (unseen_) {
    CheckoutOutcome out = *unseen_;
    unseen_.reset();
    if (!sameAsSent(in)) out.message = landedAs;
    return out;
  }
  // The document's attempt goes first. The same payment is sent again under its id: the server
  // posts it at most once. A changed one is not sent: whether the first landed is read back.
  if (attempt_.open()) {
    if (resends(in, document)) return settle(attempt_.resend());
    const auto read = attempt_.readBack();
    if (read.posted()) {
      CheckoutOutcome out = settle(read);
      out.message = landedAs;
      return out;
    }
    if (read.unknown()) return settle(read);
    // Not landed, and now never will: the payment as the operator changed it is posted.
  }

  if (in.payable.trimmed() == QStringLiteral("0.00")) return {S::Refused, kNoPayable, {}};
  auto payable = amountOf(in.payable);
  if (!payable || *payable <= jx::Money()) return {S::Refused, kNoPayable, {}};
  const QString member = in.memberId.trimmed();
  if (in.kind == PayKind::Account && member.isEmpty()) return {S::Refused, QStringLiteral("当前账户为空，请选择结算会员"), {}};
  if (in.kind == PayKind::Credit) {
    if (member.isEmpty()) return {S::Refused, QStringLiteral("非会员账户不能进行欠款挂单"), {}};
    const auto owed = amountOf(in.received);
    if (!owed || *owed <= jx::Money()) return {S::Refused, QStringLiteral("会员欠款挂单失败"), {}};
  }

  const PayKindText& kind = payKindText(in.kind);
  const QString time = ctx_.ui().now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
  CheckoutFacts facts;
  facts.XiaoFei = in.consumption;
  facts.ShiFu = in.payable;
  facts.FangShi = kind.fangShi;
  facts.JiFen = QStringLiteral("0");
  sentInput_ = in;
  sentDocument_ = document;
  sentFacts_ = facts;
  const QString danJu = document.is_null() ? QString() : QString::fromStdString(document.dump());
  return settle(attempt_.post({{QStringLiteral("SW_FuFeiJieSuan"),
                                jx::kit::callerArgs(ctx_) + QStringList{time, in.DanHao, in.LeiXing, kind.method, in.memberId,
                                                                        in.memberName, in.consumption, in.payable, in.received,
                                                                        in.ChengBenJinE, in.ShiYou, in.note, danJu}}}));
}

}  // namespace jx::sales
