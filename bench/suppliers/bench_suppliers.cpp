// The supplier list opening over 20,000 suppliers of one company against jx-server on SQLite
// (target 20 ms): the count, the first page and the fill, as the start and "更新" run them.
#include <QApplication>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

#include "platform/remote/connection.h"
#include "kit/lists/paged_list.h"
#include "stock/suppliers/TJShangJiaZiLiaoGuanLi.h"
#include "tests/support/fake_context.h"
#include "tests/support/fake_services.h"
#include "tests/support/in_process_server.h"

namespace {

// Both the number of rows the fixture inserts and the row count each timed opening must report.
constexpr int kSuppliers = 20000;

// Makes the process's one QApplication on the first call, with the offscreen platform unless one
// is already chosen, so widgets can be built without a display; the fake services are made once
// beside it and kept for the whole run.
QApplication* app() {
  static int argc = 1;
  static char name[] = "bench_suppliers";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* a = new QApplication(argc, argv);
  static jx::ui::FakeServicesGuard* fake = new jx::ui::FakeServicesGuard;  // no real boxes
  (void)fake;
  return a;
}

// Errors are dropped here, so a failed insert shows only as the "count wrong" error below.
void run(sqlite3* db, const std::string& sql) { sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }

struct SupplierServer {
  // Rows go straight into the server's file through a second SQLite handle, inside one
  // begin/commit so the 20,000 inserts commit once; every row belongs to GS000002, the company the
  // context names.
  SupplierServer() {
    server.start();
    server.connect(conn);
    ctx.setConnection(conn);
    ctx.jx.GongSiID = "GS000002";
    ctx.jx.Xing_shu = 20;
    sqlite3* db = nullptr;
    sqlite3_open(server.databasePath().c_str(), &db);
    run(db, "begin");
    for (int i = 1; i <= kSuppliers; ++i) {
      const std::string n = std::to_string(i);
      run(db, "insert into SJZL_ShangJiaJiBenXianXi_SJB(SJ_GongSiID,SJ_BianHao,SJ_LeiBieID,SJ_MingCheng,SJ_DianHua,SJ_ShouJi,"
              "SJ_ChuanZhen,SJ_QQ,SJ_WangZhi,SJ_Email,SJ_DiZhi,SJ_RiQi) values('GS000002','SJ" + n + "','纸品','商家" + n +
              "','0571-" + n + "','1390000" + n + "','0571-9" + n + "','" + n + "','www.s" + n + ".cn','s" + n +
              "@example.com','某市某路" + n + "号','2026-12-01')");
    }
    run(db, "commit");
    sqlite3_close(db);
  }
  ~SupplierServer() { conn.Close(); }
  jx::test::InProcessServer server;
  jx::remote::TSQLConnection conn;
  jx::test::FakeContext ctx;
};

void BM_SupplierListOpen20000(benchmark::State& state) {
  app();
  // Built on the first run and kept, so the fixture is made once per process.
  static SupplierServer* s = new SupplierServer;
  // Built outside the loop, so only the list's opening is timed.
  TJShangJiaZiLiaoGuanLi window(s->ctx);
  for (auto _ : state) {
    window.list()->ChuShiTimer();  // count, first page, fill
    if (window.list()->state().rowCount != kSuppliers) state.SkipWithError("count wrong");
  }
}
BENCHMARK(BM_SupplierListOpen20000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
