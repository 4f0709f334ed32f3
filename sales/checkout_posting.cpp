#include "sales/public/checkout_posting.h"

#include "platform/remote/batch.h"
#include "platform/remote/connection.h"
#include "platform/ui/services.h"
#include "sales/posting_rows.h"
#include "sales/public/amounts.h"
#include "kit/client_context.h"

namespace jx::sales {

namespace {

using jx::Money;
using jx::remote::TBatch;
using jx::remote::TParams;

// One row per option, in the order of the group "支付方式".
const PayKindText kKinds[] = {
    {QStringLiteral("现金结算"), QStringLiteral("现金支付"), QStringLiteral("现金结算"), QStringLiteral("现金支付"), QStringLiteral("现金收入")},
    {QStringLiteral("账户结算"), QStringLiteral("账户支付"), QStringLiteral("账户结算"), QStringLiteral("账户支付"), QStringLiteral("账户收入")},
    {QStringLiteral("微信结算"), QStringLiteral("微信支付"), QStringLiteral("微信结算"), QStringLiteral("微信结算"), QStringLiteral("微信结算")},
    {QStringLiteral("支付宝结"), QStringLiteral("支付宝支付"), QStringLiteral("支付宝结算"), QStringLiteral("支付宝结算"), QStringLiteral("支付宝结算")},
    {QStringLiteral("银联结算"), QStringLiteral("银联支付"), QStringLiteral("银联结算"), QStringLiteral("银联结算"), QStringLiteral("银联结算")},
    {QStringLiteral("欠款挂单"), QStringLiteral("欠款挂单"), QStringLiteral("欠款挂单"), QStringLiteral("欠款挂单"), QStringLiteral("欠款挂单")},
};

// The company account a channel credits; a fixed column name, never from input.
QString channelColumn(PayKind k) {
  switch (k) {
    case PayKind::WeChat: return QStringLiteral("GS_WeiXin");
    case PayKind::Alipay: return QStringLiteral("GS_ZhiFuBao");
    case PayKind::UnionPay: return QStringLiteral("GS_YinLian");
    default: return {};
  }
}

const QString kNoPayable = QStringLiteral("当前实际应付为 0");
const QString kFailed = QStringLiteral("结算失败");
// Sent, and no answer: it may have landed, so it is never called failed.
const QString kUnknown = QStringLiteral("结算结果未知：服务器没有应答，该笔结算可能已经入账。请勿另行收款，稍后再按“确定结算”，系统将按原单查询");

TParams params(std::initializer_list<std::pair<const char*, QString>> values) {
  TParams p;
  for (auto& [k, v] : values) p.set(QString::fromUtf8(k), v);
  return p;
}

// A refusal raised while building an attempt: the text is shown, nothing is posted.
struct Refusal {
  QString text;
};

}  // namespace

const PayKindText& payKindText(PayKind kind) { return kKinds[static_cast<int>(kind)]; }

CheckoutPosting::CheckoutPosting(jx::kit::ClientContext& ctx, QObject* owner) : ctx_(ctx), attempt_(ctx, owner) {
  // A deferred resend settled the attempt: the holder of the document hears what it means.
  attempt_.onSettled([this](const jx::posting::Outcome& out) {
    bool rebuild = false;
    CheckoutOutcome done = settle(out, rebuild);
    if (rebuild) done = {CheckoutOutcome::Status::Refused, kFailed, {}};  // the next press reads afresh
    if (settled_) return settled_(done);
    // Nobody holds the document just now: the next press hears it, and posts nothing new.
    if (done.status == CheckoutOutcome::Status::Posted) unseen_ = done;
  });
}
CheckoutPosting::~CheckoutPosting() = default;

QString CheckoutPosting::build(const CheckoutInput& in, const ExtraSteps& extra, TBatch& batch, CheckoutFacts& facts,
                               OwnSteps& steps) {
  auto& conn = ctx_.connection();
  auto& jx = ctx_.fields();
  const PayKindText& kind = payKindText(in.kind);
  const PostingTime t(ctx_.ui().now());
  const QString company = jx.GongSiID.trimmed(), op = jx.CaoZuoYuanID.trimmed();
  const QString member = in.memberId.trimmed(), note = in.note.trimmed();

  const Money payable = *amountOf(in.payable);  // checked by post()
  const Money points = pointsFor(payable);
  const QString payableText = in.payable.trimmed(), pointsText = text0(points);

  facts.XiaoFei = in.consumption;
  facts.ShiFu = in.payable;
  facts.FangShi = kind.fangShi;
  facts.JiFen = QStringLiteral("0");

  // The member's row, read for its existence only: the server moves the counters themselves.
  std::optional<Row> kh;
  if (!member.isEmpty())
    kh = readRow(conn, QStringLiteral("select top 1 KH_ID from KHZL_KeHuZiLiaoXiangXi_SJB where KH_BianHao=:b"),
                 {{QStringLiteral("b"), member}});

  auto memberUpdate = [&](bool account) {
    std::vector<TBatch::Move> moves{{QStringLiteral("KH_DangQianJiFen"), pointsText, {}, true},
                                    {QStringLiteral("KH_ZongJiFen"), pointsText, {}, true},
                                    {QStringLiteral("KH_XiaoFeiZongE"), text2(payable)}};
    // Stored value never goes below zero: the server refuses the batch (Shortfall) instead.
    if (account) moves.push_back({QStringLiteral("KH_DangQianYuCun"), text2(-payable), QStringLiteral("0")});
    TParams key;
    key.set(QStringLiteral("KH_ID"), (*kh)["KH_ID"]);
    steps.member = batch.adjust(QStringLiteral("KHZL_KeHuZiLiaoXiangXi_SJB"), key, moves,
                                params({{"KH_ZuiJinYeWu", in.LeiXing}, {"KH_ZuiJinLianXiRiQi", t.today},
                                        {"KH_ZuiJinLianXiShiJian", t.now}}));
    if (account) steps.overdraft = steps.member;
    facts.JiFen = pointsText;
  };

  auto consumptionRow = [&] {
    batch.execute(QStringLiteral("insert into KHZL_KeHuXiaoFeiJiLu_SJB(XF_GongSiID,XF_CaoZuoYuanID,XF_KeHuID,XF_DanHao,"
                                 "XF_MingCheng,XF_LeiXing,XF_FangShi,XF_YingFuJinE,XF_ShiFuJinE,XF_JiFen,XF_ShuoMing,"
                                 "XF_ShiJian,XF_RiQi) values(:g,:o,:b,:d,'',:lx,:fs,:yf,:sf,:jf,:sm,:sj,:rq)"),
                  params({{"g", company}, {"o", op}, {"b", member}, {"d", in.DanHao}, {"lx", in.LeiXing},
                          {"fs", kind.method}, {"yf", in.consumption.trimmed()}, {"sf", payableText},
                          {"jf", pointsText}, {"sm", note}, {"sj", t.now}, {"rq", t.today}}),
                  1);
  };
  auto pointsRow = [&] {
    batch.execute(QStringLiteral("insert into KHZL_KeHuJiFenJiLu_SJB(JF_KeHuID,JF_DanHao,JF_LeiXing,JF_LeiBie,JF_JiFen,"
                                 "JF_ShuoMing,JF_ShiJian,JF_RiQi) values(:b,:d,:lx,'收入积分',:jf,:sm,:sj,:rq)"),
                  params({{"b", member}, {"d", in.DanHao}, {"lx", in.LeiXing}, {"jf", pointsText}, {"sm", note},
                          {"sj", t.now}, {"rq", t.today}}),
                  1);
  };
  auto journalRow = [&](const QString& jsName) {
    const QString cost = in.ChengBenJinE.trimmed().isEmpty() ? QStringLiteral("0") : in.ChengBenJinE.trimmed();
    batch.execute(QStringLiteral("INSERT INTO XTWH_GongSiLiuShuiXiangXi_SJB(LS_GongSiID,LS_YuanGongID,LS_DanHao,LS_LeiBie,"
                                 "LS_MingCheng,LS_JSMingCheng,LS_ShouRuJinE,LS_ZhiChuJine,LS_ChengBenJinE,LS_JSFangShi,"
                                 "LS_ShuoMing,LS_NianFen,LS_YueDu,LS_LRiQi,LS_ShiJian,LS_RiQi) "
                                 "values(:g,:o,:d,'收入',:mc,:js,:sr,'0',:cb,:fs,:sm,:nf,:yd,:lr,:sj,:rq)"),
                  params({{"g", company}, {"o", op}, {"d", in.DanHao}, {"mc", in.memberName.trimmed()}, {"js", jsName},
                          {"sr", payableText}, {"cb", cost}, {"fs", kind.method}, {"sm", note}, {"nf", t.year},
                          {"yd", t.month}, {"lr", t.day}, {"sj", t.now}, {"rq", t.today}}),
                  1);
  };
  auto closingRows = [&] {
    journalRow(in.LeiXing);
    batch.execute(QStringLiteral("insert into CZY_CaoZuoYuanGongShouZhi_SJB(SH_CaoZuoYuanID,SH_DanHao,SH_MingCheng,"
                                 "SH_ShouRuJinE,SH_ZhiChuJinE,SH_ShuoMing,SH_JieSuanFangShi,SH_ShiJian,SH_RiQi) "
                                 "values(:o,:d,:mc,:sr,'0',:sm,:fs,:sj,:rq)"),
                  params({{"o", op}, {"d", in.DanHao}, {"mc", in.LeiXing + QStringLiteral("收入")}, {"sr", payableText},
                          {"sm", note}, {"fs", kind.method}, {"sj", t.now}, {"rq", t.today}}),
                  1);
    ctx_.addLog(batch, {in.LeiXing, kind.logAction, QStringLiteral("收入成功"), kind.logAction});
  };

  switch (in.kind) {
    case PayKind::Cash:
      steps.account = batch.adjust(QStringLiteral("CZY_CaoZuoYuanGong_SJB"), params({{"CZY_CaoZuoYuanID", op}}),
                                   {{QStringLiteral("CZY_JinE"), text2(payable)}});
      steps.accountMissing = QStringLiteral("您的账户不存在或已锁定，系统不能进行结算管理");
      break;
    case PayKind::Account:
      if (member.isEmpty()) throw Refusal{QStringLiteral("当前账户为空，请选择结算会员")};
      if (!kh) throw Refusal{QString()};  // a missing member stops the settle without a message
      break;
    case PayKind::WeChat:
    case PayKind::Alipay:
    case PayKind::UnionPay:
      steps.account = batch.adjust(QStringLiteral("XTWH_GongSiJiBenXinXi_SJB"), params({{"GS_GongSiID", company}}),
                                   {{channelColumn(in.kind), text2(payable)}});
      steps.accountMissing = QStringLiteral("当前公司账户不存在或已锁定，系统不能进行结算管理");
      break;
    case PayKind::Credit: {
      if (member.isEmpty()) throw Refusal{QStringLiteral("非会员账户不能进行欠款挂单")};
      if (!kh) throw Refusal{QStringLiteral("当前会员不存在或已删除")};
      auto debt = amountOf(in.received);
      if (!debt || *debt <= Money()) throw Refusal{QStringLiteral("会员欠款挂单失败")};
      if (readRow(conn, QStringLiteral("select top 1 QK_ID from GSCW_GongSiQianKuan_SJB where QK_BianHao=:n"), {{QStringLiteral("n"), in.DanHao}}))
        throw Refusal{QStringLiteral("会员欠款挂单失败")};  // a debt of this number is booked already
      // Inserted only while no debt has the number, so two tills cannot book it twice.
      batch.execute(QStringLiteral("insert into GSCW_GongSiQianKuan_SJB(QK_GongSiID,QK_BianHao,QK_LeiBie,QK_QianKuanRenID,"
                                   "QK_HaiKuanFangShi,QK_HaiKuanQiXian,QK_FaPiaoHaoMa,QK_JingShouRen,QK_QianKuanJinE,QK_ShiYou,"
                                   "QK_ShuoMing,QK_ShiJian,QK_RiQi) select :g,:n,:lx,:b,'按期还款',:qx,:n,:o,:je,:sy,:sm,:sj,:rq "
                                   "where not exists(select 1 from GSCW_GongSiQianKuan_SJB where QK_BianHao=:n)"),
                    params({{"g", company}, {"n", in.DanHao}, {"lx", in.LeiXing}, {"b", member}, {"qx", t.plus7},
                            {"o", op}, {"je", text2(*debt)}, {"sy", in.ShiYou.trimmed()},
                            {"sm", QStringLiteral("会员：") + in.memberName + QStringLiteral("，编号：") + in.memberId +
                                       QStringLiteral("，挂单欠款：") + in.received + QStringLiteral("元")},
                            {"sj", t.now}, {"rq", t.today}}),
                    1);
      consumptionRow();
      journalRow(kind.method);
      ctx_.addLog(batch, {in.LeiXing, kind.logAction, QStringLiteral("结算成功"), kind.logAction});
      if (extra) return extra(batch, facts);
      return {};
    }
  }

  if (kh) {
    memberUpdate(in.kind == PayKind::Account);
    consumptionRow();
    pointsRow();
  }
  closingRows();
  if (extra) return extra(batch, facts);
  return {};
}

bool CheckoutPosting::resends(const CheckoutInput& in) const { return attempt_.open() && sameAsSent(in); }

bool CheckoutPosting::sameAsSent(const CheckoutInput& in) const {
  const CheckoutInput& s = sentInput_;
  // The amount received is posted only as a debt; in cash it only shows the change.
  return in.kind == s.kind && in.DanHao == s.DanHao && in.LeiXing == s.LeiXing &&
         in.memberId.trimmed() == s.memberId.trimmed() && in.payable.trimmed() == s.payable.trimmed() &&
         in.consumption.trimmed() == s.consumption.trimmed() && in.note.trimmed() == s.note.trimmed() &&
         (in.kind != PayKind::Credit || in.received.trimmed() == s.received.trimmed());
}

CheckoutOutcome CheckoutPosting::settle(const jx::posting::Outcome& out, bool& rebuild) {
  using S = CheckoutOutcome::Status;
  using jx::posting::Reason;
  rebuild = false;
  if (out.posted()) {
    CheckoutFacts facts = sentFacts_;
    // The member's counters as the server wrote them (the receipt shows these, not a stale read).
    if (sentSteps_.member >= 0) {
      facts.balance = TBatch::adjusted(out.answer, sentSteps_.member, QStringLiteral("KH_DangQianYuCun"));
      facts.points = TBatch::adjusted(out.answer, sentSteps_.member, QStringLiteral("KH_DangQianJiFen"));
    }
    return {S::Posted, {}, facts};
  }
  if (out.unknown()) {
    ctx_.dataFailed();
    return {S::Unknown, kUnknown, {}};
  }
  if (out.notPosted()) return {S::Refused, {}, {}};
  const int step = out.step;
  const Reason why = out.refusal.reason;
  if (why == Reason::Shortfall && step >= 0 && step == sentSteps_.overdraft)
    return {S::Refused, QStringLiteral("当前账户金额不足"), {}};
  if (why == Reason::Changed && step >= 0 && step == sentSteps_.account)
    return {S::Refused, sentSteps_.accountMissing, {}};  // the account's row is gone
  if (why == Reason::Invalid && step >= 0 && (step == sentSteps_.account || step == sentSteps_.member))
    return {S::Refused, kFailed, {}};  // a balance that is no number is never overwritten
  // A row of the caller's steps changed, went or fell short (the stock of a sale): read again,
  // and the caller's steps refuse with their own message where they must.
  if (step >= 0 && (why == Reason::Changed || why == Reason::Shortfall)) {
    rebuild = true;
    return {S::Refused, kFailed, {}};
  }
  ctx_.dataFailed();
  return {S::Refused, kFailed + QStringLiteral("：") + jx::kit::refusalText(out.refusal), {}};
}

CheckoutOutcome CheckoutPosting::post(const CheckoutInput& in, const ExtraSteps& extra) {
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
    bool rebuild = false;
    if (resends(in)) {
      CheckoutOutcome out = settle(attempt_.resend(), rebuild);
      if (!rebuild) return out;
    } else {
      const auto read = attempt_.readBack();
      if (read.posted()) {
        CheckoutOutcome out = settle(read, rebuild);
        out.message = landedAs;
        return out;
      }
      if (read.unknown()) return settle(read, rebuild);
      // Not landed, and now never will: the payment as the operator changed it is posted.
    }
  }

  if (in.payable.trimmed() == QStringLiteral("0.00")) return {S::Refused, kNoPayable, {}};
  auto payable = amountOf(in.payable);
  if (!payable || *payable <= jx::Money()) return {S::Refused, kNoPayable, {}};

  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    TBatch batch(ctx_.connection());
    CheckoutFacts facts;
    OwnSteps steps;
    try {
      const QString refused = build(in, extra, batch, facts, steps);
      if (!refused.isEmpty()) return {S::Refused, refused, {}};
    } catch (const Refusal& r) {
      return {S::Refused, r.text, {}};
    } catch (const jx::remote::RemoteError&) {
      ctx_.dataFailed();
      return {S::Failed, kFailed, {}};
    }
    sentInput_ = in;
    sentFacts_ = facts;
    sentSteps_ = steps;
    bool rebuild = false;
    CheckoutOutcome out = settle(attempt_.postBatch(batch.steps()), rebuild);
    if (!rebuild) return out;
    ++conflicts_;  // refused by a changed row: nothing landed, read again (no wait: the server moves the counters)
  }
  return {S::Refused, kFailed, {}};
}

}  // namespace jx::sales
