#include "bench/server/datagen.h"

#include <chrono>
#include <ostream>
#include <string>

#include "bench/support/bench_db.h"
#include "server/backend.h"

namespace jx::bench {
namespace {

int64_t count(server::Backend& db, const std::string& table, const std::string& key) {
  auto rs = db.query("SELECT COUNT(" + key + ") FROM " + table, {});
  return std::stoll(rs.rows.at(0).at(0).data);
}

// Numbers 1..n as a row source in either dialect.
std::string series(server::Backend& db, int64_t from, int64_t to) {
  if (db.dialect() == sql::Dialect::Postgres)
    return "SELECT x FROM generate_series(" + std::to_string(from) + "::bigint," + std::to_string(to) + "::bigint) AS g(x)";
  return "WITH RECURSIVE c(x) AS (SELECT " + std::to_string(from) + " UNION ALL SELECT x+1 FROM c WHERE x<" +
         std::to_string(to) + ") SELECT x FROM c";
}

std::string pad(server::Backend& db, const std::string& expr, int width) {
  if (db.dialect() == sql::Dialect::Postgres) return "lpad(CAST(" + expr + " AS TEXT)," + std::to_string(width) + ",'0')";
  return "printf('%0" + std::to_string(width) + "d'," + expr + ")";
}

// Writes how long the step took since the last call.
class Steps {
 public:
  explicit Steps(std::ostream* out) : out_(out) {}
  void done(const std::string& step) {
    auto now = std::chrono::steady_clock::now();
    if (out_) *out_ << "  " << step << ": " << std::chrono::duration<double>(now - last_).count() << " s\n" << std::flush;
    last_ = now;
  }

 private:
  std::ostream* out_;
  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

}  // namespace

const char* memberNumberFormat() { return "JX%07lld"; }

void generate(server::Backend& db, const DataSize& size, std::ostream* progress) {
  Steps steps(progress);
  int64_t have = count(db, "KHZL_KeHuZiLiaoXiangXi_SJB", "KH_ID");
  if (have < size.members) {
    std::string x = "x";
    db.begin();
    db.execute(
        "INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB (KH_BianHao, KH_KaHao, KH_MingCheng, KH_ShouJi, KH_DianHua, "
        "KH_GongSiID, KH_LeiBieID, KH_QuYuID, KH_DangQianYuCun, KH_DangQianJiFen, KH_XiaoFeiZongE, KH_RiQi, "
        "KH_ZhuangTai, KH_YouXiaoQiXian) SELECT 'JX' || " + pad(db, x, 7) + ", 'K' || " + pad(db, x, 7) +
            ", '会员' || " + pad(db, x, 7) + ", '13' || " + pad(db, x, 9) + ", '0571' || " + pad(db, x, 8) +
            ", 'GS00000' || CAST((x % 5) + 1 AS TEXT), CAST((x % 7) + 1 AS TEXT), CAST((x % 11) + 1 AS TEXT), "
            "CAST(x % 1000 AS TEXT) || '.50', CAST(x % 500 AS TEXT), CAST(x % 3000 AS TEXT) || '.00', "
            "'2025-' || " + pad(db, "(x % 12) + 1", 2) + " || '-' || " + pad(db, "(x % 28) + 1", 2) +
            ", '正常', '2027-12-31' FROM (" + series(db, have + 1, size.members) + ") s",
        {});
    db.commit();
    steps.done("members");
  }
  have = count(db, "XTWH_GongSiLiuShuiXiangXi_SJB", "LS_ID");
  if (have < size.journal) {
    std::string x = "x";
    db.begin();
    db.execute(
        "INSERT INTO XTWH_GongSiLiuShuiXiangXi_SJB (LS_GongSiID, LS_YuanGongID, LS_DanHao, LS_LeiBie, "
        "LS_MingCheng, LS_ShouRuJinE, LS_ZhiChuJine, LS_JSFangShi, LS_NianFen, LS_YueDu, LS_LRiQi, LS_ShiJian, "
        "LS_RiQi) SELECT 'GS00000' || CAST((x % 5) + 1 AS TEXT), 'CZ001', 'XS' || " + pad(db, x, 14) +
            ", '收入', '商品销售', CAST(x % 900 AS TEXT) || '.25', '0.00', '现金', '2025', " +
            pad(db, "(x % 12) + 1", 2) + ", " + pad(db, "(x % 28) + 1", 2) + ", '2025-01-01 10:00:00', '2025-' || " +
            pad(db, "(x % 12) + 1", 2) + " || '-' || " + pad(db, "(x % 28) + 1", 2) + " FROM (" +
            series(db, have + 1, size.journal) + ") s",
        {});
    db.commit();
    steps.done("journal (with its day totals)");
  }
  have = count(db, "CZY_CaoZuoYuanGongCaoZuoJiLu_SJB", "JL_ID");
  if (have < size.log) {
    std::string x = "x";
    db.begin();
    db.execute(
        "INSERT INTO CZY_CaoZuoYuanGongCaoZuoJiLu_SJB (JL_GongSiID, JL_CaoZuoYuanID, JL_CaoZuoLeiBie, "
        "JL_CaoZuoQingKuang, JL_ChuLiJieGuo, JL_ShuoMing, JL_ShiJian, JL_RiQi, JL_BeiZhu) SELECT 'GS00000' || "
        "CAST((x % 5) + 1 AS TEXT), 'CZ001', '系统登陆', '登陆系统', '登陆成功', '总公司超级管理员登陆系统', "
        "'2025-01-01 10:00:00', '2025-' || " + pad(db, "(x % 12) + 1", 2) + " || '-' || " +
            pad(db, "(x % 28) + 1", 2) + ", '客户端：0A1B2C3D' FROM (" + series(db, have + 1, size.log) + ") s",
        {});
    db.commit();
    steps.done("operation log");
  }
  analyzeLoaded(db, {"KHZL_KeHuZiLiaoXiangXi_SJB", "XTWH_GongSiLiuShuiXiangXi_SJB", "CZY_CaoZuoYuanGongCaoZuoJiLu_SJB",
                     "JX_JournalDayTotals"});
  steps.done("vacuum and analyse");
}

}  // namespace jx::bench
