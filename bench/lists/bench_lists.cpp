// List speed: filling 500 rows into the list (target under 30 ms), and a page jump of the
// operation-log window on a 5,000,000-row log through jx-server on SQLite (target under 10 ms
// round trip). The big log is written straight into the server's database file with one
// sqlite3 transaction into a scratch folder (bench/support/bench_db.h, "lists"; JX_BENCH_KEEP=1
// keeps it for the next run).
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "bench/support/bench_db.h"
#include "common/password.h"
#include "platform/remote/connection.h"
#include "platform/remote/dataset.h"
#include "server/http_server.h"
#include "shell/lists/oplog_query.h"
#include "kit/lists/paged_list.h"
#include "tests/support/fake_context.h"
#include "tests/support/in_process_server.h"

namespace {

constexpr long kLogRows = 5'000'000;

// The list settings of a bench run: 500 rows a page, no pause, colours on.
struct BenchHost : jx::test::FakeContext {
  BenchHost() {
    jx.Xing_shu = 500;
    jx.ZuiDaXianShi = 501;
    jx.YanChi = 0;
    jx.XianShi = "True";
  }
};

// A server on loopback over `file` and a connection to it, serving until destroyed.
struct Server {
  explicit Server(const std::string& file) : server(options(file)) { server.connect(conn); }
  ~Server() { conn.Close(); }
  static jx::test::InProcessServerOptions options(const std::string& file) {
    jx::test::InProcessServerOptions o;
    o.database = file;
    o.password = "bench";
    return o;
  }
  jx::test::InProcessServer server;
  jx::remote::TSQLConnection conn;
};

std::unique_ptr<jx::bench::ScratchDirectory> g_scratch;  // made in main, gone after the servers

std::string benchDir() { return g_scratch->path(); }

void check(int rc, sqlite3* db, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
    std::exit(1);
  }
}

// Log rows straight into the database file: 9 of 10 rows for GS000001, the rest GS000002.
void bulkLog(const std::string& file, long rows) {
  { jx::server::JxServer schema([&] {
      jx::server::ServerSettings s;
      s.database = file;
      s.authPasswordHash = jx::hashPassword("bench");
      return s;
    }()); }  // creates the tables and their indexes
  sqlite3* db = nullptr;
  check(sqlite3_open(file.c_str(), &db), db, "open");
  check(sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr, nullptr), db, "begin");
  sqlite3_exec(db,
               "insert into CZY_CaoZuoYuanGong_SJB(CZY_GongSiID,CZY_CaoZuoYuanID,CZY_XingMing) values"
               "('GS000001','CZ001','管理员'),('GS000001','CZ002','收银员'),('GS000002','CZ009','别家')",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  check(sqlite3_prepare_v2(db,
                           "insert into CZY_CaoZuoYuanGongCaoZuoJiLu_SJB(JL_GongSiID,JL_CaoZuoYuanID,JL_CaoZuoLeiBie,"
                           "JL_CaoZuoQingKuang,JL_ChuLiJieGuo,JL_ShuoMing,JL_ShiJian,JL_RiQi,JL_BeiZhu) "
                           "values(?1,?2,'操作员工管理','修改操作员工信息','修改成功',?3,?4,?5,'客户端：0000ABCD')",
                           -1, &st, nullptr),
        db, "prepare");
  char note[96], time[32], day[16];
  for (long i = 0; i < rows; ++i) {
    const bool own = i % 10 != 9;
    const int dayNo = static_cast<int>(i / 20000);  // about 20,000 rows a day
    std::snprintf(day, sizeof day, "20%02d-%02d-%02d", 10 + dayNo / 336, 1 + dayNo / 28 % 12, 1 + dayNo % 28);
    std::snprintf(time, sizeof time, "%s %02ld:%02ld:%02ld", day, i / 3600 % 24, i / 60 % 60, i % 60);
    std::snprintf(note, sizeof note, "总店管理员修改操作员工信息%ld", i);
    sqlite3_bind_text(st, 1, own ? "GS000001" : "GS000002", -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 2, own ? (i % 2 ? "CZ001" : "CZ002") : "CZ009", -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 3, note, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 4, time, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 5, day, -1, SQLITE_TRANSIENT);
    check(sqlite3_step(st), db, "insert");
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  check(sqlite3_exec(db, "COMMIT; ANALYZE", nullptr, nullptr, nullptr), db, "commit");
  sqlite3_close(db);
}

// The 5,000,000-row database, made once and reused while its row count matches.
std::string bigLog() {
  const std::string file = benchDir() + "/log5m.sqlite";
  const std::string stamp = file + ".rows";
  if (std::filesystem::exists(file) && std::filesystem::exists(stamp)) return file;
  for (const char* suffix : {"", "-wal", "-shm", ".rows"}) std::filesystem::remove(file + suffix);
  const auto t0 = std::chrono::steady_clock::now();
  bulkLog(file, kLogRows);
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::fprintf(stderr, "generated %ld log rows in %.1f s\n", kLogRows, s);
  std::FILE* f = std::fopen(stamp.c_str(), "w");
  std::fprintf(f, "%ld\n", kLogRows);
  std::fclose(f);
  return file;
}

jx::kit::PagedListSetup logSpec() {
  auto setup = jx::oplog::listSetup([] { return QStringLiteral("GS000001"); });
  setup.pauseAfterJump = false;
  return setup;
}

// Filling 500 rows from a fetched page: clear, add, colour.
void BM_Fill500Rows(benchmark::State& state) {
  const std::string file = benchDir() + "/fill500.sqlite";
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file + suffix);
  bulkLog(file, 500);
  Server server(file);
  BenchHost host;
  QWidget window;
  // Every row of the file (both companies): one page of 500.
  jx::kit::PagedListSetup all = logSpec();
  all.scope = {};
  all.startQuery = [] { return jx::kit::ListQuery{}; };
  jx::kit::PagedList list500(all, server.conn, &window, host);
  list500.ChuShiTimer();
  if (list500.rowCount() != 500) state.SkipWithError("expected 500 rows");
  window.resize(1200, 700);
  for (auto _ : state) {
    list500.TianChongLieBiao();
    benchmark::DoNotOptimize(list500.rowCount());
  }
  state.counters["rows"] = list500.rowCount();
}

struct BigLog {
  std::unique_ptr<Server> server;
  std::unique_ptr<QWidget> window;
  std::unique_ptr<jx::kit::PagedList> list;
};
BigLog g_bigLog;

BigLog& bigLogList() {
  BigLog& b = g_bigLog;
  static BenchHost host;
  host.jx.Xing_shu = 20;  // the default rows per page
  if (!b.server) {
    b.server = std::make_unique<Server>(bigLog());
    b.window = std::make_unique<QWidget>();
  }
  b.list = std::make_unique<jx::kit::PagedList>(logSpec(), b.server->conn, b.window.get(), host);
  b.list->ChuShiTimer();
  return b;
}

// One page jump as the window does it: PageShowOne over the join, the rows, the fill.
void pageJump(benchmark::State& state, int page) {
  BigLog& b = bigLogList();
  jx::kit::PagedList& list = *b.list;
  const int target = page > 0 ? page : list.state().maxPageCount + page + 1;
  list.pageBox()->setText(QString::number(target));
  list.jumpFromBox();  // the first visit reads the pages from disk; the loop times the jumps after it
  for (auto _ : state) {
    list.pageBox()->setText(QString::number(target));
    list.jumpFromBox();
  }
  if (list.rowCount() != 20) state.SkipWithError("page not full");
  state.counters["rows"] = list.state().rowCount;
  state.counters["page"] = target;
}
void BM_PageJump_Page2(benchmark::State& state) { pageJump(state, 2); }
void BM_PageJump_Page1000(benchmark::State& state) { pageJump(state, 1000); }
void BM_PageJump_Middle(benchmark::State& state) { pageJump(state, 112500); }
void BM_PageJump_Last(benchmark::State& state) { pageJump(state, -1); }

// The last page right after another till wrote a log row: the server's page marks are stale
// and the jump pays for rebuilding them.
void BM_PageJump_LastAfterWrite(benchmark::State& state) {
  BigLog& b = bigLogList();
  jx::kit::PagedList& list = *b.list;
  jx::remote::TClientDataSet write(b.server->conn, "SQL");
  write.CommandText = "insert into CZY_CaoZuoYuanGongCaoZuoJiLu_SJB(JL_GongSiID,JL_RiQi) values(:g,:d)";
  write.Params.set("g", "GS000002").set("d", "2030-01-01");
  for (auto _ : state) {
    state.PauseTiming();
    write.Execute();
    state.ResumeTiming();
    list.pageBox()->setText(QString::number(list.state().maxPageCount));
    list.jumpFromBox();
  }
  state.counters["page"] = list.state().maxPageCount;
  write.CommandText = "delete from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB where JL_RiQi=:d";  // keep the file as made
  write.Params.Clear();
  write.Params.set("d", "2030-01-01");
  write.Execute();
}

// The count that every query runs before its first page.
void BM_CountOwnCompany(benchmark::State& state) {
  BigLog& b = bigLogList();
  for (auto _ : state) b.list->FenYeTongJi();
  state.counters["rows"] = b.list->state().rowCount;
}

BENCHMARK(BM_Fill500Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageJump_Page2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageJump_Page1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageJump_Middle)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PageJump_Last)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PageJump_LastAfterWrite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CountOwnCompany)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  g_scratch = std::make_unique<jx::bench::ScratchDirectory>("lists");
  benchmark::Initialize(&argc, argv);
  benchmark::AddCustomContext("build", jx::bench::buildType());
  benchmark::AddCustomContext("load average at the start (1, 5, 15 min)", jx::bench::loadAverage());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_bigLog = {};
  g_scratch.reset();
  return 0;
}
