#include "server/operators.h"

#include <istream>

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

// Characters of UTF-8 text (bytes that do not continue a character).
std::size_t characters(const std::string& text) {
  std::size_t n = 0;
  for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// True when `text` holds a C0 or C1 control character or DEL (C1: U+0080 to U+009F, "\xC2\x80"
// to "\xC2\x9F" in UTF-8).
bool hasControl(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) return true;
    if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F) return true;
  }
  return false;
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
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

std::string nameRefusal(const std::string& name, bool operatorName) {
  const std::string what = operatorName ? "the operator name" : "the user name";
  if (name.empty()) return what + " is empty";
  if (hasControl(name)) return what + " holds a control character";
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
  if (auto why = nameRefusal(name, true); !why.empty()) throw OperatorRefused(why);
  if (auto why = passwordRefusal(password, true); !why.empty()) throw OperatorRefused(why);
  const std::string hash = hashPassword(password);  // before the transaction: it takes a while
  return inTransaction(db, [&] {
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
