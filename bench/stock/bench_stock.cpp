// Products and stock at the sizes a chain reaches: 100,000 products over 5 companies, 500,000
// stock rows, 2,000,000 voucher lines (SQLite in a scratch jx-server). Measured through the
// server as the windows ask, beside the engine alone running the same select:
// - the product list's page with the fuzzy search over code + short code + name (≤ 30 ms);
// - the stock documents' product page (products right-joined with the own stock rows), first,
//   middle and last page (≤ 50 ms);
// - a 50-line stock-in posted through the stock service (≤ 15 ms);
// - 20 tills posting 10-line vouchers on overlapping products: vouchers a second, and the
//   stock checked afterwards for lost updates.
#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "bench/stock/sqlite_exec.h"
#include "platform/remote/connection.h"
#include "platform/remote/dataset.h"
#include "kit/lists/paged_list_core.h"
#include "stock/public/product_search.h"
#include "stock/public/stock_posting.h"
#include "tests/support/in_process_server.h"
#include "tests/support/post_attempt.h"

namespace {

constexpr int kProducts = 100000;

using jx::bench::run;

struct StockServer {
  StockServer() {
    jx::test::InProcessServerOptions o;
    o.threads = 8;
    server.start(o);
    sqlite3* db = nullptr;
    sqlite3_open(server.databasePath().c_str(), &db);
    run(db, "begin");
    // Products: company by number, names with a running part so a search finds ~1 in 1,000.
    run(db, "with recursive n(i) as (select 1 union all select i+1 from n where i<100000) "
            "insert into XSYW_ChanPinjiBenZiLiaoXiangXi_SJB(CP_GongSiID,CP_BianHao,CP_LeiBieID,CP_LeiXing,CP_MingCheng,CP_JianMa,"
            "CP_XiaoShouJia,CP_JinHuoJia,CP_ShuLiang) select 'GS00000'||(1+i%5), printf('CP%06d',i), ''||(1+i%50), '销售产品', "
            "'产品'||(i%1000)||'号', 'CP'||(i%1000), '12.50', '8.00', '0' from n");
    // Every product in every company: 500,000 stock rows.
    run(db, "insert into XSYW_ChanPinKuCunQingKuang_SJB(KC_GongSiID,KC_BianHaoID,KC_ShuLiang,KC_ShuoMing,KC_ShiJian,KC_RiQi) "
            "select 'GS00000'||c.i, p.CP_BianHao, '100', '', '2026-12-01 10:00:00', '2026-12-01' "
            "from XSYW_ChanPinjiBenZiLiaoXiangXi_SJB p, (select 1 i union select 2 union select 3 union select 4 union select 5) c");
    run(db, "with recursive n(i) as (select 1 union all select i+1 from n where i<2000000) "
            "insert into XSYW_ChanPinKuCunBianDingXiangXi_SJB(BD_DanHao,BD_BianHaoID,BD_ShuLiang,BD_DanJia,BD_HeJi,BD_ShuoMing) "
            "select 'RK'||(20260000000000+i/10), printf('CP%06d',1+i%100000), '1', '8.00', '8.00', '' from n");
    // The operators who post the stock-ins, one of each company.
    run(db, "insert into XTWH_GongSiJiBenXinXi_SJB(GS_GongSiID,GS_MingCheng) values ('GS000003','三店'),('GS000004','四店')");
    run(db, "insert into CZY_CaoZuoYuanGong_SJB(CZY_GongSiID,CZY_CaoZuoYuanID,CZY_XingMing) values ('GS000003','CZ301','bench'),"
            "('GS000004','CZ401','bench')");
    run(db, "commit");
    run(db, "analyze");
    sqlite3_close(db);
    server.connect(conn);
  }
  jx::test::InProcessServer server;
  jx::remote::TSQLConnection conn;
};

StockServer& data() {
  static StockServer* s = new StockServer;
  return *s;
}

void openPage(jx::remote::TSQLConnection& conn, const QString& from, const QString& key, const QString& select,
              const jx::kit::Condition& where, int page, const QString& countFrom = {}) {
  jx::remote::TClientDataSet count(conn, "SQL");
  count.CommandText = jx::kit::countSql(countFrom.isEmpty() ? from : countFrom, key, where);
  for (auto it = where.params.begin(); it != where.params.end(); ++it) count.Params.set(it.key(), it.value());
  count.Open();
  jx::remote::TClientDataSet ds(conn, "SQL");
  ds.CommandText = jx::kit::pageShowOneSql();
  const auto params = jx::kit::pageShowOneParams(20, page, key, select, from, where, key + " desc");
  for (auto it = params.begin(); it != params.end(); ++it) ds.Params.set(it.key(), it.value());
  ds.Open();
  benchmark::DoNotOptimize(ds.RecordCount());
}

const QString kProductTable = QStringLiteral("XSYW_ChanPinjiBenZiLiaoXiangXi_SJB");
const QString kJoin = QStringLiteral(
    "XSYW_ChanPinjiBenZiLiaoXiangXi_SJB right join XSYW_ChanPinKuCunQingKuang_SJB on "
    "XSYW_ChanPinjiBenZiLiaoXiangXi_SJB.CP_BianHao=XSYW_ChanPinKuCunQingKuang_SJB.KC_BianHaoID");

void BM_ProductSearchPage(benchmark::State& state) {
  auto& d = data();
  auto where = jx::kit::Condition{"CP_GongSiID=:g", {{"g", "GS000002"}}};
  where.andAlso(jx::stock::productTextCondition("产品77号").where, jx::stock::productTextCondition("产品77号").params);
  for (auto _ : state)
    openPage(d.conn, kProductTable, "CP_ID",
             "CP_ID,CP_BianHao,CP_MingCheng,CP_LeiXing,CP_GuiGe,CP_DanWei,CP_XiaoShouJia,CP_ShangJiaID,CP_ShuoMing,CP_ShuLiang", where, 1);
}
BENCHMARK(BM_ProductSearchPage)->Unit(benchmark::kMillisecond);

void BM_ProductSearchEngineAlone(benchmark::State& state) {
  auto& d = data();
  sqlite3* db = nullptr;
  sqlite3_open_v2(d.server.databasePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt *count = nullptr, *page = nullptr;
  sqlite3_prepare_v2(db, "select count(CP_ID) from XSYW_ChanPinjiBenZiLiaoXiangXi_SJB where CP_GongSiID='GS000002' and "
                         "CP_BianHao||CP_JianMa||CP_MingCheng like '%产品77号%' escape '\\'", -1, &count, nullptr);
  sqlite3_prepare_v2(db, "select CP_ID,CP_BianHao,CP_MingCheng,CP_LeiXing,CP_GuiGe,CP_DanWei,CP_XiaoShouJia,CP_ShangJiaID,CP_ShuoMing,CP_ShuLiang "
                         "from XSYW_ChanPinjiBenZiLiaoXiangXi_SJB where CP_GongSiID='GS000002' and "
                         "CP_BianHao||CP_JianMa||CP_MingCheng like '%产品77号%' escape '\\' order by CP_ID desc limit 20", -1, &page, nullptr);
  for (auto _ : state) {
    while (sqlite3_step(count) == SQLITE_ROW) {}
    sqlite3_reset(count);
    while (sqlite3_step(page) == SQLITE_ROW) {}
    sqlite3_reset(page);
  }
  sqlite3_finalize(count);
  sqlite3_finalize(page);
  sqlite3_close(db);
}
BENCHMARK(BM_ProductSearchEngineAlone)->Unit(benchmark::kMillisecond);

// Page 1, the middle and the last of the own company's 100,000 stock rows.
void BM_DocumentProductPage(benchmark::State& state) {
  auto& d = data();
  const jx::kit::Condition where{"KC_GongSiID=:g", {{"g", "GS000002"}}};
  for (auto _ : state)
    openPage(d.conn, kJoin, "KC_ID", "KC_ID,KC_BianHaoID,CP_MingCheng,CP_GuiGe,CP_DanWei,CP_JinHuoJia,KC_ShuLiang,KC_ShuoMing", where,
             static_cast<int>(state.range(0)), "XSYW_ChanPinKuCunQingKuang_SJB");  // the load counts the stock rows alone
}
BENCHMARK(BM_DocumentProductPage)->Arg(1)->Arg(2500)->Arg(5000)->Unit(benchmark::kMillisecond);

const jx::kit::CallerArgs kCaller{"YP", "GS000003", "CZ301", "bench"};

jx::stock::StockDocument stockIn(const QString& number, int first, int lines) {
  jx::stock::StockDocument p;
  p.effect = jx::stock::StockEffect::Add;
  p.number = number;
  p.time = "2026-12-14 10:00:00";
  p.date = "2026-12-14";
  for (int i = 0; i < lines; ++i)
    p.lines.push_back({QString("CP%1").arg(1 + (first + i) % kProducts, 6, 10, QChar('0')), "1", "8.00", "8.00", ""});
  return p;
}

void BM_Post50LineStockIn(benchmark::State& state) {
  auto& d = data();
  static int n = 0;  // over every run of the benchmark: a voucher number is unique
  for (auto _ : state) {
    const auto out = jx::test::postAttempt(d.conn, jx::stock::stockStep(kCaller, stockIn(QString("RKB%1").arg(n + 1), n * 50, 50)));
    ++n;
    if (!out.posted()) state.SkipWithError("not posted");
  }
}
BENCHMARK(BM_Post50LineStockIn)->Unit(benchmark::kMillisecond);

// 20 tills, each posting 10-line vouchers drawn from the same 40 products.
void BM_TwentyTills(benchmark::State& state) {
  auto& d = data();
  constexpr int kTills = 20, kEach = 10;
  static int round = 0;  // over every run of the benchmark: a voucher number is unique
  for (auto _ : state) {
    ++round;
    std::atomic<int> failed{0};
    std::vector<std::thread> tills;
    for (int t = 0; t < kTills; ++t)
      tills.emplace_back([&, t] {
        jx::remote::TSQLConnection c;
        d.server.connect(c);
        for (int i = 0; i < kEach; ++i) {
          try {
            const auto out = jx::test::postAttempt(
                c, jx::stock::stockStep({"YP", "GS000004", "CZ401", "bench"},
                                         stockIn(QString("RKT%1-%2-%3").arg(round).arg(t).arg(i), 90000 + (t * 3 + i) % 40, 10)));
            if (!out.posted()) {
              ++failed;
              std::fprintf(stderr, "till %d: %s\n", t, out.refusal.detail.c_str());
            }
          } catch (const std::exception& e) {
            ++failed;
            std::fprintf(stderr, "till %d: %s\n", t, e.what());
          }
        }
        c.Close();
      });
    for (auto& t : tills) t.join();
    if (failed) state.SkipWithError("a till's voucher was not posted");
  }
  state.counters["vouchers/s"] = benchmark::Counter(static_cast<double>(kTills * kEach), benchmark::Counter::kIsIterationInvariantRate);
  // Each voucher added 1 to 10 rows: the stock of the 40 products grew by exactly the lines posted.
  jx::remote::TClientDataSet sum(d.conn, "SQL");
  sum.CommandText = "select sum(KC_ShuLiang) from XSYW_ChanPinKuCunQingKuang_SJB where KC_GongSiID='GS000004' and KC_BianHaoID>='CP090000' and KC_BianHaoID<'CP090060'";
  sum.Open();
  state.counters["stock_added"] = sum.Fields(0).AsString().toDouble() - 60 * 100;  // must equal lines_posted
  state.counters["lines_posted"] = static_cast<double>(kTills * kEach * 10 * state.iterations());
}
BENCHMARK(BM_TwentyTills)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
