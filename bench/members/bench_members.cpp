// The member windows on 1,000,000 members over five companies (JX_BENCH_MEMBERS for another
// size), through jx-server on SQLite, driven through the widgets as an operator would: the
// look-up box by number, name and mobile, and the member list's open (count and first page),
// a deep page and a fuzzy search within one company (200,000 members). The database lives in a
// scratch folder (bench/support/bench_db.h, "members"; JX_BENCH_KEEP=1 keeps it for the next run).
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/server/datagen.h"
#include "bench/support/bench_db.h"
#include "members/TJKeHuHuiYuanGuanLi.h"
#include "members/public/ChaXunHuiYuan.h"
#include "platform/remote/connection.h"
#include "platform/remote/dataset.h"
#include "server/backend.h"
#include "server/schema.h"
#include "kit/lists/paged_list.h"
#include "kit/lists/query_panel.h"
#include "tests/support/fake_context.h"
#include "tests/support/fake_services.h"
#include "tests/support/in_process_server.h"

namespace {

struct World {
  World() {
    const std::string file = scratch.path() + "/server.sqlite";
    {
      auto factory = jx::server::makeBackendFactory(file, {.statementTimeoutMs = 0});
      auto db = factory->connect();
      db->createSchema(jx::schema::Catalog::instance());
      jx::bench::DataSize size;
      size.members = qEnvironmentVariableIntValue("JX_BENCH_MEMBERS") > 0 ? qEnvironmentVariableIntValue("JX_BENCH_MEMBERS")
                                                                          : 1'000'000;
      size.journal = 0;
      jx::bench::generate(*db, size);
    }
    jx::test::InProcessServerOptions o;
    o.database = file;
    server.start(o);
    server.connect(conn);
    ctx.setConnection(conn);
    ctx.jx.GongSiID = QStringLiteral("GS000002");
    ctx.jx.Xing_shu = 20;
    ctx.jx.YanChi = 0;
  }
  jx::bench::ScratchDirectory scratch{"members"};  // first made, last gone
  jx::ui::FakeServicesGuard ui;
  jx::test::InProcessServer server;
  jx::remote::TSQLConnection conn;
  jx::test::FakeContext ctx;
};

std::unique_ptr<World> g_world;

World& world() {
  if (!g_world) g_world = std::make_unique<World>();
  return *g_world;
}

// Member 123457 as the generator writes it: number, name, mobile.
const char* const kTyped[] = {"JX0123457", "会员0123457", "13000123457"};

void BM_LookUpBox(benchmark::State& state) {
  jx::members::ChaXunHuiYuan box({}, world().ctx);
  box.Edit11->setText(QString::fromUtf8(kTyped[state.range(0)]));
  for (auto _ : state)
    if (!box.ChaXun()) state.SkipWithError("not found");
}
BENCHMARK(BM_LookUpBox)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

TJKeHuHuiYuanGuanLi& window() {
  static auto* w = [] {
    auto* l = new TJKeHuHuiYuanGuanLi(world().ctx);
    world().ctx.clock.advance(300);  // the start: trees, count, first page
    return l;
  }();
  return *w;
}

void BM_ListOpen(benchmark::State& state) {
  auto& w = window();
  for (auto _ : state)
    if (!w.list()->run({{}, jx::kit::statusFrom(QStringLiteral("{n}"))})) state.SkipWithError("failed");
}
BENCHMARK(BM_ListOpen)->Unit(benchmark::kMillisecond);

void BM_ListDeepPage(benchmark::State& state) {
  auto& w = window();
  w.list()->run({{}, jx::kit::statusFrom(QStringLiteral("{n}"))});
  int page = 5000;
  for (auto _ : state) {
    w.list()->pageBox()->setText(QString::number(page));
    w.list()->jumpFromBox();
    page = page == 5000 ? 2500 : 5000;
  }
}
BENCHMARK(BM_ListDeepPage)->Unit(benchmark::kMillisecond);

void BM_ListFuzzySearch(benchmark::State& state) {
  auto& w = window();
  w.query()->Edit1->setText(QStringLiteral("0123457"));
  for (auto _ : state) w.query()->Button2->click();
}
BENCHMARK(BM_ListFuzzySearch)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  world();
  benchmark::AddCustomContext("build", jx::bench::buildType());
  benchmark::AddCustomContext("load average at the start (1, 5, 15 min)", jx::bench::loadAverage());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_world.reset();  // the server stops, then its scratch folder goes
  return 0;
}
