// Journal rows inserted in one statement (an import, a large return), with the day totals kept
// by the journal's triggers and, beside it, into a copy of the table without them: 25,000,
// 100,000 and 200,000 rows over 60 days, six settlement methods and two kinds, each size on a
// fresh database. The engine is SQLite in a scratch file, or PostgreSQL in a scratch schema of
// JX_BENCH_DB="postgres:<conninfo>" (a durable cluster), dropped afterwards.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/support/bench_db.h"
#include "server/backend.h"
#include "server/schema.h"

namespace {

using jx::server::Backend;

// One fresh database per run (bench/support/bench_db.h: a scratch SQLite file, or a schema of
// JX_BENCH_DB on a durable PostgreSQL cluster), gone when it goes.
class Scratch {
 public:
  Scratch() : bench_("inserts") {
    factory_ = jx::server::makeBackendFactory(bench_.database(), {.statementTimeoutMs = 0});
    db_ = factory_->connect();
    db_->createSchema(jx::schema::Catalog::instance());
    // The same columns, no triggers: what the rows cost the engine alone.
    db_->execute(postgres() ? "CREATE TABLE jx_bench_plain (LIKE XTWH_GongSiLiuShuiXiangXi_SJB INCLUDING ALL)"
                            : "CREATE TABLE jx_bench_plain AS SELECT * FROM XTWH_GongSiLiuShuiXiangXi_SJB WHERE 0",
                 {});
  }
  ~Scratch() {
    db_.reset();
    factory_.reset();
  }
  bool postgres() const { return bench_.postgres(); }
  const std::string& settings() const { return bench_.settings(); }
  Backend& db() { return *db_; }

 private:
  jx::bench::BenchDatabase bench_;  // outlives the connections
  std::unique_ptr<jx::server::BackendFactory> factory_;
  std::unique_ptr<Backend> db_;
};

// `rows` journal rows in one INSERT ... SELECT over a counter.
std::string insertRows(const char* table, int64_t rows) {
  return "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(rows) +
         ") INSERT INTO " + table +
         " (LS_GongSiID, LS_DanHao, LS_LeiBie, LS_JSFangShi, LS_ShouRuJinE, LS_ZhiChuJine, LS_ChengBenJinE, LS_RiQi)"
         " SELECT 'GS000001', 'XS' || i, CASE WHEN i % 10 = 7 THEN '支出' ELSE '收入' END,"
         " CASE i % 6 WHEN 0 THEN '现金结算' WHEN 1 THEN '微信结算' WHEN 2 THEN '支付宝结算' WHEN 3 THEN '银联结算'"
         " WHEN 4 THEN '账户结算' ELSE '欠款挂单' END,"
         " CAST(10 + i % 900 AS TEXT) || '.50', '0', '1.00', '2024-' || CASE WHEN i % 60 < 30 THEN '03-' ELSE '04-' END ||"
         " CAST(10 + i % 30 AS TEXT) FROM n";
}

void insert(benchmark::State& state, const char* table) {
  for (auto _ : state) {
    Scratch scratch;
    auto t0 = std::chrono::steady_clock::now();
    jx::server::inTransaction(scratch.db(), [&] { scratch.db().execute(insertRows(table, state.range(0)), {}); });
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    state.SetLabel(scratch.postgres() ? "PostgreSQL" : "SQLite");
  }
  state.counters["us_per_row"] = benchmark::Counter(
      static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_JournalWithTotals(benchmark::State& state) { insert(state, "XTWH_GongSiLiuShuiXiangXi_SJB"); }
void BM_JournalWithoutTotals(benchmark::State& state) { insert(state, "jx_bench_plain"); }

BENCHMARK(BM_JournalWithTotals)->Arg(25000)->Arg(100000)->Arg(200000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JournalWithoutTotals)->Arg(25000)->Arg(100000)->Arg(200000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  try {
    Scratch probe;  // refuses an undurable cluster before anything is measured
    benchmark::AddCustomContext("database", probe.settings());
  } catch (const std::exception& e) {
    fprintf(stderr, "bench_journal_inserts: %s\n", e.what());
    return 1;
  }
  benchmark::AddCustomContext("build", jx::bench::buildType());
  benchmark::AddCustomContext("load average at the start (1, 5, 15 min)", jx::bench::loadAverage());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
