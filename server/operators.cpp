#include "server/operators.h"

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

}  // namespace

std::string addOperator(Backend& db, const std::string& companyArg, const std::string& nameArg,
                        const std::string& password, std::chrono::system_clock::time_point now) {
  const std::string company = trimmed(companyArg), name = trimmed(nameArg);
  if (company.empty() || name.empty()) throw OperatorRefused("the company number and the operator name must not be empty");
  if (password.empty()) throw OperatorRefused("empty password on standard input");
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
