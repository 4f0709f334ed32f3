// The shared steps of the business server methods (contract in business.h).
#include "server/business.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <stdexcept>

#include "common/datetime.h"
#include "server/backend.h"
#include "server/document_shape.h"
#include "server/methods.h"
#include "server/quoted.h"
#include "server/schema.h"
#include "server/text.h"

namespace jx::server::business {
namespace {

constexpr const char* kMembers = "KHZL_KeHuZiLiaoXiangXi_SJB";
constexpr const char* kStock = "XSYW_ChanPinKuCunQingKuang_SJB";

Value text(const std::string& s) { return Value::text(s); }

// The account a money column of `table` is, for a refusal's subject.
posting::Subject accountOf(const std::string& table) {
  // Tables other than these three give Subject::None, so a refusal raised by moveMoney or
  // storedMoney on such a table names no kind of account.
  if (table == "CZY_CaoZuoYuanGong_SJB") return posting::Subject::Till;
  if (table == "XTWH_GongSiJiBenXinXi_SJB") return posting::Subject::CompanyAccount;
  if (table == kMembers) return posting::Subject::Balance;
  return posting::Subject::None;
}

// A stored number as read; refuses naming the row and column when it cannot be read.
Money storedMoney(Posting& p, posting::Subject subject, const std::string& key, const std::string& name,
                  const std::string& column, const std::string& stored, const std::string& where) {
  // Reading *m relies on refuseStored not returning; refuseStored re-reads the text only to word
  // the refusal.
  auto m = Money::parse(stored);
  if (!m) refuseStored(p, subject, key, name, column, stored, where);
  return *m;
}

// The four leading arguments name a company and an operator.
void requireCaller(const Caller& c, Posting& p) {
  // Both checks come before any look-up, and the company is checked first. With both empty the
  // refusal names GongSi, and an empty value is refused as Empty rather than as a missing
  // operator.
  if (c.company.empty())
    refuseValue(p, "GongSi", "", posting::Fault::Empty, "", "no company given", posting::Subject::Company);
  if (c.operatorId.empty())
    refuseValue(p, "CaoZuoYuanID", "", posting::Fault::Empty, "", "no operator given", posting::Subject::Operator);
}

}  // namespace

Caller callerOf(const methods::CallerArgs<std::string>& a, Posting& p) {
  // The company and operator identifiers are trimmed before they are matched, while YingPanID and
  // the operator's name are kept as given. now and today are formatted from one clock sample.
  Caller c{a.YingPanID, trimmed(a.GongSi), trimmed(a.CaoZuoYuanID), a.CaoZuoYuan, {}, {}};
  auto clock = std::chrono::system_clock::now();
  c.now = formatDateTime(clock);
  c.today = formatDate(clock);
  requireCaller(c, p);
  // One look-up for both: the operator's row, in his company, that exists.
  Backend& db = p.db();
  // Joining the company row means an operator whose company row is gone is refused as well. LIMIT
  // 1 is enough because only existence and the company's name are read.
  ResultSet op = db.query(
      "SELECT CZY_ID, GS_MingCheng FROM CZY_CaoZuoYuanGong_SJB JOIN XTWH_GongSiJiBenXinXi_SJB ON GS_GongSiID = CZY_GongSiID "
      "WHERE CZY_GongSiID = " + db.placeholder(1) + " AND CZY_CaoZuoYuanID = " + db.placeholder(2) + " LIMIT 1",
      {text(c.company), text(c.operatorId)});
  if (op.rows.empty())
    refuseMissing(p, posting::Subject::Operator, c.operatorId,
                  "operator " + quotedInput(c.operatorId) + " is no operator of a company " + quotedInput(c.company));
  c.companyName = trimmed(op.rows[0][1].data);
  return c;
}

// A looser variant of callerOf. The operator must exist in some company, not necessarily the given
// one, and a missing company row is no refusal but leaves companyName empty. No clock is read
// here, so now and today keep their initial values unless the caller sets them, for example
// through stampedAt.
Caller counterCallerOf(const methods::CallerArgs<std::string>& a, Posting& p) {
  Caller c{a.YingPanID, trimmed(a.GongSi), trimmed(a.CaoZuoYuanID), a.CaoZuoYuan, {}, {}};
  requireCaller(c, p);
  Backend& db = p.db();
  if (db.query("SELECT CZY_ID FROM CZY_CaoZuoYuanGong_SJB WHERE CZY_CaoZuoYuanID = " + db.placeholder(1) + " LIMIT 1",
               {text(c.operatorId)})
          .rows.empty())
    refuseMissing(p, posting::Subject::Operator, c.operatorId, "operator " + quotedInput(c.operatorId) + " does not exist");
  ResultSet company = db.query(
      "SELECT GS_MingCheng FROM XTWH_GongSiJiBenXinXi_SJB WHERE GS_GongSiID = " + db.placeholder(1) + " LIMIT 1", {text(c.company)});
  if (!company.rows.empty()) c.companyName = trimmed(company.rows[0][0].data);
  return c;
}

// Checks the shape first: 19 characters, separators at 4, 7, 10, 13 and 16, digits elsewhere. Then
// it checks the calendar: month 13, or day 31 of a 30-day month, fail year_month_day::ok(). Hours
// must be below 24 and minutes and seconds below 60, so a leap second ":60" is refused.
bool isDateTime(const std::string& t) {
  bool ok = t.size() == 19 && t[4] == '-' && t[7] == '-' && t[10] == ' ' && t[13] == ':' && t[16] == ':';
  for (size_t i = 0; ok && i < t.size(); ++i)
    if (i != 4 && i != 7 && i != 10 && i != 13 && i != 16) ok = t[i] >= '0' && t[i] <= '9';
  if (ok) {
    const std::chrono::year_month_day d{std::chrono::year{std::stoi(t.substr(0, 4))},
                                        std::chrono::month{static_cast<unsigned>(std::stoi(t.substr(5, 2)))},
                                        std::chrono::day{static_cast<unsigned>(std::stoi(t.substr(8, 2)))}};
    // Every position stoi reads here was checked to be a digit, so none of these calls throws.
    ok = d.ok() && std::stoi(t.substr(11, 2)) < 24 && std::stoi(t.substr(14, 2)) < 60 && std::stoi(t.substr(17, 2)) < 60;
  }
  return ok;
}

// Replaces the caller's clock times with the client's own time; a malformed one refuses before
// anything changes. today becomes its first ten characters, the date.
void stampedAt(Caller& c, const std::string& t, Posting& p) {
  if (!isDateTime(t))
    refuseValue(p, "ShiJian", t, posting::Fault::Malformed, "", "ShiJian " + quotedInput(t) + " is no time \"yyyy-mm-dd hh:nn:ss\"");
  c.now = t;
  c.today = t.substr(0, 10);
}

// Adds whole calendar days through sys_days, so month and year ends roll over: seven days after
// the 28th of a 31-day month is the 4th of the next. c.today must already be "yyyy-mm-dd", and the
// ten characters written plus the terminator fit the 16-byte buffer.
std::string daysAfter(const Caller& c, int days) {
  using namespace std::chrono;
  const year_month_day d{year{std::stoi(c.today.substr(0, 4))}, month{static_cast<unsigned>(std::stoi(c.today.substr(5, 2)))},
                         day{static_cast<unsigned>(std::stoi(c.today.substr(8, 2)))}};
  const year_month_day later{sys_days{d} + std::chrono::days{days}};
  char out[16];
  std::snprintf(out, sizeof out, "%04d-%02u-%02u", static_cast<int>(later.year()), static_cast<unsigned>(later.month()),
                static_cast<unsigned>(later.day()));
  return out;
}

namespace {

// A number as typed, read: its value, or why it is refused (`fault`, or `beyond` the range).
struct Typed {
  std::optional<Money> value;
  posting::Fault fault = posting::Fault::None;
  // A number that is too large is reported by beyond with fault None, so callers test beyond
  // before looking at fault.
  bool beyond = false;
};

// Digits with at most one point, whole digits within the range; `cents`: rounded to the
// cent (any decimals, the third alone deciding), otherwise at most four decimals kept.
// `signedOk`: a leading "-" is read (a stored value), else it refuses as negative.
Typed readTyped(const std::string& typed, bool cents, bool signedOk = false) {
  using posting::Fault;
  // Trimming comes first, so surrounding blanks never count as characters that are not a number.
  const std::string t = trimmed(typed);
  const bool negative = !t.empty() && t[0] == '-';
  const std::string body = negative ? t.substr(1) : t;
  const size_t dot = body.find('.');
  // After an optional leading '-', only digits and a single point are accepted. ".5" and "5."
  // pass, while "" and "." alone, "1e3", "+5" and "1.2.3" are NotANumber.
  if (body.empty() || body == "." || body.find_first_not_of("0123456789.") != std::string::npos ||
      (dot != std::string::npos && body.find('.', dot + 1) != std::string::npos))
    return {std::nullopt, Fault::NotANumber};
  // The sign is judged after the shape, so "-abc" is reported NotANumber and "-5" Negative. Stored
  // values pass signedOk so that their sign is read.
  if (negative && !signedOk) return {std::nullopt, Fault::Negative};
  const std::string whole = body.substr(0, dot);
  const size_t lead = whole.find_first_not_of('0');
  // Only whole digits after the leading zeros count, so "000123" has three. Fourteen are allowed:
  // 99999999999999 is read, while 100000000000000 is beyond. A whole part of only zeros has no
  // lead and passes.
  if (lead != std::string::npos && whole.size() - lead > 14) return {std::nullopt, Fault::None, true};
  auto m = Money::parse(body);
  // Past the checks above, a failed parse is taken as too many decimals. Quantities refuse there.
  // Amounts cut the text after the third decimal before rounding, so 1.23499 is read as 1.234 and
  // its trailing 99 never counts.
  if (!m && !cents) return {std::nullopt, Fault::TooManyDecimals};
  if (!m) m = Money::parse(body.substr(0, dot + 4));
  if (cents) m = Money::parse(m->format2());  // 99999999999999.995 rounds out of the range
  // A cent rounding that carries past fourteen whole digits is reported beyond, like a whole part
  // that is too long.
  if (!m) return {std::nullopt, Fault::None, true};
  // The sign is applied to the parsed magnitude only at the end.
  return {negative ? -*m : *m};
}

// What a typed value is, in the administrator's words: one of it, and what its range is of.
struct Measure {
  const char* one;
  const char* many;
};
// one fills "is no ..." when a value is refused; many fills "beyond the range of ..." when a value
// is too large.
constexpr Measure kAmount{"amount", "amounts"}, kQuantity{"quantity", "quantities"}, kPoints{"number of points", "points"};

[[noreturn]] void refuseTyped(Posting& p, const std::string& field, const std::string& text, const Typed& r,
                              const Measure& what) {
  // beyond is tested first. A typed text that did yield a value reaches here only because zero was
  // not allowed, so its fault becomes Zero whatever readTyped's fault field holds.
  const std::string given = trimmed(text);
  if (r.beyond)
    p.refuse(posting::Refusal{.reason = posting::Reason::OutOfRange, .have = given,
                              .detail = field + " " + quotedInput(given) + " is beyond the range of " + what.many,
                              .field = field});
  const posting::Fault fault = r.value ? posting::Fault::Zero : r.fault;
  refuseValue(p, field, given, fault, "",
              field + " " + quotedInput(given) + " is no " + what.one + " (" + posting::faultName(fault) + ")");
}

}  // namespace

// The refusal-free twin of amountArg. It uses the same cent rounding and answers nullopt for
// anything amountArg would refuse, a negative text included, since the sign is not read.
std::optional<Money> amountOf(const std::string& typed, bool zeroAllowed) {
  const Typed r = readTyped(typed, true);
  if (!r.value || (*r.value == Money() && !zeroAllowed)) return std::nullopt;
  return r.value;
}

// Up to four decimals are kept instead of rounding to cents. Zero is never a quantity here, unlike
// with amountOf's zeroAllowed.
std::optional<Money> quantityOf(const std::string& typed) {
  const Typed r = readTyped(typed, false);
  if (!r.value || *r.value == Money()) return std::nullopt;
  return r.value;
}

// Only plain digits are accepted, no sign or point, at most 14 characters counting leading zeros.
// So stoll cannot overflow, and the largest count is 99999999999999. "007" reads as 7, while "7.0"
// is refused although its value is whole.
std::optional<int64_t> pointsOf(const std::string& typed, bool zeroAllowed) {
  std::string t = trimmed(typed);
  if (t.empty() || t.size() > 14 || t.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  int64_t n = std::stoll(t);
  if (n == 0 && !zeroAllowed) return std::nullopt;
  return n;
}

// refuseTyped is declared noreturn, so a missing value, or a zero that is not allowed, never falls
// off the end.
Money amountArg(Posting& p, const std::string& field, const std::string& text, bool zeroAllowed) {
  const Typed r = readTyped(text, true);
  if (r.value && (zeroAllowed || *r.value != Money())) return *r.value;
  refuseTyped(p, field, text, r, kAmount);
}

Money quantityArg(Posting& p, const std::string& field, const std::string& text, bool zeroAllowed) {
  const Typed r = readTyped(text, false);
  if (r.value && (zeroAllowed || *r.value != Money())) return *r.value;
  refuseTyped(p, field, text, r, kQuantity);
}

// When pointsOf refuses, the text is re-read as a number only to choose the fault. "1.5" and "2.0"
// become NotWhole, and a fifteen-character number such as "000000000000001" becomes beyond the
// range. A zero that is not allowed becomes Zero, and "-3" or "abc" keep readTyped's Negative or
// NotANumber.
int64_t pointsArg(Posting& p, const std::string& field, const std::string& text, bool zeroAllowed) {
  if (auto n = pointsOf(text, zeroAllowed)) return *n;
  const std::string t = trimmed(text);
  Typed r = readTyped(t, false);
  if (r.value && t.find('.') != std::string::npos) r = {std::nullopt, posting::Fault::NotWhole};
  else if (r.value && t.size() > 14 && *r.value != Money()) r = {std::nullopt, posting::Fault::None, true};
  refuseTyped(p, field, text, r, kPoints);
}

// With count set, for a stock count, the sign is read and zero passes; any other line refuses
// zero. The refusal is a Stock one naming the product code. name is called only when refusing, so
// a name look-up is spent only on a refused line. The wording picks beyond, zero or no quantity
// from readTyped's answer.
Money lineQuantity(Posting& p, const std::string& code, const std::function<std::string()>& name,
                   const std::string& text, bool count) {
  Typed r = readTyped(text, false, count);
  // A line of nothing moves nothing: a quantity typed wrong, as the windows' grids refuse it.
  if (r.value && !count && *r.value == Money()) r = {std::nullopt, posting::Fault::Zero};
  if (r.value) return *r.value;
  const std::string given = trimmed(text);
  p.refuse(posting::Refusal{.reason = r.beyond ? posting::Reason::OutOfRange : posting::Reason::Invalid,
                            .subject = posting::Subject::Stock,
                            .key = code,
                            .name = trimmed(name()),
                            .have = given,
                            .detail = "the quantity " + quotedInput(given) + " of " + code +
                                      (r.beyond                          ? " is beyond the range"
                                       : r.fault == posting::Fault::Zero ? " is zero"
                                                                         : " is no quantity"),
                            .field = "ShuLiang",
                            .fault = r.fault});
}

// need tells the client what would have been acceptable, such as the 40 characters documentNumber
// allows. It is empty where there is no such bound.
void refuseValue(Posting& p, const std::string& field, const std::string& text, posting::Fault fault,
                 const std::string& need, const std::string& detail, posting::Subject subject) {
  p.refuse(posting::Refusal{.reason = posting::Reason::Invalid, .subject = subject, .have = text, .need = need,
                            .detail = detail, .field = field, .fault = fault});
}

// The stored text is re-read, signed, only to tell a number that is too large from one that is no
// number. A fault of None, which readTyped also answers for a text it could read, is reported as
// NotANumber, since the caller's own parse failed.
void refuseStored(Posting& p, posting::Subject subject, const std::string& key, const std::string& name,
                  const std::string& column, const std::string& stored, const std::string& where) {
  const Typed r = readTyped(stored, false, true);
  const std::string detail = column + " of " + where + " holds " + quotedInput(stored) +
                             (r.beyond ? ", beyond the range of amounts" : ", not a number");
  p.refuse(posting::Refusal{.reason = r.beyond ? posting::Reason::OutOfRange : posting::Reason::Invalid,
                            .subject = subject, .key = key, .name = name, .have = stored, .detail = detail,
                            .field = column,
                            .fault = r.beyond ? posting::Fault::None
                                     : r.fault == posting::Fault::None ? posting::Fault::NotANumber : r.fault});
}

// Emptiness is judged on the trimmed text, but the 40-character bound on the text as given, blanks
// included. The answer is a reference to the argument itself, so it lives only as long as the
// caller's string.
const std::string& documentNumber(const std::string& text, Posting& p, const char* field) {
  constexpr size_t kMost = 40;
  if (trimmed(text).empty())
    refuseValue(p, field, "", posting::Fault::Empty, "", std::string("no document number ") + field + " given",
                posting::Subject::Document);
  if (text.size() > kMost)
    refuseValue(p, field, text, posting::Fault::TooLong, std::to_string(kMost),
                std::string("document number ") + field + " " + quotedInput(text) + " is longer than 40 characters",
                posting::Subject::Document);
  return text;
}

// The set-up lock comes before the look-ups, so two postings of one number run one after the
// other: the second waits until the first commits and then finds its rows. Each Booked names a
// table, its number and kind columns and the kinds that count. A row matching any one of them
// refuses AlreadyPosted.
void bookedOnce(Posting& p, const std::string& danHao, const std::vector<Booked>& rows) {
  // Locking one document number: this base plus 44 bits of its hash (stock rows use 1 << 50).
  constexpr int64_t kNumberLocks = int64_t{1} << 51;
  Backend& db = p.db();
  // The two bases are 2^50 apart and each adds a hash shifted right by 20, so number locks and
  // stock-row locks never share a key. Two numbers that happen to share a lock only wait for each
  // other.
  db.lockSetUpStep(kNumberLocks + static_cast<int64_t>(std::hash<std::string>{}(danHao) >> 20));
  for (const Booked& r : rows) {
    std::vector<Value> bind{text(danHao)};
    std::string kinds;
    // Slot 1 is the number and the kinds take the slots after it in order, so kinds {"A", "B"}
    // give "IN (?2, ?3)" on SQLite.
    for (const std::string& k : r.kinds) {
      bind.push_back(text(k));
      kinds += (kinds.empty() ? "" : ", ") + db.placeholder(bind.size());
    }
    const std::string sql = std::string("SELECT 1 FROM ") + r.table + " WHERE " + r.numberColumn + " = " + db.placeholder(1) +
                            " AND " + r.kindColumn + " IN (" + kinds + ") LIMIT 1";
    if (!db.query(sql, bind).rows.empty())
      p.refuse(posting::Refusal{.reason = posting::Reason::AlreadyPosted, .subject = posting::Subject::Document,
                                .key = danHao,
                                .detail = "document " + quotedInput(danHao) + " is booked already (" + r.table + ")"});
  }
}

// Locks the row, parses the stored figure, adds delta and writes the sum with two decimals,
// passing along the value read under the lock. Example: a stored 10.00 and a delta of -12.50 give
// -2.50, which is refused as 10.00 short of 12.50 unless mayGoNegative is set. A sum outside
// Money's range refuses OutOfRange whatever the sign.
Money moveMoney(Posting& p, const std::string& table, const std::string& keyColumn, const std::string& key,
                const std::string& column, Money delta, bool mayGoNegative) {
  auto row = p.lockRow(table, keyColumn, text(key), {column});
  if (!row) refuseMissing(p, accountOf(table), key, table + " has no row " + keyColumn + " = " + quotedInput(key));
  Money old = storedMoney(p, accountOf(table), key, {}, column, (*row)[0].data, table + " " + quotedInput(key));
  auto moved = old.plus(delta);
  if (!moved)
    p.refuse(posting::Refusal{.reason = posting::Reason::OutOfRange, .subject = accountOf(table), .key = key,
                              .have = old.format2(),
                              .detail = column + " of " + key + " is " + old.format2() + ": adding " + delta.format2() +
                                        " leaves the range of amounts",
                              .field = column});
  Money now = *moved;
  if (now < Money() && !mayGoNegative)
    refuseShort(p, accountOf(table), key, old, -delta,
                column + " of " + key + " is " + old.format2() + ", short of " + (-delta).format2());
  p.update(table, keyColumn, text(key), {{column, (*row)[0], text(now.format2())}});
  return now;
}

// Locks the member's row for the rest of the transaction and parses all three stored figures at
// once, so an unreadable points total refuses even a method that moves only the balance. The
// stored Values are kept so that writeMember can hand them back as the old values of its changes.
Member memberOf(Posting& p, const std::string& number) {
  std::string key = trimmed(number);
  if (key.empty())
    refuseValue(p, "HuiYuanID", "", posting::Fault::Empty, "", "no member given", posting::Subject::Member);
  auto row = p.lockRow(kMembers, "KH_BianHao", text(key),
                       {"KH_MingCheng", "KH_DangQianYuCun", "KH_DangQianJiFen", "KH_ZongJiFen", "KH_YouXiaoQiXian"});
  if (!row) refuseMissing(p, posting::Subject::Member, key, "member " + quotedInput(key) + " does not exist");
  const auto& r = *row;
  Member m;
  m.number = key;
  m.name = r[0].data;
  m.storedBalance = r[1];
  m.storedPoints = r[2];
  m.storedTotalPoints = r[3];
  m.expiry = trimmed(r[4].data);
  m.balance = storedMoney(p, posting::Subject::Balance, key, {}, "KH_DangQianYuCun", r[1].data, "member " + key);
  m.points = storedMoney(p, posting::Subject::Points, key, {}, "KH_DangQianJiFen", r[2].data, "member " + key);
  m.totalPoints = storedMoney(p, posting::Subject::Points, key, {}, "KH_ZongJiFen", r[3].data, "member " + key);
  return m;
}

// Texts of that shape compare as dates because they are zero-padded. The expiry day itself is not
// expired; only the days after it are.
bool expired(const Member& m, const Caller& c) {
  // "yyyy-mm-dd" texts compare as dates; anything else is no expiry date.
  return m.expiry.size() == 10 && m.expiry[4] == '-' && c.today > m.expiry;
}

// The balance is written with two decimals, and points and total points whole by format0. A call
// with all three empty writes nothing.
void writeMember(Posting& p, const Member& m, std::optional<Money> balance, std::optional<Money> points,
                 std::optional<Money> totalPoints) {
  std::vector<Posting::Change> changes;
  if (balance) changes.push_back({"KH_DangQianYuCun", m.storedBalance, text(balance->format2())});
  if (points) changes.push_back({"KH_DangQianJiFen", m.storedPoints, text(points->format0())});
  if (totalPoints) changes.push_back({"KH_ZongJiFen", m.storedTotalPoints, text(totalPoints->format0())});
  if (!changes.empty()) p.update(kMembers, "KH_BianHao", text(m.number), changes);
}

// Each point is scaled by 10000 units, so 25 points are passed to fromUnits as 250000.
Money pointsMoney(int64_t points) { return Money::fromUnits(points * 10000); }

// Moves one or more figures of one row in a single update, under the row's lock. The columns are
// read as identity, then each shifted column, then each set column, so shift i sits at index i + 1
// and set i at shifts.size() + 1 + i. The update is keyed by the identity read rather than by
// keyColumn. Answers the new texts in shift order.
std::optional<std::vector<std::string>> shiftRow(Posting& p, const std::string& table, const std::string& keyColumn,
                                                 const Value& key, const std::vector<Shift>& shifts,
                                                 const std::vector<std::pair<std::string, Value>>& sets,
                                                 posting::Subject subject, const std::string& name, bool missingRefuses,
                                                 const std::string& subjectKey) {
  // subjectKey lets a refusal name the subject in the client's terms when the locked key is
  // something else.
  const std::string& keyText = subjectKey.empty() ? key.data : subjectKey;
  const schema::Table* t = schema::Catalog::instance().findTable(table);
  // A table missing from the catalogue is a programming error, thrown as logic_error rather than
  // refused to the client.
  if (!t) throw std::logic_error("shiftRow: no table " + table);
  std::vector<std::string> columns{t->identity};
  for (const Shift& s : shifts) columns.push_back(s.column);
  for (const auto& set : sets) columns.push_back(set.first);  // read for the guard
  auto row = p.lockRow(table, keyColumn, key, columns);
  if (!row) {
    // With missingRefuses false, a missing row is no error and nothing is written.
    if (!missingRefuses) return std::nullopt;
    refuseMissing(p, subject, keyText, table + " has no row " + keyColumn + " = " + quotedInput(key.data));
  }
  std::vector<Posting::Change> changes;
  std::vector<std::string> texts;
  for (size_t i = 0; i < shifts.size(); ++i) {
    const Shift& s = shifts[i];
    const Value& stored = (*row)[i + 1];
    // NULL or a blank text counts as 0.
    const bool blank = stored.isNull() || trimmed(stored.data).empty();
    auto old = blank ? std::optional<Money>(Money()) : Money::parse(trimmed(stored.data));
    if (!old) refuseStored(p, subject, keyText, name, s.column, stored.data, table + " " + quotedInput(key.data));
    const auto moved = old->plus(s.by);
    if (!moved)
      p.refuse(posting::Refusal{.reason = posting::Reason::OutOfRange, .subject = subject, .key = keyText, .name = name,
                                .have = stored.data,
                                .detail = s.column + " of " + quotedInput(key.data) + " would leave the range of amounts",
                                .field = s.column});
    // The floor binds only a fall. Stored 3 moved by -5 against a floor of 0 gives -2 and refuses,
    // short of 5, while stored -2 moved by +1 is written as -1. A zero move is never refused
    // either, since by must be below zero.
    if (s.floor && s.by < Money() && *moved < *s.floor)
      p.refuse(posting::Refusal{.reason = posting::Reason::Shortfall, .subject = subject, .key = keyText, .name = name,
                                .have = stored.data, .need = (-s.by).formatExact(),
                                .detail = s.column + " of " + table + " " + quotedInput(key.data) + " is " +
                                          quotedInput(stored.data) + ", short of " + (-s.by).formatExact()});
    // Whole figures are written by format0 and others with two decimals; the same text goes into
    // both the update and the answer.
    texts.push_back(s.whole ? moved->format0() : moved->format2());
    changes.push_back({s.column, stored, text(texts.back())});
  }
  // Each set column carries the value read for it as its old value.
  for (size_t i = 0; i < sets.size(); ++i) changes.push_back({sets[i].first, (*row)[shifts.size() + 1 + i], sets[i].second});
  p.update(table, t->identity, (*row)[0], changes);
  return texts;
}

// The company defaults to the caller's. The year, month and day columns are cut from c.today, so
// it must be "yyyy-mm-dd", and the time column takes c.now. With plainZero, a zero income or outgo
// is written "0" instead of format2's text; all other amounts use format2.
void journal(Posting& p, const Caller& c, const JournalRow& r) {
  p.insert("XTWH_GongSiLiuShuiXiangXi_SJB",
           {{"LS_GongSiID", text(r.company.empty() ? c.company : r.company)},
            {"LS_YuanGongID", text(c.operatorId)},
            {"LS_DanHao", text(r.danHao)},
            {"LS_LeiBie", text(r.leiBie)},
            {"LS_MingCheng", text(r.mingCheng)},
            {"LS_JSMingCheng", text(r.jsMingCheng)},
            {"LS_ShouRuJinE", text(r.plainZero && r.in == Money() ? "0" : r.in.format2())},
            {"LS_ZhiChuJine", text(r.plainZero && r.out == Money() ? "0" : r.out.format2())},
            {"LS_ChengBenJinE", text(r.cost)},
            {"LS_JSFangShi", text(r.jsFangShi)},
            {"LS_ShuoMing", text(r.shuoMing)},
            {"LS_NianFen", text(c.today.substr(0, 4))},
            {"LS_YueDu", text(c.today.substr(5, 2))},
            {"LS_LRiQi", text(c.today.substr(8, 2))},
            {"LS_ShiJian", text(c.now)},
            {"LS_RiQi", text(c.today)}});
}

// An empty operatorId stands for the caller's operator.
void operatorCash(Posting& p, const Caller& c, const CashRow& r) {
  p.insert("CZY_CaoZuoYuanGongShouZhi_SJB",
           {{"SH_CaoZuoYuanID", text(r.operatorId.empty() ? c.operatorId : r.operatorId)},
            {"SH_DanHao", text(r.danHao)},
            {"SH_MingCheng", text(r.mingCheng)},
            {"SH_ShouRuJinE", text(r.plainZero && r.in == Money() ? "0" : r.in.format2())},
            {"SH_ZhiChuJinE", text(r.plainZero && r.out == Money() ? "0" : r.out.format2())},
            {"SH_ShuoMing", text(r.shuoMing)},
            {"SH_JieSuanFangShi", text(r.fangShi)},
            {"SH_ShiJian", text(c.now)},
            {"SH_RiQi", text(c.today)}});
}

// The till row is named by the journal row's jsMingCheng followed by its leiBie. It shares the
// journal row's number, settlement way, remark, amounts and plainZero, and is written before the
// journal row.
void tillAndJournal(Posting& p, const Caller& c, const JournalRow& r) {
  operatorCash(p, c,
               {.danHao = r.danHao,
                .mingCheng = r.jsMingCheng + r.leiBie,
                .fangShi = r.jsFangShi,
                .shuoMing = r.shuoMing,
                .in = r.in,
                .out = r.out,
                .plainZero = r.plainZero});
  journal(p, c, r);
}

// due and points go in as the texts given; only paid is formatted, with two decimals, and the name
// column is written empty.
void consumption(Posting& p, const Caller& c, const ConsumptionRow& r) {
  p.insert("KHZL_KeHuXiaoFeiJiLu_SJB", {{"XF_GongSiID", text(c.company)},
                                        {"XF_CaoZuoYuanID", text(c.operatorId)},
                                        {"XF_KeHuID", text(r.member)},
                                        {"XF_DanHao", text(r.danHao)},
                                        {"XF_MingCheng", text("")},
                                        {"XF_LeiXing", text(r.leiXing)},
                                        {"XF_FangShi", text(r.fangShi)},
                                        {"XF_YingFuJinE", text(r.due)},
                                        {"XF_ShiFuJinE", text(r.paid.format2())},
                                        {"XF_JiFen", text(r.points)},
                                        {"XF_ShuoMing", text(r.shuoMing)},
                                        {"XF_ShiJian", text(c.now)},
                                        {"XF_RiQi", text(c.today)}});
}

// points are written as a plain decimal integer.
void pointsRecord(Posting& p, const Caller& c, const PointsRow& r) {
  p.insert("KHZL_KeHuJiFenJiLu_SJB", {{"JF_KeHuID", text(r.member)},
                                      {"JF_DanHao", text(r.danHao)},
                                      {"JF_LeiXing", text(r.leiXing)},
                                      {"JF_LeiBie", text(r.leiBie)},
                                      {"JF_JiFen", text(std::to_string(r.points))},
                                      {"JF_ShuoMing", text(r.shuoMing)},
                                      {"JF_ShiJian", text(c.now)},
                                      {"JF_RiQi", text(c.today)}});
}

// The result column is action with a fixed suffix, the description is prefixed by the operator's
// name, and the remark holds a fixed prefix followed by c.machine.
void operationLog(Posting& p, const Caller& c, const std::string& category, const std::string& action,
                  const std::string& description) {
  p.insert("CZY_CaoZuoYuanGongCaoZuoJiLu_SJB", {{"JL_GongSiID", text(c.company)},
                                                {"JL_CaoZuoYuanID", text(c.operatorId)},
                                                {"JL_CaoZuoLeiBie", text(category)},
                                                {"JL_CaoZuoQingKuang", text(action)},
                                                {"JL_ChuLiJieGuo", text(action + "成功")},
                                                {"JL_ShuoMing", text(c.operatorName + description)},
                                                {"JL_ShiJian", text(c.now)},
                                                {"JL_RiQi", text(c.today)},
                                                {"JL_BeiZhu", text("客户端：" + c.machine)}});
}

// Writes through db.execute instead of a Posting, so it needs only a connection; result,
// description and command are stored as given.
void commandLog(Backend& db, const Caller& c, const std::string& category, const std::string& action,
                const std::string& result, const std::string& description, const std::string& command) {
  std::string sql =
      "INSERT INTO CZY_CaoZuoYuanGongCaoZuoJiLu_SJB (JL_GongSiID, JL_CaoZuoYuanID, JL_CaoZuoLeiBie, "
      "JL_CaoZuoQingKuang, JL_ChuLiJieGuo, JL_ShuoMing, JL_ShiJian, JL_RiQi, JL_BeiZhu) VALUES (";
  // The nine placeholders follow the column list in order, e.g. "$1, ..., $9)" on PostgreSQL.
  for (int i = 1; i <= 9; ++i) sql += db.placeholder(i) + (i < 9 ? ", " : ")");
  db.execute(sql, {Value::text(c.company), Value::text(c.operatorId), Value::text(category), Value::text(action),
                   Value::text(result), Value::text(description), Value::text(c.now), Value::text(c.today),
                   Value::text(command)});
}

// Unlike operationLog, the result is given by the caller, every text is trimmed, and the
// description is prefixed by the company's name as well as the operator's.
void counterLog(Posting& p, const Caller& c, const std::string& category, const std::string& action,
                const std::string& result, const std::string& description) {
  p.insert("CZY_CaoZuoYuanGongCaoZuoJiLu_SJB", {{"JL_GongSiID", text(c.company)},
                                                {"JL_CaoZuoYuanID", text(c.operatorId)},
                                                {"JL_CaoZuoLeiBie", text(trimmed(category))},
                                                {"JL_CaoZuoQingKuang", text(trimmed(action))},
                                                {"JL_ChuLiJieGuo", text(trimmed(result))},
                                                {"JL_ShuoMing", text(trimmed(c.companyName + c.operatorName + description))},
                                                {"JL_ShiJian", text(c.now)},
                                                {"JL_RiQi", text(c.today)},
                                                {"JL_BeiZhu", text("客户端：" + c.machine)}});
}

// A second debt with the same number refuses AlreadyPosted. The repayment term is seven days after
// c.today, and the invoice column repeats the debt number.
void debt(Posting& p, const Caller& c, const DebtRow& r) {
  constexpr const char* kDebts = "GSCW_GongSiQianKuan_SJB";
  if (p.read(kDebts, "QK_BianHao", text(r.danHao), "QK_ID"))
    p.refuse(posting::Refusal{.reason = posting::Reason::AlreadyPosted, .subject = posting::Subject::Debt, .key = r.danHao,
                              .detail = "a debt of number " + quotedInput(r.danHao) + " is booked already"});
  p.insert(kDebts, {{"QK_GongSiID", text(c.company)},
                    {"QK_BianHao", text(r.danHao)},
                    {"QK_LeiBie", text(r.leiXing)},
                    {"QK_QianKuanRenID", text(r.member)},
                    {"QK_HaiKuanFangShi", text("按期还款")},
                    {"QK_HaiKuanQiXian", text(daysAfter(c, 7))},
                    {"QK_FaPiaoHaoMa", text(r.danHao)},
                    {"QK_JingShouRen", text(c.operatorId)},
                    {"QK_QianKuanJinE", text(r.amount.format2())},
                    {"QK_ShiYou", text(r.shiYou)},
                    {"QK_ShuoMing", text(r.shuoMing)},
                    {"QK_ShiJian", text(c.now)},
                    {"QK_RiQi", text(c.today)}});
}

// Adds one line to the voucher of its number. The first line inserts the header with its own
// quantity and amount; each later line adds these to the header's totals; the line row follows
// either way. A header of that number held by another company or type refuses NumberTaken.
// Example: a header of 2 and 30.00 taking a line of 0.5 and 7.50 then holds 2.5 and 37.50.
void stockVoucher(Posting& p, const Caller& c, const std::string& company, const VoucherLine& v) {
  constexpr const char* kVouchers = "XSYW_KuCunBianDing_SJB";
  Backend& db = p.db();
  // The oldest header of the number is read with the dialect's clause for locking rows that are
  // about to be written.
  ResultSet head = db.query("SELECT BD_ID, BD_HeJiShuLiAng, BD_HeJiJinE, BD_ShiShouJinE, BD_GongSiID, BD_LeiXing "
                            "FROM XSYW_KuCunBianDing_SJB WHERE BD_DanHao = " + db.placeholder(1) + " ORDER BY BD_ID LIMIT 1" +
                                db.rules().lockRowsForWrite,
                            {Value::text(v.danHao)});
  if (!head.rows.empty() && (head.rows[0][4].data != company || head.rows[0][5].data != v.leiXing))
    p.refuse(posting::Refusal{.reason = posting::Reason::NumberTaken,
                              .subject = posting::Subject::Document,
                              .key = v.danHao,
                              .detail = "document number " + v.danHao + " is taken by a voucher of " +
                                        head.rows[0][4].data + " (" + head.rows[0][5].data + ")"});
  if (head.rows.empty()) {
    p.insert(kVouchers, {{"BD_GongSiID", Value::text(company)},
                         {"BD_DanHao", Value::text(v.danHao)},
                         {"BD_YeWuID", Value::text("")},
                         {"BD_CaoZuoYuanID", Value::text(c.operatorId)},
                         {"BD_ZhiFuFangShi", Value::text("")},
                         {"BD_ZhaiYao", Value::text(v.zhaiYao)},
                         {"BD_HeJiShuLiAng", Value::text(v.quantity.formatExact())},
                         {"BD_HeJiJinE", Value::text(v.amount.format2())},
                         {"BD_ShiShouJinE", Value::text(v.amount.format2())},
                         {"BD_LeiXing", Value::text(v.leiXing)},
                         {"BD_ShiJian", Value::text(c.now)},
                         {"BD_RiQi", Value::text(c.today)}});
  } else {
    const auto& r = head.rows[0];
    auto total = [&](int i, const char* column) {
      return storedMoney(p, posting::Subject::Document, v.danHao, {}, column, r[i].data, "voucher " + quotedInput(v.danHao));
    };
    // The paid total grows by the line's amount just like the amount total.
    const Money quantity = total(1, "BD_HeJiShuLiAng"), amount = total(2, "BD_HeJiJinE"), paid = total(3, "BD_ShiShouJinE");
    // The lines' quantities added exactly: a header of lines 1 and 1.5 holds 2.5.
    p.update(kVouchers, "BD_ID", r[0],
             {{"BD_HeJiShuLiAng", r[1], Value::text((quantity + v.quantity).formatExact())},
              {"BD_HeJiJinE", r[2], Value::text((amount + v.amount).format2())},
              {"BD_ShiShouJinE", r[3], Value::text((paid + v.amount).format2())}});
  }
  voucherLine(p, v.danHao, v.code, v.quantityText, v.price.format2(), v.amount.format2(), v.shuoMing);
}

// Refuses with the reason the caller chose when a voucher of that number exists, then writes every
// figure as the text given. The date column takes h.riQi, not c.today, while the time is c.now.
void voucherHeader(Posting& p, const Caller& c, const VoucherHeader& h, posting::Reason taken) {
  constexpr const char* kVouchers = "XSYW_KuCunBianDing_SJB";
  if (p.read(kVouchers, "BD_DanHao", text(h.danHao), "BD_ID"))
    p.refuse(posting::Refusal{.reason = taken, .subject = posting::Subject::Document, .key = h.danHao,
                              .detail = "a voucher of number " + quotedInput(h.danHao) + " exists already"});
  p.insert(kVouchers, {{"BD_GongSiID", text(h.company)},
                       {"BD_DanHao", text(h.danHao)},
                       {"BD_YeWuID", text(h.yeWu)},
                       {"BD_CaoZuoYuanID", text(c.operatorId)},
                       {"BD_ZhiFuFangShi", text(h.fangShi)},
                       {"BD_ZhaiYao", text(h.zhaiYao)},
                       {"BD_YouHuiLu", text(h.rate)},
                       {"BD_YouHuiJinE", text(h.discount)},
                       {"BD_FeiYong", text(h.fees)},
                       {"BD_ShuiShou", text(h.tax)},
                       {"BD_HeJiShuLiAng", text(h.quantity)},
                       {"BD_HeJiJinE", text(h.total)},
                       {"BD_YouHuiHouJinE", text(h.payable)},
                       {"BD_ShiShouJinE", text(h.paid)},
                       {"BD_LeiXing", text(h.leiXing)},
                       {"BD_ShiJian", text(c.now)},
                       {"BD_RiQi", text(h.riQi)}});
}

void voucherLine(Posting& p, const std::string& danHao, const std::string& code, const std::string& quantity,
                 const std::string& price, const std::string& amount, const std::string& shuoMing) {
  p.insert("XSYW_ChanPinKuCunBianDingXiangXi_SJB", {{"BD_DanHao", text(danHao)},
                                                    {"BD_BianHaoID", text(code)},
                                                    {"BD_ShuLiang", text(quantity)},
                                                    {"BD_DanJia", text(price)},
                                                    {"BD_HeJi", text(amount)},
                                                    {"BD_ShuoMing", text(shuoMing)}});
}

// Finds the oldest row for the company and product, read with the dialect's row-locking clause, or
// nullopt when there is none. The Values are kept as read, to serve as old values.
std::optional<StockRow> stockRow(Posting& p, const std::string& company, const std::string& code) {
  Backend& db = p.db();
  ResultSet rs = db.query("SELECT KC_ID, KC_ShuLiang, KC_ShiJian FROM XSYW_ChanPinKuCunQingKuang_SJB WHERE KC_GongSiID = " +
                              db.placeholder(1) + " AND KC_BianHaoID = " + db.placeholder(2) + " ORDER BY KC_ID LIMIT 1" +
                              db.rules().lockRowsForWrite,
                          {text(company), text(code)});
  if (rs.rows.empty()) return std::nullopt;
  return StockRow{rs.rows[0][0], rs.rows[0][1], rs.rows[0][2]};
}

// Look, lock, look again. When the row exists, no lock is taken. When it doesn't, the set-up lock
// makes a second creator of the same pair wait, and the repeated look-up then sees the row the
// first one created and committed. A nullopt answer keeps the lock until commit, so the caller's
// newStockRow is the only insert of that pair.
std::optional<StockRow> stockRowToCreate(Posting& p, const std::string& company, const std::string& code) {
  // Creating one company's stock row of one product: this base plus 44 bits of their hash.
  constexpr int64_t kStockRowLocks = int64_t{1} << 50;
  if (auto row = stockRow(p, company, code)) return row;
  // The "\n" between the two keeps pairs such as "ab" with "c" and "a" with "bc" from hashing the
  // same text.
  p.db().lockSetUpStep(kStockRowLocks + static_cast<int64_t>(std::hash<std::string>{}(company + "\n" + code) >> 20));
  return stockRow(p, company, code);
}

void newStockRow(Posting& p, const Caller& c, const std::string& company, const std::string& code,
                 const std::string& quantity, const std::string& remark) {
  // quantity is written as the text given, and the date column takes c.today.
  p.insert("XSYW_ChanPinKuCunQingKuang_SJB", {{"KC_GongSiID", text(company)},
                                              {"KC_BianHaoID", text(code)},
                                              {"KC_ShuLiang", text(quantity)},
                                              {"KC_ShuoMing", text(remark)},
                                              {"KC_ShiJian", text(c.now)},
                                              {"KC_RiQi", text(c.today)}});
}

// Re-locks the row by identity, reading the set columns along with the quantity, and writes the
// moved quantity with two decimals. Unlike shiftRow, the floor is checked on a rise too: a stored
// -5 moved by +2 against a floor of 0 still refuses.
void moveStock(Posting& p, const StockRow& row, const std::string& code, const StockMove& m) {
  std::vector<std::string> columns{"KC_ShuLiang"};
  for (const auto& set : m.sets) columns.push_back(set.first);  // read for the guard
  auto held = p.lockRow(kStock, "KC_ID", row.id, columns);
  if (!held) refuseMissing(p, posting::Subject::Stock, code, "the stock row " + row.id.data + " of " + code + " is gone");
  const Value& stored = (*held)[0];
  const std::string where = std::string(kStock) + " " + quotedInput(row.id.data) + " (" + code + ")";
  const Money old = stored.isNull() || trimmed(stored.data).empty()
                        ? Money()
                        : storedMoney(p, posting::Subject::Stock, code, m.name, "KC_ShuLiang", trimmed(stored.data), where);
  const auto moved = old.plus(m.by);
  if (!moved)
    p.refuse(posting::Refusal{.reason = posting::Reason::OutOfRange, .subject = posting::Subject::Stock, .key = code,
                              .name = m.name, .have = stored.data,
                              .detail = "the stock of " + where + " would leave the range of quantities",
                              .field = "KC_ShuLiang"});
  if (m.floor && *moved < *m.floor) {
    // asked is the size of the move, so a move of -3 asks for 3.
    const Money asked = m.by < Money() ? -m.by : m.by;
    // figuresAsStored chooses whether the refusal shows the stored text and the exact quantity
    // asked, or both with two decimals.
    p.refuse(posting::Refusal{.reason = posting::Reason::Shortfall, .subject = posting::Subject::Stock, .key = code,
                              .name = m.name,
                              .have = m.figuresAsStored ? stored.data : old.format2(),
                              .need = m.figuresAsStored ? asked.formatExact() : asked.format2(),
                              .detail = where + " holds " + quotedInput(stored.data) + ", short of " + asked.formatExact()});
  }
  std::vector<Posting::Change> changes{{"KC_ShuLiang", stored, text(moved->format2())}};
  for (size_t i = 0; i < m.sets.size(); ++i) changes.push_back({m.sets[i].first, (*held)[1 + i], m.sets[i].second});
  p.update(kStock, "KC_ID", row.id, changes);
}

// Overwrites the quantity with the counted text as given and the time with now. The old values are
// row's quantity and time, as stockRow read them.
void countStock(Posting& p, const StockRow& row, const std::string& counted, const std::string& now) {
  p.update(kStock, "KC_ID", row.id, {{"KC_ShuLiang", row.quantity, text(counted)}, {"KC_ShiJian", row.time, text(now)}});
}

nlohmann::json documentArg(Posting& p, const char* field, const std::string& text, nlohmann::json::value_t type) {
  nlohmann::json doc;
  // readDocument either answers a refusal, which is passed on here, or fills doc with the parsed
  // value of the expected type.
  if (auto refused = readDocument(field, text, type, &doc)) p.refuse(std::move(*refused));
  return doc;
}

const nlohmann::json& docList(Posting& p, const nlohmann::json& doc, const char* name, std::size_t most,
                              const char* field) {
  // A null name means doc is itself the list, and field then names it in refusals.
  const std::string called = name ? name : field;
  const nlohmann::json* list = &doc;
  if (name) {
    const auto it = doc.find(name);
    list = it == doc.end() ? nullptr : &*it;
  }
  // The checks run in order: a list, not empty, at most most items, every item an object. The
  // first check that fails refuses.
  if (!list || !list->is_array())
    refuseValue(p, called, "", posting::Fault::Malformed, "", "the document's " + called + " is no list");
  if (list->empty()) refuseValue(p, called, "", posting::Fault::Empty, "", "the document's " + called + " is empty");
  if (list->size() > most)
    refuseValue(p, called, std::to_string(list->size()), posting::Fault::TooMany, std::to_string(most),
                "the document's " + called + " holds " + std::to_string(list->size()) + " items, more than " +
                    std::to_string(most));
  for (const nlohmann::json& item : *list)
    if (!item.is_object())
      refuseValue(p, called, "", posting::Fault::Malformed, "", "an item of the document's " + called + " is no object");
  return *list;
}

std::string docText(const nlohmann::json& j, const char* name, Posting& p) {
  auto it = j.find(name);
  // A number or null in that place refuses as Malformed, just like a missing key.
  if (it == j.end() || !it->is_string())
    refuseValue(p, name, "", posting::Fault::Malformed, "", std::string("the document has no text \"") + name + "\"");
  return it->get<std::string>();
}

std::string docFigure(const nlohmann::json& j, const char* name, Posting& p) {
  std::string t = trimmed(docText(j, name, p));
  // An empty text passes. Anything Money::parse refuses is refused, with readTyped, signed, used
  // only to word the refusal: beyond the range, or its fault, with a fault of None becoming
  // NotANumber.
  if (!t.empty() && !Money::parse(t)) {
    const Typed r = readTyped(t, false, true);
    if (r.beyond)
      p.refuse(posting::Refusal{.reason = posting::Reason::OutOfRange, .have = t,
                                .detail = std::string("the document's ") + name + " " + quotedInput(t) + " is beyond the range",
                                .field = name});
    refuseValue(p, name, t, r.fault == posting::Fault::None ? posting::Fault::NotANumber : r.fault, "",
                std::string("the document's ") + name + " " + quotedInput(t) + " is no number");
  }
  return t;
}

void refuseShort(Posting& p, posting::Subject subject, const std::string& key, Money have, Money need,
                 const std::string& detail, const std::string& name) {
  // Refusals about points show whole figures; every other subject shows two decimals.
  const bool whole = subject == posting::Subject::Points;
  p.refuse(posting::Refusal{.reason = posting::Reason::Shortfall,
                            .subject = subject,
                            .key = key,
                            .name = name,
                            .have = whole ? have.format0() : have.format2(),
                            .need = whole ? need.format0() : need.format2(),
                            .detail = detail});
}

// These short refusals name only a reason, subject, key and detail.
void refuseMissing(Posting& p, posting::Subject subject, const std::string& key, const std::string& detail) {
  p.refuse(posting::Refusal{.reason = posting::Reason::NotFound, .subject = subject, .key = key, .detail = detail});
}

void refuseOutOfRange(Posting& p, posting::Subject subject, const std::string& key, const std::string& detail) {
  p.refuse(posting::Refusal{.reason = posting::Reason::OutOfRange, .subject = subject, .key = key, .detail = detail});
}

void refuseExpired(Posting& p, const Member& m) {
  // have shows the expiry text as memberOf trimmed it.
  p.refuse(posting::Refusal{.reason = posting::Reason::Expired,
                            .subject = posting::Subject::Member,
                            .key = m.number,
                            .name = m.name,
                            .have = m.expiry,
                            .detail = "member " + m.number + " expired on " + m.expiry});
}

// Runs body in a Posting over the context's connection. A MoneyOutOfRange thrown by any arithmetic
// inside body becomes an OutOfRange refusal instead. A body refuses through the Posting, and
// answering false is a logic_error. The answer is true whenever it returns; a refusal leaves as an
// exception, so the transaction around it is rolled back.
nlohmann::json posted(MethodContext& ctx, const std::function<bool(Posting&)>& body) {
  Posting p(ctx.db);
  auto run = [&] {
    bool kept;
    try {
      kept = body(p);
    } catch (const MoneyOutOfRange& e) {
      refuseOutOfRange(p, posting::Subject::None, "", e.what());  // refused, never wrapped into another amount
    }
    // Every refusal says why (refuse()); a body has no other way to refuse.
    if (!kept) throw std::logic_error("a server method's posting answered false without a refusal");
  };
  if (ctx.db.inWriteTransaction()) run();  // the outer owner undoes it all on a refusal
  else inTransaction(ctx.db, run);
  return true;
}

}  // namespace jx::server::business
