// Finance analyses and the journal list on a large journal (JX_BENCH_ROWS rows, default
// 1,000,000; 90 % of them the measured company's, spread evenly over 2022-2026): the daily,
// monthly and yearly figures through jx-server (one grouped statement per chart), the same
// statement on the engine alone, and the journal list's count, first page and a deep page.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDate>

#include <cstdlib>
#include <memory>

#include "platform/remote/connection.h"
#include "platform/remote/dataset.h"
#include "server/sqlite/functions.h"
#include "sales/analysis/finance_figures.h"
#include "kit/lists/paged_list_core.h"
#include "tests/support/in_process_server.h"

namespace {

// Read again on each call, so the journal's size and BM_JournalPage's page count agree as long as
// JX_BENCH_ROWS stays the same. When the variable is unset, the count is 1,000,000.
int rowCount() {
  const char* e = std::getenv("JX_BENCH_ROWS");
  return e ? std::atoi(e) : 1000000;
}

// Built once for all benchmarks. It starts the in-process server, connects `conn` to it, and opens
// the server's database file a second time with sqlite3. The rows are loaded through that handle,
// and the engine-alone benchmarks run on it.
struct Journal {
  Journal() {
    server.start();
    server.connect(conn);
    sqlite3_open(server.databasePath().c_str(), &db);
    jx::sqlite::registerFunctions(db);  // the journal's triggers call them
    // One transaction around every row, so a million inserts commit once rather than each as its
    // own transaction.
    sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    // Twelve parameters, bound in column order. The employee, the name, the settlement name and
    // the empty note are the same on every row.
    sqlite3_prepare_v2(db,
                       "insert into XTWH_GongSiLiuShuiXiangXi_SJB(LS_GongSiID,LS_YuanGongID,LS_DanHao,LS_LeiBie,"
                       "LS_MingCheng,LS_JSMingCheng,LS_ShouRuJinE,LS_ZhiChuJine,LS_ChengBenJinE,LS_JSFangShi,LS_ShuoMing,"
                       "LS_NianFen,LS_YueDu,LS_LRiQi,LS_ShiJian,LS_RiQi) values(?,'CZ002',?,?,'张三','商品消费',?,?,?,?,'',?,?,?,?,?)",
                       -1, &st, nullptr);
    // Picked by i % 6, so each method gets a sixth of the rows.
    static const char* methods[] = {"现金结算", "微信结算", "支付宝结算", "银联结算", "账户结算", "欠款挂单"};
    const int n = rowCount();
    const QDate first(2022, 1, 1);
    // 2022-01-01 to 2026-12-31 inclusive: five years plus the leap day of 2024, which is 1,826
    // days.
    const int days = first.daysTo(QDate(2026, 12, 31)) + 1;
    for (int i = 0; i < n; ++i) {
      // Row i falls on day i * days / n. With n = 1,000,000, each day gets about 547 or 548 rows.
      // The 64-bit product keeps i * 1,826 from overflowing an int once n passes about 1,176,000.
      const QDate d = first.addDays(static_cast<qint64>(i) * days / n);
      // One row in ten (i % 10 == 7) is an expense. One in ten (i % 10 == 9) belongs to GS000002,
      // which leaves GS000001 900,000 of the default rows.
      const bool expense = i % 10 == 7;
      const QByteArray company = i % 10 == 9 ? "GS000002" : "GS000001";
      const QByteArray number = QByteArray("XS") + QByteArray::number(i);
      // Two decimals, always two digits after the point. For example, i = 1234 gives 10 + 334 and
      // 10 + 64, which is "344.74".
      const QByteArray amount = QByteArray::number(10 + i % 900) + "." + QByteArray::number(10 + i % 90);
      // Year, month and day as text; month and day are zero-padded, as in "06" and "14".
      const QByteArray y = QByteArray::number(d.year()), m = d.toString("MM").toUtf8(), dd = d.toString("dd").toUtf8();
      const QByteArray day = d.toString("yyyy-MM-dd").toUtf8(), time = day + " 10:00:00";
      // The parameter index that `text` advances, so the calls below must follow the column order
      // of the insert.
      int k = 1;
      // SQLITE_TRANSIENT makes SQLite copy the bytes. The QByteArrays, including temporaries such
      // as "0", are gone before sqlite3_step runs.
      auto text = [&](const QByteArray& v) { sqlite3_bind_text(st, k++, v.constData(), v.size(), SQLITE_TRANSIENT); };
      text(company);
      text(number);
      text(expense ? "支出" : "收入");
      // An income row puts the amount in LS_ShouRuJinE and "0" in LS_ZhiChuJine; an expense row
      // does the reverse. Only income rows carry a cost of "1.00".
      text(expense ? "0" : amount);
      text(expense ? amount : "0");
      text(expense ? "0" : "1.00");
      text(methods[i % 6]);
      text(y);
      text(m);
      text(dd);
      text(time);
      text(day);
      sqlite3_step(st);
      // Makes the statement reusable; the next row's binds overwrite every parameter.
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    // JX_BENCH_COVER=1: an index holding every column the analyses read, so the period's rows
    // are summed from the index alone (measures what such an index would buy).
    if (std::getenv("JX_BENCH_COVER"))
      sqlite3_exec(db,
                   "create index bench_cover on XTWH_GongSiLiuShuiXiangXi_SJB(LS_GongSiID,LS_RiQi,LS_NianFen,LS_YueDu,"
                   "LS_LRiQi,LS_LeiBie,LS_JSFangShi,LS_ShouRuJinE,LS_ZhiChuJine,LS_ChengBenJinE)",
                   nullptr, nullptr, nullptr);
    // Gathers the planner's statistics after the load and after the optional index, so the plans
    // chosen are those of a full journal.
    sqlite3_exec(db, "analyze", nullptr, nullptr, nullptr);
  }
  // Closes the direct handle before the server stops.
  ~Journal() {
    sqlite3_close(db);
    conn.Close();
    server.stop();
  }
  jx::test::InProcessServer server;
  jx::remote::TSQLConnection conn;
  sqlite3* db = nullptr;
};

Journal& journal() {
  // Built on the first call, which each benchmark makes before its timed loop, so the load is
  // never timed. The object is never deleted, so every later benchmark reuses it.
  static Journal* j = new Journal;
  return *j;
}

void BM_DayFigures(benchmark::State& state) {
  auto& j = journal();
  for (auto _ : state) benchmark::DoNotOptimize(jx::sales::dayFigures(j.conn, "GS000001", QDate(2024, 6, 14)));
}
BENCHMARK(BM_DayFigures)->Unit(benchmark::kMillisecond);

void BM_MonthFigures(benchmark::State& state) {
  auto& j = journal();
  // February 2024, a leap month with 29 days.
  for (auto _ : state) benchmark::DoNotOptimize(jx::sales::monthFigures(j.conn, "GS000001", 2024, 2));
}
BENCHMARK(BM_MonthFigures)->Unit(benchmark::kMillisecond);

void BM_YearFigures(benchmark::State& state) {
  auto& j = journal();
  for (auto _ : state) benchmark::DoNotOptimize(jx::sales::yearFigures(j.conn, "GS000001", 2024));
}
BENCHMARK(BM_YearFigures)->Unit(benchmark::kMillisecond);

// Before the day totals: the yearly statement over the journal's rows, through jx-server.
void BM_YearFromJournalRows(benchmark::State& state) {
  auto& j = journal();
  for (auto _ : state) {
    // A new dataset each iteration, so every pass pays a full open through the server.
    jx::remote::TClientDataSet ds(j.conn, "SQL");
    ds.CommandText = QStringLiteral(
        "select LS_YueDu,LS_LeiBie,LS_JSFangShi,SUM(LS_ShouRuJinE) AS LS_ShouRuJinE,SUM(LS_ZhiChuJine) AS "
        "LS_ZhiChuJine,SUM(LS_ChengBenJinE) AS LS_ChengBenJinE from XTWH_GongSiLiuShuiXiangXi_SJB where "
        "LS_GongSiID=:g and LS_RiQi>=:d1 and LS_RiQi<=:d2 and LS_NianFen=2024 group by LS_YueDu,LS_LeiBie,LS_JSFangShi");
    // Groups by month, kind and method: at most 12 × 2 × 6 = 144 rows for this data.
    ds.Params.set("g", "GS000001");
    ds.Params.set("d1", "2024-01-01");
    ds.Params.set("d2", "2024-12-31");
    ds.Open();
    benchmark::DoNotOptimize(ds.RecordCount());
  }
}
BENCHMARK(BM_YearFromJournalRows)->Unit(benchmark::kMillisecond);

// The engine alone: the statements the server runs, with SQLite's own (float) SUM.
void engine(benchmark::State& state, const char* sql) {
  auto& j = journal();
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(j.db, sql, -1, &st, nullptr);
  for (auto _ : state) {
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) ++rows;
    sqlite3_reset(st);
    benchmark::DoNotOptimize(rows);
  }
  sqlite3_finalize(st);
}
// Built by string-literal concatenation, so `by` and `where` must be literals. The company is
// fixed to GS000001.
#define JX_GROUPED(by, where)                                                                                  \
  "select " by ",LS_LeiBie,LS_JSFangShi,SUM(LS_ShouRuJinE),SUM(LS_ZhiChuJine),SUM(LS_ChengBenJinE) from "       \
  "XTWH_GongSiLiuShuiXiangXi_SJB where LS_GongSiID='GS000001' and " where " group by " by ",LS_LeiBie,LS_JSFangShi"
// Reads the day totals the journal's triggers keep. It also sums LS_BadAmounts, which the plain
// journal statement has no column for.
#define JX_TOTALS(by, where)                                                                                   \
  "select " by ",LS_LeiBie,LS_JSFangShi,SUM(LS_ShouRuJinE),SUM(LS_ZhiChuJine),SUM(LS_ChengBenJinE),"             \
  "SUM(LS_BadAmounts) from JX_JournalDayTotals where LS_GongSiID='GS000001' and " where " group by " by            \
  ",LS_LeiBie,LS_JSFangShi"
void BM_EngineMonthTotals(benchmark::State& s) {
  // LS_NianFen and LS_YueDu were stored as text ("2024", "02"), so the CAST makes "02" compare
  // equal to 2.
  engine(s, JX_TOTALS("LS_LRiQi", "LS_RiQi>='2024-02-01' and LS_RiQi<='2024-02-29' and CAST(LS_NianFen AS INTEGER)=2024 "
                                  "and CAST(LS_YueDu AS INTEGER)=2"));
}
void BM_EngineYearTotals(benchmark::State& s) {
  engine(s, JX_TOTALS("LS_YueDu", "LS_RiQi>='2024-01-01' and LS_RiQi<='2024-12-31' and CAST(LS_NianFen AS INTEGER)=2024"));
}
BENCHMARK(BM_EngineMonthTotals)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineYearTotals)->Unit(benchmark::kMillisecond);
void BM_EngineDay(benchmark::State& s) { engine(s, JX_GROUPED("LS_RiQi", "LS_RiQi='2024-06-14'")); }
void BM_EngineMonth(benchmark::State& s) {
  engine(s, JX_GROUPED("LS_LRiQi", "LS_RiQi>='2024-02-01' and LS_RiQi<='2024-02-29' and CAST(LS_NianFen AS INTEGER)=2024 "
                                   "and CAST(LS_YueDu AS INTEGER)=2"));
}
void BM_EngineYear(benchmark::State& s) {
  engine(s, JX_GROUPED("LS_YueDu", "LS_RiQi>='2024-01-01' and LS_RiQi<='2024-12-31' and CAST(LS_NianFen AS INTEGER)=2024"));
}
BENCHMARK(BM_EngineDay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineYear)->Unit(benchmark::kMillisecond);

// The journal list: the own company's count, then a page through PageShowOne.
void BM_JournalCount(benchmark::State& state) {
  auto& j = journal();
  // The condition's SQL fragment names :g; the value itself is set on each dataset's Params before
  // it opens.
  const jx::kit::Condition c{"LS_GongSiID=:g", {{"g", "GS000001"}}};
  for (auto _ : state) {
    jx::remote::TClientDataSet ds(j.conn, "SQL");
    ds.CommandText = jx::kit::countSql("XTWH_GongSiLiuShuiXiangXi_SJB", "LS_ID", c);
    ds.Params.set("g", "GS000001");
    ds.Open();
    benchmark::DoNotOptimize(ds.Fields(0).AsInteger());
  }
}
BENCHMARK(BM_JournalCount)->Unit(benchmark::kMillisecond);

// The journal window's open counts the company's rows from the day totals instead.
void BM_JournalCountFromTotals(benchmark::State& state) {
  auto& j = journal();
  const jx::kit::Condition c{"LS_GongSiID=:g", {{"g", "GS000001"}}};
  for (auto _ : state) {
    jx::remote::TClientDataSet ds(j.conn, "SQL");
    // Counts from the day-totals table with SUM(LS_RowCount) as the count expression, instead of
    // counting journal rows one by one.
    ds.CommandText = jx::kit::countSql("JX_JournalDayTotals", "LS_ID", c, "SUM(LS_RowCount)");
    ds.Params.set("g", "GS000001");
    ds.Open();
    benchmark::DoNotOptimize(ds.Fields(0).AsInteger());
  }
}
BENCHMARK(BM_JournalCountFromTotals)->Unit(benchmark::kMillisecond);

void BM_JournalPage(benchmark::State& state) {
  auto& j = journal();
  const jx::kit::Condition c{"LS_GongSiID=:g", {{"g", "GS000001"}}};
  // The own company's rows at 20 a page: 1,000,000 × 9 / 10 / 20 = 45,000 pages. Argument 0 times
  // page 1, argument 1 times page 22,500, and argument 2 times page 45,000, the last.
  const int pages = rowCount() * 9 / 10 / 20;
  const int page = state.range(0) == 0 ? 1 : state.range(0) == 1 ? pages / 2 : pages;
  for (auto _ : state) {
    jx::remote::TClientDataSet ds(j.conn, "SQL");
    ds.CommandText = jx::kit::pageShowOneSql();
    const QVariantMap p = jx::kit::pageShowOneParams(20, page, "LS_ID", "*", "XTWH_GongSiLiuShuiXiangXi_SJB", c, "LS_ID desc");
    // Copies every parameter pageShowOneParams built onto the dataset.
    for (auto it = p.begin(); it != p.end(); ++it) ds.Params.set(it.key(), it.value());
    ds.Open();
    benchmark::DoNotOptimize(ds.RecordCount());
  }
}
BENCHMARK(BM_JournalPage)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
