// Payroll generation at its target size: 10,000 staff, 200,000 commission rows and 20,000
// rewards and fines in the month (target: the whole generation under 3 s, its write
// transaction under 500 ms), on SQLite and, when JX_BENCH_DB names a PostgreSQL database
// (bench/support/bench_db.h), on PostgreSQL, all
// through jx-server. Beside it on SQLite: the engine alone running the same grouped sums.
#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <memory>

#include "platform/remote/batch.h"
#include "platform/remote/connection.h"
#include "staff/payroll/payroll_generation.h"
#include "bench/support/bench_db.h"
#include "tests/server/support/test_db.h"
#include "tests/support/in_process_server.h"

namespace {

using namespace jx::staff::payroll;

// These sizes drive the seeding loops below. Staff rows take one of 20 templates by i % 20, and
// sales and reward rows go to staff by i % kStaff. So each of the 10,000 staff gets 20 sales rows
// and 2 reward or fine rows.
constexpr int kStaff = 10000, kSales = 200000, kRewards = 20000;

// The scratch database of one engine: SQLite's a test database, PostgreSQL's the bench's own.
struct PayrollDatabase {
  // For "sqlite" a test database is always made. For any other kind a scratch database is made
  // only when JX_BENCH_DB starts with "postgres". Otherwise `database` stays empty and the
  // benchmark for that kind skips itself.
  explicit PayrollDatabase(const std::string& kind) {
    if (kind == "sqlite") {
      test = std::make_unique<jx::test::TestDatabase>(kind);
      database = test->database();
    } else if (const char* db = std::getenv("JX_BENCH_DB"); db && std::string(db).rfind("postgres", 0) == 0) {
      bench = std::make_unique<jx::bench::BenchDatabase>("payroll");
      database = bench->database();
    }
  }
  bool available() const { return !database.empty(); }
  // Only one of `test` and `bench` is set. Whichever is set keeps the scratch database alive as
  // long as this struct lives.
  std::unique_ptr<jx::test::TestDatabase> test;
  std::unique_ptr<jx::bench::BenchDatabase> bench;
  std::string database;
};

// One seeded server per engine kind. Members are declared db, then server, then conn, so the
// database exists before the server starts and outlives it on destruction.
struct PayrollData {
  explicit PayrollData(const std::string& kind) : db(kind) {
    // An unavailable kind leaves the server unstarted and conn unconnected. Callers must check
    // db.available() before touching conn.
    if (!db.available()) return;
    jx::test::InProcessServerOptions o;
    o.database = db.database;
    o.threads = 2;
    server.start(o);
    server.connect(conn);
    // A long timeout, because each seeding batch run carries thousands of inserts.
    conn.TimeoutSeconds = 600;
    jx::remote::TBatch b(conn, "SQL");
    int steps = 0;
    // Queues one statement and runs the batch at every 5,000th. With 80 template rows, 10,000
    // staff, 200,000 sales and 20,000 rewards, that is 230,080 statements. Batch runs happen at
    // each multiple of 5,000, and the final run after the loops takes the remaining 80.
    const auto step = [&](const QString& sql, const jx::remote::TParams& p) {
      b.execute(sql, p);
      if (++steps % 5000 == 0) b.run();
    };
    // Templates MB0 to MB19. Each gets the rate '0.05' and three configuration rows, one per item
    // kind, each of 1234.50.
    for (int t = 0; t < 20; ++t) {
      const QString no = QStringLiteral("MB%1").arg(t);
      step("insert into GSCW_YuanGongGongZiMoBan_SJB(MB_BianHao,MB_JSFS1) values(:b,'0.05')", jx::remote::TParams().set("b", no));
      for (const char* k : {"工资项目", "补贴项目", "扣款项目"})
        step("insert into GSCW_GongZiMoBanPeiZhi_SJB(PZ_BianHao,PZ_LeiXing,PZ_JinE) values(:b,:k,'1234.50')",
             jx::remote::TParams().set("b", no).set("k", QString::fromUtf8(k)));
    }
    // Staff IDs are zero-padded to six digits, YG000000 to YG009999. For example, i = 21 gives
    // YG000021 on template MB1.
    for (int i = 0; i < kStaff; ++i)
      step("insert into YGJBZL_YuanGongJibenXinXi_SJB(YG_YuanGongID,YG_GongSiID,YG_XingMing,YG_GongZiMoKuai) "
           "values(:i,'GS000001','员工',:t)",
           jx::remote::TParams().set("i", QStringLiteral("YG%1").arg(i, 6, 10, QChar('0'))).set("t", QStringLiteral("MB%1").arg(i % 20)));
    // Amount and day both come from i. For example, i = 1234 gives staff YG001234, amount 10+234 =
    // "244.34" and date "2026-11-05" (1234 % 30 = 4). Every sales row falls within November 2026.
    for (int i = 0; i < kSales; ++i)
      step("insert into YGJBZL_YuanGongYeWuDuiZhangXiangXi_SJB(DZ_GongSiID,DZ_YuanGongID,DZ_LeiBie,DZ_ZongE,DZ_RiQi) "
           "values('GS000001',:i,'商品销售',:a,:d)",
           jx::remote::TParams()
               .set("i", QStringLiteral("YG%1").arg(i % kStaff, 6, 10, QChar('0')))
               .set("a", QStringLiteral("%1.%2").arg(10 + i % 500).arg(i % 100, 2, 10, QChar('0')))
               .set("d", QStringLiteral("2026-11-%1").arg(1 + i % 30, 2, 10, QChar('0'))));
    // Even i gives a reward (奖励), odd i a fine (罚款), each 25.00 and dated within November 2026.
    for (int i = 0; i < kRewards; ++i)
      step("insert into YGJBZL_YuanGongJiangFaXiangXi_SJB(JF_GongSiID,JF_YuanGongID,JF_LeiBie,JF_JinE,JF_RiQi) "
           "values('GS000001',:i,:k,'25.00',:d)",
           jx::remote::TParams()
               .set("i", QStringLiteral("YG%1").arg(i % kStaff, 6, 10, QChar('0')))
               .set("k", i % 2 ? QStringLiteral("罚款") : QStringLiteral("奖励"))
               .set("d", QStringLiteral("2026-11-%1").arg(1 + i % 30, 2, 10, QChar('0'))));
    if (!b.isEmpty()) b.run();
  }
  PayrollDatabase db;
  jx::test::InProcessServer server;
  jx::remote::TSQLConnection conn;
};

// Each kind is built once, on first request, and kept in a static map for the whole run. Seeding
// happens once per kind and is shared: the SQLite engine benchmark reuses the server-seeded data.
PayrollData& data(const std::string& kind) {
  static std::map<std::string, std::unique_ptr<PayrollData>> all;
  auto& d = all[kind];
  if (!d) d = std::make_unique<PayrollData>(kind);
  return *d;
}

// One whole generation as the worker runs it, with the write timed on its own.
void generate(benchmark::State& state, const std::string& kind) {
  PayrollData& d = data(kind);
  if (!d.db.available()) {
    state.SkipWithError("JX_BENCH_DB names no PostgreSQL database");
    return;
  }
  // Totals across iterations, averaged into the counters after the loop.
  double writeMs = 0, readMs = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    // Only the reads lie between t0 and t1.
    const Sources s = readSources(d.conn, monthPeriod(2026, 11));
    const auto t1 = std::chrono::steady_clock::now();
    const auto slips = computeSlips(s, [](const QString&) {}, [] { return QString(); });
    jx::remote::TBatch b(d.conn, "SQL");
    // s.staff.front() needs at least one staff row, which the 10,000 seeded rows supply.
    addReplacement(b, {"2026年11月", "CZ001", "2026-12-13", "2026-12-13 09:30:00"}, slips, s.staff.front().rowId);
    // Taken after the batch is built, so write_ms covers b.run() alone and not the statement
    // building.
    const auto t2 = std::chrono::steady_clock::now();
    b.run();
    const auto t3 = std::chrono::steady_clock::now();
    readMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
    writeMs += std::chrono::duration<double, std::milli>(t3 - t2).count();
    benchmark::DoNotOptimize(slips.size());
  }
  // Per-iteration averages. With Iterations(3), each counter is the sum of three runs divided by
  // 3.
  state.counters["read_ms"] = readMs / state.iterations();
  state.counters["write_ms"] = writeMs / state.iterations();
}
void BM_PayrollGenerate_SQLite(benchmark::State& s) { generate(s, "sqlite"); }
void BM_PayrollGenerate_PostgreSQL(benchmark::State& s) { generate(s, "postgres"); }
BENCHMARK(BM_PayrollGenerate_SQLite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PayrollGenerate_PostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(3);

// The engine alone: the commission and reward sums straight on the SQLite file.
void BM_PayrollSums_SQLiteEngine(benchmark::State& state) {
  // Reads the same seeded SQLite file directly, bypassing the server. This gives the engine's own
  // time for the grouped sums.
  PayrollData& d = data("sqlite");
  sqlite3* db = nullptr;
  sqlite3_open(d.server.databasePath().c_str(), &db);
  // The date bounds compare as text, which matches calendar order because the seeded dates are
  // zero-padded YYYY-MM-DD.
  const char* sql[] = {
      "select DZ_YuanGongID,sum(DZ_ZongE) from YGJBZL_YuanGongYeWuDuiZhangXiangXi_SJB where DZ_LeiBie='商品销售' "
      "and DZ_RiQi>='2026-11-01' and DZ_RiQi<='2026-11-30' group by DZ_YuanGongID",
      "select JF_YuanGongID,JF_LeiBie,sum(JF_JinE) from YGJBZL_YuanGongJiangFaXiangXi_SJB where JF_RiQi>='2026-11-01' "
      "and JF_RiQi<='2026-11-30' and (JF_LeiBie='奖励' or JF_LeiBie='罚款') group by JF_YuanGongID,JF_LeiBie",
      "select YG_ID,YG_YuanGongID,YG_XingMing,YG_GongZiMoKuai from YGJBZL_YuanGongJibenXinXi_SJB order by YG_ID"};
  for (auto _ : state) {
    for (const char* q : sql) {
      sqlite3_stmt* st = nullptr;
      sqlite3_prepare_v2(db, q, -1, &st, nullptr);
      int n = 0;
      while (sqlite3_step(st) == SQLITE_ROW) ++n;
      sqlite3_finalize(st);
      benchmark::DoNotOptimize(n);
    }
  }
  sqlite3_close(db);
}
BENCHMARK(BM_PayrollSums_SQLiteEngine)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  // The Qt application object exists before any server is started by data().
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  try {
    // Seeds PostgreSQL before any benchmark runs. When JX_BENCH_DB names no PostgreSQL database,
    // `bench` is null and no context is added. A seeding failure ends the program with status 1.
    if (PayrollData& pg = data("postgres"); pg.db.bench) benchmark::AddCustomContext("database", pg.db.bench->settings());
  } catch (const std::exception& e) {
    fprintf(stderr, "bench_payroll: %s\n", e.what());
    return 1;
  }
  benchmark::AddCustomContext("build", jx::bench::buildType());
  benchmark::AddCustomContext("load average at the start (1, 5, 15 min)", jx::bench::loadAverage());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
