// Staff windows' speed against jx-server on SQLite: the staff list loading 10,000 staff at once
// (target 100 ms), the staff chooser's search finding 500 of them (20 ms) and the company list
// opening over 2,000 companies (20 ms), each beside the engine's own time for its select.
#include <QApplication>
#include <QLineEdit>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

#include "platform/remote/connection.h"
#include "platform/remote/dataset.h"
#include "kit/lists/paged_list.h"
#include "staff/TJGongSiXinXiGuanLi.h"
#include "staff/TJGongSiYuanGongGuanLi.h"
#include "staff/public/staff_chooser.h"
#include "tests/support/fake_context.h"
#include "tests/support/fake_services.h"
#include "tests/support/in_process_server.h"

namespace {

constexpr int kStaff = 10000, kFound = 500, kCompanies = 2000;

// Creates one QApplication for the whole process on the first call, on the offscreen platform
// unless QT_QPA_PLATFORM is already set, together with a FakeServicesGuard. Neither is ever
// deleted, so widgets built in any benchmark have an application behind them.
QApplication* app() {
  static int argc = 1;
  static char name[] = "bench_staff";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* a = new QApplication(argc, argv);
  static jx::ui::FakeServicesGuard* fake = new jx::ui::FakeServicesGuard;  // no real boxes
  (void)fake;
  return a;
}

// The result code is not read; the benchmarks' row-count checks are what notice missing data.
void run(sqlite3* db, const std::string& sql) { sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }

// 10,000 staff of GS000002 (500 of them named "店长…"), 2,000 companies.
struct StaffServer {
  // Starts the in-process server and connects the context, then writes rows straight into its
  // SQLite file in one transaction. Every 20th staff member (kStaff / kFound), e.g. 20 and 40, is
  // named 店长 plus the number, giving 500. The rest are named 员工 plus the number, all in GS000002.
  StaffServer() {
    server.start();
    server.connect(conn);
    ctx.setConnection(conn);
    ctx.jx.GongSiID = "GS000002";
    sqlite3* db = nullptr;
    sqlite3_open(server.databasePath().c_str(), &db);
    run(db, "begin");
    for (int i = 1; i <= kStaff; ++i) {
      const std::string n = std::to_string(i);
      const std::string name = i % (kStaff / kFound) == 0 ? "店长" + n : "员工" + n;
      run(db, "insert into YGJBZL_YuanGongJibenXinXi_SJB(YG_YuanGongID,YG_GongSiID,YG_BuMenID,YG_XingMing,YG_XingBie,"
              "YG_MinZu,YG_DianHua,YG_ShouJi,YG_QQ,YG_Email,YG_ShenFenZheng,YG_DiZhi,YG_ZaiZhiQingKuang,YG_RiQi) values('YG" +
              n + "','GS000002','1','" + name + "','男','汉','0571-8888" + n + "','1390000" + n + "','" + n +
              "','y" + n + "@example.com','33010619900101" + n + "','某市某路" + n + "号','在职','2026-12-01')");
    }
    // Companies are numbered GS1..GS2000 with no padding.
    for (int i = 1; i <= kCompanies; ++i) {
      const std::string n = std::to_string(i);
      run(db, "insert into XTWH_GongSiJiBenXinXi_SJB(GS_GongSiID,GS_MingCheng,GS_JianCheng,GS_DianHua,GS_DiZhi,"
              "GS_ZhuangTai,GS_QiXian,GS_RiQi) values('GS" + n + "','分店" + n + "','店" + n + "','0571-" + n +
              "','某路" + n + "号','正常运行','2030-01-01','2026-12-01')");
    }
    run(db, "commit");
    sqlite3_close(db);
  }
  ~StaffServer() { conn.Close(); }
  jx::test::InProcessServer server;
  jx::remote::TSQLConnection conn;
  jx::test::FakeContext ctx;
};

// One fixture is shared by every benchmark, built on first use and never destroyed, so a benchmark
// that changes ctx must set it back.
StaffServer& staffServer() {
  static StaffServer* s = new StaffServer;
  return *s;
}

void BM_StaffListFill10000(benchmark::State& state) {
  app();
  StaffServer& s = staffServer();
  TJGongSiYuanGongGuanLi window(s.ctx);
  // Each pass runs the list's full query and fill. A row count other than kStaff marks the run as
  // failed rather than timing a short list.
  for (auto _ : state) {
    window.list()->run({});  // the own company's staff, every row at once
    if (window.list()->rowCount() != kStaff) state.SkipWithError("rows missing");
  }
}
BENCHMARK(BM_StaffListFill10000)->Unit(benchmark::kMillisecond);

// The list view's part alone: the 10,000 rows already read are filled again.
void BM_StaffListViewOnly(benchmark::State& state) {
  app();
  StaffServer& s = staffServer();
  TJGongSiYuanGongGuanLi window(s.ctx);
  // This one run before the loop reads the rows, so the loop times only TianChongLieBiao refilling
  // from them.
  window.list()->run({});
  for (auto _ : state) window.list()->TianChongLieBiao();
}
BENCHMARK(BM_StaffListViewOnly)->Unit(benchmark::kMillisecond);

// The same select through jx-server into a dataset, without the list view.
void BM_StaffListTransferOnly(benchmark::State& state) {
  app();
  StaffServer& s = staffServer();
  jx::remote::TClientDataSet ds(s.conn, QStringLiteral("SQL"));
  ds.CommandText = QStringLiteral(
      "select YG_ID,YG_YuanGongID,YG_XingMing,YG_XingBie,YG_MinZu,YG_DianHua,YG_ShouJi,YG_QQ,YG_Email,"
      "YG_ShenFenZheng,YG_DiZhi,YG_ZaiZhiQingKuang,YG_RiQi from YGJBZL_YuanGongJibenXinXi_SJB where YG_GongSiID=:g");
  ds.Params.set(QStringLiteral("g"), QStringLiteral("GS000002"));
  for (auto _ : state) {
    // Close then Open forces a fresh round trip on each pass, while :g, bound once above, stays
    // set.
    ds.Close();
    ds.Open();
    if (ds.RecordCount() != kStaff) state.SkipWithError("rows missing");
  }
}
BENCHMARK(BM_StaffListTransferOnly)->Unit(benchmark::kMillisecond);

void BM_StaffChooserSearch500(benchmark::State& state) {
  app();
  StaffServer& s = staffServer();
  auto* chooser = new TJGongSiYuanGongXuanZe(s.ctx);
  // The search text is set once; each search() reads through the server again and must find
  // exactly the 500 店长 rows.
  chooser->searchBox()->setText(QStringLiteral("店长"));
  for (auto _ : state) {
    chooser->search();
    if (chooser->rowCount() != kFound) state.SkipWithError("rows missing");
  }
  delete static_cast<QWidget*>(chooser);  // a chooser has no public destructor
}
BENCHMARK(BM_StaffChooserSearch500)->Unit(benchmark::kMillisecond);

void BM_CompanyListOpen2000(benchmark::State& state) {
  app();
  StaffServer& s = staffServer();
  // Switched before the window is built, and set back to GS000002 after the loop because the other
  // benchmarks share this context.
  s.ctx.jx.GongSiID = "GS000001";  // the head company starts with every company
  TJGongSiXinXiGuanLi window(s.ctx);
  for (auto _ : state) {
    window.list()->ChuShiTimer();  // count, first page, fill
    if (window.list()->state().rowCount != kCompanies) state.SkipWithError("count wrong");
  }
  s.ctx.jx.GongSiID = "GS000002";
}
BENCHMARK(BM_CompanyListOpen2000)->Unit(benchmark::kMillisecond);

// The engine alone: each select above on the server's own file, every row read.
void engineOnly(benchmark::State& state, const char* sql, int expected) {
  StaffServer& s = staffServer();
  sqlite3* db = nullptr;
  sqlite3_open(s.server.databasePath().c_str(), &db);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  for (auto _ : state) {
    int n = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      for (int c = 0; c < sqlite3_column_count(st); ++c) benchmark::DoNotOptimize(sqlite3_column_text(st, c));
      ++n;
    }
    sqlite3_reset(st);
    if (n != expected) state.SkipWithError("rows missing");
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
}

void BM_StaffListEngineOnly(benchmark::State& state) {
  // Same columns and filter as the transfer benchmark, with the company written in place of :g.
  engineOnly(state,
             "select YG_ID,YG_YuanGongID,YG_XingMing,YG_XingBie,YG_MinZu,YG_DianHua,YG_ShouJi,YG_QQ,YG_Email,"
             "YG_ShenFenZheng,YG_DiZhi,YG_ZaiZhiQingKuang,YG_RiQi from YGJBZL_YuanGongJibenXinXi_SJB where YG_GongSiID='GS000002'",
             kStaff);
}
BENCHMARK(BM_StaffListEngineOnly)->Unit(benchmark::kMillisecond);

void BM_StaffChooserEngineOnly(benchmark::State& state) {
  // A LIKE over the ID and name joined together, which matches the 500 names holding 店长.
  engineOnly(state,
             "select YG_ID,YG_YuanGongID,YG_XingMing,YG_ZaiZhiQingKuang,YG_BeiZhu from YGJBZL_YuanGongJibenXinXi_SJB "
             "where YG_GongSiID='GS000002' and coalesce(YG_YuanGongID,'')||coalesce(YG_XingMing,'') like '%店长%' escape '\\'",
             kFound);
}
BENCHMARK(BM_StaffChooserEngineOnly)->Unit(benchmark::kMillisecond);

}  // namespace

// Supplies main, which parses the benchmark flags and runs every registered benchmark.
BENCHMARK_MAIN();
