#include "server/methods.h"

#include <algorithm>
#include <chrono>
#include <functional>

#include "common/datetime.h"
#include "common/password.h"
#include "server/paging.h"
#include "server/schema.h"

namespace jx::server {
namespace {

using json = nlohmann::json;
using Handler = std::function<json(const std::vector<std::string>&, MethodContext&)>;

struct Method {
  const char* name;
  size_t argCount;  // including the four leading ones of the business methods
  Handler handler;
};

std::string ph(const MethodContext& ctx, int slot) {
  return (ctx.db.dialect() == sql::Dialect::Postgres ? "$" : "?") + std::to_string(slot);
}

// First-run set-up: with "1" and no operator at all, create the head company (when missing)
// and the super administrator "CZ001" with the configured first password.
json SW_ChuShi(const std::vector<std::string>& a, MethodContext& ctx) {
  if (a[0] != "1") return false;
  return inTransaction(ctx.db, [&]() -> json {
    if (ctx.db.dialect() == sql::Dialect::Postgres) ctx.db.query("SELECT pg_advisory_xact_lock(19802)", {});
    auto count = ctx.db.query("SELECT COUNT(*) FROM CZY_CaoZuoYuanGong_SJB", {});
    if (count.rows.at(0).at(0).data != "0") return false;
    auto now = std::chrono::system_clock::now();
    std::string today = formatDate(now), stamp = formatDateTime(now);
    auto company = ctx.db.query("SELECT COUNT(*) FROM XTWH_GongSiJiBenXinXi_SJB WHERE GS_GongSiID = " + ph(ctx, 1),
                                {Value::text("GS000001")});
    if (company.rows.at(0).at(0).data == "0") {
      std::string sql =
          "INSERT INTO XTWH_GongSiJiBenXinXi_SJB (GS_GongSiID, GS_MingCheng, GS_JianCheng, GS_RiQi, GS_ShiJian, "
          "GS_XianJin, GS_YinLian, GS_WeiXin, GS_ZhiFuBao, GS_QiTa) VALUES (";
      for (int i = 1; i <= 10; ++i) sql += ph(ctx, i) + (i < 10 ? ", " : ")");
      std::vector<Value> v{Value::text("GS000001"), Value::text(ctx.settings.headCompanyName),
                           Value::text(ctx.settings.headCompanyName), Value::text(today), Value::text(stamp)};
      for (int i = 0; i < 5; ++i) v.push_back(Value::text("0.00"));
      ctx.db.execute(sql, v);
    }
    std::string sql =
        "INSERT INTO CZY_CaoZuoYuanGong_SJB (CZY_GongSiID, CZY_CaoZuoYuanID, CZY_XingMing, CZY_MiMa, CZY_RiQi, "
        "CZY_JinE) VALUES (";
    for (int i = 1; i <= 6; ++i) sql += ph(ctx, i) + (i < 6 ? ", " : ")");
    ctx.db.execute(sql, {Value::text("GS000001"), Value::text("CZ001"), Value::text("超级管理员"),
                         Value::text(hashPassword(ctx.settings.firstPassword)), Value::text(today),
                         Value::text("0.00")});
    return true;
  });
}

json notYet(const std::vector<std::string>&, MethodContext&) {
  throw DbError(DbError::Kind::IOError, "this server does not carry out the method yet");
}

json echo(const std::vector<std::string>& a, MethodContext&) { return a[0]; }
json reverse(const std::vector<std::string>& a, MethodContext&) {
  // Reverses characters, not bytes, so Chinese text stays valid UTF-8.
  std::vector<std::string> chars;
  for (size_t i = 0; i < a[0].size();) {
    size_t len = 1;
    unsigned char c = a[0][i];
    if (c >= 0xF0) len = 4; else if (c >= 0xE0) len = 3; else if (c >= 0xC0) len = 2;
    chars.push_back(a[0].substr(i, len));
    i += len;
  }
  std::string out;
  for (auto it = chars.rbegin(); it != chars.rend(); ++it) out += *it;
  return out;
}
json nothing(const std::vector<std::string>&, MethodContext&) { return nullptr; }

const std::vector<Method>& methods() {
  static const std::vector<Method> table{
      // Business methods: YingPanID, GongSi, CaoZuoYuanID, CaoZuoYuan, then their own.
      {"SW_YuJingFenXi", 4 + 1, notYet},
      {"SW_XianJinShouZhi", 4 + 5, notYet},
      {"SW_HuiYuanChongZhi", 4 + 8, notYet},
      {"SW_HuiYuanTiXian", 4 + 4, notYet},
      {"SW_ShangPinTuiHuoJinE", 4 + 7, notYet},
      {"SW_KuCunXiuGai", 4 + 8, notYet},
      {"SW_YuanGongJiaoBan", 4 + 4, notYet},
      {"SW_YeWuZhuanZhang", 4 + 6, notYet},
      {"SW_JiFenDuiHuan", 4 + 5, notYet},
      {"SW_JiFenXianJinDuiHuan", 4 + 5, notYet},
      {"SW_JiFenBianDong", 4 + 5, notYet},
      {"SW_ChuShi", 1, SW_ChuShi},
      {"SW_BianHaoShengCheng", 7, notYet},
      {"SW_KuCunPanDian", 3, notYet},
      // The server class's sample methods.
      {"DSServerModuleCreate", 1, nothing},
      {"DSServerModuleDestroy", 1, nothing},
      {"EchoString", 1, echo},
      {"ReverseString", 1, reverse},
      {"QueryAllArticles", 0, notYet},
      {"GetArticleID", 0, notYet},
      {"ModifyArticle", 1, notYet},
      {"AddArticle", 5, notYet},
  };
  return table;
}

}  // namespace

json callMethod(const std::string& name, const std::vector<std::string>& args, MethodContext& ctx) {
  const auto& table = methods();
  auto it = std::find_if(table.begin(), table.end(), [&](const Method& m) { return name == m.name; });
  if (it == table.end()) throw DbError(DbError::Kind::NotFound, "no server method \"" + name + "\"");
  if (args.size() != it->argCount)
    throw DbError(DbError::Kind::InvalidArgument, name + " takes " + std::to_string(it->argCount) +
                                                      " arguments, got " + std::to_string(args.size()));
  if (!ctx.bookmarks) return it->handler(args, ctx);
  // Methods write through the recorder, so page marks learn which tables and columns moved.
  WriteRecorder recorder(ctx.db, *ctx.bookmarks);
  MethodContext recorded{recorder, ctx.catalog, ctx.settings, nullptr};
  return it->handler(args, recorded);
}

std::vector<std::string> methodNames() {
  std::vector<std::string> names;
  for (const auto& m : methods()) names.push_back(m.name);
  return names;
}

}  // namespace jx::server
