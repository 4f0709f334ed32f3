// The business server methods timed: every SW_ posting one at a time (p50/p99 through the
// server and on the engine alone), many tills recharging and withdrawing on one member at once
// (exact final balance, no overdraft, refusals counted), and the stock-warning rebuild over
// 100,000 products and 500,000 stock rows.
//   JX_BENCH_DB        SQLite file or postgres:<conninfo> (bench/support/bench_db.h; scratch "methods")
//   JX_METHOD_CALLS    calls per method (default 1000)
//   JX_RACE_CLIENTS    tills of the race (default 20), JX_RACE_CALLS calls each (default 1000)
// The business tables are emptied and seeded at the start; the warning data is made once per
// database (JX_BENCH_KEEP=1 keeps it for the next run).
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/support/bench_db.h"
#include "common/password.h"
#include "server/backend.h"
#include "server/http_server.h"
#include "server/methods.h"
#include "server/provider.h"
#include "server/schema.h"

namespace {

using json = nlohmann::json;
using Clock = std::chrono::steady_clock;
using Args = std::vector<std::string>;

// An unset or empty variable gives the fallback, so JX_METHOD_CALLS="" still means 1000.
std::string env(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return v && *v ? v : fallback;
}

// Prepended to every case whose `lead` is true; SW_KuCunPanDian is the one case that takes its
// arguments as they stand.
const Args kLead{"YP000001", "GS000001", "CZ001", "admin"};

// Empties the business tables, the request log included, so every run starts from the same
// balances.
void seed(jx::server::Backend& db) {
  for (const char* t : {"XTWH_GongSiJiBenXinXi_SJB", "CZY_CaoZuoYuanGong_SJB", "KHZL_KeHuZiLiaoXiangXi_SJB",
                        "SJZL_ShangJiaJiBenXianXi_SJB", "XTWH_GongSiLiuShuiXiangXi_SJB", "CZY_CaoZuoYuanGongShouZhi_SJB",
                        "KHZL_KeHuXiaoFeiJiLu_SJB", "KHZL_KeHuJiFenJiLu_SJB", "CZY_CaoZuoYuanGongCaoZuoJiLu_SJB",
                        "XSYW_KuCunBianDing_SJB", "XSYW_ChanPinKuCunBianDingXiangXi_SJB", "JX_RequestLog"})
    db.execute(std::string("DELETE FROM ") + t, {});
  // Only product CP000001 is removed, which leaves the BP products that warningData keeps from
  // earlier runs.
  db.execute("DELETE FROM XSYW_ChanPinjiBenZiLiaoXiangXi_SJB WHERE CP_BianHao = 'CP000001'", {});
  db.execute("DELETE FROM XSYW_ChanPinKuCunQingKuang_SJB WHERE KC_BianHaoID = 'CP000001'", {});
  // Balances of 1,000,000,000 let a thousand debits of any method go through without a refusal.
  // HY000002 starts at 100.00 for the race.
  const char* rows[] = {
      "INSERT INTO XTWH_GongSiJiBenXinXi_SJB (GS_GongSiID, GS_XianJin) VALUES ('GS000001', '1000000000.00'), "
      "('GS000002', '0.00'), ('GS000003', '0.00'), ('GS000004', '0.00'), ('GS000005', '0.00')",
      "INSERT INTO CZY_CaoZuoYuanGong_SJB (CZY_GongSiID, CZY_CaoZuoYuanID, CZY_JinE) VALUES "
      "('GS000001', 'CZ001', '1000000000.00'), ('GS000001', 'CZ002', '0.00')",
      "INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB (KH_BianHao, KH_DangQianYuCun, KH_DangQianJiFen, KH_ZongJiFen) VALUES "
      "('HY000001', '1000000000.00', '1000000000', '1000000000'), ('HY000002', '100.00', '0', '0')",
      "INSERT INTO SJZL_ShangJiaJiBenXianXi_SJB (SJ_BianHao) VALUES ('SJ000001')",
      "INSERT INTO XSYW_ChanPinjiBenZiLiaoXiangXi_SJB (CP_BianHao, CP_JinHuoJia) VALUES ('CP000001', '2.50')",
      "INSERT INTO XSYW_ChanPinKuCunQingKuang_SJB (KC_GongSiID, KC_BianHaoID, KC_ShuLiang) VALUES "
      "('GS000001', 'CP000001', '1000000')",
  };
  for (const char* sql : rows) db.execute(sql, {});
}

// 100,000 products with a lower limit of 10 and 500,000 stock rows over five companies, a
// tenth of them below the limit; made once inside the database.
void warningData(jx::server::Backend& db) {
  // The count comes back as text. Exactly "500000" means a kept database already holds the data.
  // Any other count is deleted and the data rebuilt.
  auto n = db.query("SELECT COUNT(*) FROM XSYW_ChanPinKuCunQingKuang_SJB WHERE KC_BianHaoID LIKE 'BP%'", {});
  if (n.rows[0][0].data == "500000") return;
  db.execute("DELETE FROM XSYW_ChanPinjiBenZiLiaoXiangXi_SJB WHERE CP_BianHao LIKE 'BP%'", {});
  db.execute("DELETE FROM XSYW_ChanPinKuCunQingKuang_SJB WHERE KC_BianHaoID LIKE 'BP%'", {});
  // Products BP1 to BP100000, each with a lower limit of 10.
  db.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
             "INSERT INTO XSYW_ChanPinjiBenZiLiaoXiangXi_SJB (CP_BianHao, CP_MingCheng, CP_XiaXian) "
             "SELECT 'BP' || i, 'p', '10' FROM n",
             {});
  // Row i goes to company i % 5 + 1 and product i / 5 + 1, so each product has one row in each of
  // the five companies. Within each company, (i * 7) % 100 steps through 20 multiples of 5 offset
  // by 7c. Two of those 20 values fall below 10, so GS000001's 100,000 rows hold 10,000 below the
  // limit.
  db.execute("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 499999) "
             "INSERT INTO XSYW_ChanPinKuCunQingKuang_SJB (KC_GongSiID, KC_BianHaoID, KC_ShuLiang) "
             "SELECT 'GS00000' || (i % 5 + 1), 'BP' || (i / 5 + 1), CAST((i * 7) % 100 AS TEXT) FROM n",
             {});
}

struct Timing {
  double p50, p99;
};
// Runs the calls one after another. Any false result ends the program with the failing call's
// number. calls must be at least 1.
Timing timed(int calls, const std::function<bool(int)>& one) {
  std::vector<double> ms;
  for (int i = 0; i < calls; ++i) {
    auto t0 = Clock::now();
    if (!one(i)) {
      std::fprintf(stderr, "call %d refused or failed\n", i);
      std::exit(1);
    }
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  std::sort(ms.begin(), ms.end());
  // Indices from the sorted times. With 1,000 calls, p50 is index 500 and p99 is index 990. With 5
  // calls, they are index 2 and index 4, the slowest.
  return {ms[ms.size() / 2], ms[ms.size() * 99 / 100]};
}

struct MethodCase {
  const char* method;
  // A function of the call index, so each call can carry its own document number.
  std::function<Args(int)> args;  // after the four leading ones
  // False sends `args` as they are, without kLead in front.
  bool lead = true;
};

// A document number of this run: unique within it and from run to run on a kept schema.
std::string runNumber(const std::string& prefix, const std::string& n) {
  // Microseconds since the epoch, taken on the first call and kept, so every number of one run
  // shares it and a later run gets another.
  static const std::string run = std::to_string(
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch()).count());
  return prefix + run + "-" + n;
}

std::vector<MethodCase> methodCases() {
  // The run stamp, a dash and the call index.
  auto s = [](int i) { return runNumber("", std::to_string(i)); };
  // SW_KuCunXiuGai numbers by i / 2, so calls 2k and 2k + 1 share a number under different
  // prefixes (TH, then DH). SW_KuCunPanDian sends the same arguments every time.
  return {
      // Each call its own document: a number books once.
      {"SW_HuiYuanChongZhi", [s](int i) { return Args{"CZ" + s(i), "HY000001", "现金结算", "1", "0", "1.00", "1", ""}; }},
      {"SW_HuiYuanTiXian", [s](int i) { return Args{"TX" + s(i), "HY000001", "1", ""}; }},
      {"SW_ShangPinTuiHuoJinE", [s](int i) { return Args{"TH" + s(i), "HY000001", "1", "1", "1", "1", ""}; }},
      {"SW_KuCunXiuGai",
       [s](int i) { return Args{i % 2 ? "0" : "1", "", (i % 2 ? "DH" : "TH") + s(i / 2), "CP000001", "1", "2.5", "2.5", ""}; }},
      {"SW_XianJinShouZhi", [s](int i) { return Args{"XJ" + s(i), "收入", "房租", "", "1"}; }},
      {"SW_YuanGongJiaoBan", [s](int i) { return Args{"JB" + s(i), "1", "CZ002", ""}; }},
      {"SW_YeWuZhuanZhang", [s](int i) { return Args{"ZZ" + s(i), "1", "GS000001", "GS000002", "1", ""}; }},
      {"SW_JiFenBianDong", [s](int i) { return Args{"JB" + s(i), "增加", "HY000001", "1", ""}; }},
      {"SW_JiFenXianJinDuiHuan", [s](int i) { return Args{"JX" + s(i), "HY000001", "10", "0.01", ""}; }},
      {"SW_JiFenDuiHuan", [s](int i) { return Args{"DH" + s(i), "HY000001", "1", "1", ""}; }},
      {"SW_KuCunPanDian", [](int) { return Args{"GS000001", "CP000001", "1000000"}; }, false},
  };
}

// Tag and two zero-padded counters, followed by steady-clock ticks modulo 10^9. Each timed call in
// the run uses its own tag and counter pair.
std::string requestId(const char* tag, int a, int b) {
  char id[64];
  std::snprintf(id, sizeof id, "%s-%08d-%08d-%lld", tag, a, b,
                static_cast<long long>(Clock::now().time_since_epoch().count() % 1000000000));
  return id;
}

}  // namespace

int run() {
  jx::bench::BenchDatabase bench("methods");
  const std::string& database = bench.database();
  // std::stoi throws on a value that is not a number, and main reports the message.
  int calls = std::stoi(env("JX_METHOD_CALLS", "1000"));
  int raceClients = std::stoi(env("JX_RACE_CLIENTS", "20")), raceCalls = std::stoi(env("JX_RACE_CALLS", "1000"));
  auto factory = jx::server::makeBackendFactory(database);
  auto db = factory->connect();
  db->createSchema(jx::schema::Catalog::instance());
  // Seeded before the server starts, so no request sees a half-filled table.
  seed(*db);
  std::printf("database: %s\n", bench.settings().c_str());
  std::printf("build: %s; load average at the start (1, 5, 15 min): %s\n", jx::bench::buildType().c_str(),
              jx::bench::loadAverage().c_str());

  jx::server::ServerSettings s;
  s.address = "127.0.0.1";
  // Port 0 lets the system choose a free port. server.port() reads it back once bind has run.
  s.port = 0;
  s.database = database;
  s.threads = 8;
  s.authPasswordHash = jx::hashPassword("bench");
  jx::server::JxServer server(s);
  // Bound before the serving thread starts, so the port is known before any client is made.
  server.bind();
  std::thread serving([&] { server.run(); });
  auto client = [&] {
    auto c = std::make_unique<httplib::Client>("127.0.0.1", server.port());
    c->set_keep_alive(true);
    c->set_tcp_nodelay(true);
    c->set_basic_auth(s.authUser, "bench");
    // Sixty seconds, so a long call such as the warning rebuild is not cut off.
    c->set_read_timeout(60);
    return c;
  };
  // A method through the server: its answer, or null when the call failed.
  auto viaServer = [](httplib::Client& c, const std::string& method, const Args& args, const std::string& id) {
    auto res = c.Post("/datasnap/rest/TServerMethods1/" + method, json{{"args", args}, {"requestId", id}}.dump(),
                      "application/json");
    if (!res || res->status != 200) return json();
    return json::parse(res->body)["result"];
  };

  std::printf("\n| method | engine alone p50 | p99 | server p50 | p99 |\n|---|---|---|---|---|\n");
  auto one = client();
  // Calls methods directly on the same backend connection, with no HTTP, for the engine-alone
  // columns.
  jx::server::MethodContext ctx{*db, jx::schema::Catalog::instance(), s};
  int round = 0;
  for (const MethodCase& m : methodCases()) {
    // Zero calls skips the table, since timed needs at least one call.
    if (calls == 0) break;
    auto full = [&](int i) {
      Args a = m.args(i);
      if (m.lead) a.insert(a.begin(), kLead.begin(), kLead.end());
      return a;
    };
    ++round;
    Timing engine = timed(calls, [&](int i) {
      // A call counts only when its answer is exactly `true`.
      return jx::server::callMethod(m.method, full(i), ctx, requestId("e", round, i)) == json(true);
    });
    Timing viaHttp =
        timed(calls, [&](int i) { return viaServer(*one, m.method, full(calls + i), requestId("s", round, i)) == json(true); });
    std::printf("| `%s` | %.3f ms | %.3f ms | %.3f ms | %.3f ms |\n", m.method, engine.p50, engine.p99, viaHttp.p50,
                viaHttp.p99);
  }

  // With the defaults, 20 tills make 1,000 calls each: 10,000 recharges and 10,000 withdrawals on
  // one member, all at once.
  if (raceCalls > 0) {  // the race: every till alternates a recharge of 1.00 and a withdrawal of 3.00 on HY000002
    std::vector<std::unique_ptr<httplib::Client>> tills;
    for (int i = 0; i < raceClients; ++i) tills.push_back(client());
    std::atomic<long> recharged{0}, withdrawn{0}, refused{0}, failed{0};
    auto t0 = Clock::now();
    std::vector<std::thread> threads;
    for (int t = 0; t < raceClients; ++t)
      threads.emplace_back([&, t] {
        for (int i = 0; i < raceCalls; ++i) {
          bool recharge = i % 2 == 0;
          const std::string number = runNumber("CZ", std::to_string(t) + "-" + std::to_string(i));  // each its own
          json r = recharge ? viaServer(*tills[t], "SW_HuiYuanChongZhi",
                                        {"YP", "GS000001", "CZ001", "a", number, "HY000002", "现金结算", "1", "0", "1.00", "1", ""},
                                        requestId("r", t, i))
                            : viaServer(*tills[t], "SW_HuiYuanTiXian", {"YP", "GS000001", "CZ001", "a", number, "HY000002", "3", ""},
                                        requestId("r", t, i));
          // A null answer counts as failed, `false` as refused, and anything else as the posting
          // it asked for.
          if (r.is_null()) ++failed;
          else if (r == json(false)) ++refused;
          else if (recharge) ++recharged;
          else ++withdrawn;
        }
      });
    // All threads are joined before the balance is read, so every posting has finished.
    for (auto& t : threads) t.join();
    double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    // The expected balance in cents: 10,000 at the start, plus 100 per recharge, minus 300 per
    // withdrawal. For example, 3 recharges and 1 withdrawal give 10,000 + 300 - 300 = 10,000,
    // which is "100.00".
    long cents = 10000 + 100 * recharged - 300 * withdrawn;
    std::string balance =
        db->query("SELECT KH_DangQianYuCun FROM KHZL_KeHuZiLiaoXiangXi_SJB WHERE KH_BianHao = 'HY000002'", {}).rows[0][0].data;
    char expected[32];
    std::snprintf(expected, sizeof expected, "%ld.%02ld", cents / 100, cents % 100);
    std::printf("\nrace: %d tills x %d calls in %.2f s = %.0f postings/s; recharges %ld, withdrawals %ld, refused %ld, "
                "failed %ld; balance %s, expected %s (%s), overdraft %s\n",
                raceClients, raceCalls, seconds, raceClients * raceCalls / seconds, recharged.load(), withdrawn.load(),
                refused.load(), failed.load(), balance.c_str(), expected, balance == expected ? "exact" : "WRONG",
                cents < 0 ? "YES" : "none");
  }

  {  // the warning rebuild of one company over 100,000 products and 500,000 stock rows
    auto t0 = Clock::now();
    // The time includes the count check, so a kept database reports almost nothing here.
    warningData(*db);
    std::printf("\nwarning data ready in %.1f s\n", std::chrono::duration<double>(Clock::now() - t0).count());
    // The four leading arguments and one empty one.
    Args args = kLead;
    args.push_back("");
    // Five runs each; the median is index 2 of the sorted times.
    Timing engine = timed(5, [&](int i) { return jx::server::callMethod("SW_YuJingFenXi", args, ctx, requestId("w", 0, i)) == json(true); });
    Timing viaHttp = timed(5, [&](int i) { return viaServer(*one, "SW_YuJingFenXi", args, requestId("w", 1, i)) == json(true); });
    // The warnings the rebuild left for GS000001.
    std::string rows =
        db->query("SELECT COUNT(*) FROM XSYW_KuCunChanPinYuJing_SJB WHERE YJ_GongSiID = 'GS000001'", {}).rows[0][0].data;
    std::printf("SW_YuJingFenXi (100,000 stock rows of the company, %s warnings): engine alone median %.0f ms, "
                "server median %.0f ms (5 runs each)\n",
                rows.c_str(), engine.p50, viaHttp.p50);
  }
  // The client closes before the server stops, and the serving thread is joined after stop
  // returns.
  one.reset();
  server.stop();
  serving.join();
  return 0;
}

// Any exception from run, whether from parsing a variable, the database or the server, is printed,
// and the program exits with 1.
int main() {
  try {
    return run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_methods: %s\n", e.what());
    return 1;
  }
}
