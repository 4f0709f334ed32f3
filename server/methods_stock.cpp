// The server methods on stock: one line into or out of a company's stock with its movement
// voucher (returns, gift exchanges), a whole stock document (stock-in, stock-taking, transfer
// processing), the rebuild of a company's stock warnings, and the stock-taking of one product. What each writes is tabled in docs/server-methods.md.
#include <chrono>
#include <functional>
#include <map>
#include <set>

#include "common/datetime.h"
#include "server/backend.h"
#include "server/business.h"
#include "server/document_numbers.h"
#include "server/methods.h"
#include "server/quoted.h"
#include "server/text.h"

namespace jx::server {

using json = nlohmann::json;
using namespace business;

namespace {

// Rebuilds of the warnings take turns (set-up step numbers: 19801 schema, 19802 first run).
constexpr int64_t kWarningRebuildLock = 19803;

// The product's name (a refusal names it to the operator); nullopt when no product has the code.
std::optional<std::string> productName(Posting& p, const std::string& code) {
  return p.read("XSYW_ChanPinjiBenZiLiaoXiangXi_SJB", "CP_BianHao", Value::text(code), "CP_MingCheng");
}

// The company a stock method works on: `cangKu` when given, else the caller's; only the
// caller's own company is accepted.
std::string stockCompany(const std::string& cangKu, const Caller& c, Posting& p) {
  std::string company = trimmed(cangKu);
  if (company.empty()) return c.company;
  if (company != c.company)
    refuseValue(p, "CangKu", company, posting::Fault::NotTheirs, c.company,
                "CangKu " + quotedInput(company) + " is not the caller's company " + c.company, posting::Subject::Company);
  return company;
}

// One line of a stock document as sent; a transfer's line also carries the request's quantity
// as the window loaded it (`requested`).
struct DocLine {
  std::string code, quantityText, price, amount, remark;
  Money quantity;
  std::string requested;
};

// The document's lines: each names a product and a quantity that reads as a number, more than 0
// unless the lines are a `count` (anything the shelf holds).
std::vector<DocLine> docLines(const json& doc, Posting& p, bool count, bool transfer) {
  constexpr size_t kMostLines = 10000;
  const json& lines = docList(p, doc, "lines", kMostLines);
  std::vector<DocLine> out;
  for (const json& l : lines) {
    DocLine d{trimmed(docText(l, "code", p)), trimmed(docText(l, "quantity", p)), trimmed(docText(l, "price", p)),
              trimmed(docText(l, "amount", p)), docText(l, "remark", p), Money(),
              transfer ? trimmed(docText(l, "requested", p)) : std::string()};
    if (d.code.empty()) refuseValue(p, "code", "", posting::Fault::Empty, "", "a document line names no product");
    d.quantity = lineQuantity(
        p, d.code, [&] { return productName(p, d.code).value_or(""); }, d.quantityText, count);
    out.push_back(std::move(d));
  }
  return out;
}

// The lines by product, in the order every stock document locks rows (product, then
// company), each product's lines in the document's order.
std::map<std::string, std::vector<const DocLine*>> byProduct(const std::vector<DocLine>& lines) {
  std::map<std::string, std::vector<const DocLine*>> out;
  for (const DocLine& l : lines) out[l.code].push_back(&l);
  return out;
}

[[noreturn]] void refuseNoRow(Posting& p, const std::string& company, const std::string& code) {
  p.refuse(posting::Refusal{.reason = posting::Reason::NotFound, .subject = posting::Subject::Stock, .key = code,
                            .name = trimmed(productName(p, code).value_or("")),
                            .detail = "company " + company + " holds no stock row of " + code, .company = company});
}

// A transfer carries out its request as it stands: each of the request's lines is posted once,
// as the window loaded it (`requested`; the quantity moved may be the operator's edit), and no
// other line. Refused (Changed, naming the product) when a line is missing, was not asked
// for, or the request's quantity is not the one shown; `have` is the request's quantity,
// `need` the one shown (empty for a line the other side lacks).
void sameLinesAsRequested(Posting& p, const std::string& danHao, const std::vector<DocLine>& lines) {
  Backend& db = p.db();
  ResultSet held = db.query("SELECT DB_BianHaoID, DB_ShuLiang FROM XSYW_ChanPinDiaoBoXiangXi_SJB WHERE DB_DanHao = " +
                                db.placeholder(1),
                            {Value::text(danHao)});
  auto same = [](const std::string& a, const std::string& b) {
    const auto x = Money::parse(a), y = Money::parse(b);
    return x && y ? *x == *y : a == b;
  };
  auto differs = [&](const std::string& code, const std::string& have, const std::string& need, const std::string& what) {
    p.refuse(posting::Refusal{.reason = posting::Reason::Changed, .subject = posting::Subject::Stock, .key = code,
                              .name = trimmed(productName(p, code).value_or("")), .have = have, .need = need,
                              .detail = "request " + danHao + ": " + code + " " + what});
  };
  std::vector<std::pair<std::string, std::string>> asked;  // code, quantity; each taken once
  for (const auto& r : held.rows) asked.emplace_back(trimmed(r[0].data), trimmed(r[1].data));
  std::vector<bool> taken(asked.size(), false);
  for (const DocLine& l : lines) {
    size_t match = asked.size(), sameCode = asked.size();
    for (size_t i = 0; i < asked.size() && match == asked.size(); ++i) {
      if (taken[i] || asked[i].first != l.code) continue;
      if (same(asked[i].second, l.requested)) match = i;
      else if (sameCode == asked.size()) sameCode = i;
    }
    if (match < asked.size()) {
      taken[match] = true;
      continue;
    }
    if (sameCode < asked.size())
      differs(l.code, asked[sameCode].second, l.requested,
              "is asked for " + quotedInput(asked[sameCode].second) + ", " + quotedInput(l.requested) + " was shown");
    differs(l.code, "", l.requested, "is not a line of the request");
  }
  for (size_t i = 0; i < asked.size(); ++i)
    if (!taken[i]) differs(asked[i].first, asked[i].second, "", "asked for " + quotedInput(asked[i].second) + " is not posted");
}

// A stock document as every kind posts it: checked caller and number, the document, its lines
// (also by product, the order rows are locked in) and the voucher header each kind completes.
struct StockDocument {
  Caller c;
  std::string danHao;
  json doc;
  std::vector<DocLine> lines;
  std::map<std::string, std::vector<const DocLine*>> products = {};
  VoucherHeader h = {};
};

// "产品入库": each line's quantity added to the company's first row of the product, exactly and
// rounded once; a missing row is created holding the quantity as typed.
void stockIn(Posting& p, StockDocument& d, json&) {
  const json& doc = d.doc;
  const Caller& c = d.c;
  VoucherHeader& h = d.h;
  h.yeWu = trimmed(docText(doc, "supplier", p));
  h.fangShi = trimmed(docText(doc, "payment", p));
  h.zhaiYao = trimmed(docText(doc, "summary", p));
  h.rate = docFigure(doc, "rate", p);
  h.discount = docFigure(doc, "discount", p);
  h.fees = docFigure(doc, "fees", p);
  h.tax = docFigure(doc, "tax", p);
  h.total = docFigure(doc, "total", p);
  h.payable = docFigure(doc, "afterDiscount", p);
  h.paid = docFigure(doc, "paid", p);
  // The document's date as the operator chose it; rows created carry the posting's day.
  h.riQi = trimmed(docText(doc, "date", p));
  if (!isDateTime(h.riQi + " 00:00:00"))
    refuseValue(p, "date", h.riQi, posting::Fault::Malformed, "", "the document's date " + quotedInput(h.riQi) + " is no \"yyyy-mm-dd\"");
  for (const auto& [code, its] : d.products) {
    for (const DocLine* l : its) {
      const std::vector<std::pair<std::string, Value>> stamp{{"KC_ShuoMing", Value::text(l->remark)},
                                                             {"KC_ShiJian", Value::text(c.now)}};
      if (auto row = stockRowToCreate(p, c.company, code)) moveStock(p, *row, code, {.by = l->quantity, .sets = stamp});
      else newStockRow(p, c, c.company, code, l->quantityText, l->remark);
    }
  }
}

// "公司库存盘点": each counted quantity written where the company holds a row; the products
// without one are answered in `missing`, in line order, and stay missing.
void stockTaking(Posting& p, StockDocument& d, json& answer) {
  const Caller& c = d.c;
  d.h.zhaiYao = "修改库存数量";
  d.h.total = d.h.paid = docFigure(d.doc, "total", p);
  std::set<std::string> missing;
  for (const auto& [code, its] : d.products) {
    for (const DocLine* l : its) {
      auto row = stockRow(p, c.company, code);
      if (!row) {
        missing.insert(code);
        continue;
      }
      countStock(p, *row, l->quantityText, c.now);
    }
  }
  answer["missing"] = json::array();
  std::set<std::string> told;
  for (const DocLine& l : d.lines)
    if (missing.count(l.code) && told.insert(l.code).second) answer["missing"].push_back(l.code);
  counterLog(p, c, d.h.leiXing, "修改产品库存", "修改成功", "修改产品库");
}

// "产品调拨": the company's transfer request DanHao carried out as it stands: − at its source,
// + at its destination, both rows required; the request deleted.
void transfer(Posting& p, StockDocument& d, json&) {
  const Caller& c = d.c;
  const std::string& danHao = d.danHao;
  Backend& db = p.db();
  // The request, locked: of two tills processing it, the second finds it gone.
  ResultSet request =
      db.query("SELECT DB_DiaoChu, DB_DiaoRu FROM XSYW_ChanPinDiaoBo_SJB WHERE DB_DanHao = " + db.placeholder(1) +
                   " AND DB_GongSiID = " + db.placeholder(2) + db.rules().lockRowsForWrite,
               {Value::text(danHao), Value::text(c.company)});
  if (request.rows.empty())
    refuseMissing(p, posting::Subject::Document, danHao,
                  "company " + c.company + " has no transfer request " + quotedInput(danHao));
  const std::string from = trimmed(request.rows[0][0].data), to = trimmed(request.rows[0][1].data);
  sameLinesAsRequested(p, danHao, d.lines);
  auto name = [&](const std::string& id) {
    return trimmed(p.read("XTWH_GongSiJiBenXinXi_SJB", "GS_GongSiID", Value::text(id), "GS_MingCheng").value_or(""));
  };
  d.h.zhaiYao = "系统从" + name(from) + "调入到" + name(to);
  d.h.paid = docFigure(d.doc, "total", p);
  for (const auto& [code, its] : d.products) {
    // Both rows locked in company order, so two transfers between the same companies
    // never wait for each other in a circle.
    std::map<std::string, StockRow> rows;
    for (const std::string& side : std::set<std::string>{from, to}) {
      auto row = stockRow(p, side, code);
      if (row) rows.emplace(side, *row);
    }
    // Moving onto a missing row would lower one side and lose the goods: refused.
    for (const std::string& side : {from, to})
      if (!rows.count(side)) refuseNoRow(p, side, code);
    for (const DocLine* l : its) {
      moveStock(p, rows.at(from), code, {.by = -l->quantity});
      moveStock(p, rows.at(to), code, {.by = l->quantity});
    }
  }
  db.execute("DELETE FROM XSYW_ChanPinDiaoBoXiangXi_SJB WHERE DB_DanHao = " + db.placeholder(1), {Value::text(danHao)});
  db.execute("DELETE FROM XSYW_ChanPinDiaoBo_SJB WHERE DB_DanHao = " + db.placeholder(1) +
                 " AND DB_GongSiID = " + db.placeholder(2),
             {Value::text(danHao), Value::text(c.company)});
  counterLog(p, c, "产品调拨清单", "调拨处理" + danHao, "处理成功", "调拨处理");
}

// The kinds of stock document, by the voucher's BD_LeiXing.
struct StockKind {
  const char* leiXing;
  bool count;       // its lines are counts, anything the shelf holds (0 or below too); a stock-in's
                    // or a transfer's line of 0 would move nothing, below 0 the goods the other way
  bool requested;   // each line carries the request's quantity as the window loaded it
  void (*post)(Posting&, StockDocument&, json& answer);
};
const StockKind kStockKinds[] = {
    {"产品入库", false, false, stockIn},
    {"公司库存盘点", true, false, stockTaking},
    {"产品调拨", false, true, transfer},
};

}  // namespace

// SW_KuCunXiuGai(LeiXing, CangKu, DanHao, BianHao, ShuLiang, DanJia, HeJi, ShuoMing): one line
// of a return into the stock ("1", a missing stock row is created) or of a gift exchange out
// of it ("0", refused without a row or beyond the quantity held), with its voucher line.
json SW_KuCunXiuGai(const KuCunXiuGaiArgs& a, MethodContext& ctx) {
  return posted(ctx, [&](Posting& p) {
    Caller c = callerOf(a.caller, p);
    bool in = a.LeiXing == "1";
    if (!in && a.LeiXing != "0")
      refuseValue(p, "LeiXing", a.LeiXing, posting::Fault::NotAChoice, "", "LeiXing " + quotedInput(a.LeiXing) + " is neither 1 nor 0");
    std::string company = stockCompany(a.CangKu, c, p);
    const std::string& danHao = documentNumber(a.DanHao, p);
    std::string code = trimmed(a.BianHao);
    // The quantity as typed, exactly: it is added to the stock and rounded once there.
    const Money quantity = quantityArg(p, "ShuLiang", a.ShuLiang);
    const Money price = amountArg(p, "DanJia", a.DanJia, true), amount = amountArg(p, "HeJi", a.HeJi, true);
    auto name = code.empty() ? std::nullopt : productName(p, code);
    if (!name) refuseMissing(p, posting::Subject::Product, code, "product " + quotedInput(code) + " does not exist");

    // Two returns that would both create the row take turns, so the second adds to it.
    auto row = in ? stockRowToCreate(p, company, code) : stockRow(p, company, code);
    if (!row && in) {
      newStockRow(p, c, company, code, quantity.formatExact(), a.ShuoMing);
    } else {
      if (!row) refuseMissing(p, posting::Subject::Stock, code, "company " + company + " holds no stock of " + code);
      moveStock(p, *row, code,
                {.by = in ? quantity : -quantity, .floor = Money(), .name = *name, .figuresAsStored = false});
    }
    stockVoucher(p, c, company,
                 {.danHao = danHao, .leiXing = in ? "商品退货" : "积分礼品兑换", .zhaiYao = in ? "商品退货入库" : "积分礼品出库",
                  .code = code, .quantityText = trimmed(a.ShuLiang), .shuoMing = a.ShuoMing, .quantity = quantity,
                  .price = price, .amount = amount});
    return true;
  });
}

// SW_YuJingFenXi(CangKu): the company's warning rows rebuilt in one transaction: one row for
// each stock row whose quantity is below its product's lower limit (CP_XiaXian; a product
// without a limit never warns). Readers see the old list or the new one, never a half.
json SW_YuJingFenXi(const YuJingFenXiArgs& a, MethodContext& ctx) {
  return posted(ctx, [&](Posting& p) {
    Caller c = callerOf(a.caller, p);
    std::string company = stockCompany(a.CangKu, c, p);
    Backend& db = p.db();
    db.lockSetUpStep(kWarningRebuildLock);  // two rebuilds at once leave one list
    db.execute("DELETE FROM XSYW_KuCunChanPinYuJing_SJB WHERE YJ_GongSiID = " + db.placeholder(1),
               {Value::text(company)});
    ResultSet stock = db.query(
        "SELECT KC_BianHaoID, KC_ShuLiang, CP_XiaXian FROM XSYW_ChanPinKuCunQingKuang_SJB "
        "JOIN XSYW_ChanPinjiBenZiLiaoXiangXi_SJB ON CP_BianHao = KC_BianHaoID "
        "WHERE KC_GongSiID = " + db.placeholder(1) + " AND CP_XiaXian <> ''",
        {Value::text(company)});
    std::set<std::string> seen;  // one warning per product, whatever duplicates the tables hold
    std::vector<Value> batch;
    constexpr size_t kColumns = 5, kRowsPerInsert = 1000;  // 5,000 slots: within both engines' limits
    auto flush = [&] {
      if (batch.empty()) return;
      std::string sql =
          "INSERT INTO XSYW_KuCunChanPinYuJing_SJB (YJ_GongSiID, YJ_BianHaoID, YJ_ShuLiang, YJ_ShuoMing, YJ_ShiJian) "
          "VALUES ";
      for (size_t i = 0; i < batch.size(); i += kColumns) {
        sql += i ? ", (" : "(";
        for (size_t k = 0; k < kColumns; ++k) sql += (k ? ", " : "") + db.placeholder(i + k + 1);
        sql += ")";
      }
      db.execute(sql, batch);
      batch.clear();
    };
    for (const auto& r : stock.rows) {
      auto held = Money::parse(r[1].data), limit = Money::parse(r[2].data);
      if (!held || !limit || !(*held < *limit) || !seen.insert(r[0].data).second) continue;
      for (const std::string& v : {company, r[0].data, r[1].data, "库存低于预警数量" + limit->format2(), c.now})
        batch.push_back(Value::text(v));
      if (batch.size() == kColumns * kRowsPerInsert) flush();
    }
    flush();
    return true;
  });
}

// SW_KuCunPanDian(CangKu, BianHao, ShuLiang): the counted quantity of one product replaces the
// stock of the company CangKu, with a stock-taking voucher "PD" + the time to the second (a
// second count of the company in the same second joins that voucher; a number another voucher
// holds is bumped to a free one). Refused without a stock row: a count through this method
// creates none.
json SW_KuCunPanDian(const KuCunPanDianArgs& a, MethodContext& ctx) {
  return posted(ctx, [&](Posting& p) {
    std::string company = trimmed(a.CangKu), code = trimmed(a.BianHao);
    const Money counted = quantityArg(p, "ShuLiang", a.ShuLiang, true);
    if (!p.read("XTWH_GongSiJiBenXinXi_SJB", "GS_GongSiID", Value::text(company), "GS_ID"))
      refuseMissing(p, posting::Subject::Company, company, "company " + quotedInput(company) + " does not exist");
    auto price = p.read("XSYW_ChanPinjiBenZiLiaoXiangXi_SJB", "CP_BianHao", Value::text(code), "CP_JinHuoJia");
    if (!price) refuseMissing(p, posting::Subject::Product, code, "product " + quotedInput(code) + " does not exist");
    auto row = stockRow(p, company, code);
    if (!row) refuseMissing(p, posting::Subject::Stock, code, "company " + company + " holds no stock row of " + code);
    auto clock = std::chrono::system_clock::now();
    Caller c{"", company, "", "", formatDateTime(clock), formatDate(clock)};
    countStock(p, *row, trimmed(a.ShuLiang), c.now);
    Money unit = Money::parse(*price).value_or(Money());
    const auto worth = counted.times(unit, 2);
    if (!worth)
      refuseOutOfRange(p, posting::Subject::Stock, code,
                       "the count of " + code + " at " + unit.format2() + " leaves the range of amounts");
    std::string danHao = "PD" + formatStamp(clock);
    ResultSet same = p.db().query("SELECT BD_ID FROM XSYW_KuCunBianDing_SJB WHERE BD_DanHao = " + p.db().placeholder(1) +
                                      " AND BD_GongSiID = " + p.db().placeholder(2) + " AND BD_LeiXing = " +
                                      p.db().placeholder(3),
                                  {Value::text(danHao), Value::text(company), Value::text("公司库存盘点")});
    if (same.rows.empty()) danHao = reserveDocumentNumber(p.db(), danHao);
    stockVoucher(p, c, company,
                 {.danHao = danHao, .leiXing = "公司库存盘点", .zhaiYao = "修改库存数量", .code = code,
                  .quantityText = trimmed(a.ShuLiang), .quantity = counted, .price = unit, .amount = *worth});
    return true;
  });
}

// SW_KuCunDanJu(ShiJian, DanHao, LeiXing, DanJu): one stock document of the company GongSi,
// whole, posted by its kind (kStockKinds); a negative quantity is refused but in a
// stock-taking. Every kind ends in the voucher: its header and one line per document line.
// Answers {"missing": [codes]} for a stock-taking (its lines without a row), {} otherwise.
json SW_KuCunDanJu(const KuCunDanJuArgs& a, MethodContext& ctx) {
  json answer = json::object();
  posted(ctx, [&](Posting& p) {
    Caller c = callerOf(a.caller, p);
    stampedAt(c, a.ShiJian, p);
    const std::string danHao = trimmed(a.DanHao);
    documentNumber(danHao, p);
    const StockKind* kind = nullptr;
    for (const StockKind& k : kStockKinds)
      if (a.LeiXing == k.leiXing) kind = &k;
    if (!kind)
      refuseValue(p, "LeiXing", a.LeiXing, posting::Fault::NotAChoice, "", "LeiXing " + quotedInput(a.LeiXing) + " is no stock document");
    const json doc = documentArg(p, "DanJu", a.DanJu, json::value_t::object);
    StockDocument d{.c = c, .danHao = danHao, .doc = doc, .lines = docLines(doc, p, kind->count, kind->requested)};
    d.products = byProduct(d.lines);
    // What every kind writes; each kind completes the rest.
    d.h = {.company = c.company,
           .danHao = danHao,
           .quantity = docFigure(doc, "quantity", p),
           .leiXing = a.LeiXing,
           .riQi = c.today};
    kind->post(p, d, answer);
    voucherHeader(p, c, d.h, posting::Reason::NumberTaken);
    for (const DocLine& l : d.lines) voucherLine(p, danHao, l.code, l.quantityText, l.price, l.amount, l.remark);
    return true;
  });
  return answer;
}

}  // namespace jx::server
