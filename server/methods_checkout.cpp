// The counter's document postings: a payment taken at the checkout together with the document
// it settles (a product sale, a quick sale, ticked debts), a return with all its lines, and a
// gift exchange with all its gifts. Each is one server posting: the rows are locked, checked
// and written in one transaction, so the client sends the document and never a statement.
// What each writes is tabled in docs/server-methods.md.
#include <map>
#include <set>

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
using checkout::Account;

namespace {

constexpr const char* kMembers = "KHZL_KeHuZiLiaoXiangXi_SJB";
constexpr const char* kDebts = "GSCW_GongSiQianKuan_SJB";
constexpr const char* kProducts = "XSYW_ChanPinjiBenZiLiaoXiangXi_SJB";
constexpr const char* kLevels = "KHZL_KeHuLeiBieXiangXi_SJB";
constexpr size_t kMostLines = 1000;

Value text(const std::string& s) { return Value::text(s); }

// A return's or gift's document line as SW_KuCunXiuGai takes it: "1" into the stock, "0" out.
KuCunXiuGaiArgs stockLine(const methods::CallerArgs<std::string>& caller, const char* leiXing,
                          const std::string& danHao, const json& l, Posting& p) {
  return {.caller = caller,
          .LeiXing = leiXing,
          .CangKu = "",
          .DanHao = danHao,
          .BianHao = docText(l, "code", p),
          .ShuLiang = docText(l, "quantity", p),
          .DanJia = docText(l, "price", p),
          .HeJi = docText(l, "amount", p),
          .ShuoMing = docText(l, "remark", p)};
}

// The product sale the payment settles: the stock of each product lowered by what its lines
// sell (refused below zero), the movement voucher and its lines, the commission row, and the
// suspended order of the number removed.
void settleSale(Posting& p, const Caller& c, const std::string& danHao, const std::string& fangShi, const std::string& paid,
                const json& sale) {
  if (!sale.is_object()) refuseValue(p, "sale", "", posting::Fault::Malformed, "", "the sale is no object");
  const json& lines = docList(p, sale, "lines", kMostLines);
  struct Demand {
    Money quantity;
    std::string name;
  };
  std::map<std::string, Demand> demand;  // by product, locked in this order
  for (const json& l : lines) {
    const std::string code = trimmed(docText(l, "code", p)), q = trimmed(docText(l, "quantity", p));
    if (code.empty()) refuseValue(p, "code", "", posting::Fault::Empty, "", "a sale line names no product");
    const Money quantity = lineQuantity(p, code, [&] { return docText(l, "name", p); }, q, false);
    auto [d, first] = demand.try_emplace(code);
    if (first) d->second.name = trimmed(docText(l, "name", p));
    const auto sum = d->second.quantity.plus(quantity);
    if (!sum)
      p.refuse(posting::Refusal{.reason = posting::Reason::OutOfRange, .subject = posting::Subject::Stock, .key = code,
                                .name = d->second.name, .detail = "the lines of " + code + " add up beyond the range"});
    d->second.quantity = *sum;
  }

  voucherHeader(p, c,
                {.company = c.company,
                 .danHao = danHao,
                 .yeWu = trimmed(docText(sale, "memberId", p)),
                 .fangShi = fangShi,
                 .rate = docFigure(sale, "rate", p),
                 .discount = docFigure(sale, "discount", p),
                 .fees = docFigure(sale, "fees", p),
                 .tax = docFigure(sale, "tax", p),
                 .quantity = docFigure(sale, "quantity", p),
                 .total = docFigure(sale, "total", p),
                 .payable = docFigure(sale, "payable", p),
                 .paid = paid,
                 .leiXing = "商品消费",
                 .riQi = c.today},
                posting::Reason::AlreadyPosted);
  // By exactly the quantity sold: subtracted, then rounded once.
  for (const auto& [code, d] : demand) {
    auto row = stockRow(p, c.company, code);
    if (!row)
      p.refuse(posting::Refusal{.reason = posting::Reason::NotFound, .subject = posting::Subject::Stock, .key = code,
                                .name = d.name, .detail = "company " + c.company + " holds no stock of " + code});
    moveStock(p, *row, code, {.by = -d.quantity, .floor = Money(), .name = d.name});
  }
  for (const json& l : lines)
    voucherLine(p, danHao, trimmed(docText(l, "code", p)), trimmed(docText(l, "quantity", p)), trimmed(docText(l, "price", p)),
                trimmed(docText(l, "amount", p)), trimmed(docText(l, "note", p)));
  const std::string staff = trimmed(docText(sale, "staffId", p));
  if (!staff.empty())
    p.insert("YGJBZL_YuanGongYeWuDuiZhangXiangXi_SJB", {{"DZ_GongSiID", text(c.company)},
                                                        {"DZ_YuanGongID", text(staff)},
                                                        {"DZ_DanHao", text(danHao)},
                                                        {"DZ_LeiBie", text("商品销售")},
                                                        {"DZ_MingCheng", text(trimmed(docText(sale, "memberName", p)))},
                                                        {"DZ_ZongE", text(docFigure(sale, "payable", p))},
                                                        {"DZ_TiCheng", text("0.00")},
                                                        {"DZ_ShuLiang", text(docFigure(sale, "quantity", p))},
                                                        {"DZ_JiShanFangShi", text("百分比")},
                                                        {"DZ_ShuoMing", text(trimmed(docText(sale, "remark", p)))},
                                                        {"DZ_CaoZuoYuanID", text(c.operatorId)},
                                                        {"DZ_ShiJian", text(c.now)},
                                                        {"DZ_RiQi", text(c.today)}});
  // A resumed (or earlier suspended) order of this number waits no longer.
  Backend& db = p.db();
  db.execute("DELETE FROM XSYW_XiaoFeiGuaDanXiangXi_SJB WHERE GD_DanHao = " + db.placeholder(1), {text(danHao)});
  db.execute("DELETE FROM XSYW_XiaoFeiGuaDan_SJB WHERE GD_DanHao = " + db.placeholder(1), {text(danHao)});
}

// Ticked debts the payment repays, oldest first, under the number of a debt the payer owes (the
// one the window selected; a debt repaid in parts pays under its number each time). Each must
// be the paying member's, and at a branch that member one of the branch's (the head company
// settles every company's members, as its debts window lists them), or the posting is refused
// naming the debt; each as listed, or it is refused as changed. One repaid in full is deleted,
// the one the payment runs out on is lowered. A payment above what the debts listed come to is
// refused.
void settleDebts(Posting& p, const Caller& c, const std::string& danHao, const std::string& member, Money paid,
                 const json& debts) {
  std::map<int64_t, std::string> listed;  // by identity: oldest first
  for (const json& d : docList(p, debts, nullptr, kMostLines, "debts")) {
    const std::string id = trimmed(docText(d, "id", p));
    if (id.empty() || id.size() > 18 || id.find_first_not_of("0123456789") != std::string::npos)
      refuseValue(p, "id", id, posting::Fault::NotANumber, "", "debt " + quotedInput(id) + " is no row identity",
                  posting::Subject::Debt);
    listed[std::stoll(id)] = trimmed(docText(d, "amount", p));
  }
  if (member.empty())
    refuseValue(p, "HuiYuanID", "", posting::Fault::Empty, "", "debts repaid without the member who owes them",
                posting::Subject::Member);
  const bool memberOfTheBranch =
      c.company == kHeadCompany || trimmed(p.read(kMembers, "KH_BianHao", text(member), "KH_GongSiID").value_or("")) == c.company;
  auto changed = [&](const std::string& id, const std::string& why) {
    p.refuse(posting::Refusal{.reason = posting::Reason::Changed, .subject = posting::Subject::Debt, .key = id, .detail = why});
  };
  // Every debt listed is locked and checked before any is repaid, so one settled or changed
  // meanwhile is said as such, whatever else is wrong.
  struct Checked {
    std::string id;
    Value stored;
    Money owed;
  };
  std::vector<Checked> checked;
  for (const auto& [n, amount] : listed) {
    const std::string id = std::to_string(n);
    auto row = p.lockRow(kDebts, "QK_ID", text(id), {"QK_QianKuanJinE", "QK_QianKuanRenID", "QK_BianHao"});
    if (!row) changed(id, "debt " + id + " is gone");
    const Value stored = (*row)[0];
    const std::string debtor = trimmed((*row)[1].data), number = trimmed((*row)[2].data);
    auto notTheirs = [&](const char* field, const std::string& have, const std::string& need, const std::string& why) {
      p.refuse(posting::Refusal{.reason = posting::Reason::Invalid, .subject = posting::Subject::Debt, .key = id,
                                .name = number, .have = have, .need = need, .detail = "debt " + id + " (" + number + ") " + why,
                                .field = field, .fault = posting::Fault::NotTheirs});
    };
    if (debtor != member) notTheirs("QK_QianKuanRenID", debtor, member, "is owed by " + quotedInput(debtor) + ", not by the payer");
    if (!memberOfTheBranch)
      notTheirs("KH_GongSiID", member, c.company, "is owed by " + quotedInput(member) + ", no member of " + c.company);
    const std::string s = trimmed(stored.data);
    const auto owed = s.empty() ? std::optional<Money>(Money()) : Money::parse(s);
    const auto shown = Money::parse(amount);
    if (!owed || !shown || *owed != *shown) changed(id, "debt " + id + " holds " + quotedInput(stored.data) + ", listed " + quotedInput(amount));
    checked.push_back({id, stored, *owed});
  }
  Backend& db = p.db();
  bool owes = false;
  for (const auto& row : db.query("SELECT QK_QianKuanRenID FROM " + std::string(kDebts) + " WHERE QK_BianHao = " + db.placeholder(1),
                                  {text(danHao)})
                             .rows)
    owes = owes || trimmed(row[0].data) == member;
  if (!owes)
    p.refuse(posting::Refusal{.reason = posting::Reason::Invalid, .subject = posting::Subject::Debt, .key = danHao,
                              .have = danHao, .need = member,
                              .detail = "DanHao " + quotedInput(danHao) + " is the number of no debt " + quotedInput(member) + " owes",
                              .field = "DanHao", .fault = posting::Fault::NotTheirs});
  Money left = paid;
  for (const Checked& d : checked) {
    if (left <= Money()) break;
    if (left >= d.owed) {
      const int64_t gone = db.execute("DELETE FROM " + std::string(kDebts) + " WHERE QK_ID = " + db.integerPlaceholder(1) +
                                          " AND " + db.nullSafeEqual("QK_QianKuanJinE", db.placeholder(2)),
                                      {text(d.id), d.stored});
      if (gone != 1) changed(d.id, "debt " + d.id + " changed meanwhile");
      left = left - d.owed;
    } else {
      p.update(kDebts, "QK_ID", text(d.id), {{"QK_QianKuanJinE", d.stored, text((d.owed - left).format2())}});
      left = Money();
    }
  }
  // Money left over would be taken and lost: every debt listed is repaid and some remains.
  if (left > Money())
    refuseValue(p, "ShiFuJinE", paid.format2(), posting::Fault::Exceeds, (paid - left).format2(),
                "the payment " + paid.format2() + " is more than the debts listed come to, " + (paid - left).format2(),
                posting::Subject::Debt);
}

// What a gift exchange's gifts cost the member, as the window works it out from the same rows
// (common/points.h): each line's quantity times the product's points a piece as stored, at the
// discount of the member's level. A client's own figure is only checked against it.
Money giftsCost(Posting& p, const Member& m, const json& lines) {
  Money gifts;
  for (const json& l : lines) {
    const std::string code = trimmed(docText(l, "code", p));
    const auto name = [&] { return trimmed(p.read(kProducts, "CP_BianHao", text(code), "CP_MingCheng").value_or("")); };
    const Money quantity = lineQuantity(p, code, name, trimmed(docText(l, "quantity", p)), false);
    const auto stored = p.read(kProducts, "CP_BianHao", text(code), "CP_JiFen");
    if (!stored) refuseMissing(p, posting::Subject::Product, code, "product " + quotedInput(code) + " does not exist");
    const auto each = Money::parse(trimmed(*stored));
    if (!each) refuseStored(p, posting::Subject::Product, code, name(), "CP_JiFen", *stored, "product " + code);
    const auto amount = quantity.times(*each, 2);
    const auto sum = amount ? gifts.plus(*amount) : std::nullopt;
    if (!sum)
      p.refuse(posting::Refusal{.reason = posting::Reason::OutOfRange,
                                .subject = posting::Subject::Points,
                                .key = m.number,
                                .name = m.name,
                                .detail = "the gifts' points add up beyond the range"});
    gifts = *sum;
  }
  // The level as the member's look-up joins it: KH_LeiBieID names the level's ID.
  const std::string level = trimmed(p.read(kMembers, "KH_BianHao", text(m.number), "KH_LeiBieID").value_or(""));
  const bool digits =
      !level.empty() && level.size() <= 18 && level.find_first_not_of("0123456789") == std::string::npos;
  const std::string rate = digits ? p.read(kLevels, "ID", text(level), "LB_SheKou").value_or("") : "";
  const auto r = Money::parse(trimmed(rate));
  if (!r)
    refuseStored(p, posting::Subject::Member, m.number, m.name, "LB_SheKou", rate, "the level of member " + m.number);
  const auto due = giftPointsDue(gifts, *r);
  if (!due)
    p.refuse(posting::Refusal{.reason = posting::Reason::OutOfRange,
                              .subject = posting::Subject::Points,
                              .key = m.number,
                              .name = m.name,
                              .detail = "the gifts' points at the level's rate are beyond the range"});
  return *due;
}

}  // namespace

// SW_FuFeiJieSuan(ShiJian, DanHao, LeiXing, FangShi, HuiYuanID, HuiYuanMingCheng, XiaoFeiJinE,
// ShiFuJinE, QianKuanJinE, ChengBenJinE, ShiYou, ShuoMing, DanJu): the checkout's payment and
// the document its type settles (DanJu: JSON, {"sale": ...} for a product sale, {"debts": [...]}
// for a debt settlement, empty or {} for a quick sale). Answers the member's counters as written
// ({"KH_DangQianJiFen": ..., and "KH_DangQianYuCun" when paid from stored value}; {} when no
// member's row moved).
json SW_FuFeiJieSuan(const FuFeiJieSuanArgs& a, MethodContext& ctx) {
  json answer = json::object();
  posted(ctx, [&](Posting& p) {
    Caller c = counterCallerOf(a.caller, p);
    stampedAt(c, a.ShiJian, p);
    const std::string danHao = trimmed(a.DanHao);
    documentNumber(danHao, p);
    const std::string& leiXing = a.LeiXing;
    const checkout::BusinessType* type = checkout::businessType(leiXing);
    if (!type)
      refuseValue(p, "LeiXing", leiXing, leiXing.empty() ? posting::Fault::Empty : posting::Fault::NotAChoice, "",
                  "LeiXing " + quotedInput(leiXing) + " is no business type of the checkout");
    const checkout::PaymentKind* kind = checkout::paymentKind(a.FangShi);
    if (!kind)
      refuseValue(p, "FangShi", a.FangShi, posting::Fault::NotAChoice, "", "FangShi " + quotedInput(a.FangShi) + " is no payment kind");
    if (!checkout::pays(*type, *kind))
      refuseValue(p, "FangShi", a.FangShi, posting::Fault::NotAChoice, "",
                  "FangShi " + quotedInput(a.FangShi) + " does not pay a " + leiXing);
    const std::string member = trimmed(a.HuiYuanID), memberName = a.HuiYuanMingCheng, note = trimmed(a.ShuoMing);
    amountArg(p, "XiaoFeiJinE", a.XiaoFeiJinE, true);
    const Money payable = amountArg(p, "ShiFuJinE", a.ShiFuJinE);
    const std::string cost = trimmed(a.ChengBenJinE).empty() ? "0" : trimmed(a.ChengBenJinE);
    if (!Money::parse(cost))
      refuseValue(p, "ChengBenJinE", cost, posting::Fault::NotANumber, "",
                  "ChengBenJinE " + quotedInput(a.ChengBenJinE) + " is no amount");
    json document = json::object();
    if (!trimmed(a.DanJu).empty()) document = documentArg(p, "DanJu", a.DanJu, json::value_t::object);
    // One payment settles one document, the one its type settles: a sale, the debts listed, or
    // none (a quick sale).
    const json* sale = nullptr;
    const json* debts = nullptr;
    for (const auto& [key, value] : document.items()) {
      if (key != "sale" && key != "debts")
        refuseValue(p, "DanJu", "", posting::Fault::Malformed, "", "DanJu holds " + quotedInput(key) + ", no sale and no debts");
      (key == "sale" ? sale : debts) = &value;
    }
    if (sale && debts)
      refuseValue(p, "DanJu", "", posting::Fault::Several, "", "DanJu holds a sale and debts: one payment settles one document");
    const checkout::Settles sent = sale ? checkout::Settles::Sale : debts ? checkout::Settles::Debts : checkout::Settles::Nothing;
    if (sent != type->settles) {
      if (sent == checkout::Settles::Nothing)
        refuseValue(p, type->settles == checkout::Settles::Sale ? "sale" : "debts", "", posting::Fault::Empty, "",
                    "a " + leiXing + " is paid with its " + (type->settles == checkout::Settles::Sale ? "sale" : "debts"));
      refuseValue(p, "DanJu", "", posting::Fault::Malformed, "",
                  "DanJu holds " + std::string(sale ? "a sale" : "debts") + ", which a " + leiXing + " does not settle");
    }
    // A sale's or a quick sale's number books once, whatever type it was booked under: by the
    // consumption record or, for a walk-in customer, the journal row every payment writes (a sale
    // by its voucher too, settleSale). A debt settlement pays under the number of a debt
    // (settleDebts), again for each part of a debt repaid in parts.
    if (type->settles != checkout::Settles::Debts) {
      std::vector<std::string> types;
      for (const checkout::BusinessType& t : checkout::businessTypes()) types.emplace_back(t.leiXing);
      bookedOnce(p, danHao, {{"KHZL_KeHuXiaoFeiJiLu_SJB", "XF_DanHao", "XF_LeiXing", types},
                             {"XTWH_GongSiLiuShuiXiangXi_SJB", "LS_DanHao", "LS_JSMingCheng", types}});
    }
    const std::string pointsText = pointsFor(payable).format0();
    const int64_t points = std::stoll(pointsText);

    // Locked in the order every posting locks: the member, then the till or company account.
    std::optional<std::vector<std::string>> counters;
    if (kind->account == Account::Credit || kind->account == Account::Balance) {
      if (member.empty())
        p.refuse(posting::Refusal{.reason = posting::Reason::NotFound,
                                  .subject = posting::Subject::Member,
                                  .detail = "the payment kind " + std::string(kind->method) + " takes a member"});
      if (!p.read(kMembers, "KH_BianHao", text(member), "KH_ID"))
        refuseMissing(p, posting::Subject::Member, member, "member " + quotedInput(member) + " does not exist");
    }
    // The member's consumption row, the amount due as the counter typed it.
    const ConsumptionRow consumed{.member = member, .danHao = danHao, .leiXing = leiXing, .fangShi = kind->method,
                                  .due = trimmed(a.XiaoFeiJinE), .paid = payable, .points = pointsText, .shuoMing = note};
    if (kind->account == Account::Credit) {
      const Money owed = amountArg(p, "QianKuanJinE", a.QianKuanJinE);
      debt(p, c,
           {.danHao = danHao, .leiXing = leiXing, .member = member, .shiYou = trimmed(a.ShiYou),
            .shuoMing = "会员：" + memberName + "，编号：" + a.HuiYuanID + "，挂单欠款：" + a.QianKuanJinE + "元",
            .amount = owed});
      consumption(p, c, consumed);
      journal(p, c,
              {.danHao = danHao, .leiBie = "收入", .mingCheng = trimmed(memberName), .jsMingCheng = kind->method,
               .jsFangShi = kind->method, .shuoMing = note, .in = payable, .cost = cost, .plainZero = true});
      counterLog(p, c, leiXing, kind->logAction, "结算成功", kind->logAction);
    } else {
      if (!member.empty()) {
        std::vector<Shift> shifts{{"KH_DangQianJiFen", pointsMoney(points), std::nullopt, true},
                                  {"KH_ZongJiFen", pointsMoney(points), std::nullopt, true},
                                  {"KH_XiaoFeiZongE", payable}};
        // Stored value never goes below zero.
        if (kind->account == Account::Balance) shifts.push_back({"KH_DangQianYuCun", -payable, Money()});
        counters = shiftRow(p, kMembers, "KH_BianHao", text(member), shifts,
                            {{"KH_ZuiJinYeWu", text(leiXing)}, {"KH_ZuiJinLianXiRiQi", text(c.today)},
                             {"KH_ZuiJinLianXiShiJian", text(c.now)}},
                            kind->account == Account::Balance ? posting::Subject::Balance : posting::Subject::Member, {},
                            kind->account == Account::Balance);
      }
      if (kind->account == Account::Till)
        shiftRow(p, "CZY_CaoZuoYuanGong_SJB", "CZY_CaoZuoYuanID", text(c.operatorId), {{"CZY_JinE", payable}}, {},
                 posting::Subject::Till);
      if (kind->account == Account::Channel)
        shiftRow(p, "XTWH_GongSiJiBenXinXi_SJB", "GS_GongSiID", text(c.company), {{kind->channelColumn, payable}}, {},
                 posting::Subject::CompanyAccount);
      if (counters) {
        answer["KH_DangQianJiFen"] = (*counters)[0];
        answer["JiFen"] = pointsText;  // what the payment earned, as booked
        if (kind->account == Account::Balance) answer["KH_DangQianYuCun"] = (*counters)[3];
        consumption(p, c, consumed);
        pointsRecord(p, c,
                     {.member = member, .danHao = danHao, .leiXing = leiXing, .leiBie = "收入积分", .points = points,
                      .shuoMing = note});
      }
      tillAndJournal(p, c,
                     {.danHao = danHao, .leiBie = "收入", .mingCheng = trimmed(memberName), .jsMingCheng = leiXing,
                      .jsFangShi = kind->method, .shuoMing = note, .in = payable, .cost = cost, .plainZero = true});
      counterLog(p, c, leiXing, kind->logAction, "收入成功", kind->logAction);
    }
    if (sale) settleSale(p, c, danHao, kind->fangShi, payable.format2(), *sale);
    if (debts) settleDebts(p, c, danHao, member, payable, *debts);
    return true;
  });
  return answer;
}

// SW_ShangPinTuiHuo(DanHao, HuiYuanID, JiFen, ShuLiang, HeJiJinE, ZhiFuJinE, ShuoMing, MingXi):
// a return whole: its money and points side (SW_ShangPinTuiHuoJinE) and each line of MingXi
// (JSON: [{"code", "quantity", "price", "amount", "remark"}, ...]) into the stock
// (SW_KuCunXiuGai, LeiXing "1"), standing or falling together.
json SW_ShangPinTuiHuo(const ShangPinTuiHuoArgs& a, MethodContext& ctx) {
  return posted(ctx, [&](Posting& p) {
    const json lines = documentArg(p, "MingXi", a.MingXi, json::value_t::array);
    docList(p, lines, nullptr, kMostLines, "MingXi");
    SW_ShangPinTuiHuoJinE({.caller = a.caller,
                           .DanHao = a.DanHao,
                           .HuiYuanID = a.HuiYuanID,
                           .JiFen = a.JiFen,
                           .ShuLiang = a.ShuLiang,
                           .HeJiJinE = a.HeJiJinE,
                           .ZhiFuJinE = a.ZhiFuJinE,
                           .ShuoMing = a.ShuoMing},
                          ctx);
    for (const json& l : lines) SW_KuCunXiuGai(stockLine(a.caller, "1", a.DanHao, l, p), ctx);
    return true;
  });
}

// SW_JiFenLiPinDuiHuan(DanHao, HuiYuanID, JiFen, ShuLiang, ShuoMing, MingXi): a gift exchange
// whole: its points side (SW_JiFenDuiHuan) and each gift of MingXi (JSON: [{"code",
// "quantity", "price", "amount", "remark"}, ...], price the points a piece) out of the stock
// (SW_KuCunXiuGai, LeiXing "0"), standing or falling together. Refused as the window refuses:
// no points due, a member of another company or expired, points or a gift short; and JiFen
// other than what the gifts cost at the member's level (giftsCost).
json SW_JiFenLiPinDuiHuan(const JiFenLiPinDuiHuanArgs& a, MethodContext& ctx) {
  return posted(ctx, [&](Posting& p) {
    const json lines = documentArg(p, "MingXi", a.MingXi, json::value_t::array);
    docList(p, lines, nullptr, kMostLines, "MingXi");
    const Caller c = callerOf(a.caller, p);
    bookedOnce(p, documentNumber(a.DanHao, p), {{"KHZL_KeHuJiFenJiLu_SJB", "JF_DanHao", "JF_LeiXing", {"积分礼品兑换"}}});
    const int64_t points = pointsArg(p, "JiFen", a.JiFen);
    const Member m = memberOf(p, a.HuiYuanID);
    if (trimmed(p.read(kMembers, "KH_BianHao", text(m.number), "KH_GongSiID").value_or("")) != c.company)
      refuseMissing(p, posting::Subject::Member, m.number, "member " + quotedInput(m.number) + " is no member of " + c.company);
    if (expired(m, c)) refuseExpired(p, m);
    SW_JiFenDuiHuan({.caller = a.caller,
                     .DanHao = a.DanHao,
                     .HuiYuanID = a.HuiYuanID,
                     .JiFen = a.JiFen,
                     .ShuLiang = a.ShuLiang,
                     .ShuoMing = a.ShuoMing},
                    ctx);
    std::set<std::string> codes;
    for (const json& l : lines) codes.insert(trimmed(docText(l, "code", p)));
    // The gifts' stock rows locked by product first, so two exchanges never wait for each
    // other in a circle; the voucher's lines then follow the document.
    for (const std::string& code : codes) stockRow(p, c.company, code);
    for (const json& l : lines) SW_KuCunXiuGai(stockLine(a.caller, "0", a.DanHao, l, p), ctx);
    const std::string due = giftsCost(p, m, lines).format0();
    if (due != std::to_string(points))
      refuseValue(p, "JiFen", trimmed(a.JiFen), posting::Fault::Mismatch, due,
                  "JiFen is not what the gifts cost at the member's level, " + due);
    return true;
  });
}

}  // namespace jx::server
