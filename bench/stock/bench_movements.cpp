// The stock movements list at a chain's size: 400,000 vouchers over 5 companies with 2,000,000
// lines (SQLite in a scratch jx-server). Measured through the server as the window asks, beside
// the engine alone running the same selects:
// - open: the count and the first page, for a branch (its own vouchers) and the head company
//   (every company's) (≤ 30 ms);
// - a page in the middle and the last page, through the server's page marks (≤ 10 ms);
// - the lines of one voucher, as the pane beside the list reads them (≤ 2 ms).
#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>

#include "bench/stock/sqlite_exec.h"
#include "platform/remote/connection.h"
#include "platform/remote/dataset.h"
#include "kit/lists/paged_list_core.h"
#include "tests/support/in_process_server.h"

namespace {

constexpr int kVouchers = 400000;

using jx::bench::run;

// The window's own description of the list (stock/movements).
const QString kFrom = QStringLiteral(
    "XSYW_KuCunBianDing_SJB left join CZY_CaoZuoYuanGong_SJB on "
    "XSYW_KuCunBianDing_SJB.BD_CaoZuoYuanID=CZY_CaoZuoYuanGong_SJB.CZY_CaoZuoYuanID");
const QString kCountFrom = QStringLiteral("XSYW_KuCunBianDing_SJB");
const QString kSelect = QStringLiteral("BD_ID,BD_DanHao,BD_LeiXing,BD_HeJiShuLiAng,BD_HeJiJinE,BD_ZhaiYao,CZY_XingMing,BD_ShiJian");
const char* kLinesSql =
    "select BD_DanHao,CP_MingCheng,CP_GuiGe,CP_DanWei,BD_ShuLiang,BD_DanJia,BD_HeJi,BD_ShuoMing "
    "from XSYW_ChanPinKuCunBianDingXiangXi_SJB left join XSYW_ChanPinjiBenZiLiaoXiangXi_SJB on "
    "XSYW_ChanPinKuCunBianDingXiangXi_SJB.BD_BianHaoID=XSYW_ChanPinjiBenZiLiaoXiangXi_SJB.CP_BianHao "
    "where BD_DanHao=:n";

struct MovementsServer {
  MovementsServer() {
    jx::test::InProcessServerOptions o;
    o.threads = 8;
    server.start(o);
    sqlite3* db = nullptr;
    sqlite3_open(server.databasePath().c_str(), &db);
    run(db, "begin");
    run(db, "with recursive n(i) as (select 1 union all select i+1 from n where i<10000) "
            "insert into XSYW_ChanPinjiBenZiLiaoXiangXi_SJB(CP_GongSiID,CP_BianHao,CP_MingCheng,CP_GuiGe,CP_DanWei) "
            "select 'GS000001', printf('CP%06d',i), '产品'||i||'号', '500g', '袋' from n");
    run(db, "with recursive n(i) as (select 1 union all select i+1 from n where i<50) "
            "insert into CZY_CaoZuoYuanGong_SJB(CZY_GongSiID,CZY_CaoZuoYuanID,CZY_XingMing) "
            "select 'GS00000'||(1+i%5), 'CZ'||i, '员工'||i from n");
    // Voucher numbers are timestamps to the second, one voucher each.
    run(db, "with recursive n(i) as (select 1 union all select i+1 from n where i<400000) "
            "insert into XSYW_KuCunBianDing_SJB(BD_GongSiID,BD_DanHao,BD_CaoZuoYuanID,BD_LeiXing,BD_HeJiShuLiAng,BD_HeJiJinE,"
            "BD_ZhaiYao,BD_ShiJian,BD_RiQi) select 'GS00000'||(1+i%5), 'RK'||(20260000000000+i), 'CZ'||(1+i%50), '产品入库', '5', "
            "'40.00', '系统入库', '2026-12-01 10:00:00', '2026-12-01' from n");
    run(db, "with recursive n(i) as (select 0 union all select i+1 from n where i<1999999) "
            "insert into XSYW_ChanPinKuCunBianDingXiangXi_SJB(BD_DanHao,BD_BianHaoID,BD_ShuLiang,BD_DanJia,BD_HeJi,BD_ShuoMing) "
            "select 'RK'||(20260000000000+1+i/5), printf('CP%06d',1+i%10000), '1', '8.00', '8.00', '' from n");
    run(db, "commit");
    run(db, "analyze");
    sqlite3_close(db);
    server.connect(conn);
  }
  jx::test::InProcessServer server;
  jx::remote::TSQLConnection conn;
};

MovementsServer& data() {
  static MovementsServer* s = new MovementsServer;
  return *s;
}

jx::kit::Condition scopeOf(int company) {
  if (company == 1) return {};  // the head company sees every company's vouchers
  return {QStringLiteral("BD_GongSiID=:g"), {{QStringLiteral("g"), QStringLiteral("GS00000%1").arg(company)}}};
}

int count(jx::remote::TSQLConnection& conn, const jx::kit::Condition& where) {
  jx::remote::TClientDataSet ds(conn, "SQL");
  ds.CommandText = jx::kit::countSql(kCountFrom, "BD_ID", where);
  for (auto it = where.params.begin(); it != where.params.end(); ++it) ds.Params.set(it.key(), it.value());
  ds.Open();
  return ds.Fields(0).AsString().toInt();
}

void page(jx::remote::TSQLConnection& conn, const jx::kit::Condition& where, int n) {
  jx::remote::TClientDataSet ds(conn, "SQL");
  ds.CommandText = jx::kit::pageShowOneSql();
  const auto params = jx::kit::pageShowOneParams(20, n, "BD_ID", kSelect, kFrom, where, "BD_ID desc");
  for (auto it = params.begin(); it != params.end(); ++it) ds.Params.set(it.key(), it.value());
  ds.Open();
  if (ds.RecordCount() == 0) std::fprintf(stderr, "page %d came back empty\n", n);
  benchmark::DoNotOptimize(ds.RecordCount());
}

// Arg: the company (1 = head, every voucher; 2 = a branch).
void BM_MovementsOpen(benchmark::State& state) {
  auto& d = data();
  const auto where = scopeOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(count(d.conn, where));
    page(d.conn, where, 1);
  }
}
BENCHMARK(BM_MovementsOpen)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Args: company, and which page (0 = the middle, 1 = the last).
void BM_MovementsPage(benchmark::State& state) {
  auto& d = data();
  const auto where = scopeOf(static_cast<int>(state.range(0)));
  const int pages = (count(d.conn, where) + 19) / 20;
  const int n = state.range(1) ? pages : pages / 2;
  page(d.conn, where, n);  // as the operator arrives there: the marks are laid on the way
  for (auto _ : state) page(d.conn, where, n);
}
BENCHMARK(BM_MovementsPage)->Args({1, 0})->Args({1, 1})->Args({2, 0})->Args({2, 1})->Unit(benchmark::kMillisecond);

void BM_MovementLines(benchmark::State& state) {
  auto& d = data();
  int i = 0;
  for (auto _ : state) {
    jx::remote::TClientDataSet ds(d.conn, "SQL");
    ds.CommandText = QString::fromUtf8(kLinesSql);
    ds.Params.set("n", QStringLiteral("RK%1").arg(20260000000000LL + 1 + (i++ * 7919) % kVouchers));
    ds.Open();
    if (ds.RecordCount() != 5) state.SkipWithError("a voucher without its five lines");
  }
}
BENCHMARK(BM_MovementLines)->Unit(benchmark::kMillisecond);

// The engine alone: the same count, first and last page and lines, straight on the file.
void BM_MovementsEngineAlone(benchmark::State& state) {
  auto& d = data();
  sqlite3* db = nullptr;
  sqlite3_open_v2(d.server.databasePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  const char* sql[] = {
      "select count(*) from XSYW_KuCunBianDing_SJB where BD_GongSiID='GS000002'",
      "select BD_ID,BD_DanHao,BD_LeiXing,BD_HeJiShuLiAng,BD_HeJiJinE,BD_ZhaiYao,CZY_XingMing,BD_ShiJian from XSYW_KuCunBianDing_SJB "
      "left join CZY_CaoZuoYuanGong_SJB on BD_CaoZuoYuanID=CZY_CaoZuoYuanID where BD_GongSiID='GS000002' order by BD_ID desc limit 20",
      "select BD_ID,BD_DanHao,BD_LeiXing,BD_HeJiShuLiAng,BD_HeJiJinE,BD_ZhaiYao,CZY_XingMing,BD_ShiJian from XSYW_KuCunBianDing_SJB "
      "left join CZY_CaoZuoYuanGong_SJB on BD_CaoZuoYuanID=CZY_CaoZuoYuanID where BD_GongSiID='GS000002' order by BD_ID asc limit 20",
      "select BD_DanHao,CP_MingCheng,CP_GuiGe,CP_DanWei,BD_ShuLiang,BD_DanJia,BD_HeJi,BD_ShuoMing from "
      "XSYW_ChanPinKuCunBianDingXiangXi_SJB left join XSYW_ChanPinjiBenZiLiaoXiangXi_SJB on BD_BianHaoID=CP_BianHao "
      "where BD_DanHao='RK20260000200001'",
      "select count(*) from XSYW_KuCunBianDing_SJB"};
  const int which = static_cast<int>(state.range(0));
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, sql[which], -1, &st, nullptr);
  for (auto _ : state) {
    while (sqlite3_step(st) == SQLITE_ROW) {}
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
}
// 0 a branch's count, 1 first page, 2 last page (the engine reads it backwards), 3 one voucher's
// lines, 4 the head company's count (every voucher).
BENCHMARK(BM_MovementsEngineAlone)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
