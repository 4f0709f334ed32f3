// What the business server methods (the SW_ methods that move money, points and stock) share:
// checking the four leading arguments, reading amounts and points, moving a balance under its
// guard, and writing the record rows the lists and analyses read (journal, consumption, points,
// operator cash, operation log). docs/server-methods.md lists what each method writes.
// Internal to the server: methods.cpp dispatches to the handlers declared at the end.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/method_args.h"
#include "common/money.h"
#include "server/posting.h"

namespace jx::server {

struct MethodContext;

namespace business {

// The head company: its operators see and settle every company's members.
inline constexpr const char* kHeadCompany = "GS000001";

// The caller as the four leading arguments name it, checked against the tables: the company
// exists and the operator is one of its operators. `now` and `today` are taken once, so every
// row of one posting carries the same time.
struct Caller {
  std::string machine = {};  // YingPanID
  std::string company = {};  // GongSi
  std::string operatorId = {};  // CaoZuoYuanID
  std::string operatorName = {};
  std::string now = {};  // "yyyy-mm-dd hh:nn:ss"
  std::string today = {};  // "yyyy-mm-dd"
  std::string companyName = {};  // GS_MingCheng of the company (the counter's log rows name it)
};

// True for a valid date and time "yyyy-mm-dd hh:nn:ss".
bool isDateTime(const std::string& text);
// Takes the posting's time from the operator's confirmation ("yyyy-mm-dd hh:nn:ss", the
// client's clock, as the counter has always stamped its rows), refusing any other shape
// (field "ShiJian", Malformed).
void stampedAt(Caller& c, const std::string& shiJian, Posting& p);
// "yyyy-mm-dd" `days` after the caller's today.
std::string daysAfter(const Caller& c, int days);

// Refuses the posting (Posting::refuse) unless the company and the operator check out.
Caller callerOf(const methods::CallerArgs<std::string>& args, Posting& p);
// The counter's checkout: the operator must exist; the company is the one the till signed in
// to, as the counter's rows have always taken it (an operator may work a branch's till). The
// accounts the payment moves refuse it when they are missing. No time: stampedAt() sets it.
Caller counterCallerOf(const methods::CallerArgs<std::string>& args, Posting& p);

// An amount as typed: trimmed, a plain decimal of at most fourteen whole digits, rounded to
// the cent (the third decimal alone decides). nullopt for empty text, anything that is not a
// number, a negative amount, one beyond the range, or zero unless `zeroAllowed`.
std::optional<Money> amountOf(const std::string& text, bool zeroAllowed = false);
// A quantity as typed: trimmed, a plain decimal of at most four decimals, kept exactly (it is
// added to a stock and rounded once there). nullopt for empty text, anything that is not a
// number, a negative quantity, one beyond the range, or zero.
std::optional<Money> quantityOf(const std::string& text);
// Points as typed: a whole number of digits (trimmed), at most fourteen of them. nullopt
// otherwise or for zero unless `zeroAllowed`.
std::optional<int64_t> pointsOf(const std::string& text, bool zeroAllowed = false);

// The same, refusing the posting instead: the refusal names the argument (`field`, as the
// method's signature calls it), the text given and why (posting::Fault: not a number, more
// than four decimals, not whole, negative, zero) or that it is beyond the range (OutOfRange).
Money amountArg(Posting& p, const std::string& field, const std::string& text, bool zeroAllowed = false);
Money quantityArg(Posting& p, const std::string& field, const std::string& text, bool zeroAllowed = false);
int64_t pointsArg(Posting& p, const std::string& field, const std::string& text, bool zeroAllowed = false);
// A document line's quantity as sent: exact, at most four decimals, more than 0 unless the line
// is a `count` (what a shelf holds, 0 or below too); refuses naming the product (`code`, its name
// asked for only then).
Money lineQuantity(Posting& p, const std::string& code, const std::function<std::string()>& name,
                   const std::string& text, bool count);
// A value refused for `fault` (Mismatch and Exceeds: `need` is what it should be, or the most).
[[noreturn]] void refuseValue(Posting& p, const std::string& field, const std::string& text, posting::Fault fault,
                              const std::string& need, const std::string& detail,
                              posting::Subject subject = posting::Subject::None);
// A stored value the posting cannot read, naming its row (`subject`, `key`, `name`) and column:
// beyond the range (OutOfRange) when it is a number outside it, otherwise Invalid with why.
[[noreturn]] void refuseStored(Posting& p, posting::Subject subject, const std::string& key, const std::string& name,
                               const std::string& column, const std::string& stored, const std::string& where);

// A document number: not empty, at most 40 characters; refuses the posting otherwise, naming
// `field` (the argument that carries it).
const std::string& documentNumber(const std::string& text, Posting& p, const char* field = "DanHao");

// A row a kind of document always writes under its number: `table`'s `numberColumn` holds the
// number and `kindColumn` one of `kinds`.
struct Booked {
  const char* table;
  const char* numberColumn;
  const char* kindColumn;
  std::vector<std::string> kinds;
};
// A document that books its number once (a recharge, a quick sale: one window, one document)
// refuses AlreadyPosted (Document, the number) when any of `rows` holds `danHao` already: a
// repeat under a new request id is the same document again. Called before the posting locks
// any row: the number is locked while it is checked, so two tills posting it at once take turns
// (no unique index can say it: a debt repaid in parts, a return's lines, share their number).
void bookedOnce(Posting& p, const std::string& danHao, const std::vector<Booked>& rows);

// One money column of one row: adds `delta` under the guard of the value read and answers the
// new value. Refuses when the row is missing, the stored value is not a number, or the result
// would be negative and `mayGoNegative` is false (an overdraft).
Money moveMoney(Posting& p, const std::string& table, const std::string& keyColumn, const std::string& key,
                const std::string& column, Money delta, bool mayGoNegative = false);

// A member's account, read and locked for the posting; refuses an unknown member.
struct Member {
  std::string number;
  std::string name;
  Money balance;     // KH_DangQianYuCun
  Money points;      // KH_DangQianJiFen (whole numbers, kept as Money for the arithmetic)
  Money totalPoints; // KH_ZongJiFen
  std::string expiry;
  Value storedBalance, storedPoints, storedTotalPoints;  // as stored: the guards' values
};
Member memberOf(Posting& p, const std::string& number);
// True when today is later than the member's expiry date; an empty date never expires.
bool expired(const Member& m, const Caller& c);
// Writes the member's new balance and points (guarded by what memberOf read).
void writeMember(Posting& p, const Member& m, std::optional<Money> balance, std::optional<Money> points,
                 std::optional<Money> totalPoints);

Money pointsMoney(int64_t points);  // whole points as Money, for the arithmetic

// Stored numbers of one row moved relative to themselves, inside the posting: the row (the
// first by identity whose `keyColumn` is `key`) is locked, read and written back. An empty
// or NULL value counts as zero. Refuses NotFound (no row), Invalid (a stored text that is no
// number), OutOfRange, and Shortfall when a falling column would end below its floor (`have`:
// the value as stored). `subject`, `name`, `subjectKey` (default: `key`): what a refusal is
// about. Answers the new texts, in the order of `shifts`; nullopt for a missing row when
// `missingRefuses` is false.
struct Shift {
  std::string column = {};
  Money by = {};
  std::optional<Money> floor = {};
  bool whole = false;  // written "%10.0f" trimmed (points); otherwise "%10.2f"
};
std::optional<std::vector<std::string>> shiftRow(Posting& p, const std::string& table, const std::string& keyColumn,
                                                 const Value& key, const std::vector<Shift>& shifts,
                                                 const std::vector<std::pair<std::string, Value>>& sets,
                                                 posting::Subject subject, const std::string& name = {},
                                                 bool missingRefuses = true, const std::string& subjectKey = {});

// Record rows. Amounts are written "%10.2f" trimmed, points "%10.0f" trimmed.
struct JournalRow {
  std::string company = {};  // empty: the caller's
  std::string danHao, leiBie, mingCheng, jsMingCheng, jsFangShi, shuoMing;
  Money in = {}, out = {};
  std::string cost = "0";  // LS_ChengBenJinE as given
  bool plainZero = false;  // a zero amount written "0" (the counter's checkout rows)
};
void journal(Posting& p, const Caller& c, const JournalRow& row);
struct CashRow {
  std::string operatorId = {};  // empty: the caller
  std::string danHao, mingCheng, fangShi, shuoMing;
  Money in = {}, out = {};
  bool plainZero = false;  // a zero amount written "0" (the counter's checkout rows)
};
void operatorCash(Posting& p, const Caller& c, const CashRow& row);
// Money through the caller's till: the journal row, and the cash book's row that mirrors it,
// named the journal's kind and way ("会员提现" and "支出": "会员提现支出").
void tillAndJournal(Posting& p, const Caller& c, const JournalRow& row);
struct ConsumptionRow {
  std::string member, danHao, leiXing, fangShi;
  std::string due;  // the amount due as written: Money::format2(), or as the counter typed it
  Money paid;
  std::string points;  // the points the row records, as written ("0", "-30")
  std::string shuoMing;
};
void consumption(Posting& p, const Caller& c, const ConsumptionRow& row);
struct PointsRow {
  std::string member, danHao, leiXing, leiBie;
  int64_t points;
  std::string shuoMing;
};
void pointsRecord(Posting& p, const Caller& c, const PointsRow& row);
void operationLog(Posting& p, const Caller& c, const std::string& category, const std::string& action,
                  const std::string& description);
// The counter's log row: its own result text, described after the company and operator names.
void counterLog(Posting& p, const Caller& c, const std::string& category, const std::string& action,
                const std::string& result, const std::string& text);
// The log row of a command run on the server itself (no till): its note names the command.
void commandLog(Backend& db, const Caller& c, const std::string& category, const std::string& action,
                const std::string& result, const std::string& description, const std::string& command);
// A member's debt booked under the document's number (GSCW_GongSiQianKuan_SJB); refuses
// AlreadyPosted when a debt holds the number.
struct DebtRow {
  std::string danHao, leiXing, member, shiYou, shuoMing;
  Money amount;
};
void debt(Posting& p, const Caller& c, const DebtRow& row);
// Stock movement vouchers (XSYW_KuCunBianDing_SJB) and their lines.
// A return's or gift's line: the first line of a document writes its header, each further
// line adds to the header's totals; a number another company's or kind's voucher holds
// refuses the posting.
struct VoucherLine {
  std::string danHao, leiXing, zhaiYao, code, quantityText;
  std::string shuoMing = {};
  Money quantity, price, amount;
};
void stockVoucher(Posting& p, const Caller& c, const std::string& company, const VoucherLine& v);
// A voucher header written as the document shows it (texts as given), refused with `taken`
// (AlreadyPosted for a sale, NumberTaken for the other documents) when a voucher holds the
// number; then one voucherLine() per document line.
struct VoucherHeader {
  std::string company;
  std::string danHao;
  std::string yeWu = {};     // the supplier or member the document is with
  std::string fangShi = {};  // the way it is paid
  std::string zhaiYao = {};  // its summary
  std::string rate = {};     // the figures as the document shows them, "" where it has none
  std::string discount = {};
  std::string fees = {};
  std::string tax = {};
  std::string quantity;
  std::string total = {};
  std::string payable = {};  // after the discount
  std::string paid = {};
  std::string leiXing;  // the kind of document
  std::string riQi;     // its day
};
void voucherHeader(Posting& p, const Caller& c, const VoucherHeader& h, posting::Reason taken);
void voucherLine(Posting& p, const std::string& danHao, const std::string& code, const std::string& quantity,
                 const std::string& price, const std::string& amount, const std::string& shuoMing);

// The company's stock row of a product (the first by identity), locked for the posting: its
// identity, quantity and time of the last count as stored.
struct StockRow {
  Value id, quantity, time;
};
std::optional<StockRow> stockRow(Posting& p, const std::string& company, const std::string& code);
// The same for a posting that creates the row when it is missing: two postings that would
// both create it take turns, so the second finds the first one's row.
std::optional<StockRow> stockRowToCreate(Posting& p, const std::string& company, const std::string& code);
// A new stock row holding `quantity` as given, stamped with the posting's time and day.
void newStockRow(Posting& p, const Caller& c, const std::string& company, const std::string& code,
                 const std::string& quantity, const std::string& remark);

// The one way a stock row's quantity changes: moved by `by` (exact, the sum rounded once to two
// places) with the further columns `sets`, or set to a counted quantity. Each is the guarded
// update of the row stockRow found; moveStock reads the quantity again under the lock, since a
// document's lines of one product move the same row in turn. A blank quantity counts as zero;
// a stored text that is no number refuses (Invalid or OutOfRange), as does a sum beyond the
// range (OutOfRange) and, with a `floor`, a quantity that would end below it (Shortfall).
struct StockMove {
  Money by;
  std::optional<Money> floor = {};  // none: the row may go below zero (a stock-in, a transfer)
  std::string name = {};            // the product's name, for a refusal
  std::vector<std::pair<std::string, Value>> sets = {};
  // A shortfall names the quantity held as stored and the quantity asked for exactly (the
  // checkout shows the shelf's own text), or both to two places (a return's or gift's line).
  bool figuresAsStored = true;
};
void moveStock(Posting& p, const StockRow& row, const std::string& code, const StockMove& move);
void countStock(Posting& p, const StockRow& row, const std::string& counted, const std::string& now);

// A document sent as JSON text (DanJu, MingXi): read with its shape checked as before the
// write lane (server/document_shape.h); refused, naming `field`, unless it is JSON of `type`.
nlohmann::json documentArg(Posting& p, const char* field, const std::string& text, nlohmann::json::value_t type);
// The list `name` of the document `doc` (or `doc` itself when `name` is null): 1 to `most`
// objects; refused otherwise, naming `name` (or `field`): Malformed, Empty or TooMany.
const nlohmann::json& docList(Posting& p, const nlohmann::json& doc, const char* name, std::size_t most,
                              const char* field = nullptr);
// A field of a document sent as JSON: a string, or the posting is refused (field `name`,
// Malformed).
std::string docText(const nlohmann::json& j, const char* name, Posting& p);
// A figure the document shows (a rate, a total): trimmed, written as given once it reads as
// a number; empty allowed.
std::string docFigure(const nlohmann::json& j, const char* name, Posting& p);

// Refusals with their reason (common/posting_outcome.h); `detail` is the administrator's text.
[[noreturn]] void refuseShort(Posting& p, posting::Subject subject, const std::string& key, Money have, Money need,
                              const std::string& detail, const std::string& name = {});
[[noreturn]] void refuseMissing(Posting& p, posting::Subject subject, const std::string& key, const std::string& detail);
[[noreturn]] void refuseExpired(Posting& p, const Member& m);
// A sum, product or stored value that would leave the range of amounts or quantities.
[[noreturn]] void refuseOutOfRange(Posting& p, posting::Subject subject, const std::string& key, const std::string& detail);

// Runs `body` as the method's one posting: true when it was written. A refusal (Posting::refuse)
// rolls back and propagates as PostingRefused with its reason; callMethod answers it as false.
// `body` answers true; false would be a refusal without a reason (std::logic_error).
nlohmann::json posted(MethodContext& ctx, const std::function<bool(Posting&)>& body);

}  // namespace business

// The handlers, each reading its method's arguments as common/method_args.h names them.
using HuiYuanChongZhiArgs = methods::HuiYuanChongZhi<std::string>;
using HuiYuanTiXianArgs = methods::HuiYuanTiXian<std::string>;
using ShangPinTuiHuoJinEArgs = methods::ShangPinTuiHuoJinE<std::string>;
using XianJinShouZhiArgs = methods::XianJinShouZhi<std::string>;
using YuanGongJiaoBanArgs = methods::YuanGongJiaoBan<std::string>;
using YeWuZhuanZhangArgs = methods::YeWuZhuanZhang<std::string>;
using JiFenBianDongArgs = methods::JiFenBianDong<std::string>;
using JiFenXianJinDuiHuanArgs = methods::JiFenXianJinDuiHuan<std::string>;
using JiFenDuiHuanArgs = methods::JiFenDuiHuan<std::string>;
using KuCunXiuGaiArgs = methods::KuCunXiuGai<std::string>;
using YuJingFenXiArgs = methods::YuJingFenXi<std::string>;
using KuCunPanDianArgs = methods::KuCunPanDian<std::string>;
using KuCunDanJuArgs = methods::KuCunDanJu<std::string>;
using FuFeiJieSuanArgs = methods::FuFeiJieSuan<std::string>;
using ShangPinTuiHuoArgs = methods::ShangPinTuiHuo<std::string>;
using JiFenLiPinDuiHuanArgs = methods::JiFenLiPinDuiHuan<std::string>;
nlohmann::json SW_HuiYuanChongZhi(const HuiYuanChongZhiArgs& a, MethodContext& ctx);
nlohmann::json SW_HuiYuanTiXian(const HuiYuanTiXianArgs& a, MethodContext& ctx);
nlohmann::json SW_ShangPinTuiHuoJinE(const ShangPinTuiHuoJinEArgs& a, MethodContext& ctx);
nlohmann::json SW_XianJinShouZhi(const XianJinShouZhiArgs& a, MethodContext& ctx);
nlohmann::json SW_YuanGongJiaoBan(const YuanGongJiaoBanArgs& a, MethodContext& ctx);
nlohmann::json SW_YeWuZhuanZhang(const YeWuZhuanZhangArgs& a, MethodContext& ctx);
nlohmann::json SW_JiFenBianDong(const JiFenBianDongArgs& a, MethodContext& ctx);
nlohmann::json SW_JiFenXianJinDuiHuan(const JiFenXianJinDuiHuanArgs& a, MethodContext& ctx);
nlohmann::json SW_JiFenDuiHuan(const JiFenDuiHuanArgs& a, MethodContext& ctx);
nlohmann::json SW_KuCunXiuGai(const KuCunXiuGaiArgs& a, MethodContext& ctx);
nlohmann::json SW_YuJingFenXi(const YuJingFenXiArgs& a, MethodContext& ctx);
nlohmann::json SW_KuCunPanDian(const KuCunPanDianArgs& a, MethodContext& ctx);
nlohmann::json SW_KuCunDanJu(const KuCunDanJuArgs& a, MethodContext& ctx);
nlohmann::json SW_FuFeiJieSuan(const FuFeiJieSuanArgs& a, MethodContext& ctx);
nlohmann::json SW_ShangPinTuiHuo(const ShangPinTuiHuoArgs& a, MethodContext& ctx);
nlohmann::json SW_JiFenLiPinDuiHuan(const JiFenLiPinDuiHuanArgs& a, MethodContext& ctx);

}  // namespace jx::server
