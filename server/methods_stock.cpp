// The server methods on stock: one line into or out of a company's stock with its movement
// voucher (returns, gift exchanges), the rebuild of a company's stock warnings, and the
// stock-taking of one product. What each writes is tabled in docs/server-methods.md.
#include <chrono>
#include <functional>
#include <set>

#include "common/datetime.h"
#include "server/backend.h"
#include "server/business.h"
#include "server/document_numbers.h"
#include "server/methods.h"
#include "server/quoted.h"

namespace jx::server {

using json = nlohmann::json;
using namespace business;

namespace {

constexpr const char* kStock = "XSYW_ChanPinKuCunQingKuang_SJB";
// Rebuilds of the warnings take turns (set-up step numbers: 19801 schema, 19802 first run).
constexpr int64_t kWarningRebuildLock = 19803;
// Creating one company's stock row of one product: this base plus 44 bits of their hash.
constexpr int64_t kStockRowLocks = int64_t{1} << 50;

std::string trimmed(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// The product's name (a refusal names it to the operator); nullopt when no product has the code.
std::optional<std::string> productName(Posting& p, const std::string& code) {
  return p.read("XSYW_ChanPinjiBenZiLiaoXiangXi_SJB", "CP_BianHao", Value::text(code), "CP_MingCheng");
}

// The one stock row of a company and product, locked: its identity, quantity and time of the
// last count as stored.
struct StockRow {
  Value id, quantity, time;
};
std::optional<StockRow> stockRow(Posting& p, const std::string& company, const std::string& code) {
  Backend& db = p.db();
  ResultSet rs = db.query("SELECT KC_ID, KC_ShuLiang, KC_ShiJian FROM XSYW_ChanPinKuCunQingKuang_SJB WHERE KC_GongSiID = " +
                              db.placeholder(1) + " AND KC_BianHaoID = " + db.placeholder(2) + " ORDER BY KC_ID LIMIT 1" +
                              db.rules().lockRowsForWrite,
                          {Value::text(company), Value::text(code)});
  if (rs.rows.empty()) return std::nullopt;
  return StockRow{rs.rows[0][0], rs.rows[0][1], rs.rows[0][2]};
}

// The company a stock method works on: `cangKu` when given, else the caller's; only the
// caller's own company is accepted.
std::string stockCompany(const std::string& cangKu, const Caller& c, Posting& p) {
  std::string company = trimmed(cangKu);
  if (company.empty()) return c.company;
  if (company != c.company) p.refuse("CangKu " + quotedInput(company) + " is not the caller's company " + c.company);
  return company;
}

}  // namespace

// SW_KuCunXiuGai(LeiXing, CangKu, DanHao, BianHao, ShuLiang, DanJia, HeJi, ShuoMing): one line
// of a return into the stock ("1", a missing stock row is created) or of a gift exchange out
// of it ("0", refused without a row or beyond the quantity held), with its voucher line.
json SW_KuCunXiuGai(const Args& a, MethodContext& ctx) {
  return posted(ctx, [&](Posting& p) {
    Caller c = callerOf(a, p);
    bool in = a[4] == "1";
    if (!in && a[4] != "0") p.refuse("LeiXing " + quotedInput(a[4]) + " is neither 1 nor 0");
    std::string company = stockCompany(a[5], c, p);
    const std::string& danHao = documentNumber(a[6], p);
    std::string code = trimmed(a[7]);
    // The quantity as typed, exactly: it is added to the stock and rounded once there.
    auto quantity = quantityOf(a[8]);
    auto price = amountOf(a[9], true), amount = amountOf(a[10], true);
    if (!quantity || !price || !amount) p.refuse("ShuLiang, DanJia or HeJi is not a number");
    auto name = code.empty() ? std::nullopt : productName(p, code);
    if (!name) refuseMissing(p, posting::Subject::Product, code, "product " + quotedInput(code) + " does not exist");

    auto row = stockRow(p, company, code);
    if (!row && in) {
      // Two returns that would both create the row take turns, so the second adds to it.
      p.db().lockSetUpStep(kStockRowLocks + static_cast<int64_t>(std::hash<std::string>{}(company + "\n" + code) >> 20));
      row = stockRow(p, company, code);
    }
    if (!row && in) {
      p.insert(kStock, {{"KC_GongSiID", Value::text(company)},
                        {"KC_BianHaoID", Value::text(code)},
                        {"KC_ShuLiang", Value::text(quantity->formatExact())},
                        {"KC_ShuoMing", Value::text(a[11])},
                        {"KC_ShiJian", Value::text(c.now)},
                        {"KC_RiQi", Value::text(c.today)}});
    } else {
      if (!row) refuseMissing(p, posting::Subject::Stock, code, "company " + company + " holds no stock of " + code);
      auto held = Money::parse(row->quantity.data);
      if (!held) p.refuse("the stock of " + code + " holds " + quotedInput(row->quantity.data) + ", not a number");
      const auto moved = in ? held->plus(*quantity) : held->minus(*quantity);
      if (!moved)
        refuseOutOfRange(p, posting::Subject::Stock, code, "the stock of " + code + " would leave the range of quantities");
      Money now = *moved;
      if (now < Money())
        refuseShort(p, posting::Subject::Stock, code, *held, *quantity,
                    "company " + company + " holds only " + held->format2() + " of " + code, *name);
      p.update(kStock, "KC_ID", row->id,
               {{"KC_ShuLiang", row->quantity, Value::text(now.format2())}});
    }
    stockVoucher(p, c, company,
            {danHao, in ? "商品退货" : "积分礼品兑换", in ? "商品退货入库" : "积分礼品出库", code, trimmed(a[8]),
             a[11], *quantity, *price, *amount});
    return true;
  });
}

// SW_YuJingFenXi(CangKu): the company's warning rows rebuilt in one transaction: one row for
// each stock row whose quantity is below its product's lower limit (CP_XiaXian; a product
// without a limit never warns). Readers see the old list or the new one, never a half.
json SW_YuJingFenXi(const Args& a, MethodContext& ctx) {
  return posted(ctx, [&](Posting& p) {
    Caller c = callerOf(a, p);
    std::string company = stockCompany(a[4], c, p);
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
json SW_KuCunPanDian(const Args& a, MethodContext& ctx) {
  return posted(ctx, [&](Posting& p) {
    std::string company = trimmed(a[0]), code = trimmed(a[1]);
    auto counted = amountOf(a[2], true);
    if (!counted) p.refuse("ShuLiang " + quotedInput(a[2]) + " is not a quantity");
    if (!p.read("XTWH_GongSiJiBenXinXi_SJB", "GS_GongSiID", Value::text(company), "GS_ID"))
      refuseMissing(p, posting::Subject::Company, company, "company " + quotedInput(company) + " does not exist");
    auto price = p.read("XSYW_ChanPinjiBenZiLiaoXiangXi_SJB", "CP_BianHao", Value::text(code), "CP_JinHuoJia");
    if (!price) refuseMissing(p, posting::Subject::Product, code, "product " + quotedInput(code) + " does not exist");
    auto row = stockRow(p, company, code);
    if (!row) refuseMissing(p, posting::Subject::Stock, code, "company " + company + " holds no stock row of " + code);
    auto clock = std::chrono::system_clock::now();
    Caller c{"", company, "", "", formatDateTime(clock), formatDate(clock)};
    p.update(kStock, "KC_ID", row->id,
             {{"KC_ShuLiang", row->quantity, Value::text(trimmed(a[2]))},
              {"KC_ShiJian", row->time, Value::text(c.now)}});
    Money unit = Money::parse(*price).value_or(Money());
    const auto worth = counted->times(unit, 2);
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
            {danHao, "公司库存盘点", "修改库存数量", code, trimmed(a[2]), "", *counted, unit,
             *worth});
    return true;
  });
}

}  // namespace jx::server
