// The server methods that move a member's balance or points, an operator's cash or a company's
// accounts: recharge, withdrawal, the money side of a return, cash income and expense, shift
// handover, transfers and the three points methods. Each is one posting (business.h); what each
// writes is tabled in docs/server-methods.md.
#include <algorithm>
#include <tuple>

#include "common/checkout_kinds.h"
#include "common/points.h"
#include "server/backend.h"
#include "server/business.h"
#include "server/methods.h"
#include "server/quoted.h"
#include "server/text.h"

namespace jx::server {

using json = nlohmann::json;
using namespace business;

namespace {

constexpr const char* kOperators = "CZY_CaoZuoYuanGong_SJB";
constexpr const char* kCompanies = "XTWH_GongSiJiBenXinXi_SJB";
constexpr const char* kSuppliers = "SJZL_ShangJiaJiBenXianXi_SJB";
constexpr const char* kCash = "现金结算";

// The rows by which a document's number is known booked (bookedOnce): its consumption record,
// journal row, cash-book row or points record of the kind.
Booked consumptionOf(std::vector<std::string> kinds) { return {"KHZL_KeHuXiaoFeiJiLu_SJB", "XF_DanHao", "XF_LeiXing", std::move(kinds)}; }
Booked journalOf(std::vector<std::string> kinds) { return {"XTWH_GongSiLiuShuiXiangXi_SJB", "LS_DanHao", "LS_JSMingCheng", std::move(kinds)}; }
Booked cashBookOf(std::vector<std::string> kinds) { return {"CZY_CaoZuoYuanGongShouZhi_SJB", "SH_DanHao", "SH_MingCheng", std::move(kinds)}; }
Booked pointsRecordOf(std::vector<std::string> kinds) { return {"KHZL_KeHuJiFenJiLu_SJB", "JF_DanHao", "JF_LeiXing", std::move(kinds)}; }

// Cash the operator takes in (positive) or pays out (negative): his CZY_JinE may not go
// below zero, as no till pays out money it does not hold.
void operatorMoney(Posting& p, const std::string& operatorId, Money delta) {
  moveMoney(p, kOperators, "CZY_CaoZuoYuanID", operatorId, "CZY_JinE", delta);
}

// One balance that a posting moves; several are locked in one fixed order (operators before
// companies, each by id), so two postings over the same accounts never wait for each other
// in a circle.
struct Move {
  int rank;  // 0 operator, 1 company
  std::string key;
  Money delta;
};
void moveAll(Posting& p, std::vector<Move> moves) {
  std::sort(moves.begin(), moves.end(),
            [](const Move& x, const Move& y) { return std::tie(x.rank, x.key) < std::tie(y.rank, y.key); });
  for (const Move& m : moves) {
    if (m.rank == 0) operatorMoney(p, m.key, m.delta);
    else moveMoney(p, kCompanies, "GS_GongSiID", m.key, "GS_XianJin", m.delta);
  }
}

// A member's stored counter that the posting's amount would carry beyond the range.
[[noreturn]] void refuseStoredSum(Posting& p, posting::Subject subject, const Member& m, const char* column, Money held) {
  p.refuse(posting::Refusal{.reason = posting::Reason::OutOfRange, .subject = subject, .key = m.number, .name = m.name,
                            .have = subject == posting::Subject::Points ? held.format0() : held.format2(),
                            .detail = std::string(column) + " of member " + m.number + " would leave the range",
                            .field = column});
}

}  // namespace

// SW_HuiYuanChongZhi(DanHao, HuiYuanID, FangShi, ChongZhiJinE, ZengSongJine, ChongZhiHeJi,
// JiFen, ShuoMing): the member's balance grows by the money paid plus the bonus and his points
// by the points earned; the money paid goes to the account of the payment kind.
json SW_HuiYuanChongZhi(const HuiYuanChongZhiArgs& a, MethodContext& ctx) {
  return posted(ctx, [&](Posting& p) {
    Caller c = callerOf(a.caller, p);
    const std::string& danHao = documentNumber(a.DanHao, p);
    bookedOnce(p, danHao, {consumptionOf({"会员充值"})});
    const std::string& fangShi = a.FangShi;
    // Paid in cash or into a company account (common/checkout_kinds.h); never from the stored
    // value it tops up, nor on credit.
    const checkout::PaymentKind* kind = checkout::paymentKind(fangShi);
    if (!kind || (kind->account != checkout::Account::Till && kind->account != checkout::Account::Channel))
      refuseValue(p, "FangShi", fangShi, posting::Fault::NotAChoice, "",
                  "FangShi " + quotedInput(fangShi) + " is no payment kind of a recharge");
    const char* channel = kind->account == checkout::Account::Channel ? kind->channelColumn : nullptr;
    const Money paid = amountArg(p, "ChongZhiJinE", a.ChongZhiJinE, true),
                bonus = amountArg(p, "ZengSongJine", a.ZengSongJine, true);
    const Money total = amountArg(p, "ChongZhiHeJi", a.ChongZhiHeJi);
    const int64_t points = pointsArg(p, "JiFen", a.JiFen, true);
    // The client computes the total and the points; a stale or edited figure is refused.
    const auto sum = paid.plus(bonus);
    if (!sum || *sum != total)
      refuseValue(p, "ChongZhiHeJi", trimmed(a.ChongZhiHeJi), posting::Fault::Mismatch, sum ? sum->format2() : "",
                  "ChongZhiHeJi is not ChongZhiJinE + ZengSongJine");
    if (pointsFor(total).format0() != std::to_string(points))
      refuseValue(p, "JiFen", trimmed(a.JiFen), posting::Fault::Mismatch, pointsFor(total).format0(),
                  "JiFen is not the total rounded to whole points");

    Member m = memberOf(p, a.HuiYuanID);
    const auto balance = m.balance.plus(total), held = m.points.plus(pointsMoney(points)),
               earned = m.totalPoints.plus(pointsMoney(points));
    if (!balance) refuseStoredSum(p, posting::Subject::Balance, m, "KH_DangQianYuCun", m.balance);
    if (!held) refuseStoredSum(p, posting::Subject::Points, m, "KH_DangQianJiFen", m.points);
    if (!earned) refuseStoredSum(p, posting::Subject::Points, m, "KH_ZongJiFen", m.totalPoints);
    writeMember(p, m, *balance, *held, *earned);
    if (paid > Money()) {
      const JournalRow row{.danHao = danHao, .leiBie = "收入", .mingCheng = m.name, .jsMingCheng = "会员充值",
                           .jsFangShi = fangShi, .shuoMing = a.ShuoMing, .in = paid};
      if (channel) {
        moveMoney(p, kCompanies, "GS_GongSiID", c.company, channel, paid);
        journal(p, c, row);
      } else {
        operatorMoney(p, c.operatorId, paid);
        tillAndJournal(p, c, row);
      }
    }
    consumption(p, c,
                {.member = m.number, .danHao = danHao, .leiXing = "会员充值", .fangShi = fangShi, .due = total.format2(),
                 .paid = paid, .points = std::to_string(points), .shuoMing = a.ShuoMing});
    if (points > 0)
      pointsRecord(p, c,
                   {.member = m.number, .danHao = danHao, .leiXing = "会员充值", .leiBie = "收入积分", .points = points,
                    .shuoMing = a.ShuoMing});
    operationLog(p, c, "会员充值", "会员充值", "为会员" + m.number + "充值" + total.format2());
    return true;
  });
}

// SW_HuiYuanTiXian(DanHao, HuiYuanID, JinE, ShuoMing): the member's balance pays out cash from
// the operator's till. Refused above the balance or the till, and for an expired member.
json SW_HuiYuanTiXian(const HuiYuanTiXianArgs& a, MethodContext& ctx) {
  return posted(ctx, [&](Posting& p) {
    Caller c = callerOf(a.caller, p);
    const std::string& danHao = documentNumber(a.DanHao, p);
    bookedOnce(p, danHao, {consumptionOf({"会员提现"})});
    const Money amount = amountArg(p, "JinE", a.JinE);
    Member m = memberOf(p, a.HuiYuanID);
    if (expired(m, c)) refuseExpired(p, m);
    if (amount > m.balance)
      refuseShort(p, posting::Subject::Balance, m.number, m.balance, amount, "member " + m.number + " holds " + m.balance.format2(), m.name);
    writeMember(p, m, m.balance - amount, std::nullopt, std::nullopt);
    operatorMoney(p, c.operatorId, -amount);
    tillAndJournal(p, c,
                   {.danHao = danHao, .leiBie = "支出", .mingCheng = m.name, .jsMingCheng = "会员提现",
                    .jsFangShi = kCash, .shuoMing = a.ShuoMing, .out = amount});
    consumption(p, c,
                {.member = m.number, .danHao = danHao, .leiXing = "会员提现", .fangShi = kCash, .due = amount.format2(),
                 .paid = amount, .points = "0", .shuoMing = a.ShuoMing});
    operationLog(p, c, "会员提现", "会员提现", "为会员" + m.number + "提现" + amount.format2());
    return true;
  });
}

// SW_ShangPinTuiHuoJinE(DanHao, HuiYuanID, JiFen, ShuLiang, HeJiJinE, ZhiFuJinE, ShuoMing): the
// money and points side of a return. The refund leaves the operator's till; the member (when
// given) loses the points the refund earned (pointsFor). A walk-in return (HuiYuanID empty)
// clears no points.
json SW_ShangPinTuiHuoJinE(const ShangPinTuiHuoJinEArgs& a, MethodContext& ctx) {
  return posted(ctx, [&](Posting& p) {
    Caller c = callerOf(a.caller, p);
    const std::string& danHao = documentNumber(a.DanHao, p);
    // Its lines share the number (SW_KuCunXiuGai "1", after it): their voucher says it too.
    bookedOnce(p, danHao, {{"XSYW_KuCunBianDing_SJB", "BD_DanHao", "BD_LeiXing", {"商品退货"}}, consumptionOf({"商品退货"}),
                           journalOf({"商品退货"})});
    const int64_t points = pointsArg(p, "JiFen", a.JiFen, true);
    quantityArg(p, "ShuLiang", a.ShuLiang);
    const Money total = amountArg(p, "HeJiJinE", a.HeJiJinE, true);
    const Money refund = amountArg(p, "ZhiFuJinE", a.ZhiFuJinE, true);
    if (refund > total)
      refuseValue(p, "ZhiFuJinE", trimmed(a.ZhiFuJinE), posting::Fault::Exceeds, total.format2(),
                  "the refund " + refund.format2() + " exceeds the total " + total.format2());
    std::string memberName;
    std::string member = trimmed(a.HuiYuanID);
    if (!member.empty()) {
      Member m = memberOf(p, member);
      memberName = m.name;
      // The points the refund earned go with it, by the rule a payment earns them: the client's
      // figure is only checked.
      const std::string earned = pointsFor(refund).format0();
      if (std::to_string(points) != earned)
        refuseValue(p, "JiFen", trimmed(a.JiFen), posting::Fault::Mismatch, earned,
                    "JiFen is not the refund's points, " + earned);
      Money left = m.points - pointsMoney(points);
      if (left < Money())
        refuseShort(p, posting::Subject::Points, m.number, m.points, pointsMoney(points),
                    "member " + m.number + " holds only " + m.points.format0() + " points", m.name);
      if (points > 0) writeMember(p, m, std::nullopt, left, std::nullopt);
      consumption(p, c,
                  {.member = m.number, .danHao = danHao, .leiXing = "商品退货", .fangShi = kCash, .due = total.format2(),
                   .paid = refund, .points = points > 0 ? "-" + std::to_string(points) : "0", .shuoMing = a.ShuoMing});
      if (points > 0)
        pointsRecord(p, c,
                     {.member = m.number, .danHao = danHao, .leiXing = "商品退货", .leiBie = "支出积分", .points = points,
                      .shuoMing = a.ShuoMing});
    } else if (points > 0) {
      refuseValue(p, "HuiYuanID", "", posting::Fault::Empty, "", "points to clear without a member",
                  posting::Subject::Member);
    }
    if (refund > Money()) {
      operatorMoney(p, c.operatorId, -refund);
      tillAndJournal(p, c,
                     {.danHao = danHao, .leiBie = "支出", .mingCheng = memberName, .jsMingCheng = "商品退货",
                      .jsFangShi = kCash, .shuoMing = a.ShuoMing, .out = refund});
    }
    operationLog(p, c, "商品退货", "商品退货", "商品退货" + danHao + "退款" + refund.format2());
    return true;
  });
}

// SW_XianJinShouZhi(DanHao, LeiBie, MingCheng, ShuoMing, JinE): cash taken in ("收入") or paid
// out ("支出") at the operator's till.
json SW_XianJinShouZhi(const XianJinShouZhiArgs& a, MethodContext& ctx) {
  return posted(ctx, [&](Posting& p) {
    Caller c = callerOf(a.caller, p);
    const std::string& danHao = documentNumber(a.DanHao, p);
    bookedOnce(p, danHao, {journalOf({"现金收入", "现金支出"})});
    const std::string& kind = a.LeiBie;
    if (kind != "收入" && kind != "支出")
      refuseValue(p, "LeiBie", kind, posting::Fault::NotAChoice, "", "LeiBie " + quotedInput(kind) + " is neither 收入 nor 支出");
    std::string name = trimmed(a.MingCheng);
    if (name.empty()) refuseValue(p, "MingCheng", "", posting::Fault::Empty, "", "no MingCheng");
    const Money amount = amountArg(p, "JinE", a.JinE);
    bool in = kind == "收入";
    operatorMoney(p, c.operatorId, in ? amount : -amount);
    Money inAmount = in ? amount : Money(), outAmount = in ? Money() : amount;
    operatorCash(p, c,
                 {.danHao = danHao, .mingCheng = name, .fangShi = kCash, .shuoMing = a.ShuoMing, .in = inAmount,
                  .out = outAmount});
    journal(p, c,
            {.danHao = danHao, .leiBie = kind, .mingCheng = name, .jsMingCheng = in ? "现金收入" : "现金支出",
             .jsFangShi = kCash, .shuoMing = a.ShuoMing, .in = inAmount, .out = outAmount});
    operationLog(p, c, "现金收支", in ? "现金收入" : "现金支出", name + amount.format2());
    return true;
  });
}

// SW_YuanGongJiaoBan(BianHao, JinE, JieBanID, ShuoMing): the signed-in operator hands cash of
// his till to another operator of the same company. An amount of 0 is a handover too.
json SW_YuanGongJiaoBan(const YuanGongJiaoBanArgs& a, MethodContext& ctx) {
  return posted(ctx, [&](Posting& p) {
    Caller c = callerOf(a.caller, p);
    const std::string& number = documentNumber(a.BianHao, p, "BianHao");
    bookedOnce(p, number, {cashBookOf({"交班支出"})});
    const Money amount = amountArg(p, "JinE", a.JinE, true);
    std::string receiver = trimmed(a.JieBanID);
    if (receiver.empty())
      refuseValue(p, "JieBanID", "", posting::Fault::Empty, "", "no operator to hand over to", posting::Subject::Operator);
    if (receiver == c.operatorId)
      refuseValue(p, "JieBanID", receiver, posting::Fault::Same, "CaoZuoYuanID", "a handover to the giver himself",
                  posting::Subject::Operator);
    Backend& db = p.db();
    ResultSet same = db.query("SELECT CZY_ID FROM CZY_CaoZuoYuanGong_SJB WHERE CZY_GongSiID = " + db.placeholder(1) +
                                  " AND CZY_CaoZuoYuanID = " + db.placeholder(2) + " LIMIT 1",
                              {Value::text(c.company), Value::text(receiver)});
    if (same.rows.empty())
      refuseMissing(p, posting::Subject::Operator, receiver,
                    "operator " + quotedInput(receiver) + " is not an operator of " + c.company);
    moveAll(p, {{0, c.operatorId, -amount}, {0, receiver, amount}});
    operatorCash(p, c, {.danHao = number, .mingCheng = "交班支出", .fangShi = kCash, .shuoMing = a.ShuoMing, .out = amount});
    operatorCash(p, c,
                 {.operatorId = receiver, .danHao = number, .mingCheng = "接班收入", .fangShi = kCash,
                  .shuoMing = a.ShuoMing, .in = amount});
    operationLog(p, c, "员工交班", "员工交班", "交班给" + receiver + amount.format2());
    return true;
  });
}

// SW_YeWuZhuanZhang(DanHao, LeiBie, DiaohuID, DiaoRuID, JinE, ShuoMing): money between company
// cash (GS_XianJin), operator cash (CZY_JinE) and suppliers, by kind "1" to "6".
json SW_YeWuZhuanZhang(const YeWuZhuanZhangArgs& a, MethodContext& ctx) {
  enum Side { Company, Operator, Supplier };
  struct Kind {
    const char* code;
    const char* caption;
    Side from, to;
  };
  static const Kind kinds[] = {
      {"1", "公司转公司", Company, Company},   {"2", "公司转员工", Company, Operator},
      {"3", "员工转员工", Operator, Operator}, {"4", "员工转公司", Operator, Company},
      {"5", "公司转商家", Company, Supplier},  {"6", "商家转公司", Supplier, Company},
  };
  return posted(ctx, [&](Posting& p) {
    Caller c = callerOf(a.caller, p);
    const std::string& danHao = documentNumber(a.DanHao, p);
    std::vector<std::string> captions;  // a transfer writes a journal or cash-book row under one
    for (const Kind& k : kinds) captions.push_back(k.caption);
    bookedOnce(p, danHao, {journalOf(captions), cashBookOf(captions)});
    const Kind* kind = nullptr;
    for (const Kind& k : kinds)
      if (a.LeiBie == k.code) kind = &k;
    if (!kind)
      refuseValue(p, "LeiBie", a.LeiBie, posting::Fault::NotAChoice, "", "LeiBie " + quotedInput(a.LeiBie) + " is no transfer kind");
    std::string from = trimmed(a.DiaohuID), to = trimmed(a.DiaoRuID);
    if (from.empty()) refuseValue(p, "DiaohuID", "", posting::Fault::Empty, "", "no account to transfer from");
    if (to.empty()) refuseValue(p, "DiaoRuID", "", posting::Fault::Empty, "", "no account to transfer to");
    if (kind->from == kind->to && from == to)
      refuseValue(p, "DiaoRuID", to, posting::Fault::Same, "DiaohuID", "a transfer from " + quotedInput(from) + " to itself");
    const Money amount = amountArg(p, "JinE", a.JinE);
    const std::string& why = a.ShuoMing;

    if (kind->from == Supplier || kind->to == Supplier) {
      const std::string& supplier = kind->from == Supplier ? from : to;
      if (!p.read(kSuppliers, "SJ_BianHao", Value::text(supplier), "SJ_ID"))
        refuseMissing(p, posting::Subject::Supplier, supplier, "supplier " + quotedInput(supplier) + " does not exist");
    }
    std::vector<Move> moves;
    if (kind->from != Supplier) moves.push_back({kind->from == Operator ? 0 : 1, from, -amount});
    if (kind->to != Supplier) moves.push_back({kind->to == Operator ? 0 : 1, to, amount});
    moveAll(p, moves);

    // The record rows: a company side in the journal, an operator side in the cash book. Money
    // that stays inside the business is "转账", which the income and expense figures leave out.
    auto record = [&](Side side, const std::string& account, const std::string& other, bool incoming) {
      Money in = incoming ? amount : Money(), out = incoming ? Money() : amount;
      if (side == Operator) {
        operatorCash(p, c,
                     {.operatorId = account, .danHao = danHao, .mingCheng = kind->caption, .fangShi = kCash,
                      .shuoMing = why, .in = in, .out = out});
      } else if (side == Company) {
        bool outside = kind->from == Supplier || kind->to == Supplier;
        std::string leiBie = !outside ? "转账" : incoming ? "收入" : "支出";
        journal(p, c,
                {.company = account, .danHao = danHao, .leiBie = leiBie, .mingCheng = other, .jsMingCheng = kind->caption,
                 .jsFangShi = kCash, .shuoMing = why, .in = in, .out = out});
      }
    };
    record(kind->from, from, to, false);
    record(kind->to, to, from, true);
    operationLog(p, c, "业务转账", kind->caption, from + "转" + to + amount.format2());
    return true;
  });
}

// SW_JiFenBianDong(DanHao, LeiBie, HuiYuanID, JiFen, ShuoMing): points added ("增加") to the
// member's points and total, or taken away ("减小") from his points, never below zero.
json SW_JiFenBianDong(const JiFenBianDongArgs& a, MethodContext& ctx) {
  return posted(ctx, [&](Posting& p) {
    Caller c = callerOf(a.caller, p);
    const std::string& danHao = documentNumber(a.DanHao, p);
    bookedOnce(p, danHao, {pointsRecordOf({"积分变动"})});
    bool add = a.LeiBie == "增加";
    if (!add && a.LeiBie != "减小")
      refuseValue(p, "LeiBie", a.LeiBie, posting::Fault::NotAChoice, "", "LeiBie " + quotedInput(a.LeiBie) + " is neither 增加 nor 减小");
    const int64_t points = pointsArg(p, "JiFen", a.JiFen);
    Member m = memberOf(p, a.HuiYuanID);
    if (expired(m, c)) refuseExpired(p, m);
    Money delta = pointsMoney(points);
    if (add) {
      writeMember(p, m, std::nullopt, m.points + delta, m.totalPoints + delta);
    } else {
      if (delta > m.points)
        refuseShort(p, posting::Subject::Points, m.number, m.points, delta,
                    "member " + m.number + " holds only " + m.points.format0() + " points", m.name);
      writeMember(p, m, std::nullopt, m.points - delta, std::nullopt);
    }
    pointsRecord(p, c,
                 {.member = m.number, .danHao = danHao, .leiXing = "积分变动", .leiBie = add ? "收入积分" : "支出积分",
                  .points = points, .shuoMing = a.ShuoMing});
    operationLog(p, c, "会员积分变动", add ? "增加积分" : "减小积分", m.number + " " + std::to_string(points));
    return true;
  });
}

// SW_JiFenXianJinDuiHuan(DanHao, HuiYuanID, JiFen, JinE, ShuoMing): points turned into cash at
// 0.001 a point, paid from the operator's till.
json SW_JiFenXianJinDuiHuan(const JiFenXianJinDuiHuanArgs& a, MethodContext& ctx) {
  return posted(ctx, [&](Posting& p) {
    Caller c = callerOf(a.caller, p);
    const std::string& danHao = documentNumber(a.DanHao, p);
    bookedOnce(p, danHao, {pointsRecordOf({"积分现金兑换"})});
    const int64_t points = pointsArg(p, "JiFen", a.JiFen);
    const Money cash = amountArg(p, "JinE", a.JinE);
    const std::string worth = pointsWorth(points).format2();
    if (worth != cash.format2())
      refuseValue(p, "JinE", trimmed(a.JinE), posting::Fault::Mismatch, worth, "JinE is not JiFen x 0.001");
    Member m = memberOf(p, a.HuiYuanID);
    if (expired(m, c)) refuseExpired(p, m);
    Money delta = pointsMoney(points);
    if (delta > m.points)
      refuseShort(p, posting::Subject::Points, m.number, m.points, delta,
                  "member " + m.number + " holds only " + m.points.format0() + " points", m.name);
    writeMember(p, m, std::nullopt, m.points - delta, std::nullopt);
    operatorMoney(p, c.operatorId, -cash);
    pointsRecord(p, c,
                 {.member = m.number, .danHao = danHao, .leiXing = "积分现金兑换", .leiBie = "支出积分", .points = points,
                  .shuoMing = a.ShuoMing});
    tillAndJournal(p, c,
                   {.danHao = danHao, .leiBie = "支出", .mingCheng = m.name, .jsMingCheng = "积分现金兑换",
                    .jsFangShi = kCash, .shuoMing = a.ShuoMing, .out = cash});
    operationLog(p, c, "积分现金兑换", "积分现金兑换", m.number + " " + std::to_string(points));
    return true;
  });
}

// SW_JiFenDuiHuan(DanHao, HuiYuanID, JiFen, ShuLiang, ShuoMing): the points side of a gift
// exchange; the gifts leave the stock through SW_KuCunXiuGai "0", both inside
// SW_JiFenLiPinDuiHuan, so they stand or fall together.
json SW_JiFenDuiHuan(const JiFenDuiHuanArgs& a, MethodContext& ctx) {
  return posted(ctx, [&](Posting& p) {
    Caller c = callerOf(a.caller, p);
    const std::string& danHao = documentNumber(a.DanHao, p);
    bookedOnce(p, danHao, {pointsRecordOf({"积分礼品兑换"})});
    const int64_t points = pointsArg(p, "JiFen", a.JiFen, true);
    quantityArg(p, "ShuLiang", a.ShuLiang);
    Member m = memberOf(p, a.HuiYuanID);
    Money delta = pointsMoney(points);
    if (delta > m.points)
      refuseShort(p, posting::Subject::Points, m.number, m.points, delta,
                  "member " + m.number + " holds only " + m.points.format0() + " points", m.name);
    if (points > 0) writeMember(p, m, std::nullopt, m.points - delta, std::nullopt);
    pointsRecord(p, c,
                 {.member = m.number, .danHao = danHao, .leiXing = "积分礼品兑换", .leiBie = "支出积分", .points = points,
                  .shuoMing = a.ShuoMing});
    operationLog(p, c, "积分礼品兑换", "积分礼品兑换", m.number + " " + std::to_string(points));
    return true;
  });
}

}  // namespace jx::server
