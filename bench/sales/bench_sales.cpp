// Counter postings: a cash checkout of a member and a five-line sale settled with it, through
// jx-server (one server posting, SW_FuFeiJieSuan), beside the same statements on the engine
// alone (a backend connection in process, one transaction a sale); and 20 tills selling
// five-line sales at once from 50 shared products to 100 shared members, through the server
// (checked for exact stock and balance totals) and on the engine alone (20 connections).
// SQLite in a scratch server by default; JX_BENCH_DB="postgres:<conninfo>" runs them on
// PostgreSQL (bench/support/bench_db.h; scratch "sales"; JX_BENCH_KEEP=1 reuses it).
#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <random>
#include <thread>
#include <vector>

#include "bench/support/bench_db.h"
#include "platform/remote/connection.h"
#include "sales/public/checkout_posting.h"
#include "sales/sale_document.h"
#include "sales/sale_posting.h"
#include "server/backend.h"
#include "tests/support/fake_context.h"
#include "tests/support/post_attempt.h"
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
    // A kept schema (JX_BENCH_KEEP=1) has its company, tills, members and products already.
    if (!jx::test::selectRows(conn, "select GS_GongSiID from XTWH_GongSiJiBenXinXi_SJB where GS_GongSiID='GS000001'").isEmpty())
      return;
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

// A sale's own number, as each window is handed one: a voucher number is unique, in a kept
// schema's next run too (the numbers start from the clock).
QString nextNumber() {
  static std::atomic<qint64> n{(static_cast<qint64>(std::time(nullptr)) % 100000000) * 1000000};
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

// A cash payment by member `m`: a product sale's ("商品消费", sent with its sale), or with
// `leiXing` "快速消费" a payment that is the whole document.
jx::sales::CheckoutInput cash(const QString& m, const QString& payable, const QString& number = nextNumber(),
                              const QString& leiXing = "商品消费") {
  jx::sales::CheckoutInput in;
  in.DanHao = number;
  in.LeiXing = leiXing;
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
  std::vector<double> ms;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    if (!jx::test::postAttempt(s.conn, jx::sales::paymentStep(ctx, cash(member(1), "10.00", nextNumber(), "快速消费"), {})).posted())
      state.SkipWithError("not posted");
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  reportMedian(state, ms);
}
BENCHMARK(BM_CheckoutCashMemberServer)->Unit(benchmark::kMillisecond)->Iterations(2000);

void BM_Settle5LinesServer(benchmark::State& state) {
  SalesServer& s = salesServer();
  jx::test::FakeContext ctx(&s.conn);
  signIn(ctx, till(0));
  std::mt19937 rng(7);
  std::vector<double> ms;
  for (auto _ : state) {
    const auto doc = fiveLines(rng, member(2));
    const auto t0 = std::chrono::steady_clock::now();
    // The settle as the window does it: the stock check, then the payment with the sale's rows.
    if (jx::sales::checkStock(s.conn, "GS000001", doc)) state.SkipWithError("stock refused");
    if (!jx::test::postAttempt(s.conn, jx::sales::paymentStep(ctx, cash(doc.memberId, doc.payable, doc.DanHao),
                                                                jx::sales::saleSettlement(doc)))
             .posted())
      state.SkipWithError("not posted");
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  reportMedian(state, ms);
}
BENCHMARK(BM_Settle5LinesServer)->Unit(benchmark::kMillisecond)->Iterations(1000);

// The engine alone: the sale's reads and writes, one transaction a sale, on a backend
// connection of the server's database (SQLite: BEGIN IMMEDIATE, as the server writes).
std::unique_ptr<jx::server::Backend> engineConnection(SalesServer& s) {
  static std::unique_ptr<jx::server::BackendFactory> factory;
  if (!factory) factory = jx::server::makeBackendFactory(s.bench ? s.bench->database() : s.server.databasePath());
  return factory->connect();
}

void engineRun(jx::server::Backend& db, const std::vector<std::string>& statements) {
  db.begin();
  try {
    for (const auto& sql : statements) {
      if (sql.rfind("select", 0) == 0) benchmark::DoNotOptimize(db.query(sql, {}).rows.size());
      else db.execute(sql, {});
    }
    db.commit();
  } catch (...) {
    db.rollback();
    throw;
  }
}

// A unique voucher number a sale on the engine alone.
std::string engineNumber() {
  static std::atomic<qint64> n{0};
  return "XE" + std::to_string(std::chrono::system_clock::now().time_since_epoch().count()) + "-" + std::to_string(n++);
}

// What the server's checkout reads and writes: the till's and the member's rows, then the
// consumption, points, journal, till and log rows.
std::vector<std::string> engineCheckout(const std::string& tillId, const std::string& memberId, const std::string& number) {
  return {"select CZY_ID,CZY_JinE from CZY_CaoZuoYuanGong_SJB where CZY_CaoZuoYuanID='" + tillId + "' limit 1",
          "select KH_ID,KH_DangQianJiFen,KH_ZongJiFen,KH_DangQianYuCun,KH_XiaoFeiZongE from KHZL_KeHuZiLiaoXiangXi_SJB where KH_BianHao='" + memberId + "' limit 1",
          "update CZY_CaoZuoYuanGong_SJB set CZY_JinE='1.00' where CZY_CaoZuoYuanID='" + tillId + "'",
          "update KHZL_KeHuZiLiaoXiangXi_SJB set KH_DangQianJiFen='1',KH_ZongJiFen='1',KH_XiaoFeiZongE='1.00' where KH_BianHao='" + memberId + "'",
          "insert into KHZL_KeHuXiaoFeiJiLu_SJB(XF_GongSiID,XF_KeHuID,XF_DanHao,XF_ShiFuJinE) values('GS000001','" + memberId + "','" + number + "','10.00')",
          "insert into KHZL_KeHuJiFenJiLu_SJB(JF_KeHuID,JF_DanHao,JF_JiFen) values('" + memberId + "','" + number + "','10')",
          "insert into XTWH_GongSiLiuShuiXiangXi_SJB(LS_GongSiID,LS_DanHao,LS_ShouRuJinE) values('GS000001','" + number + "','10.00')",
          "insert into CZY_CaoZuoYuanGongShouZhi_SJB(SH_CaoZuoYuanID,SH_DanHao,SH_ShouRuJinE) values('" + tillId + "','" + number + "','10.00')",
          "insert into CZY_CaoZuoYuanGongCaoZuoJiLu_SJB(JL_GongSiID,JL_CaoZuoYuanID,JL_CaoZuoLeiBie) values('GS000001','" + tillId + "','商品消费')"};
}

// The checkout with a five-line sale: each line's stock row read and written (in the order of
// the codes, as the server locks them) and its stock line, then the voucher.
std::vector<std::string> engineSale(const std::string& tillId, const std::string& memberId, std::vector<int> products) {
  const std::string number = engineNumber();
  auto statements = engineCheckout(tillId, memberId, number);
  std::sort(products.begin(), products.end());
  for (int i : products) {
    const std::string c = code(i).toStdString();
    statements.push_back("select KC_ID,KC_ShuLiang from XSYW_ChanPinKuCunQingKuang_SJB where KC_GongSiID='GS000001' and KC_BianHaoID='" + c + "' limit 1");
    statements.push_back("update XSYW_ChanPinKuCunQingKuang_SJB set KC_ShuLiang=KC_ShuLiang where KC_GongSiID='GS000001' and KC_BianHaoID='" + c + "'");
    statements.push_back("insert into XSYW_ChanPinKuCunBianDingXiangXi_SJB(BD_DanHao,BD_BianHaoID,BD_ShuLiang) values('" + number + "','" + c + "','2')");
  }
  statements.push_back("insert into XSYW_KuCunBianDing_SJB(BD_GongSiID,BD_DanHao) values('GS000001','" + number + "')");
  statements.push_back("delete from XSYW_XiaoFeiGuaDanXiangXi_SJB where GD_DanHao='" + number + "'");
  statements.push_back("delete from XSYW_XiaoFeiGuaDan_SJB where GD_DanHao='" + number + "'");
  return statements;
}

void BM_CheckoutEngineOnly(benchmark::State& state) {
  auto db = engineConnection(salesServer());
  std::vector<double> ms;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    engineRun(*db, engineCheckout(till(0).toStdString(), member(3).toStdString(), engineNumber()));
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  reportMedian(state, ms);
}
BENCHMARK(BM_CheckoutEngineOnly)->Unit(benchmark::kMillisecond)->Iterations(2000);

// range(0) sales a transaction, as the server's write groups commit them under load.
void BM_Settle5EngineOnly(benchmark::State& state) {
  auto db = engineConnection(salesServer());
  std::vector<double> ms;
  for (auto _ : state) {
    std::vector<std::string> sales;
    for (int i = 0; i < state.range(0); ++i) {
      auto one = engineSale(till(0).toStdString(), member(4).toStdString(), {0, 1, 2, 3, 4});
      sales.insert(sales.end(), one.begin(), one.end());
    }
    const auto t0 = std::chrono::steady_clock::now();
    engineRun(*db, sales);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  reportMedian(state, ms);
  state.counters["per_sale"] =
      benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Settle5EngineOnly)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(1000)->UseRealTime();

// 20 connections × `range(0)` five-line sales, random members and products, one transaction
// a sale: what the engine itself gets through where the server's tills got theirs.
void BM_ConcurrentTillsEngineOnly(benchmark::State& state) {
  SalesServer& s = salesServer();
  const int each = static_cast<int>(state.range(0));
  for (auto _ : state) {
    std::atomic<int> done{0}, failed{0};
    std::vector<std::unique_ptr<jx::server::Backend>> conns;
    for (int t = 1; t <= kTills; ++t) conns.push_back(engineConnection(s));
    const auto t0 = std::chrono::steady_clock::now();
    std::vector<std::thread> tills;
    for (int t = 1; t <= kTills; ++t)
      tills.emplace_back([&, t] {
        std::mt19937 rng(t);
        std::vector<int> picks(kProducts);
        for (int i = 0; i < kProducts; ++i) picks[i] = i;
        for (int i = 0; i < each; ++i) {
          std::shuffle(picks.begin(), picks.end(), rng);
          const auto sale = engineSale(till(t).toStdString(), member(static_cast<int>(rng() % kMembers)).toStdString(),
                                       {picks.begin(), picks.begin() + 5});
          try {
            engineRun(*conns[t - 1], sale);
            ++done;
          } catch (const std::exception&) {
            ++failed;
          }
        }
      });
    for (auto& t : tills) t.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.counters["sales"] = done.load();
    state.counters["failed"] = failed.load();
    state.counters["sales_per_s"] = done / seconds;
  }
}
BENCHMARK(BM_ConcurrentTillsEngineOnly)->Arg(100)->Arg(500)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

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
        std::mt19937 rng(t);
        for (int i = 0; i < each; ++i) {
          const auto doc = fiveLines(rng, member(static_cast<int>(rng() % kMembers)));
          // What the checkout sends, one attempt a sale.
          const auto out =
              jx::test::postAttempt(c, jx::sales::paymentStep(ctx, cash(doc.memberId, doc.payable, doc.DanHao), jx::sales::saleSettlement(doc)));
          if (out.posted()) ++posted;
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
  setenv("JX_SERVER_LOG", "failures", 0);  // the servers started here write their failed requests only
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
  benchmark::AddCustomContext("machine", jx::bench::machineState());
  benchmark::AddCustomContext("load average at the start (1, 5, 15 min)", jx::bench::loadAverage());
  benchmark::RunSpecifiedBenchmarks();
  fprintf(stderr, "load average at the end (1, 5, 15 min): %s\n", jx::bench::loadAverage().c_str());
  benchmark::Shutdown();
  g_salesServer.reset();  // its scratch database goes with it
  return 0;
}
