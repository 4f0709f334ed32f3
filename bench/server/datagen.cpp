/*
 * Builds the benchmark data inside the database by topping up each table with one INSERT … SELECT
 * over a number series. Every column is computed from the row number x, so a rerun adds only the
 * rows still missing. The SQL fragments come in two dialects: Postgres, and otherwise a recursive
 * CTE with printf, chosen from db.dialect(). With realistic names, a fixed-seed weighted draw
 * fills a temporary lookup table first, and each member picks from it by a hash of x. nameShare
 * works out from the same tables how many names should hold a character, and Steps times each load
 * for the progress stream.
 */
#include "bench/server/datagen.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <random>
#include <vector>
#include <ostream>
#include <string>

#include "bench/support/bench_db.h"
#include "server/backend.h"

namespace jx::bench {
namespace {

// Counts rows whose key is not null and reads the first cell of the first row. at() throws if no
// row comes back and stoll throws on non-numeric text, so a failed count aborts generate.
int64_t count(server::Backend& db, const std::string& table, const std::string& key) {
  auto rs = db.query("SELECT COUNT(" + key + ") FROM " + table, {});
  return std::stoll(rs.rows.at(0).at(0).data);
}

// Numbers 1..n as a row source in either dialect.
std::string series(server::Backend& db, int64_t from, int64_t to) {
  // Both forms yield from..to inclusive, e.g. 3,5 gives 3, 4, 5. The recursive form always yields
  // its seed, so with from > to it still gives one row; generate calls it only when from ≤ to.
  if (db.dialect() == sql::Dialect::Postgres)
    return "SELECT x FROM generate_series(" + std::to_string(from) + "::bigint," + std::to_string(to) + "::bigint) AS g(x)";
  return "WITH RECURSIVE c(x) AS (SELECT " + std::to_string(from) + " UNION ALL SELECT x+1 FROM c WHERE x<" +
         std::to_string(to) + ") SELECT x FROM c";
}

// Zero-pads to width digits, e.g. x = 42 with width 7 gives 0000042 in both dialects. lpad cuts a
// longer value down to width while printf keeps every digit, so values must fit for the dialects
// to agree.
std::string pad(server::Backend& db, const std::string& expr, int width) {
  if (db.dialect() == sql::Dialect::Postgres) return "lpad(CAST(" + expr + " AS TEXT)," + std::to_string(width) + ",'0')";
  return "printf('%0" + std::to_string(width) + "d'," + expr + ")";
}

// Writes how long the step took since the last call.
class Steps {
 public:
  explicit Steps(std::ostream* out) : out_(out) {}
  // Times from the previous call, or from construction for the first call. With a null stream
  // nothing is written, but the clock still moves on, so the next step is timed alone.
  void done(const std::string& step) {
    auto now = std::chrono::steady_clock::now();
    if (out_) *out_ << "  " << step << ": " << std::chrono::duration<double>(now - last_).count() << " s\n" << std::flush;
    last_ = now;
  }

 private:
  std::ostream* out_;
  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

// Surnames by their share of people in percent (the hundred most common, as published from the
// household registers), then a tail of rarer ones sharing the rest.
struct Weighted {
  const char* text;
  double weight;
};
const Weighted kSurnames[] = {
    {"王", 7.12}, {"李", 7.00}, {"张", 6.74}, {"刘", 5.10}, {"陈", 4.61}, {"杨", 3.22}, {"黄", 2.45}, {"赵", 2.36},
    {"吴", 2.05}, {"周", 2.04}, {"徐", 1.53}, {"孙", 1.48}, {"马", 1.29}, {"朱", 1.28}, {"胡", 1.20}, {"郭", 1.18},
    {"何", 1.07}, {"林", 1.07}, {"高", 1.06}, {"罗", 0.99}, {"郑", 0.86}, {"梁", 0.85}, {"谢", 0.74}, {"宋", 0.72},
    {"唐", 0.71}, {"许", 0.66}, {"韩", 0.63}, {"邓", 0.62}, {"冯", 0.62}, {"曹", 0.59}, {"彭", 0.56}, {"曾", 0.54},
    {"肖", 0.54}, {"田", 0.51}, {"董", 0.51}, {"潘", 0.49}, {"袁", 0.49}, {"蔡", 0.47}, {"蒋", 0.47}, {"余", 0.46},
    {"于", 0.46}, {"杜", 0.45}, {"叶", 0.43}, {"程", 0.43}, {"魏", 0.41}, {"苏", 0.40}, {"吕", 0.40}, {"丁", 0.40},
    {"任", 0.39}, {"卢", 0.38}, {"姚", 0.37}, {"沈", 0.37}, {"钟", 0.36}, {"姜", 0.36}, {"崔", 0.35}, {"谭", 0.34},
    {"陆", 0.33}, {"范", 0.32}, {"汪", 0.32}, {"廖", 0.32}, {"石", 0.31}, {"金", 0.31}, {"韦", 0.30}, {"贾", 0.30},
    {"夏", 0.29}, {"付", 0.29}, {"方", 0.28}, {"邹", 0.27}, {"熊", 0.27}, {"白", 0.27}, {"孟", 0.26}, {"秦", 0.26},
    {"邱", 0.26}, {"侯", 0.25}, {"江", 0.25}, {"尹", 0.24}, {"薛", 0.24}, {"闫", 0.24}, {"段", 0.23}, {"雷", 0.23},
    {"龙", 0.22}, {"黎", 0.22}, {"史", 0.22}, {"陶", 0.21}, {"贺", 0.21}, {"毛", 0.20}, {"郝", 0.20}, {"顾", 0.20},
    {"龚", 0.19}, {"邵", 0.19}, {"万", 0.19}, {"覃", 0.18}, {"武", 0.18}, {"钱", 0.17}, {"戴", 0.17}, {"严", 0.17},
    {"莫", 0.16}, {"孔", 0.16}, {"向", 0.16}, {"常", 0.15}};
const char* const kRareSurnames[] = {
    "汤", "康", "易", "乔", "赖", "文", "施", "洪", "辛", "柳", "齐", "樊", "葛", "邢", "牛", "季", "申", "包", "耿", "关",
    "聂", "庞", "岳", "焦", "甘", "祝", "柴", "靳", "凌", "谷", "翁", "单", "佟", "尚", "温", "阮", "穆", "童", "殷", "倪",
    "鲁", "褚", "巫", "车", "蓝", "隋", "霍", "欧", "路", "安", "纪", "舒", "屈", "项", "祁", "梅", "盛", "管", "左", "涂",
    "卓", "蒙", "储", "郎", "连", "裴", "符", "宁", "苗", "柏", "娄", "詹", "滕", "毕", "解", "强", "米", "宫", "钮", "冉"};
// Given-name characters by how often they fill a place of a given name (relative weights).
const Weighted kGiven[] = {
    {"英", 16}, {"华", 15}, {"玉", 14}, {"秀", 13}, {"明", 8}, {"珍", 9}, {"文", 11}, {"芳", 10}, {"兰", 9},
    {"国", 11}, {"建", 10}, {"平", 10}, {"红", 9}, {"丽", 10}, {"军", 9}, {"海", 9}, {"金", 8}, {"林", 8},
    {"小", 9}, {"春", 8}, {"志", 8}, {"云", 7}, {"伟", 10}, {"凤", 6}, {"荣", 6}, {"梅", 6}, {"德", 6},
    {"成", 6}, {"俊", 6}, {"杰", 6}, {"霞", 6}, {"强", 6}, {"晓", 7}, {"燕", 6}, {"丹", 5}, {"敏", 6},
    {"静", 6}, {"超", 5}, {"勇", 5}, {"辉", 6}, {"鹏", 5}, {"磊", 5}, {"涛", 5}, {"斌", 4}, {"娟", 5},
    {"艳", 5}, {"亮", 4}, {"刚", 4}, {"宇", 5}, {"浩", 5}, {"婷", 4}, {"欣", 4}, {"佳", 5}, {"子", 5},
    {"嘉", 4}, {"思", 4}, {"雨", 4}, {"晨", 4}, {"泽", 3}, {"轩", 3}, {"梓", 3}, {"涵", 3}, {"博", 3},
    {"睿", 2}, {"诗", 2}, {"琳", 3}, {"颖", 3}, {"雪", 3}, {"洋", 3}, {"波", 3}, {"宁", 3}, {"峰", 3},
    {"飞", 3}, {"新", 3}, {"永", 4}, {"桂", 5}, {"淑", 4}, {"慧", 4}, {"立", 3}, {"东", 4}, {"安", 3},
    {"清", 3}, {"振", 2}, {"福", 3}, {"祥", 2}, {"家", 3}, {"天", 3}, {"世", 2}, {"光", 3}, {"中", 2},
    {"一", 3}, {"鑫", 2}, {"旭", 2}, {"琪", 2}, {"瑶", 2}, {"怡", 2}, {"萱", 1}, {"悦", 1}, {"彤", 1},
    {"婉", 1}, {"璇", 0.1}};
constexpr double kTwoGiven = 0.7;  // names with two given characters; the others have one
constexpr int kNames = 65536;      // distinct names drawn; members take them by a hash of their number

// Splits the share the listed surnames leave below 100 evenly over the rare ones, so all surname
// weights together sum to 100 and each weight reads as a percentage.
double surnameTail() {
  double listed = 0;
  for (const auto& s : kSurnames) listed += s.weight;
  return (100.0 - listed) / static_cast<double>(std::size(kRareSurnames));
}

double givenTotal() {
  double total = 0;
  for (const auto& g : kGiven) total += g.weight;
  return total;
}

// kNames names drawn by those weights, always the same.
std::vector<std::string> drawNames() {
  std::vector<std::string> surnames;
  std::vector<double> surnameWeights;
  for (const auto& s : kSurnames) surnames.push_back(s.text), surnameWeights.push_back(s.weight);
  // discrete_distribution normalises the weights, so a surname's chance is its weight over 100.
  for (const char* s : kRareSurnames) surnames.push_back(s), surnameWeights.push_back(surnameTail());
  std::vector<double> givenWeights;
  for (const auto& g : kGiven) givenWeights.push_back(g.weight);
  std::mt19937 rng(20261216);
  std::discrete_distribution<size_t> surname(surnameWeights.begin(), surnameWeights.end());
  std::discrete_distribution<size_t> given(givenWeights.begin(), givenWeights.end());
  std::bernoulli_distribution two(kTwoGiven);
  std::vector<std::string> out;
  out.reserve(kNames);
  for (int i = 0; i < kNames; ++i) {
    std::string name = surnames[surname(rng)];
    name += kGiven[given(rng)].text;
    if (two(rng)) name += kGiven[given(rng)].text;
    out.push_back(std::move(name));
  }
  return out;
}

// The drawn names in a temporary table jx_bench_names (i from 0), for the members' insert.
void fillNames(server::Backend& db) {
  // Dropped first so that a second fill in the same session starts empty and the CREATE below does
  // not meet an existing table.
  db.execute("DROP TABLE IF EXISTS jx_bench_names", {});
  db.execute("CREATE TEMPORARY TABLE jx_bench_names (i INTEGER PRIMARY KEY, n TEXT NOT NULL)", {});
  const auto names = drawNames();
  // Batches of 1000 rows: 65536 names take 66 statements, the last one holding 536.
  for (size_t from = 0; from < names.size(); from += 1000) {
    std::string sql = "INSERT INTO jx_bench_names (i, n) VALUES ";
    for (size_t i = from; i < std::min(names.size(), from + 1000); ++i)
      sql += (i == from ? "(" : ",(") + std::to_string(i) + ",'" + names[i] + "')";
    db.execute(sql, {});
  }
}

}  // namespace

// Share of names expected to hold the character anywhere. The surname chance s is weight/100 (rare
// surnames get the tail), and the place chance p is weight over givenTotal. A one-character given
// name misses it with 1 − p and a two-character one with (1 − p)², so the share is 1 − (1 − s) ×
// notGiven. For a surname not among the given characters, p = 0 and the share is weight/100, e.g.
// 0.0712 for the first listed.
NameShare nameShare(const char* character) {
  const std::string c = character;
  double surname = 0;
  for (const auto& s : kSurnames)
    if (c == s.text) surname += s.weight / 100;
  for (const char* s : kRareSurnames)
    if (c == s) surname += surnameTail() / 100;
  double place = 0;  // one given place holding it
  for (const auto& g : kGiven)
    if (c == g.text) place = g.weight / givenTotal();
  const double notGiven = (1 - kTwoGiven) * (1 - place) + kTwoGiven * (1 - place) * (1 - place);
  return {character, 1 - (1 - surname) * notGiven};
}

// Matches the 'JX' || pad(x, 7) member number generate writes, e.g. member 42 is JX0000042.
const char* memberNumberFormat() { return "JX%07lld"; }

// Each table's count is compared with its target, and only rows have+1..target are inserted,
// numbered as if the existing rows were 1..have. Tables already large enough are skipped, but the
// analyse step always runs.
void generate(server::Backend& db, const DataSize& size, std::ostream* progress) {
  Steps steps(progress);
  int64_t have = count(db, "KHZL_KeHuZiLiaoXiangXi_SJB", "KH_ID");
  if (have < size.members) {
    // Name of the series column, so every fragment below is an expression of the row number.
    std::string x = "x";
    // A name by a hash of the member's number (a step of a multiplicative generator), so
    // neighbours do not share names; mobiles "1" and ten random digits.
    const std::string name = size.realisticNames
                                 ? "(SELECT n FROM jx_bench_names WHERE i = (x * 48271) % 2147483647 % " +
                                       std::to_string(kNames) + ")"
                                 : "'会员' || " + pad(db, x, 7);
    // The realistic mobile is 1, then a digit 3..9 from x % 7, then nine hashed digits. For
    // example, x = 1 gives 1, 4 and 982451653, making 14982451653. The plain form is 13 and x
    // padded to nine digits.
    const std::string mobile = size.realisticNames ? "'1' || CAST(3 + x % 7 AS TEXT) || " +
                                                         pad(db, "(x * 982451653) % 1000000007 % 1000000000", 9)
                                                   : "'13' || " + pad(db, x, 9);
    // The lookup table is filled before the insert that reads it, outside its transaction. Member
    // 2 takes entry 2 × 48271 % 65536 = 31006.
    if (size.realisticNames) fillNames(db);
    db.begin();
    // Company cycles GS000001..GS000005 by x % 5. Dates use month (x % 12)+1 and day (x % 28)+1,
    // so every date exists, e.g. x = 1 gives GS000002 and 2025-02-02.
    db.execute(
        "INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB (KH_BianHao, KH_KaHao, KH_MingCheng, KH_ShouJi, KH_DianHua, "
        "KH_GongSiID, KH_LeiBieID, KH_QuYuID, KH_DangQianYuCun, KH_DangQianJiFen, KH_XiaoFeiZongE, KH_RiQi, "
        "KH_ZhuangTai, KH_YouXiaoQiXian) SELECT 'JX' || " + pad(db, x, 7) + ", 'K' || " + pad(db, x, 7) +
            ", " + name + ", " + mobile + ", '0571' || " + pad(db, x, 8) +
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
    // Journal rows reuse the members' company and date scheme, and their voucher number is XS plus
    // x padded to 14 digits.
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
  // The log target defaults to 0, so this step runs only when a count is given.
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
  // Runs after every call, even when nothing was inserted, and also covers JX_JournalDayTotals,
  // which no insert here names.
  analyzeLoaded(db, {"KHZL_KeHuZiLiaoXiangXi_SJB", "XTWH_GongSiLiuShuiXiangXi_SJB", "CZY_CaoZuoYuanGongCaoZuoJiLu_SJB",
                     "JX_JournalDayTotals"});
  steps.done("vacuum and analyse");
}

}  // namespace jx::bench
