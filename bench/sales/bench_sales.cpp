// Counter postings: a cash checkout of a member and a five-line sale settled with it, through
// jx-server (one server posting, SW_FuFeiJieSuan), beside the same statements on the engine
// alone (SQLite); and 20 tills selling five-line sales at once from
// 50 shared products to 100 shared members, checked for exact stock and balance totals.
// SQLite in a scratch server by default; JX_BENCH_DB="postgres:<conninfo>" runs the server
// benches on PostgreSQL (bench/support/bench_db.h; scratch "sales").
#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <thread>
#include <vector>

#include "bench/support/bench_db.h"
#include "platform/remote/connection.h"
#include "sales/public/checkout_posting.h"
#include "sales/sale_document.h"
#include "sales/sale_posting.h"
#include "server/sqlite/functions.h"
#include "tests/support/fake_context.h"
#include "tests/support/fake_services.h"
#include "tests/support/in_process_server.h"
#include "tests/support/sql_rows.h"

namespace {

constexpr int kProducts = 50, kMembers = 100, kTills = 20;

QString code(int i) { return QStringLiteral("CP%1").arg(i, 4, 10, QLatin1Char('0')); }
QString member(int i) { return QStringLiteral("KH%1").arg(i, 6, 10, QLatin1Char('0')); }
QString till(int i) { return QStringLiteral("CZ%1").arg(i, 3, 10, QLatin1Char('0')); }

bool onPostgres() { return qEnvironmentVariable("JX_BENCH_DB").startsWith("postgres"); }

struct SalesServer {
  SalesServer() {
    jx::test::InProcessServerOptions o;
    if (onPostgres()) {
      bench = std::make_unique<jx::bench::BenchDatabase>("sales");
      o.database = bench->database();
    }
    o.threads = 8;
    server.start(o);
    server.connect(conn);
    auto exec = [this](const QString& sql, const QVariantMap& p = {}) { jx::test::execSql(conn, sql, p); };
    exec("insert into XTWH_GongSiJiBenXinXi_SJB(GS_GongSiID,GS_MingCheng) values('GS000001','总店')");
    for (int i = 0; i <= kTills; ++i)
      exec("insert into CZY_CaoZuoYuanGong_SJB(CZY_GongSiID,CZY_CaoZuoYuanID,CZY_JinE) values('GS000001',:o,'0')", {{"o", till(i)}});
    for (int i = 0; i < kMembers; ++i)
      exec("insert into KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao,KH_MingCheng,KH_GongSiID,KH_DangQianJiFen,KH_ZongJiFen,"
           "KH_DangQianYuCun,KH_XiaoFeiZongE) values(:b,'会员','GS000001','0','0','0','0')", {{"b", member(i)}});
    for (int i = 0; i < kProducts; ++i) {
      exec("insert into XSYW_ChanPinjiBenZiLiaoXiangXi_SJB(CP_GongSiID,CP_BianHao,CP_MingCheng,CP_XiaoShouJia) values('GS000001',:c,'商品','2.50')",
           {{"c", code(i)}});
      exec("insert into XSYW_ChanPinKuCunQingKuang_SJB(KC_GongSiID,KC_BianHaoID,KC_ShuLiang) values('GS000001',:c,'10000000')", {{"c", code(i)}});
    }
  }
  ~SalesServer() { conn.Close(); }
  std::unique_ptr<jx::bench::BenchDatabase> bench;  // PostgreSQL's scratch schema, else none
  jx::test::InProcessServer server;
  jx::remote::TSQLConnection conn;
};

std::unique_ptr<SalesServer> g_salesServer;

SalesServer& salesServer() {
  if (!g_salesServer) g_salesServer = std::make_unique<SalesServer>();
  return *g_salesServer;
}

void signIn(jx::test::FakeContext& c, const QString& op) {
  c.jx.GongSiID = "GS000001";
  c.jx.GS_MingCheng = "总店";
  c.jx.CaoZuoYuanID = op;
  c.jx.CaoZuoYuan = "收银";
  c.writeLogs = true;
}

// A sale's own number, as each window is handed one: a voucher number is unique.
QString nextNumber() {
  static std::atomic<qint64> n{20261213000000};
  return QStringLiteral("XF") + QString::number(n++);
}

jx::sales::SaleDocument fiveLines(std::mt19937& rng, const QString& m) {
  jx::sales::SaleDocument d;
  d.DanHao = nextNumber();
  d.memberId = m;
  d.memberName = "会员";
  std::vector<int> picks(kProducts);
  for (int i = 0; i < kProducts; ++i) picks[i] = i;
  std::shuffle(picks.begin(), picks.end(), rng);
  for (int i = 0; i < 5; ++i) d.lines.push_back({code(picks[i]), "商品", "", "", "2", "2.50", "", ""});
  jx::sales::totals(d);
  jx::sales::discounted(d);
  return d;
}

jx::sales::CheckoutInput cash(const QString& m, const QString& payable, const QString& number = nextNumber()) {
  jx::sales::CheckoutInput in;
  in.DanHao = number;
  in.LeiXing = "商品消费";
  in.memberId = m;
  in.memberName = "会员";
  in.consumption = payable;
  in.payable = payable;
  in.received = payable;
  return in;
}

void reportMedian(benchmark::State& state, std::vector<double>& ms) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  state.counters["p50_ms"] = ms[ms.size() / 2];
  state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
}

void BM_CheckoutCashMemberServer(benchmark::State& state) {
  SalesServer& s = salesServer();
  jx::test::FakeContext ctx(&s.conn);
  signIn(ctx, till(0));
  jx::sales::CheckoutPosting posting(ctx);
  std::vector<double> ms;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    if (posting.post(cash(member(1), "10.00")).status != jx::sales::CheckoutOutcome::Status::Posted) state.SkipWithError("not posted");
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  reportMedian(state, ms);
}
BENCHMARK(BM_CheckoutCashMemberServer)->Unit(benchmark::kMillisecond)->Iterations(2000);

void BM_Settle5LinesServer(benchmark::State& state) {
  SalesServer& s = salesServer();
  jx::test::FakeContext ctx(&s.conn);
  signIn(ctx, till(0));
  jx::sales::CheckoutPosting posting(ctx);
  std::mt19937 rng(7);
  std::vector<double> ms;
  for (auto _ : state) {
    const auto doc = fiveLines(rng, member(2));
    const auto t0 = std::chrono::steady_clock::now();
    // The settle as the window does it: the stock check, then the payment with the sale's rows.
    if (jx::sales::checkStock(s.conn, "GS000001", doc)) state.SkipWithError("stock refused");
    if (posting.post(cash(doc.memberId, doc.payable, doc.DanHao), jx::sales::saleSettlement(doc)).status !=
        jx::sales::CheckoutOutcome::Status::Posted)
      state.SkipWithError("not posted");
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  reportMedian(state, ms);
}
BENCHMARK(BM_Settle5LinesServer)->Unit(benchmark::kMillisecond)->Iterations(1000);

// The engine alone: the same reads and writes in one transaction on the server's SQLite file.
void engineRun(sqlite3* db, const std::vector<std::string>& statements) {
  sqlite3_exec(db, "begin immediate", nullptr, nullptr, nullptr);
  for (const auto& sql : statements) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
  }
  sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
}

std::vector<std::string> engineCheckout() {
  return {"select CZY_ID,CZY_JinE from CZY_CaoZuoYuanGong_SJB where CZY_CaoZuoYuanID='CZ000' limit 1",
          "select KH_ID,KH_DangQianJiFen,KH_ZongJiFen,KH_DangQianYuCun,KH_XiaoFeiZongE from KHZL_KeHuZiLiaoXiangXi_SJB where KH_BianHao='KH000003' limit 1",
          "update CZY_CaoZuoYuanGong_SJB set CZY_JinE='1.00' where CZY_CaoZuoYuanID='CZ000'",
          "update KHZL_KeHuZiLiaoXiangXi_SJB set KH_DangQianJiFen='1',KH_ZongJiFen='1',KH_XiaoFeiZongE='1.00' where KH_BianHao='KH000003'",
          "insert into KHZL_KeHuXiaoFeiJiLu_SJB(XF_GongSiID,XF_KeHuID,XF_DanHao,XF_ShiFuJinE) values('GS000001','KH000003','XF1','10.00')",
          "insert into KHZL_KeHuJiFenJiLu_SJB(JF_KeHuID,JF_DanHao,JF_JiFen) values('KH000003','XF1','10')",
          "insert into XTWH_GongSiLiuShuiXiangXi_SJB(LS_GongSiID,LS_DanHao,LS_ShouRuJinE) values('GS000001','XF1','10.00')",
          "insert into CZY_CaoZuoYuanGongShouZhi_SJB(SH_CaoZuoYuanID,SH_DanHao,SH_ShouRuJinE) values('CZ000','XF1','10.00')",
          "insert into CZY_CaoZuoYuanGongCaoZuoJiLu_SJB(JL_GongSiID,JL_CaoZuoYuanID,JL_CaoZuoLeiBie) values('GS000001','CZ000','商品消费')"};
}

void BM_CheckoutEngineOnly(benchmark::State& state) {
  if (onPostgres()) {
    state.SkipWithError("engine-only figures are taken on SQLite");
    return;
  }
  SalesServer& s = salesServer();
  sqlite3* db = nullptr;
  sqlite3_open(s.server.databasePath().c_str(), &db);
  jx::sqlite::registerFunctions(db);  // the journal's triggers call them
  sqlite3_busy_timeout(db, 5000);
  sqlite3_exec(db, "pragma synchronous=normal", nullptr, nullptr, nullptr);  // as the server runs its WAL file
  const auto statements = engineCheckout();
  for (auto _ : state) engineRun(db, statements);
  sqlite3_close(db);
}
BENCHMARK(BM_CheckoutEngineOnly)->Unit(benchmark::kMillisecond)->Iterations(2000);

void BM_Settle5EngineOnly(benchmark::State& state) {
  if (onPostgres()) {
    state.SkipWithError("engine-only figures are taken on SQLite");
    return;
  }
  SalesServer& s = salesServer();
  sqlite3* db = nullptr;
  sqlite3_open(s.server.databasePath().c_str(), &db);
  jx::sqlite::registerFunctions(db);  // the journal's triggers call them
  sqlite3_busy_timeout(db, 5000);
  sqlite3_exec(db, "pragma synchronous=normal", nullptr, nullptr, nullptr);
  auto statements = engineCheckout();
  for (int i = 0; i < 5; ++i) {
    const std::string c = code(i).toStdString();
    statements.push_back("select KC_ID,KC_ShuLiang from XSYW_ChanPinKuCunQingKuang_SJB where KC_GongSiID='GS000001' and KC_BianHaoID='" + c + "' limit 1");
    statements.push_back("update XSYW_ChanPinKuCunQingKuang_SJB set KC_ShuLiang=KC_ShuLiang where KC_GongSiID='GS000001' and KC_BianHaoID='" + c + "'");
    statements.push_back("insert into XSYW_ChanPinKuCunBianDingXiangXi_SJB(BD_DanHao,BD_BianHaoID,BD_ShuLiang) values('XF1','" + c + "','2')");
  }
  // A number of its own each time: a voucher number is unique.
  statements.push_back("insert into XSYW_KuCunBianDing_SJB(BD_GongSiID,BD_DanHao) values('GS000001','XF'||hex(randomblob(8)))");
  statements.push_back("delete from XSYW_XiaoFeiGuaDanXiangXi_SJB where GD_DanHao='XF1'");
  statements.push_back("delete from XSYW_XiaoFeiGuaDan_SJB where GD_DanHao='XF1'");
  // range(0) sales a transaction, as the server's write groups commit them under load.
  std::vector<std::string> sales;
  for (int i = 0; i < state.range(0); ++i) sales.insert(sales.end(), statements.begin(), statements.end());
  for (auto _ : state) engineRun(db, sales);
  state.counters["per_sale"] =
      benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  sqlite3_close(db);
}
BENCHMARK(BM_Settle5EngineOnly)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(1000)->UseRealTime();

// 20 tills × `range(0)` five-line cash sales, random members and products; afterwards the
// stock sold and the members' consumption totals must add up exactly.
void BM_ConcurrentTills(benchmark::State& state) {
  SalesServer& s = salesServer();
  const int each = static_cast<int>(state.range(0));
  auto sum = [&](const QString& sql) {
    double total = 0;
    for (const QString& v : jx::test::selectRows(s.conn, sql)) total += v.toDouble();
    return total;
  };
  for (auto _ : state) {
    const double stockBefore = sum("select KC_ShuLiang from XSYW_ChanPinKuCunQingKuang_SJB");
    const double spentBefore = sum("select KH_XiaoFeiZongE from KHZL_KeHuZiLiaoXiangXi_SJB");
    std::atomic<int> posted{0}, failed{0};
    const auto t0 = std::chrono::steady_clock::now();
    std::vector<std::thread> tills;
    for (int t = 1; t <= kTills; ++t)
      tills.emplace_back([&, t] {
        jx::remote::TSQLConnection c;
        s.server.connect(c);
        jx::test::FakeContext ctx(&c);
        signIn(ctx, till(t));
        jx::sales::CheckoutPosting posting(ctx);
        std::mt19937 rng(t);
        for (int i = 0; i < each; ++i) {
          const auto doc = fiveLines(rng, member(static_cast<int>(rng() % kMembers)));
          const auto out = posting.post(cash(doc.memberId, doc.payable, doc.DanHao), jx::sales::saleSettlement(doc));
          if (out.status == jx::sales::CheckoutOutcome::Status::Posted) ++posted;
          else ++failed;
        }
        c.Close();
      });
    for (auto& t : tills) t.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double stockSold = stockBefore - sum("select KC_ShuLiang from XSYW_ChanPinKuCunQingKuang_SJB");
    const double spent = sum("select KH_XiaoFeiZongE from KHZL_KeHuZiLiaoXiangXi_SJB") - spentBefore;
    state.counters["sales"] = posted.load();
    state.counters["refused_after_retries"] = failed.load();
    state.counters["sales_per_s"] = posted / seconds;
    // Every sale: 5 lines of 2 at 2.50, i.e. 10 units and 25.00.
    state.counters["stock_exact"] = stockSold == 10.0 * posted ? 1 : 0;
    state.counters["balances_exact"] = std::abs(spent - 25.0 * posted) < 0.001 ? 1 : 0;
  }
}
BENCHMARK(BM_ConcurrentTills)->Arg(100)->Arg(500)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  jx::ui::FakeServicesGuard services;  // the clock the postings read
  benchmark::Initialize(&argc, argv);
  if (onPostgres()) {
    try {
      benchmark::AddCustomContext("database", salesServer().bench->settings());
    } catch (const std::exception& e) {
      fprintf(stderr, "bench_sales: %s\n", e.what());
      return 1;
    }
  }
  benchmark::AddCustomContext("build", jx::bench::buildType());
  benchmark::AddCustomContext("load average at the start (1, 5, 15 min)", jx::bench::loadAverage());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_salesServer.reset();  // its scratch database goes with it
  return 0;
}
