#include "server/methods.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <set>

#include "common/datetime.h"
#include "common/method_args.h"
#include "common/password.h"
#include "server/business.h"
#include "server/document_numbers.h"
#include "server/paging.h"
#include "server/posting.h"
#include "server/quoted.h"
#include "server/request_log.h"
#include "server/schema.h"

namespace jx::server {
namespace {

using json = nlohmann::json;
using Handler = std::function<json(const std::vector<std::string>&, MethodContext&)>;

struct Method {
  const char* name;
  std::vector<std::string> args;  // in the order sent, the four leading ones of the business methods first
  bool posting;                   // moves money, points or stock: a batch may carry it as a step
  Handler handler;
};
constexpr bool kPosting = true, kOther = false;

// The row of a method whose arguments are a struct of common/method_args.h: the struct gives
// its name and arguments, and the handler reads the list into it.
template <class A>
Method typed(json (*handler)(const A&, MethodContext&), bool posting) {
  return {A::kName, methods::argNames<A>(), posting, [handler](const std::vector<std::string>& a, MethodContext& ctx) {
            return handler(methods::fromList<A>(a), ctx);
          }};
}

std::string ph(const MethodContext& ctx, int slot) { return ctx.db.placeholder(slot); }

// Set-up steps several servers may start at once; each number is taken once in the program.
constexpr int64_t kFirstRunLock = 19802;  // 19801: the schema's creation (postgres/)

// First-run set-up: with "1" and no operator at all, create the head company (when missing)
// and the super administrator "CZ001" with the configured first password.
json SW_ChuShi(const std::vector<std::string>& a, MethodContext& ctx) {
  if (a[0] != "1") return false;
  return inTransaction(ctx.db, [&]() -> json {
    ctx.db.lockSetUpStep(kFirstRunLock);
    auto count = ctx.db.query("SELECT COUNT(*) FROM CZY_CaoZuoYuanGong_SJB", {});
    if (count.rows.at(0).at(0).data != "0") return false;
    auto now = std::chrono::system_clock::now();
    std::string today = formatDate(now), stamp = formatDateTime(now);
    auto company = ctx.db.query("SELECT COUNT(*) FROM XTWH_GongSiJiBenXinXi_SJB WHERE GS_GongSiID = " + ph(ctx, 1),
                                {Value::text("GS000001")});
    if (company.rows.at(0).at(0).data == "0") {
      // Running, with an expiry far out: the company dialog writes back what it shows, and an
      // empty state or expiry would come back as 停止运行 expiring the day it was edited.
      std::string sql =
          "INSERT INTO XTWH_GongSiJiBenXinXi_SJB (GS_GongSiID, GS_MingCheng, GS_JianCheng, GS_RiQi, GS_ShiJian, "
          "GS_ZhuangTai, GS_QiXian, GS_XianJin, GS_YinLian, GS_WeiXin, GS_ZhiFuBao, GS_QiTa) VALUES (";
      for (int i = 1; i <= 12; ++i) sql += ph(ctx, i) + (i < 12 ? ", " : ")");
      std::vector<Value> v{Value::text("GS000001"), Value::text(ctx.settings.headCompanyName),
                           Value::text(ctx.settings.headCompanyName), Value::text(today), Value::text(stamp),
                           Value::text("正常运行"), Value::text("2099-12-31")};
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

// SW_BianHaoShengCheng(LeiBie, ShuJuBiao, XuHao, BianHao, Data1, Data2, Data3): a number of
// the kind `LeiBie` (its prefix: 1 to 8 letters or digits) followed by `XuHao` digits (1 to
// 12; empty: 6) that no row of the table `ShuJuBiao` holds in its column `BianHao` yet. The
// table and the column must be the schema's (our own JX_ tables excepted): they name SQL
// identifiers, so anything else is refused. Data1 to Data3 are unused. Like the dialogs'
// proposals it starts after the table's highest identity; a number held already (typed by
// hand) is stepped over. Empty text when every number of that width past the highest one in
// use is taken. The number is not reserved: the save that uses it checks for a duplicate.
json SW_BianHaoShengCheng(const std::vector<std::string>& a, MethodContext& ctx) {
  const std::string& prefix = a[0];
  auto refuse = [](const std::string& why) -> json { throw DbError(DbError::Kind::InvalidArgument, why); };
  bool prefixOk = !prefix.empty() && prefix.size() <= 8;
  for (char c : prefix) prefixOk = prefixOk && isalnum(static_cast<unsigned char>(c));
  if (!prefixOk) return refuse("LeiBie " + quotedInput(prefix) + " is not 1 to 8 letters or digits");
  const schema::Table* table = ctx.catalog.findTable(a[1]);
  if (!table || table->name.rfind("JX_", 0) == 0) return refuse("ShuJuBiao " + quotedInput(a[1]) + " is not a table of the schema");
  const schema::Column* column = table->findColumn(a[3]);
  if (!column || column->type != schema::ColumnType::Text)
    return refuse("BianHao " + quotedInput(a[3]) + " is not a text column of " + table->name);
  int width = 6;
  if (!a[2].empty()) {
    bool digits = a[2].size() <= 2 && a[2].find_first_not_of("0123456789") == std::string::npos;
    width = digits ? std::stoi(a[2]) : 0;
    if (width < 1 || width > 12) return refuse("XuHao " + quotedInput(a[2]) + " is not a width from 1 to 12");
  }
  int64_t limit = 1;
  for (int i = 0; i < width; ++i) limit *= 10;  // numbers below it fit the width
  auto number = [&](int64_t n) {
    std::string digits = std::to_string(n);
    return prefix + std::string(width - digits.size(), '0') + digits;
  };
  Backend& db = ctx.db;

  ResultSet top = db.query("SELECT MAX(" + table->identity + ") FROM " + table->name, {});
  const std::string& highest = top.rows.at(0).at(0).data;
  int64_t next = (highest.empty() ? 0 : std::stoll(highest)) + 1;

  // Candidates in runs, each run one look-up by equality (index-friendly, collation-proof).
  constexpr int kRun = 50, kRuns = 20;
  for (int run = 0; run < kRuns && next < limit; ++run) {
    std::vector<Value> candidates;
    std::string slots;
    for (int64_t n = next; n < limit && candidates.size() < kRun; ++n) {
      candidates.push_back(Value::text(number(n)));
      slots += (slots.empty() ? "" : ", ") + db.placeholder(candidates.size());
    }
    ResultSet held =
        db.query("SELECT " + column->name + " FROM " + table->name + " WHERE " + column->name + " IN (" + slots + ")",
                 candidates);
    std::set<std::string> taken;
    for (const auto& row : held.rows) taken.insert(row[0].data);
    for (const Value& c : candidates)
      if (!taken.count(c.data)) return c.data;
    next += static_cast<int64_t>(candidates.size());
  }

  // Numbers typed far ahead of the identity: continue after the highest one of this shape.
  ResultSet shaped = db.query("SELECT " + column->name + " FROM " + table->name + " WHERE " +
                                  db.likeEscaped(column->name, db.placeholder(1)),
                              {Value::text(likePattern(prefix) + "%")});
  int64_t highestHeld = 0;
  for (const auto& row : shaped.rows) {
    const std::string& v = row[0].data;
    if (v.size() != prefix.size() + width || v.compare(0, prefix.size(), prefix) != 0) continue;
    std::string digits = v.substr(prefix.size());
    if (digits.find_first_not_of("0123456789") == std::string::npos) highestHeld = std::max<int64_t>(highestHeld, std::stoll(digits));
  }
  if (highestHeld + 1 < limit) return number(highestHeld + 1);
  return "";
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

// JX_DocumentNumber(Proposal): the number a new document takes (document_numbers.h).
json documentNumber(const std::vector<std::string>& a, MethodContext& ctx) { return reserveDocumentNumber(ctx.db, a[0]); }

const std::vector<Method>& methods() {
  static const std::vector<Method> table{
      // Business methods: YingPanID, GongSi, CaoZuoYuanID, CaoZuoYuan, then their own.
      typed(SW_YuJingFenXi, kPosting),
      typed(SW_XianJinShouZhi, kPosting),
      typed(SW_HuiYuanChongZhi, kPosting),
      typed(SW_HuiYuanTiXian, kPosting),
      typed(SW_ShangPinTuiHuoJinE, kPosting),
      typed(SW_KuCunXiuGai, kPosting),
      typed(SW_ShangPinTuiHuo, kPosting),
      typed(SW_KuCunDanJu, kPosting),
      typed(SW_FuFeiJieSuan, kPosting),
      typed(SW_YuanGongJiaoBan, kPosting),
      typed(SW_YeWuZhuanZhang, kPosting),
      typed(SW_JiFenDuiHuan, kPosting),
      typed(SW_JiFenLiPinDuiHuan, kPosting),
      typed(SW_JiFenXianJinDuiHuan, kPosting),
      typed(SW_JiFenBianDong, kPosting),
      {"SW_ChuShi", {"CanShu"}, kOther, SW_ChuShi},
      {"SW_BianHaoShengCheng",
       {"LeiBie", "ShuJuBiao", "XuHao", "BianHao", "Data1", "Data2", "Data3"},
       kOther,
       SW_BianHaoShengCheng},
      typed(SW_KuCunPanDian, kPosting),
      // Our own.
      {"JX_DocumentNumber", {"Proposal"}, kOther, documentNumber},
      // The server class's sample methods.
      {"DSServerModuleCreate", {"Sender"}, kOther, nothing},
      {"DSServerModuleDestroy", {"Sender"}, kOther, nothing},
      {"EchoString", {"Value"}, kOther, echo},
      {"ReverseString", {"Value"}, kOther, reverse},
      {"QueryAllArticles", {}, kOther, notYet},
      {"GetArticleID", {}, kOther, notYet},
      {"ModifyArticle", {"jaArticle"}, kOther, notYet},
      {"AddArticle", {"Name", "MeMa", "vkemu1", "vkemu2", "vkemu3"}, kOther, notYet},
  };
  return table;
}

}  // namespace

json callMethod(const std::string& name, const std::vector<std::string>& args, MethodContext& ctx,
                const std::string& requestId, posting::Refusal* refused) {
  const auto& table = methods();
  auto it = std::find_if(table.begin(), table.end(), [&](const Method& m) { return name == m.name; });
  if (it == table.end()) throw DbError(DbError::Kind::NotFound, "no server method " + quotedInput(name));
  if (args.size() != it->args.size())
    throw DbError(DbError::Kind::InvalidArgument, name + " takes " + std::to_string(it->args.size()) +
                                                      " arguments, got " + std::to_string(args.size()));
  // Methods write through the recorder, so page marks learn which tables and columns moved.
  std::optional<WriteRecorder> recorder;
  if (ctx.bookmarks) recorder.emplace(ctx.db, *ctx.bookmarks);
  MethodContext recorded{recorder ? static_cast<Backend&>(*recorder) : ctx.db, ctx.catalog, ctx.settings, nullptr};
  try {
    if (requestId.empty()) return it->handler(args, recorded);
    std::string digest = requestDigest(json{{"method", name}, {"args", args}}.dump());
    return runOnce(recorded.db, requestId, digest, [&] { return it->handler(args, recorded); },
                   [](const json& result) { return result != json(false); });
  } catch (const PostingRefused& e) {
    if (refused) *refused = e.refusal();
    return false;
  }
}

std::vector<MethodRow> methodTable() {
  std::vector<MethodRow> rows;
  for (const auto& m : methods()) rows.push_back({m.name, m.args, m.posting});
  return rows;
}

}  // namespace jx::server
