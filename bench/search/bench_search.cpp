// The text searches that go through the trigram and character indexes, at a chain's size and on
// texts as a shop has them: 100,000 products over five companies with every product stocked in
// every company (500,000 stock rows), named by kind, flavour and size ("原味纯牛奶250ml"), and
// 1,000,000 members over five companies (200,000 in the searched one) named as people are,
// surname and given characters by how often they are found (bench/server/datagen.h). Each
// search as the windows send it (the count, then the first page through PageShowOne), three ways:
//   /0 through jx-server on loopback (HTTP, rewriter, provider);
//   /1 the engine alone: the same rewritten count and page on a backend connection in process;
//   /2 the engine alone without the text indexes: the same statements with the prefilters cut
//      and PostgreSQL's ILIKE kept, the plain scan (the member count's covering index stays).
// Each search is typed as one and two characters, common, middling and rare, and as longer
// texts (three or more go through the trigram index). While they run, JX_SEARCH_TILLS tills
// (default 20) post through the same server, each a member's points by its key and then a pause
// of JX_SEARCH_TILL_PAUSE_MS (default 100; 0 posts back to back). JX_SEARCH_THREADS: the server's
// database workers (default 8).
// Every search reports its mean and, over its fixed number of runs, p50, p99 and max (ms).
// SQLite by default, JX_BENCH_DB="postgres:<conninfo>" for PostgreSQL (bench/support/bench_db.h;
// scratch "search").
#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/server/datagen.h"
#include "bench/support/bench_db.h"
#include "platform/remote/connection.h"
#include "platform/remote/dataset.h"
#include "server/backend.h"
#include "server/paging.h"
#include "server/provider.h"
#include "server/schema.h"
#include "server/sql_rewriter.h"
#include "server/text_search.h"
#include "kit/lists/lookup_text.h"
#include "kit/lists/paged_list_core.h"
#include "stock/public/product_search.h"
#include "tests/support/in_process_server.h"
#include "tests/support/sql_rows.h"

namespace {

using json = nlohmann::json;

int64_t countOf(jx::server::Backend& db, const std::string& table, const std::string& key) {
  return std::stoll(db.query("SELECT COUNT(" + key + ") FROM " + table, {}).rows.at(0).at(0).data);
}

// Product names as a shop's shelves have them: a flavour or kind, an article and a size, with
// the short code their initials. Articles are drawn by how many products a shop keeps of each
// (water and noodles many, bird's nest few).
struct Word {
  const char* text;
  const char* initials;
  double weight;
};
const Word kKinds[] = {{"经典", "JD", 1}, {"原味", "YW", 1}, {"香辣", "XL", 1}, {"低脂", "DZ", 1}, {"无糖", "WT", 1},
                       {"特浓", "TN", 1}, {"清香", "QX", 1}, {"家庭", "JT", 1}, {"优选", "YX", 1}, {"精品", "JP", 1},
                       {"柠檬", "NM", 1}, {"草莓", "CM", 1}, {"薄荷", "BH", 1}, {"天然", "TR", 1}, {"加厚", "JH", 1}};
const Word kArticles[] = {
    {"矿泉水", "KQS", 6}, {"纯牛奶", "CNN", 4}, {"酸奶", "SN", 3}, {"红烧牛肉面", "HSNRM", 4}, {"方便面", "FBM", 4},
    {"火腿肠", "HTC", 3}, {"可乐", "KL", 3}, {"橙汁", "CZ", 2}, {"绿茶", "LC", 3}, {"红茶", "HC", 2},
    {"咖啡", "KF", 2}, {"饼干", "BG", 4}, {"薯片", "SP", 3}, {"巧克力", "QKL", 2}, {"面包", "MB", 3},
    {"大米", "DM", 2}, {"面粉", "MF", 1}, {"食用油", "SYY", 2}, {"酱油", "JY", 2}, {"陈醋", "CC", 1},
    {"食盐", "SY", 1}, {"白糖", "BT", 1}, {"鸡蛋", "JD", 2}, {"洗发水", "XFS", 3}, {"沐浴露", "MYL", 2},
    {"牙膏", "YG", 2}, {"牙刷", "YS", 2}, {"洗衣液", "XYY", 2}, {"洗洁精", "XJJ", 1}, {"卫生纸", "WSZ", 3},
    {"纸巾", "ZJ", 3}, {"毛巾", "MJ", 1}, {"啤酒", "PJ", 3}, {"白酒", "BJ", 2}, {"香皂", "XZ", 1},
    {"电池", "DC", 1}, {"垃圾袋", "LJD", 1}, {"保鲜膜", "BXM", 1}, {"口香糖", "KXT", 2}, {"瓜子", "GZ", 2},
    {"燕窝", "YW", 0.02}};
const char* const kSizes[] = {"500ml", "1.5L", "250g", "1kg", "5kg", "330ml×6", "100抽", "12卷", "200g", "2.5L", "40g", "80g"};
constexpr int kProductNames = 5000;

// kProductNames names and short codes, always the same, in a temporary table jx_bench_products.
void fillProductNames(jx::server::Backend& db) {
  std::vector<double> weights;
  for (const auto& a : kArticles) weights.push_back(a.weight);
  std::mt19937 rng(1216);
  std::discrete_distribution<size_t> article(weights.begin(), weights.end());
  std::uniform_int_distribution<size_t> kind(0, std::size(kKinds) - 1), size(0, std::size(kSizes) - 1);
  db.execute("DROP TABLE IF EXISTS jx_bench_products", {});
  db.execute("CREATE TEMPORARY TABLE jx_bench_products (i INTEGER PRIMARY KEY, n TEXT NOT NULL, j TEXT NOT NULL)", {});
  std::string sql;
  for (int i = 0; i < kProductNames; ++i) {
    const Word& k = kKinds[kind(rng)];
    const Word& a = kArticles[article(rng)];
    sql += std::string(sql.empty() ? "INSERT INTO jx_bench_products (i, n, j) VALUES (" : ",(") + std::to_string(i) + ",'" +
           k.text + a.text + kSizes[size(rng)] + "','" + k.initials + a.initials + "')";
    if (i % 1000 == 999) {
      db.execute(sql, {});
      sql.clear();
    }
  }
}

// Products with those names (each product's by a hash of its number), and every product
// stocked in every company.
void fillProducts(jx::server::Backend& db) {
  const bool pg = db.dialect() == jx::sql::Dialect::Postgres;
  const std::string series = pg ? "SELECT x AS i FROM generate_series(1, 100000) AS g(x)"
                                : "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<100000) SELECT i FROM n";
  const std::string number = pg ? "'CP' || lpad(CAST(i AS TEXT), 6, '0')" : "printf('CP%06d', i)";
  const std::string pick = "FROM jx_bench_products WHERE i = (CAST(s.i AS BIGINT) * 48271) % 2147483647 % " + std::to_string(kProductNames);
  if (countOf(db, "XSYW_ChanPinjiBenZiLiaoXiangXi_SJB", "CP_ID") < 100000) {
    fillProductNames(db);
    db.begin();
    db.execute("INSERT INTO XSYW_ChanPinjiBenZiLiaoXiangXi_SJB (CP_GongSiID, CP_BianHao, CP_LeiBieID, CP_LeiXing, "
               "CP_MingCheng, CP_JianMa, CP_XiaoShouJia, CP_JinHuoJia, CP_ShuLiang) SELECT 'GS00000' || CAST(1 + i % 5 AS TEXT), " +
                   number + ", CAST(1 + i % 50 AS TEXT), '销售产品', (SELECT n " + pick + "), (SELECT j " + pick + "), "
                   "'12.50', '8.00', '0' FROM (" + series + ") s",
               {});
    db.execute("INSERT INTO XSYW_ChanPinKuCunQingKuang_SJB (KC_GongSiID, KC_BianHaoID, KC_ShuLiang, KC_ShuoMing, KC_ShiJian, KC_RiQi) "
               "SELECT 'GS00000' || CAST(c.i AS TEXT), p.CP_BianHao, '100', '', '2026-12-01 10:00:00', '2026-12-01' FROM "
               "XSYW_ChanPinjiBenZiLiaoXiangXi_SJB p, (SELECT 1 AS i UNION SELECT 2 UNION SELECT 3 UNION SELECT 4 UNION SELECT 5) c",
               {});
    db.commit();
  }
  jx::bench::analyzeLoaded(db, {"XSYW_ChanPinjiBenZiLiaoXiangXi_SJB", "XSYW_ChanPinKuCunQingKuang_SJB"});
}

// One list search: the paged list's count and first page.
struct Search {
  QString countTable, from, key, select;
  jx::kit::Condition where;
};

struct World {
  World() {
    jx::server::BackendOptions generating;
    generating.statementTimeoutMs = 0;  // a million rows through the index's triggers
    factory = jx::server::makeBackendFactory(bench.database(), generating);
    db = factory->connect();
    db->createSchema(jx::schema::Catalog::instance());
    jx::bench::DataSize size;
    size.members = 1'000'000;
    size.journal = 0;
    size.realisticNames = true;
    jx::bench::generate(*db, size);
    fillProducts(*db);
    jx::test::InProcessServerOptions o;
    o.database = bench.database();
    const char* threads = std::getenv("JX_SEARCH_THREADS");
    o.threads = threads && *threads ? std::atoi(threads) : 8;
    server.start(o);
    server.connect(conn);
  }
  ~World() { conn.Close(); }
  jx::bench::BenchDatabase bench{"search"};  // first made, last gone
  std::unique_ptr<jx::server::BackendFactory> factory;
  std::unique_ptr<jx::server::Backend> db;
  jx::test::InProcessServer server;
  jx::remote::TSQLConnection conn;
};

std::unique_ptr<World> g_world;

World& world() {
  if (!g_world) g_world = std::make_unique<World>();
  return *g_world;
}

void throughServer(World& w, const Search& s) {
  jx::remote::TClientDataSet count(w.conn, "SQL");
  count.CommandText = jx::kit::countSql(s.countTable, s.key, s.where);
  for (auto it = s.where.params.begin(); it != s.where.params.end(); ++it) count.Params.set(it.key(), it.value());
  count.Open();
  jx::remote::TClientDataSet page(w.conn, "SQL");
  page.CommandText = jx::kit::pageShowOneSql();
  const auto params = jx::kit::pageShowOneParams(20, 1, s.key, s.select, s.from, s.where, s.key + " desc");
  for (auto it = params.begin(); it != params.end(); ++it) page.Params.set(it.key(), it.value());
  page.Open();
  benchmark::DoNotOptimize(page.RecordCount());
}

// The same two statements on a backend connection; `plain` cuts the prefilter.
int64_t onEngine(World& w, const Search& s, bool plain) {
  json values = json::object();
  for (auto it = s.where.params.begin(); it != s.where.params.end(); ++it)
    values[it.key().toStdString()] = it.value().toString().toStdString();
  jx::server::PageRequest p;
  p.fdName = s.key.toStdString();
  p.selectStr = s.select.toStdString();
  p.fromStr = s.from.toStdString();
  p.whereStr = s.where.where.toStdString();
  p.orderByStr = p.fdName + " desc";
  json pageValues = values;
  jx::server::bindPageWindow(p, pageValues);
  const auto& catalog = jx::schema::Catalog::instance();
  auto count = jx::sql::rewrite(jx::kit::countSql(s.countTable, s.key, s.where).toStdString(), w.db->dialect(), catalog);
  auto page = jx::sql::rewrite(jx::server::composePageSelect(p), w.db->dialect(), catalog);
  auto countParams = jx::server::bindByName(count.params, values);
  auto pageParams = jx::server::bindByName(page.params, pageValues);
  std::string a, b;
  jx::server::search::Routing before{[](const std::string&) { return false; }, {}, /*caselessLike=*/false};
  const std::string& countSql = plain ? jx::server::search::route(count.text, countParams, before, a) : count.text;
  const std::string& pageSql = plain ? jx::server::search::route(page.text, pageParams, before, b) : page.text;
  int64_t n = std::stoll(w.db->query(countSql, countParams).rows.at(0).at(0).data);
  benchmark::DoNotOptimize(w.db->query(pageSql, pageParams).rows.size());
  return n;
}

void measure(benchmark::State& state, const Search& s) {
  auto& w = world();
  int64_t rows = 0;
  std::vector<double> ms;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    if (state.range(0) == 0) throughServer(w, s);
    else rows = onEngine(w, s, state.range(0) == 2);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  if (state.range(0) != 0) state.counters["rows"] = static_cast<double>(rows);
  std::sort(ms.begin(), ms.end());
  if (ms.empty()) return;
  state.counters["p50_ms"] = jx::bench::percentile(ms, 0.50);
  state.counters["p99_ms"] = jx::bench::percentile(ms, 0.99);
  state.counters["max_ms"] = ms.back();
}

// Tills posting through the server while the searches run: each sets a random member's points
// by its key, as a till posts a sale's member update, then pauses `pauseMs` (0: back to back,
// as many as the server takes: a stress, not a shop).
class PostingTills {
 public:
  void start(World& w, int tills, int pauseMs) {
    pauseMs_ = pauseMs;
    for (int t = 0; t < tills; ++t)
      threads_.emplace_back([this, &w, t, pauseMs] {
        jx::remote::TSQLConnection c;
        w.server.connect(c);
        std::mt19937 rng(static_cast<unsigned>(t + 1));
        std::uniform_int_distribution<int> member(1, 1'000'000);
        while (!stop_) {
          try {
            jx::test::execSql(c, "update KHZL_KeHuZiLiaoXiangXi_SJB set KH_DangQianJiFen=:p where KH_ID=:id",
                              {{"p", QString::number(rng() % 1000)}, {"id", QString::number(member(rng))}});
            ++posted_;
          } catch (const std::exception&) {
            ++failed_;
          }
          if (pauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        }
        c.Close();
      });
    started_ = std::chrono::steady_clock::now();
  }
  // Stops them; "N tills: P postings/s, F failed" or empty when none ran.
  std::string stop() {
    if (threads_.empty()) return {};
    stop_ = true;
    for (auto& t : threads_) t.join();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    char out[160];
    snprintf(out, sizeof out, "%zu tills posting, %d ms between a till's postings: %.0f postings/s, %d failed",
             threads_.size(), pauseMs_, posted_ / s, failed_.load());
    threads_.clear();
    return out;
  }

 private:
  std::vector<std::thread> threads_;
  std::atomic<bool> stop_{false};
  std::atomic<int> posted_{0}, failed_{0};
  std::chrono::steady_clock::time_point started_;
  int pauseMs_ = 0;
};

// SQLite's write-ahead log file while the searches and the tills' postings overlap: the largest
// it grew, sampled every 100 ms, and its size a few seconds after the postings stopped (it is cut
// back to the journal size limit once no reader holds it, server/sqlite/sqlite_backend.h).
class LogWatch {
 public:
  explicit LogWatch(std::string file) : file_(std::move(file)) {
    thread_ = std::thread([this] {
      while (!stop_) {
        largest_ = std::max(largest_.load(), size());
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    });
  }
  ~LogWatch() { end(); }
  void end() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  uintmax_t largest() const { return largest_; }
  uintmax_t size() const {
    std::error_code ec;
    const auto n = std::filesystem::file_size(file_, ec);
    return ec ? 0 : n;
  }

 private:
  std::string file_;
  std::atomic<bool> stop_{false};
  std::atomic<uintmax_t> largest_{0};
  std::thread thread_;
};

const QString kProducts = QStringLiteral("XSYW_ChanPinjiBenZiLiaoXiangXi_SJB");
const QString kSaleJoin = QStringLiteral(
    "XSYW_ChanPinjiBenZiLiaoXiangXi_SJB right join XSYW_ChanPinKuCunQingKuang_SJB on "
    "XSYW_ChanPinjiBenZiLiaoXiangXi_SJB.CP_BianHao=XSYW_ChanPinKuCunQingKuang_SJB.KC_BianHaoID");
const QString kMembersFrom = QStringLiteral(
    "KHZL_KeHuZiLiaoXiangXi_SJB left join KHZL_KeHuLeiBieXiangXi_SJB"
    " on KHZL_KeHuZiLiaoXiangXi_SJB.KH_LeiBieID=KHZL_KeHuLeiBieXiangXi_SJB.ID"
    " left join XTWH_GongSiJiBenXinXi_SJB on KHZL_KeHuZiLiaoXiangXi_SJB.KH_GongSiID=XTWH_GongSiJiBenXinXi_SJB.GS_GongSiID");

// The product list: the company's 20,000 products, code + short code + name.
Search productList(const char* typed) {
  jx::kit::Condition where{"CP_GongSiID=:g", {{"g", "GS000003"}}};
  auto text = jx::stock::productTextCondition(QString::fromUtf8(typed));
  where.andAlso(text.where, text.params);
  return {kProducts, kProducts, "CP_ID",
          "CP_ID,CP_BianHao,CP_MingCheng,CP_LeiXing,CP_GuiGe,CP_DanWei,CP_XiaoShouJia,CP_ShangJiaID,CP_ShuoMing,CP_ShuLiang",
          where};
}

// The sale's product page: the own 100,000 stock rows right-joined with the products (every
// product is stocked in every company).
Search salePage(const char* typed) {
  jx::kit::Condition where{"KC_GongSiID=:g", {{"g", "GS000002"}}};
  auto text = jx::stock::productTextCondition(QString::fromUtf8(typed));
  where.andAlso(text.where, text.params);
  return {kSaleJoin, kSaleJoin, "KC_ID", "KC_ID,KC_BianHaoID,CP_MingCheng,CP_GuiGe,CP_DanWei,CP_XiaoShouJia,KC_ShuLiang,KC_ShuoMing",
          where};
}

// The member list's fuzzy search over number, name and mobile of one company (200,000 of the
// 1,000,000 members).
Search memberSearch(const char* typed) {
  jx::kit::Condition where{"KH_GongSiID=:g", {{"g", "GS000003"}}};
  where.andAlso("(" + jx::kit::likeTest("KH_BianHao", "t") + " or " + jx::kit::likeTest("KH_MingCheng", "t") + " or " +
                    jx::kit::likeTest("KH_ShouJi", "t") + ")",
                {{"t", jx::kit::likeLiteral(QString::fromUtf8(typed))}});
  return {"KHZL_KeHuZiLiaoXiangXi_SJB", kMembersFrom, "KH_ID",
          "KH_ID,KH_LaiYuan,KH_BianHao,KH_MingCheng,KH_ShouJi,KH_DangQianYuCun,LB_MingCheng,GS_MingCheng,KH_RiQi", where};
}

// What is typed: one and two characters common, middling and rare, and longer texts. Members:
// 王 is the surname of about 7 % (14,000 of the company's 200,000), 明 in about 2.5 % of the names
// (5,000), 璇 in a few hundred of the million; digits of numbers and mobiles. Products: 水 in
// about 9 % of the names, 茶 in 5 %, 燕 (bird's nest) in a few of 100,000; digits of the codes.
struct Typed {
  const char* list;
  Search (*search)(const char*);
  std::vector<const char*> texts;
};
const Typed kTyped[] = {
    {"MemberSearch", memberSearch, {"王", "明", "璇", "王明", "张伟", "王小明", "1", "12", "123", "0123457"}},
    {"ProductList", productList, {"水", "茶", "燕", "牛奶", "面包", "矿泉水", "纯牛奶250g", "7", "77", "000777"}},
    {"SaleProductPage", salePage, {"水", "茶", "燕", "牛奶", "面包", "矿泉水", "纯牛奶250g", "7", "77", "000777"}},
};

}  // namespace

int main(int argc, char** argv) {
  setenv("JX_SERVER_LOG", "failures", 0);  // the servers started here write their failed requests only
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  try {
    benchmark::AddCustomContext("database", world().bench.settings());
  } catch (const std::exception& e) {
    fprintf(stderr, "bench_search: %s\n", e.what());
    return 1;
  }
  const char* ways[] = {"server", "engine", "engine, no index"};
  const int runs[] = {100, 100, 10};  // the scan without indexes: a mean is enough
  for (const auto& t : kTyped)
    for (const char* text : t.texts)
      for (int way = 0; way < 3; ++way)
        benchmark::RegisterBenchmark((std::string(t.list) + "/" + text + "/" + ways[way]).c_str(),
                                     [search = t.search(text)](benchmark::State& state) { measure(state, search); })
            ->Arg(way)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(runs[way]);
  benchmark::AddCustomContext("build", jx::bench::buildType());
  benchmark::AddCustomContext("machine", jx::bench::machineState());
  const char* tills = std::getenv("JX_SEARCH_TILLS");
  const char* pause = std::getenv("JX_SEARCH_TILL_PAUSE_MS");
  std::unique_ptr<LogWatch> log;
  if (!world().bench.postgres()) log = std::make_unique<LogWatch>(world().bench.database() + "-wal");
  PostingTills posting;
  posting.start(world(), tills && *tills ? std::atoi(tills) : 20, pause && *pause ? std::atoi(pause) : 100);
  benchmark::AddCustomContext("load average at the start (1, 5, 15 min)", jx::bench::loadAverage());
  benchmark::RunSpecifiedBenchmarks();
  const std::string posted = posting.stop();
  fprintf(stderr, "load average at the end (1, 5, 15 min): %s\n", jx::bench::loadAverage().c_str());
  if (!posted.empty()) fprintf(stderr, "%s\n", posted.c_str());
  if (log) {
    std::this_thread::sleep_for(std::chrono::seconds(3));
    log->end();
    fprintf(stderr, "SQLite's log file: at most %.1f MB during the run, %.1f MB 3 s after the postings stopped\n",
            static_cast<double>(log->largest()) / 1e6, static_cast<double>(log->size()) / 1e6);
  }
  benchmark::Shutdown();
  g_world.reset();  // the scratch database goes before the application
  return 0;
}
