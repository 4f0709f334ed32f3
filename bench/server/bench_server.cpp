// Server benchmarks on a shop-sized database: member look-ups, list pages and counts, run
// directly on the database and as a round trip through jx-server on loopback.
//   JX_BENCH_DB   SQLite file or postgres:<conninfo> (bench/support/bench_db.h; scratch "server")
//   JX_BENCH_MEMBERS / JX_BENCH_JOURNAL   row counts (default 1,000,000 / 5,000,000)
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

#include "bench/server/datagen.h"
#include "bench/support/bench_db.h"
#include "common/password.h"
#include "platform/remote/connection.h"
#include "platform/remote/dataset.h"
#include "server/backend.h"
#include "server/http_server.h"
#include "server/paging.h"
#include "server/provider.h"
#include "server/schema.h"
#include "server/sql_rewriter.h"

namespace {

using jx::Value;

// Returns the variable's value, or the fallback when it is unset or set to the empty string, so
// `JX_BENCH_MEMBERS=` behaves like leaving it out.
std::string env(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return v && *v ? v : fallback;
}

// One fixture shared by every benchmark: a database filled once, a server on a loopback port
// running in its own thread, and one open client connection. Members are built in declaration
// order and destroyed in reverse, so the server, thread and connection go before `bench`.
struct World {
  jx::bench::BenchDatabase bench{"server"};  // first made, last gone
  // Reads from `bench`, so it must stay declared after it.
  std::string database = bench.database();
  // std::stoll throws on a non-numeric value. Example: JX_BENCH_MEMBERS=200000 with no journal
  // variable gives 200,000 members and 5,000,000 journal rows; the third field is 0.
  jx::bench::DataSize size{std::stoll(env("JX_BENCH_MEMBERS", "1000000")), std::stoll(env("JX_BENCH_JOURNAL", "5000000")),
                           0};
  std::unique_ptr<jx::server::BackendFactory> factory;
  std::unique_ptr<jx::server::Backend> db;
  std::unique_ptr<jx::server::JxServer> server;
  std::thread thread;
  jx::remote::TSQLConnection conn;

  // The order matters: the backend connects, the schema is created and the data generated before
  // the server starts. The server therefore never answers on a half-filled database, and the
  // client connects last.
  World() {
    factory = jx::server::makeBackendFactory(database, {.statementTimeoutMs = 0});  // generating takes long
    db = factory->connect();
    db->createSchema(jx::schema::Catalog::instance());
    jx::bench::generate(*db, size);
    jx::server::ServerSettings s;
    s.address = "127.0.0.1";
    // Port 0 lets the system pick a free port, which connect() reads back through server->port().
    s.port = 0;
    s.database = database;
    s.authPasswordHash = jx::hashPassword("bench");
    s.threads = 48;  // the tills' keep-alive connections each hold a worker in this HTTP layer
    server = std::make_unique<jx::server::JxServer>(s);
    server->bind();
    // run() blocks in this thread until stop() in the destructor.
    thread = std::thread([this] { server->run(); });
    connect(conn);
  }
  void connect(jx::remote::TSQLConnection& c) {
    c.HostName = "127.0.0.1";
    c.Port = server->port();
    c.DSAuthenticationUser = QString::fromStdString(jx::server::ServerSettings{}.authUser);
    c.DSAuthenticationPassword = "bench";
    c.Open();
  }
  // The client closes before the server stops, then the serving thread is joined; destroying a
  // still-joinable std::thread would call std::terminate.
  ~World() {
    conn.Close();
    server->stop();
    thread.join();
  }
  // Translates the client-side SQL (top 1, :name parameters) into the backend's dialect with the
  // same catalog the server uses, so the direct benchmarks run the statement the server would.
  jx::sql::Rewritten rewrite(const std::string& sql) {
    return jx::sql::rewrite(sql, db->dialect(), jx::schema::Catalog::instance());
  }
};

// A function-local static, first built in main when the database context is added. Generation and
// server start-up therefore happen once, before any benchmark and outside every clock.
World& world() {
  static World w;
  return w;
}

// Indexed by state.range(0) and matching lookupValue's kind: 0 by number, 1 by name, 2 by mobile,
// as the ArgName says.
const char* kLookups[] = {
    "select top 1 KH_ID,KH_BianHao,KH_MingCheng,KH_ShouJi,KH_DangQianYuCun from KHZL_KeHuZiLiaoXiangXi_SJB where KH_BianHao=:v",
    "select top 1 KH_ID,KH_BianHao,KH_MingCheng,KH_ShouJi,KH_DangQianYuCun from KHZL_KeHuZiLiaoXiangXi_SJB where KH_MingCheng=:v",
    "select top 1 KH_ID,KH_BianHao,KH_MingCheng,KH_ShouJi,KH_DangQianYuCun from KHZL_KeHuZiLiaoXiangXi_SJB where KH_ShouJi=:v",
};

// Builds the value the lookup expects for member i, zero-padded: kind 0, i 42 gives "JX0000042";
// kind 2, i 42 gives "13000000042".
std::string lookupValue(int kind, int64_t i) {
  char buf[32];
  if (kind == 0) snprintf(buf, sizeof buf, "JX%07lld", static_cast<long long>(i));
  if (kind == 1) snprintf(buf, sizeof buf, "会员%07lld", static_cast<long long>(i));
  if (kind == 2) snprintf(buf, sizeof buf, "13%09lld", static_cast<long long>(i));
  return buf;
}

// The rewrite is done once outside the loop. Each iteration queries the backend for a random
// member, and any result other than exactly one row flags the run.
void BM_LookupDirect(benchmark::State& state) {
  auto& w = world();
  auto rw = w.rewrite(kLookups[state.range(0)]);
  // A fixed seed gives the same member sequence on every run, so figures compare across runs.
  std::mt19937_64 rng(42);
  for (auto _ : state) {
    // rng() % members + 1 lands in 1..members: with 1,000,000 members, 2,500,000,007 maps to 8.
    auto rs = w.db->query(rw.text, {Value::text(lookupValue(state.range(0), rng() % w.size.members + 1))});
    if (rs.rows.size() != 1) state.SkipWithError("member not found");
  }
}

// The engine alone: the same rewritten statement prepared once on a bare libpq connection,
// run with one round trip each; the floor under the two measures above.
void BM_LookupEngine(benchmark::State& state) {
  auto& w = world();
  // This measure talks to libpq directly, so it only runs on PostgreSQL and returns before opening
  // any connection.
  if (w.db->dialect() != jx::sql::Dialect::Postgres) {
    state.SkipWithError("PostgreSQL only (SQLite's direct figure is the engine's)");
    return;
  }
  // A separate connection of its own, so none of the backend's layers sit in the timed loop.
  PGconn* c = PQconnectdb(w.bench.conninfo().c_str());
  auto rw = w.rewrite(kLookups[state.range(0)]);
  // Prepared once under the name "lookup"; only the server-side statement is kept, and the
  // returned result is freed at once.
  PQclear(PQprepare(c, "lookup", rw.text.c_str(), 0, nullptr));
  std::mt19937_64 rng(42);
  for (auto _ : state) {
    std::string v = lookupValue(state.range(0), rng() % w.size.members + 1);
    const char* values[] = {v.c_str()};
    // The one parameter goes as text (no lengths or formats), and the result comes back in text
    // format 0.
    PGresult* r = PQexecPrepared(c, "lookup", 1, values, nullptr, nullptr, 0);
    if (PQntuples(r) != 1) state.SkipWithError("member not found");
    // Each result is freed inside the loop so results do not pile up across iterations.
    PQclear(r);
  }
  PQfinish(c);
}

// The provider in process, as the server runs it for one request, without HTTP.
void BM_LookupProvider(benchmark::State& state) {
  auto& w = world();
  jx::server::Provider provider(*w.db, jx::schema::Catalog::instance());
  std::mt19937_64 rng(42);
  // Built once; only params.v changes per iteration, so the loop times handle() on the request
  // shape the server passes in.
  nlohmann::json request = {{"op", "open"}, {"sql", kLookups[state.range(0)]}};
  for (auto _ : state) {
    request["params"]["v"] = lookupValue(state.range(0), rng() % w.size.members + 1);
    auto r = provider.handle(request);
    if (r["rows"].size() != 1) state.SkipWithError("member not found");
  }
}

// The full round trip: client dataset over the shared connection, HTTP to the server thread, its
// provider, the database, and back.
void BM_LookupServer(benchmark::State& state) {
  auto& w = world();
  jx::remote::TClientDataSet ds(w.conn, "GOSQL");
  ds.CommandText = kLookups[state.range(0)];
  std::mt19937_64 rng(42);
  for (auto _ : state) {
    ds.Params.set("v", QString::fromStdString(lookupValue(state.range(0), rng() % w.size.members + 1)));
    ds.Open();
    if (ds.RecordCount() != 1) state.SkipWithError("member not found");
  }
}

// 20 rows a page of the member table, ordered by KH_ID descending, so page 1 holds the highest
// ids.
jx::server::PageRequest memberPage(int64_t page) {
  jx::server::PageRequest p;
  p.pageSize = 20;
  p.pageCurrent = page;
  p.fdName = "KH_ID";
  p.selectStr = "KH_ID,KH_BianHao,KH_KaHao,KH_MingCheng,KH_ShouJi,KH_DangQianYuCun,KH_DangQianJiFen,KH_RiQi";
  p.fromStr = "KHZL_KeHuZiLiaoXiangXi_SJB";
  p.orderByStr = "KH_ID desc";
  return p;
}

// The provider request the paged lists send for `p`.
nlohmann::json openPage(const jx::server::PageRequest& p) {
  // Every parameter is sent as a string; @WhereStr is empty unless the caller set whereStr.
  return {{"op", "open"},
          {"sql", "Execute PageShowOne :@PageSize,:@PageCurrent,:@FdName,:@SelectStr,:@FromStr,:@WhereStr,:@OrderByStr"},
          {"params",
           {{"@PageSize", std::to_string(p.pageSize)}, {"@PageCurrent", std::to_string(p.pageCurrent)},
            {"@FdName", p.fdName}, {"@SelectStr", p.selectStr}, {"@FromStr", p.fromStr}, {"@WhereStr", p.whereStr},
            {"@OrderByStr", p.orderByStr}}}};
}

// The last page uses the same size of 20 as memberPage: (1,000,000 + 19) / 20 = 50,000. Which 0,
// 1, 2 gives page 1, 25,000 and 50,000.
int64_t pageOf(int which) {
  int64_t last = (world().size.members + 19) / 20;
  return which == 0 ? 1 : which == 1 ? last / 2 : last;
}

// In-process: the same composition, bookmarks and query the server runs, without HTTP.
// Times one page request on the provider; the first call, outside the clock, takes the marks.
void timePages(benchmark::State& state, jx::server::Provider& provider, const nlohmann::json& request) {
  provider.handle(request);
  for (auto _ : state) {
    auto r = provider.handle(request);
    // An empty page means the page number overshot the data, and it flags the run.
    if (r["rows"].empty()) state.SkipWithError("empty page");
  }
}

// `marks` is declared before `provider` because the provider is handed its address, and the marks
// must outlive it.
void BM_PageDirect(benchmark::State& state) {
  auto& w = world();
  auto p = memberPage(pageOf(state.range(0)));
  jx::server::PageBookmarks marks;
  jx::server::Provider provider(*w.db, jx::schema::Catalog::instance(), &marks);
  nlohmann::json request = openPage(p);
  timePages(state, provider, request);
}

// The parameters are set once and every Open() re-sends the same page. Unlike timePages, there is
// no untimed first call here.
void BM_PageServer(benchmark::State& state) {
  auto& w = world();
  auto p = memberPage(pageOf(state.range(0)));
  jx::remote::TClientDataSet ds(w.conn, "GOSQL");
  ds.CommandText = "Execute PageShowOne :@PageSize,:@PageCurrent,:@FdName,:@SelectStr,:@FromStr,:@WhereStr,:@OrderByStr";
  ds.Params.set("@PageSize", "20")
      .set("@PageCurrent", QString::number(p.pageCurrent))
      .set("@FdName", "KH_ID")
      .set("@SelectStr", QString::fromStdString(p.selectStr))
      .set("@FromStr", QString::fromStdString(p.fromStr))
      .set("@WhereStr", "")
      .set("@OrderByStr", "KH_ID desc");
  for (auto _ : state) {
    ds.Open();
    if (ds.IsEmpty()) state.SkipWithError("empty page");
  }
}

// Two servers on one database (shared_database = yes): the marks read the shared page log
// before each deep page. Alone, and after another server's write: a posting (two members'
// balances by key, which moves no row of the list) or a new member (the list's head moves).
void BM_PageDirectShared(benchmark::State& state) {
  auto& w = world();
  auto p = memberPage(pageOf(state.range(0)));
  jx::server::PageBookmarks marks;
  // Shared mode is switched on before the provider is built around these marks.
  marks.shareThroughDatabase();
  jx::server::Provider provider(*w.db, jx::schema::Catalog::instance(), &marks);
  timePages(state, provider, openPage(p));
}

// What shared_database = yes gave before the shared log: no marks, every page by OFFSET.
void BM_PageDirectWithoutMarks(benchmark::State& state) {
  auto& w = world();
  // With nullptr for the marks the provider pages with no bookmarks at all.
  jx::server::Provider provider(*w.db, jx::schema::Catalog::instance(), nullptr);
  timePages(state, provider, openPage(memberPage(pageOf(state.range(0)))));
}

// Two providers, each on its own connection with its own shared marks, play the two servers. Each
// write runs with the clock paused, so only the next middle-page read is timed.
void BM_PageSharedAfterOtherServersWrite(benchmark::State& state) {
  auto& w = world();
  auto p = memberPage(pageOf(1));
  jx::server::PageBookmarks marks, otherMarks;
  marks.shareThroughDatabase();
  otherMarks.shareThroughDatabase();
  // A second connection from the same factory, so the writes come from another session.
  auto otherDb = w.factory->connect();
  jx::server::Provider provider(*w.db, jx::schema::Catalog::instance(), &marks);
  jx::server::Provider other(*otherDb, jx::schema::Catalog::instance(), &otherMarks);
  const nlohmann::json request = openPage(p);
  // An untimed first read builds this provider's marks before the loop.
  provider.handle(request);
  std::mt19937_64 rng(7);
  // Makes an update of one member's KH_DangQianJiFen to a random 0..999. It captures rng by
  // reference, so each call advances the same generator.
  auto step = [&](int64_t id) {
    return nlohmann::json{{"op", "execute"},
                          {"sql", "update KHZL_KeHuZiLiaoXiangXi_SJB set KH_DangQianJiFen=:p where KH_ID=:id"},
                          {"params", {{"p", std::to_string(rng() % 1000)}, {"id", std::to_string(id)}}},
                          {"expect", 1}};
  };
  for (auto _ : state) {
    state.PauseTiming();
    // Argument 0 sends a batch of two updates; 1 inserts a member numbered "NEW" plus a random
    // number. The NEW prefix is what BM_PageAfterInsert's final delete matches.
    if (state.range(0) == 0)
      other.handle({{"op", "batch"},
                    {"steps", {step(rng() % w.size.members + 1), step(rng() % w.size.members + 1)}}});
    else
      other.handle({{"op", "execute"},
                    {"sql", "insert into KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao,KH_MingCheng,KH_GongSiID) values(:b,'新会员','GS000001')"},
                    {"params", {{"b", "NEW" + std::to_string(rng())}}}});
    state.ResumeTiming();
    auto r = provider.handle(request);
    if (r["rows"].empty()) state.SkipWithError("empty page");
  }
}

// The first deep page after an update or delete of the list's table: its marks are rebuilt.
void BM_PageAfterWrite(benchmark::State& state) {
  auto& w = world();
  auto p = memberPage(pageOf(1));
  jx::server::PageBookmarks marks;
  jx::server::Provider provider(*w.db, jx::schema::Catalog::instance(), &marks);
  nlohmann::json request = openPage(p);
  for (auto _ : state) {
    // A delete note on the list's table, in lower case, before every read makes each timed read a
    // rebuild. For that reason it reports in milliseconds with a fixed 5 iterations.
    marks.noteWrite({jx::server::WriteNote::Kind::Delete, "khzl_kehuziliaoxiangxi_sjb", {}});
    // DoNotOptimize keeps the result alive; no row check is made here.
    benchmark::DoNotOptimize(provider.handle(request));
  }
}

// A deep page after new members were added: the marks hold, shifted by one small count.
void BM_PageAfterInsert(benchmark::State& state) {
  auto& w = world();
  auto p = memberPage(pageOf(1));
  jx::server::PageBookmarks marks;
  jx::server::Provider provider(*w.db, jx::schema::Catalog::instance(), &marks);
  nlohmann::json page = openPage(p);
  provider.handle(page);  // marks built once
  nlohmann::json insert = {{"op", "execute"},
                           {"sql", "insert into KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao,KH_MingCheng) values(:b,'新会员')"},
                           {"params", {{"b", ""}}}};
  int added = 0;
  for (auto _ : state) {
    state.PauseTiming();
    insert["params"]["b"] = "NEW" + std::to_string(++added);  // member numbers are unique
    // The insert goes through the same provider, whose marks serve the next timed read.
    provider.handle(insert);
    state.ResumeTiming();
    benchmark::DoNotOptimize(provider.handle(page));
  }
  // Runs after the loop and removes every NEW-prefixed member, including the inserts from
  // BM_PageSharedAfterOtherServersWrite when that has run.
  w.db->execute("DELETE FROM KHZL_KeHuZiLiaoXiangXi_SJB WHERE KH_BianHao LIKE 'NEW%'", {});
}

// Tills posting member updates through the server while pages are read: each till updates a
// random member's balance, total and last contact (what every sale writes), then waits
// JX_BENCH_TILL_PAUSE_MS (default 5 ms: some hundred times a shop's rate).
class Tills {
 public:
  // Starts `count` threads at once; each opens its own connection with world().connect and posts
  // until the destructor sets stop_.
  explicit Tills(int count) {
    int pauseMs = std::stoi(env("JX_BENCH_TILL_PAUSE_MS", "5"));
    for (int i = 0; i < count; ++i)
      threads_.emplace_back([this, i, pauseMs] {
        jx::remote::TSQLConnection c;
        world().connect(c);
        jx::remote::TClientDataSet ds(c, "SQL");
        ds.CommandText =
            "update KHZL_KeHuZiLiaoXiangXi_SJB set KH_DangQianYuCun=:v,KH_XiaoFeiZongE=:x,"
            "KH_ZuiJinLianXiShiJian=:t where KH_ID=:id";
        // Seeded by the till's index, so each till has its own repeatable id sequence.
        std::mt19937_64 rng(i);
        // stop_ is checked once per post, so stopping waits for at most one post and one pause per
        // till.
        while (!stop_) {
          ds.Params.set("v", "12.50").set("x", "100.00").set("t", "2026-01-01 10:00:00")
              .set("id", QString::number(rng() % world().size.members + 1));
          // A failed post is counted, not rethrown; an exception leaving the thread function would
          // call std::terminate.
          try {
            ds.Execute();
            ++posts_;
          } catch (const std::exception&) {
            ++errors_;
          }
          std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        }
      });
  }
  // Joins every till before the object goes, so no thread still uses its members.
  ~Tills() {
    stop_ = true;
    for (auto& t : threads_) t.join();
  }
  int64_t posts() const { return posts_; }
  int64_t errors() const { return errors_; }

 private:
  // Atomic because the till threads write these while the benchmark thread reads them.
  std::atomic<bool> stop_{false};
  std::atomic<int64_t> posts_{0}, errors_{0};
  std::vector<std::thread> threads_;
};

// Copies every PageRequest field into the dataset's parameters and adds g for where clauses that
// use :g. It returns the dataset so callers can chain Open().
jx::remote::TClientDataSet& pageDataSet(jx::remote::TClientDataSet& ds, const jx::server::PageRequest& p) {
  ds.CommandText = "Execute PageShowOne :@PageSize,:@PageCurrent,:@FdName,:@SelectStr,:@FromStr,:@WhereStr,:@OrderByStr";
  ds.Params.set("@PageSize", QString::number(p.pageSize))
      .set("@PageCurrent", QString::number(p.pageCurrent))
      .set("@FdName", QString::fromStdString(p.fdName))
      .set("@SelectStr", QString::fromStdString(p.selectStr))
      .set("@FromStr", QString::fromStdString(p.fromStr))
      .set("@WhereStr", QString::fromStdString(p.whereStr))
      .set("@OrderByStr", QString::fromStdString(p.orderByStr))
      .set("g", "GS000002");
  return ds;
}

// While 20 tills post: 0 = any page of the member list by key (random), 1 = the last page of
// one company's members. Round trips through the server, whose page marks the posts must not
// spoil (a post updates no column the lists read).
void BM_PageWhileTillsPost(benchmark::State& state) {
  auto& w = world();
  jx::server::PageRequest p = memberPage(1);
  // Ceiling division gives the number of pages: 1,000,000 members gives 50,000.
  int64_t pages = (w.size.members + 19) / 20;
  if (state.range(0) == 1) {
    p.whereStr = "KH_GongSiID=:g";
    // The code counts one fifth of the members per company: 1,000,000 / 5 = 200,000 rows, 10,000
    // pages.
    pages = (w.size.members / 5 + 19) / 20;
  }
  jx::remote::TClientDataSet ds(w.conn, "GOSQL");
  p.pageCurrent = pages;
  pageDataSet(ds, p).Open();  // marks taken before the clock runs
  // The tills start only after the marks are taken.
  Tills tills(20);
  // The 200 ms lets the tills connect and start posting before the measured window.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  std::mt19937_64 rng(7);
  // A snapshot, so posts_per_s counts only the posts made during the loop.
  int64_t before = tills.posts();
  auto start = std::chrono::steady_clock::now();
  std::vector<double> took;
  for (auto _ : state) {
    // Argument 0 picks a random page in 1..pages; argument 1 always reads the last page.
    ds.Params.set("@PageCurrent", QString::number(state.range(0) == 1 ? pages : int64_t(rng() % pages) + 1));
    auto t0 = std::chrono::steady_clock::now();
    ds.Open();
    // Each call's own latency in microseconds; setting the parameter is left out.
    took.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    if (ds.IsEmpty()) state.SkipWithError("empty page");
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::sort(took.begin(), took.end());
  if (!took.empty()) {
    // The 99th percentile by index: 1,000 samples read took[990].
    state.counters["p99_us"] = took[took.size() * 99 / 100];
    state.counters["max_us"] = took.back();
  }
  // Posts divided by the loop's wall time, so the rate is that of the measured window.
  state.counters["posts_per_s"] = (tills.posts() - before) / seconds;
  // This counts errors since the tills started, including the 200 ms warm-up.
  state.counters["post_errors"] = static_cast<double>(tills.errors());
}

// Orders other than the key alone: 0 = one company's members by card date, newest first;
// 1 = every member by name. Argument 2: first, middle or last page. Direct (in process) and
// through the server.
jx::server::PageRequest orderedPage(int which, int where) {
  // memberPage supplies the columns and table; only the filter, order and page change below.
  auto p = memberPage(1);
  int64_t rows = world().size.members;
  if (which == 0) {
    p.whereStr = "KH_GongSiID=:g";
    p.orderByStr = "KH_RiQi desc";
    // The same fifth-per-company count as the benchmark above, so the last page is computed over
    // 200,000 rows.
    rows /= 5;
  } else {
    p.orderByStr = "KH_MingCheng";
  }
  int64_t last = (rows + 19) / 20;
  // Chosen as in pageOf: with 1,000,000 rows by name, pages 1, 25,000 and 50,000.
  p.pageCurrent = where == 0 ? 1 : where == 1 ? last / 2 : last;
  return p;
}

void BM_OrderedPageDirect(benchmark::State& state) {
  auto& w = world();
  auto p = orderedPage(state.range(0), state.range(1));
  jx::server::PageBookmarks marks;
  jx::server::Provider provider(*w.db, jx::schema::Catalog::instance(), &marks);
  nlohmann::json request = openPage(p);
  // openPage sends only the seven paging parameters, so the :g value for the company filter is
  // added here.
  request["params"]["g"] = "GS000002";
  timePages(state, provider, request);
}

void BM_OrderedPageServer(benchmark::State& state) {
  auto& w = world();
  auto p = orderedPage(state.range(0), state.range(1));
  jx::remote::TClientDataSet ds(w.conn, "GOSQL");
  // The first Open() is untimed; pageDataSet has already set g.
  pageDataSet(ds, p).Open();
  for (auto _ : state) {
    ds.Open();
    if (ds.IsEmpty()) state.SkipWithError("empty page");
  }
}

const char* kCounts[] = {
    "select count(KH_ID) from KHZL_KeHuZiLiaoXiangXi_SJB",
    "select count(KH_ID) from KHZL_KeHuZiLiaoXiangXi_SJB where KH_GongSiID='GS000002'",
};

void BM_CountDirect(benchmark::State& state) {
  auto& w = world();
  auto rw = w.rewrite(kCounts[state.range(0)]);
  // No result check here; DoNotOptimize only keeps the query from being dropped.
  for (auto _ : state) benchmark::DoNotOptimize(w.db->query(rw.text, {}));
}

void BM_CountServer(benchmark::State& state) {
  auto& w = world();
  // Sent to the "SQL" provider rather than "GOSQL", as the till posts are.
  jx::remote::TClientDataSet ds(w.conn, "SQL");
  ds.CommandText = kCounts[state.range(0)];
  for (auto _ : state) ds.Open();
}

void BM_JournalSumServer(benchmark::State& state) {
  auto& w = world();
  jx::remote::TClientDataSet ds(w.conn, "SQL");
  ds.CommandText =
      "SELECT SUM(LS_ShouRuJinE) AS LS_ShouRuJinE FROM XTWH_GongSiLiuShuiXiangXi_SJB where LS_GongSiID=:g and "
      "LS_RiQi>=:a and LS_RiQi<=:b";
  // The bounds a and b are equal, so the sum covers a single day of one company.
  ds.Params.set("g", "GS000002").set("a", "2025-03-01").set("b", "2025-03-01");
  for (auto _ : state) ds.Open();
}

}  // namespace

// DenseRange(0, 2) runs arguments 0, 1 and 2, which ArgName labels in the output.
BENCHMARK(BM_LookupDirect)->ArgName("by_number_name_mobile")->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookupEngine)->ArgName("by_number_name_mobile")->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookupProvider)->ArgName("by_number_name_mobile")->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookupServer)->ArgName("by_number_name_mobile")->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageDirect)->ArgName("first_middle_last")->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageServer)->ArgName("first_middle_last")->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageDirectShared)->ArgName("first_middle_last")->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageDirectWithoutMarks)->ArgName("first_middle_last")->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageSharedAfterOtherServersWrite)->ArgName("posting_newmember")->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageAfterWrite)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PageAfterInsert)->Unit(benchmark::kMicrosecond);
// MinTime(3) gives the tills a long window. UseRealTime is needed because the work runs in the
// server's threads, and this thread's CPU time would miss it.
BENCHMARK(BM_PageWhileTillsPost)->ArgName("any_by_key_company_last")->DenseRange(0, 1)->Unit(benchmark::kMicrosecond)
    ->MinTime(3)->UseRealTime();
// ArgsProduct runs all six pairs of order and page position.
BENCHMARK(BM_OrderedPageDirect)->ArgNames({"company_date_name", "first_middle_last"})
    ->ArgsProduct({{0, 1}, {0, 1, 2}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OrderedPageServer)->ArgNames({"company_date_name", "first_middle_last"})
    ->ArgsProduct({{0, 1}, {0, 1, 2}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CountDirect)->ArgName("all_company")->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CountServer)->ArgName("all_company")->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JournalSumServer)->Unit(benchmark::kMicrosecond);
int main(int argc, char** argv) {
  // The last argument 0 leaves a value already set in the environment in place.
  setenv("JX_SERVER_LOG", "failures", 0);  // the servers started here write their failed requests only
  benchmark::Initialize(&argc, argv);
  try {
    // The first world() call happens here, so generation and server start-up run before any
    // benchmark. If that throws, the message is printed and the program exits with 1.
    benchmark::AddCustomContext("database", world().bench.settings());
  } catch (const std::exception& e) {
    fprintf(stderr, "bench_server: %s\n", e.what());
    return 1;
  }
  benchmark::AddCustomContext("build", jx::bench::buildType());
  benchmark::AddCustomContext("machine", jx::bench::machineState());
  benchmark::AddCustomContext("load average at the start (1, 5, 15 min)", jx::bench::loadAverage());
  benchmark::RunSpecifiedBenchmarks();
  // The closing load average goes to stderr because the custom context was already written at the
  // start.
  fprintf(stderr, "load average at the end (1, 5, 15 min): %s\n", jx::bench::loadAverage().c_str());
  benchmark::Shutdown();
  return 0;
}
