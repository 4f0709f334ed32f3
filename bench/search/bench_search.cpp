// The text searches that go through the trigram index, at a chain's size: 100,000 products over
// five companies with every product stocked in every company (500,000 stock rows), and
// 1,000,000 members over five companies (200,000 in the searched one). Each search as the
// windows send it (the count, then the first page through PageShowOne), three ways:
//   /0 through jx-server on loopback (HTTP, rewriter, provider);
//   /1 the engine alone: the same rewritten count and page on a backend connection in process;
//   /2 the engine alone without the text indexes: the same statements with the prefilters cut
//      and PostgreSQL's ILIKE kept, the plain scan (the member count's covering index stays).
// Each search is typed as 1, 2, 3 and 6 characters of Chinese text and of digits: one or two go
// through the character index (or the plain scan where their characters are in most rows),
// three or more through the trigram index.
// SQLite by default, JX_BENCH_DB="postgres:<conninfo>" for PostgreSQL (bench/support/bench_db.h;
// scratch "search").
#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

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
#include "kit/lookup_text.h"
#include "kit/paged_list_core.h"
#include "stock/public/product_search.h"
#include "tests/support/in_process_server.h"

namespace {

using json = nlohmann::json;

int64_t countOf(jx::server::Backend& db, const std::string& table, const std::string& key) {
  return std::stoll(db.query("SELECT COUNT(" + key + ") FROM " + table, {}).rows.at(0).at(0).data);
}

// Products as bench_stock makes them (a name with a running part, so "产品77号" finds 1 in
// 1,000), and every product stocked in every company.
void fillProducts(jx::server::Backend& db) {
  const bool pg = db.dialect() == jx::sql::Dialect::Postgres;
  const std::string series = pg ? "SELECT x AS i FROM generate_series(1, 100000) AS g(x)"
                                : "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<100000) SELECT i FROM n";
  const std::string number = pg ? "'CP' || lpad(CAST(i AS TEXT), 6, '0')" : "printf('CP%06d', i)";
  if (countOf(db, "XSYW_ChanPinjiBenZiLiaoXiangXi_SJB", "CP_ID") < 100000) {
    db.begin();
    db.execute("INSERT INTO XSYW_ChanPinjiBenZiLiaoXiangXi_SJB (CP_GongSiID, CP_BianHao, CP_LeiBieID, CP_LeiXing, "
               "CP_MingCheng, CP_JianMa, CP_XiaoShouJia, CP_JinHuoJia, CP_ShuLiang) SELECT 'GS00000' || CAST(1 + i % 5 AS TEXT), " +
                   number + ", CAST(1 + i % 50 AS TEXT), '销售产品', '产品' || CAST(i % 1000 AS TEXT) || '号', 'CP' || CAST(i % 1000 AS TEXT), "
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
    jx::bench::generate(*db, {1'000'000, 0, 0});
    fillProducts(*db);
    jx::test::InProcessServerOptions o;
    o.database = bench.database();
    o.threads = 8;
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
  for (auto _ : state) {
    if (state.range(0) == 0) throughServer(w, s);
    else rows = onEngine(w, s, state.range(0) == 2);
  }
  if (state.range(0) != 0) state.counters["rows"] = static_cast<double>(rows);
}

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

// What is typed, 1, 2, 3 and 6 characters of Chinese text and of digits. Members are named
// "会员" and their number (every member holds 会 and 员, most hold 1 and 2); nobody is called 王.
// Products are named "产品" and a number below 1,000 with "号".
struct Typed {
  const char* list;
  Search (*search)(const char*);
  std::vector<const char*> texts;
};
const Typed kTyped[] = {
    {"MemberSearch", memberSearch,
     {"会", "会员", "会员0", "会员012345", "王", "王明", "王小明", "1", "12", "123", "0123457"}},
    {"ProductList", productList, {"产", "产品", "产品7", "产品777号", "7", "77", "777", "000777"}},
    {"SaleProductPage", salePage, {"产", "产品", "产品7", "产品777号", "7", "77", "777", "000777"}},
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  try {
    benchmark::AddCustomContext("database", world().bench.settings());
  } catch (const std::exception& e) {
    fprintf(stderr, "bench_search: %s\n", e.what());
    return 1;
  }
  const char* ways[] = {"server", "engine", "engine, no index"};
  for (const auto& t : kTyped)
    for (const char* text : t.texts)
      for (int way = 0; way < 3; ++way)
        benchmark::RegisterBenchmark((std::string(t.list) + "/" + text + "/" + ways[way]).c_str(),
                                     [search = t.search(text)](benchmark::State& state) { measure(state, search); })
            ->Arg(way)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.2);
  benchmark::AddCustomContext("build", jx::bench::buildType());
  benchmark::AddCustomContext("load average at the start (1, 5, 15 min)", jx::bench::loadAverage());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_world.reset();  // the scratch database goes before the application
  return 0;
}
