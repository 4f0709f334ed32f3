#include "sales/public/checkout_posting.h"

#include <stdexcept>
#include <vector>

#include "common/checkout_kinds.h"
#include "platform/remote/connection.h"
#include "platform/ui/services.h"
#include "sales/public/amounts.h"
#include "kit/client_context.h"
#include "kit/postings/posting_methods.h"
#include "kit/texts.h"

namespace jx::sales {

namespace {

// The counter's own words for each kind, in the order of the group "支付方式", which is the
// order of the kinds' table (common/checkout_kinds.h): the option's caption and the word of the
// confirming question. What a kind is sent as and writes comes from that table.
struct CounterWords {
  const char* caption;
  const char* question;
};
constexpr CounterWords kWords[] = {{"现金结算", "现金支付"}, {"账户结算", "账户支付"}, {"微信结算", "微信支付"},
                                   {"支付宝结", "支付宝支付"}, {"银联结算", "银联支付"}, {"欠款挂单", "欠款挂单"}};

const std::vector<PayKindText>& kinds() {
  static const std::vector<PayKindText> all = [] {
    const auto table = jx::checkout::paymentKinds();
    if (table.size() != std::size(kWords)) throw std::logic_error("the counter words every payment kind of the table");
    std::vector<PayKindText> out;
    for (std::size_t i = 0; i < table.size(); ++i)
      out.push_back({QString::fromUtf8(kWords[i].caption), QString::fromUtf8(kWords[i].question),
                     QString::fromUtf8(table[i].method), QString::fromUtf8(table[i].fangShi)});
    return out;
  }();
  return all;
}

const QString kNoPayable = QStringLiteral("当前实际应付为 0");
const QString kFailed = QStringLiteral("结算失败");

// What the operator confirmed, as the policy compares a press with the open attempt. The
// amount received is posted only as a debt; in cash it only shows the change.
QStringList contentOf(const CheckoutInput& in, const SettledDocument& document) {
  return {QString::number(static_cast<int>(in.kind)), in.DanHao, in.LeiXing, in.memberId.trimmed(), in.payable.trimmed(),
          in.consumption.trimmed(), in.note.trimmed(), in.kind == PayKind::Credit ? in.received.trimmed() : QString(),
          QString::fromStdString(document.dump())};
}

}  // namespace

const PayKindText& payKindText(PayKind kind) { return kinds().at(static_cast<std::size_t>(kind)); }

bool takesCredit(const QString& leiXing) {
  const jx::checkout::BusinessType* type = jx::checkout::businessType(leiXing.toStdString());
  const jx::checkout::PaymentKind* credit = jx::checkout::paymentKind(payKindText(PayKind::Credit).method.toStdString());
  return type && credit && jx::checkout::pays(*type, *credit);
}

QString paymentRefusal(const CheckoutInput& in) {
  if (in.payable.trimmed() == QStringLiteral("0.00")) return kNoPayable;
  const auto payable = amountOf(in.payable);
  if (!payable || *payable <= jx::Money()) return kNoPayable;
  const QString member = in.memberId.trimmed();
  if (in.kind == PayKind::Account && member.isEmpty()) return QStringLiteral("当前账户为空，请选择结算会员");
  if (in.kind == PayKind::Credit) {
    if (member.isEmpty()) return QStringLiteral("非会员账户不能进行欠款挂单");
    const auto owed = amountOf(in.received);
    if (!owed || *owed <= jx::Money()) return QStringLiteral("会员欠款挂单失败");
  }
  return {};
}

jx::kit::PostingStep paymentStep(jx::kit::ClientContext& ctx, const CheckoutInput& in, const SettledDocument& document) {
  const QString time = ctx.ui().now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
  const QString danJu = document.is_null() ? QString() : QString::fromStdString(document.dump());
  return jx::kit::postingStep(jx::kit::FuFeiJieSuan{.caller = jx::kit::callerArgs(ctx),
                                                    .ShiJian = time,
                                                    .DanHao = in.DanHao,
                                                    .LeiXing = in.LeiXing,
                                                    .FangShi = payKindText(in.kind).method,
                                                    .HuiYuanID = in.memberId,
                                                    .HuiYuanMingCheng = in.memberName,
                                                    .XiaoFeiJinE = in.consumption,
                                                    .ShiFuJinE = in.payable,
                                                    .QianKuanJinE = in.received,
                                                    .ChengBenJinE = in.ChengBenJinE,
                                                    .ShiYou = in.ShiYou,
                                                    .ShuoMing = in.note,
                                                    .DanJu = danJu});
}

CheckoutFacts paymentFacts(const CheckoutInput& in, const jx::posting::Outcome& out) {
  CheckoutFacts facts;
  facts.XiaoFei = in.consumption;
  facts.ShiFu = in.payable;
  facts.FangShi = payKindText(in.kind).fangShi;
  facts.JiFen = QStringLiteral("0");
  // The member's counters as the server wrote them (the receipt shows these, not a stale read).
  auto counter = [&](const char* column) {
    if (!out.answer.is_object()) return QString();
    const auto it = out.answer.find(column);
    return it != out.answer.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
  };
  facts.points = counter("KH_DangQianJiFen");
  facts.balance = counter("KH_DangQianYuCun");
  // The points the server booked: only for a member it found, and never on credit.
  if (const QString earned = counter("JiFen"); !earned.isEmpty()) facts.JiFen = earned;
  return facts;
}

QString paymentLanded(const CheckoutInput& in) {
  return QStringLiteral("单号") + in.DanHao.trimmed() + QStringLiteral("，金额") + jx::kit::bookedAmount(in.payable) +
         QStringLiteral("元，") + payKindText(in.kind).question;
}

void leaveResults(jx::kit::ClientContext& ctx, const CheckoutFacts& facts) {
  auto& jx = ctx.fields();
  jx.ShouFei_True = QStringLiteral("1");
  jx.XiaoFei = facts.XiaoFei;
  jx.ShiFu = facts.ShiFu;
  jx.FangShi = facts.FangShi;
  jx.JiFen = facts.JiFen;
}

QString paymentRefusalText(PayKind kind, const jx::posting::Refusal& r) {
  using jx::posting::Reason;
  using jx::posting::Subject;
  const QString name = QString::fromStdString(r.name);
  switch (r.subject) {
    case Subject::Balance:
      if (r.reason == Reason::Shortfall) return QStringLiteral("当前账户金额不足");
      if (r.reason == Reason::NotFound) return {};  // a missing member stops the settle without a message
      break;
    case Subject::Member:
      if (r.reason == Reason::NotFound) return kind == PayKind::Credit ? QStringLiteral("当前会员不存在或已删除") : QString();
      break;
    case Subject::Till:
    case Subject::Operator:
      if (r.reason == Reason::NotFound && kind == PayKind::Cash)
        return QStringLiteral("您的账户不存在或已锁定，系统不能进行结算管理");
      break;
    case Subject::CompanyAccount:
      if (r.reason == Reason::NotFound) return QStringLiteral("当前公司账户不存在或已锁定，系统不能进行结算管理");
      break;
    case Subject::Debt:
      if (r.reason == Reason::AlreadyPosted) return QStringLiteral("会员欠款挂单失败");
      if (r.reason == Reason::Changed) return QStringLiteral("欠款信息已变更，请更新后重新结算");
      break;
    case Subject::Stock:
      if (r.reason == Reason::NotFound) return QStringLiteral("当前《") + name + QStringLiteral("》商品库存不存在");
      if (r.reason == Reason::OutOfRange) return QStringLiteral("当前《") + name + QStringLiteral("》商品数量超出范围");
      // The sale line's own quantity is the operator's input: said as such, not as the stock.
      if (r.reason == Reason::Invalid && r.field == "ShuLiang") break;
      if (r.reason == Reason::Shortfall || r.reason == Reason::Invalid)
        return QStringLiteral("当前《") + name + QStringLiteral("》商品库存数量不足，目前库存数量--《") + QString::fromStdString(r.have) +
               QStringLiteral("》");
      break;
    default:
      break;
  }
  // A stored value that is no number is refused, never overwritten.
  const bool noNumber = r.fault == jx::posting::Fault::NotANumber || r.fault == jx::posting::Fault::TooManyDecimals;
  if (r.reason == Reason::Invalid && r.subject != Subject::None && noNumber && r.field != "ShuLiang") return kFailed;
  // Any other refusal is the server's, with its reason: never a connection failure.
  return kFailed + QStringLiteral("：") + jx::kit::refusalText(r);
}

CheckoutPosting::CheckoutPosting(jx::kit::ClientContext& ctx, jx::kit::WindowPosting& policy) : ctx_(ctx), policy_(policy) {}

bool CheckoutPosting::resends(const CheckoutInput& in, const SettledDocument& document) const {
  return policy_.open() && contentOf(in, document) == contentOf(sent_.input, sent_.document);
}

void CheckoutPosting::post(const CheckoutInput& in, const SettledDocument& document) {
  // With an attempt open the policy settles it first; the checks are for a new payment.
  if (!policy_.open())
    if (const QString refusal = paymentRefusal(in); !refusal.isEmpty()) return jx::ui::warning(policy_.boxParent(), jx::kit::kHello, refusal);
  jx::kit::PostingTexts texts;
  texts.failed = kFailed;
  texts.action = QStringLiteral("结算");
  texts.document = QStringLiteral("单号") + in.DanHao.trimmed();
  texts.landed = paymentLanded(in);
  texts.refused = [kind = in.kind](const jx::posting::Refusal& r) { return paymentRefusalText(kind, r); };
  texts.refusedOnly = true;
  // The step outlives this call (a deferred resend runs it): it holds what it books.
  auto booked = [this, b = CheckoutBooking{in, document, {}}](const jx::posting::Outcome& out) mutable {
    b.facts = paymentFacts(b.input, out);
    leaveResults(ctx_, b.facts);
    if (booked_) booked_(b);
  };
  const QStringList content = contentOf(in, document);
  policy_.post(paymentStep(ctx_, in, document), texts, booked, content);
  if (policy_.open() && policy_.content() == content) sent_ = {in, document, {}};
}

}  // namespace jx::sales
