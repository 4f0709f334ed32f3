// Journal rows inserted in one statement (an import, a large return), with the day totals kept
// by the journal's triggers and, beside it, into a copy of the table without them: 25,000,
// 100,000 and 200,000 rows over 60 days, six settlement methods and two kinds, each size on a
// fresh database. The engine is SQLite in a scratch file, or PostgreSQL in a scratch schema of
// JX_BENCH_PG (a libpq connection string), which is dropped afterwards.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "server/backend.h"
#include "server/schema.h"

namespace {

using jx::server::Backend;

// One fresh database per run: a SQLite file or a PostgreSQL schema, gone when it goes.
class Scratch {
 public:
  Scratch() {
    const char* pg = std::getenv("JX_BENCH_PG");
    if (pg && *pg) {
      admin_ = pg;
      schema_ = "jx_bench_inserts_" + std::to_string(getpid());
      adminExec("DROP SCHEMA IF EXISTS " + schema_ + " CASCADE; CREATE SCHEMA " + schema_);
      database_ = "postgres:" + admin_ + " options='-c search_path=" + schema_ + "'";
    } else {
      file_ = std::filesystem::temp_directory_path() / ("jx_bench_inserts_" + std::to_string(getpid()) + ".sqlite");
      database_ = file_.string();
    }
    factory_ = jx::server::makeBackendFactory(database_, {.statementTimeoutMs = 0});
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
    if (!schema_.empty()) adminExec("DROP SCHEMA IF EXISTS " + schema_ + " CASCADE");
    if (!file_.empty())
      for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file_.string() + suffix);
  }
  bool postgres() const { return !schema_.empty(); }
  Backend& db() { return *db_; }

 private:
  void adminExec(const std::string& sql) {
    PGconn* c = PQconnectdb(admin_.c_str());
    PQclear(PQexec(c, "SET client_min_messages = warning"));
    PQclear(PQexec(c, sql.c_str()));
    PQfinish(c);
  }
  std::string admin_, schema_, database_;
  std::filesystem::path file_;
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

BENCHMARK_MAIN();
