#include "server/operators.h"

#include <cstdio>
#include <istream>
#include <optional>

#include "common/datetime.h"
#include "common/password.h"
#include "common/rights_table.h"
#include "server/backend.h"
#include "server/business.h"
#include "server/text.h"

namespace jx::server {
namespace {

bool exists(Backend& db, const std::string& sql, const std::vector<Value>& params) {
  return db.query(sql, params).rows.at(0).at(0).data != "0";
}

// "CZ" and five digits after the highest identity (the dialog's proposal), stepping over any
// number held already (typed by hand).
std::string nextOperatorNumber(Backend& db) {
  const std::string highest = db.query("SELECT MAX(CZY_ID) FROM CZY_CaoZuoYuanGong_SJB", {}).rows.at(0).at(0).data;
  for (int64_t n = (highest.empty() ? 0 : std::stoll(highest)) + 1;; ++n) {
    std::string digits = std::to_string(n);
    if (digits.size() < 5) digits.insert(0, 5 - digits.size(), '0');
    const std::string number = "CZ" + digits;
    if (!exists(db, "SELECT COUNT(*) FROM CZY_CaoZuoYuanGong_SJB WHERE CZY_CaoZuoYuanID = " + db.placeholder(1),
                {Value::text(number)}))
      return number;
  }
}

// Commands adding operators take turns (set-up step numbers: 19801 schema, 19802 first run,
// 19803 warnings), so runs at once for one name find the first one's row instead of inserting
// it twice, and runs for two names never take the same number.
constexpr int64_t kAddOperatorLock = 19804;

// Characters of UTF-8 text (bytes that do not continue a character).
std::size_t characters(const std::string& text) {
  std::size_t n = 0;
  for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// The characters of `text`, read as UTF-8 strictly (no overlong form, no surrogate, nothing past
// U+10FFFF); nullopt when a byte breaks it.
std::optional<std::u32string> decoded(const std::string& text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int more = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : -1;
    if (more < 0 || i + more >= text.size()) return std::nullopt;
    char32_t c = more == 0 ? lead : lead & (0x3F >> more);
    for (int k = 1; k <= more; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      c = (c << 6) | (next & 0x3F);
    }
    constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};  // below it, a longer form than needed
    if (c < kLeast[more] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    out += c;
    i += more + 1;
  }
  return out;
}

// Characters valid in text that no one can see or type into the login as they stand: they end
// a line, or, invisible, they join, hide or turn the text around them (a name "管理员" and one
// with a right-to-left override look alike, or one shows as another). The format characters of
// Unicode (category Cf) with the line and paragraph separators.
struct Unseen {
  char32_t first, last;
  const char* what;
};
constexpr Unseen kUnseen[] = {
    {0x00AD, 0x00AD, "a soft hyphen"},
    {0x0600, 0x0605, "an Arabic number sign"},
    {0x061C, 0x061C, "a direction mark"},
    {0x06DD, 0x06DD, "an Arabic end of ayah"},
    {0x070F, 0x070F, "a Syriac abbreviation mark"},
    {0x0890, 0x0891, "an Arabic currency mark"},
    {0x08E2, 0x08E2, "an Arabic disputed end of ayah"},
    {0x180E, 0x180E, "a Mongolian vowel separator"},
    {0x200B, 0x200D, "a zero-width space or joiner"},
    {0x200E, 0x200F, "a direction mark"},
    {0x2028, 0x2029, "a line or paragraph separator"},
    {0x202A, 0x202E, "a direction embedding or override"},
    {0x2060, 0x2064, "a word joiner or invisible operator"},
    {0x2066, 0x2069, "a direction isolate"},
    {0x206A, 0x206F, "a deprecated format character"},
    {0xFEFF, 0xFEFF, "a byte order mark"},
    {0xFFF9, 0xFFFB, "an interlinear annotation mark"},
    {0x110BD, 0x110BD, "a Kaithi number sign"},
    {0x110CD, 0x110CD, "a Kaithi number sign"},
    {0x13430, 0x1343F, "an Egyptian hieroglyph format control"},
    {0x1BCA0, 0x1BCA3, "a shorthand format control"},
    {0x1D173, 0x1D17A, "a musical format control"},
    {0xE0001, 0xE0001, "a language tag"},
    {0xE0020, 0xE007F, "a tag character"},
};

std::string codePoint(char32_t c) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(c));
  return hex;
}

// Why `text` is no text the login could send as it stands, in words for the administrator
// ("is no UTF-8 text", "holds ..."); empty when it is. A control character (C0, C1, DEL) or a
// line or paragraph separator refuses any text; the other invisible characters of kUnseen only
// one that is shown (a name: lists, logs and slips show it; a password never is).
std::string unfitText(const std::string& text, bool shown) {
  const auto chars = decoded(text);
  if (!chars) return "is no UTF-8 text";
  for (char32_t c : *chars) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return "holds a control character (" + codePoint(c) + ")";
    for (const Unseen& u : kUnseen)
      if (c >= u.first && c <= u.last && (shown || c == 0x2028 || c == 0x2029))
        return "holds " + codePoint(c) + " (" + u.what + ")";
  }
  return {};
}

std::string illegalIn(const std::string& text, const char* illegal) {
  for (const char* c = illegal; *c; ++c)
    if (text.find(*c) != std::string::npos) return std::string(1, *c);
  return {};
}

}  // namespace

std::string readPasswordLine(std::istream& in) {
  std::string line;
  std::getline(in, line);
  // Only a line end goes: a "\r" before the "\n" ends the line as Windows ends it; any other
  // stays and is refused as the control character it is.
  if (!in.eof() && !line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

std::string nameRefusal(const std::string& name, bool operatorName) {
  const std::string what = operatorName ? "the operator name" : "the user name";
  if (name.empty()) return what + " is empty";
  if (auto why = unfitText(name, true); !why.empty()) return what + " " + why;
  if (characters(name) > kMaxNameChars) return what + " is longer than " + std::to_string(kMaxNameChars) + " characters";
  if (!operatorName) {
    if (name.find(':') != std::string::npos) return what + " holds \":\", which ends the user in a request's Authorization header";
    return {};
  }
  if (auto c = illegalIn(name, "1=,+"); !c.empty()) return what + " holds \"" + c + "\", which the login refuses in a user name";
  return {};
}

std::string passwordRefusal(const std::string& password, bool operatorPassword) {
  if (password.empty()) return "empty password on standard input";
  if (auto why = unfitText(password, false); !why.empty()) return "the password " + why;
  if (characters(password) > kMaxPasswordChars)
    return "the password is longer than " + std::to_string(kMaxPasswordChars) + " characters";
  if (!operatorPassword) return {};
  if (auto c = illegalIn(password, "=,"); !c.empty()) return "the password holds \"" + c + "\", which the login refuses";
  return {};
}

std::string addOperator(Backend& db, const std::string& companyArg, const std::string& nameArg,
                        const std::string& password, std::chrono::system_clock::time_point now) {
  const std::string company = trimmed(companyArg), name = trimmed(nameArg);
  if (company.empty()) throw OperatorRefused("the company number must not be empty");
  if (auto why = unfitText(company, true); !why.empty()) throw OperatorRefused("the company number " + why);
  if (auto why = nameRefusal(name, true); !why.empty()) throw OperatorRefused(why);
  if (auto why = passwordRefusal(password, true); !why.empty()) throw OperatorRefused(why);
  const std::string hash = hashPassword(password);  // before the transaction: it takes a while
  return inTransaction(db, [&] {
    db.lockSetUpStep(kAddOperatorLock);
    const auto p = [&db](int slot) { return db.placeholder(slot); };
    if (!exists(db, "SELECT COUNT(*) FROM XTWH_GongSiJiBenXinXi_SJB WHERE GS_GongSiID = " + p(1), {Value::text(company)}))
      throw OperatorRefused("no company \"" + company + "\"; add the company in the client first");
    if (exists(db, "SELECT COUNT(*) FROM CZY_CaoZuoYuanGong_SJB WHERE CZY_GongSiID = " + p(1) + " AND CZY_XingMing = " + p(2),
               {Value::text(company), Value::text(name)}))
      throw OperatorRefused("company " + company + " has an operator named \"" + name + "\" already");
    const std::string number = nextOperatorNumber(db);
    const std::string today = formatDate(now), stamp = formatDateTime(now);
    std::string sql =
        "INSERT INTO CZY_CaoZuoYuanGong_SJB (CZY_GongSiID, CZY_CaoZuoYuanID, CZY_XingMing, CZY_MiMa, CZY_RiQi, CZY_JinE) "
        "VALUES (";
    for (int i = 1; i <= 6; ++i) sql += p(i) + (i < 6 ? ", " : ")");
    // A new operator's account opens at 0.01, as the operator dialog opens it.
    db.execute(sql, {Value::text(company), Value::text(number), Value::text(name), Value::text(hash), Value::text(today),
                     Value::text("0.01")});
    // The branch's administrator: every right the rights editor can grant, so that this
    // operator can reach the branch's windows and grant rights to the branch's other operators
    // (the head company's CZ001 edits only its own company's operators). Rows as the editor
    // stores them, under the operator's company.
    const std::string grant =
        "INSERT INTO CZY_CaoZuoYuanGongQuanXian_SJB (QX_GongSiID, QX_CaoZuoYuanID, QX_CaoZuoMingCheng, "
        "QX_QuanXianMingCheng, QX_QuanXianID) VALUES (" + p(1) + ", " + p(2) + ", " + p(3) + ", " + p(4) + ", '1')";
    for (const auto& [parent, node] : storedRights())
      db.execute(grant, {Value::text(company), Value::text(number), Value::text(parent), Value::text(node)});
    business::Caller who;
    who.company = company;
    who.operatorId = number;
    who.now = stamp;
    who.today = today;
    business::commandLog(db, who, "操作员工管理", "添加操作员工信息", "添加成功",
                         "服务器命令添加操作员工信息：" + name + "（" + number + "），授予全部操作权限",
                         "jx-server --add-operator");
    return number;
  });
}

}  // namespace jx::server
