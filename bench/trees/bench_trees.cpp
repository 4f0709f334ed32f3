// Tree speed: a category table of 5,000 nodes, 8 levels deep, loaded into the tree view
// (target under 50 ms), beside the engine's own time for the same select; and the view alone
// at 5,000 and 50,000 nodes, which must grow linearly (a node's parent is found by an index).
#include <QApplication>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <vector>

#include "platform/remote/connection.h"
#include "platform/remote/dataset.h"
#include "kit/trees/id_tree.h"
#include "kit/trees/tree_view.h"
#include "tests/support/fake_context.h"
#include "tests/support/in_process_server.h"

namespace {

constexpr int kDepth = 8;

// `n` rows in id order, `kDepth` levels of about n / 8 rows each: the first half of each level
// has two children apiece in the level below, the second half are leaves.
std::vector<jx::kit::TreeRow> makeRows(int n) {
  std::vector<jx::kit::TreeRow> rows;
  rows.reserve(n);
  const int perLevel = (n + kDepth - 1) / kDepth;
  for (int i = 0; i < n; ++i) {
    const int level = i / perLevel;
    const int parent = level == 0 ? 0 : (level - 1) * perLevel + (i % perLevel) / 2 + 1;
    rows.push_back({QString::number(i + 1), QString::number(parent), QStringLiteral("类别%1").arg(i + 1)});
  }
  return rows;
}

QApplication* app() {
  static int argc = 1;
  static char name[] = "bench_trees";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* a = new QApplication(argc, argv);
  return a;
}

void BM_TreeViewShowRows(benchmark::State& state) {
  app();
  const auto rows = makeRows(static_cast<int>(state.range(0)));
  jx::kit::IdTreeView view;
  for (auto _ : state) {
    view.showRows(rows);
    benchmark::DoNotOptimize(view.SearchNode(QString::number(rows.size())));
  }
  state.counters["nodes"] = static_cast<double>(view.topLevelItemCount());
}
BENCHMARK(BM_TreeViewShowRows)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

// What an editor adds after each save or delete: the reloaded tree fully expanded.
void BM_TreeViewShowRowsExpanded(benchmark::State& state) {
  app();
  const auto rows = makeRows(static_cast<int>(state.range(0)));
  jx::kit::IdTreeView view;
  for (auto _ : state) {
    view.showRows(rows);
    view.expandAll();
  }
}
BENCHMARK(BM_TreeViewShowRowsExpanded)->Arg(5000)->Unit(benchmark::kMillisecond);

// A server on loopback with the 5,000 categories of one company.
struct TreeServer {
  TreeServer() {
    server.start();
    server.connect(conn);
    ctx.setConnection(conn);
    ctx.jx.GongSiID = "GS000001";
    sqlite3* db = nullptr;
    sqlite3_open(server.databasePath().c_str(), &db);
    sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "insert into XSYW_ChanPinLeiBieXiangXi_SJB(ID,PID,LB_GongSiID,LB_MingCheng) values(?,?,'GS000001',?)",
                       -1, &st, nullptr);
    for (const auto& r : makeRows(5000)) {
      const QByteArray pid = r.pid.toUtf8(), name = r.name.toUtf8();
      sqlite3_bind_int(st, 1, r.id.toInt());
      sqlite3_bind_text(st, 2, pid.constData(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 3, name.constData(), -1, SQLITE_TRANSIENT);
      sqlite3_step(st);
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  ~TreeServer() { conn.Close(); }
  jx::test::InProcessServer server;
  jx::remote::TSQLConnection conn;
  jx::test::FakeContext ctx;
};

TreeServer& treeServer() {
  static TreeServer* s = new TreeServer;
  return *s;
}

const jx::kit::TreeSource kCategories{"XSYW_ChanPinLeiBieXiangXi_SJB", "ID", "PID", "LB_MingCheng", "LB_GongSiID"};

void BM_TreeLoadThroughServer(benchmark::State& state) {
  app();
  TreeServer& s = treeServer();
  jx::kit::IdTreeView view;
  for (auto _ : state) {
    const auto rows = view.JiaZaiShu(s.ctx, kCategories);
    if (!rows || *rows != 5000) state.SkipWithError("load failed");
  }
}
BENCHMARK(BM_TreeLoadThroughServer)->Unit(benchmark::kMillisecond);

// The engine alone: the same select and reading every row, on the server's own file.
void BM_TreeSelectEngineOnly(benchmark::State& state) {
  TreeServer& s = treeServer();
  sqlite3* db = nullptr;
  sqlite3_open(s.server.databasePath().c_str(), &db);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "select ID,PID,LB_MingCheng from XSYW_ChanPinLeiBieXiangXi_SJB where LB_GongSiID=? order by ID",
                     -1, &st, nullptr);
  for (auto _ : state) {
    sqlite3_bind_text(st, 1, "GS000001", -1, SQLITE_STATIC);
    int n = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      benchmark::DoNotOptimize(sqlite3_column_text(st, 2));
      ++n;
    }
    sqlite3_reset(st);
    if (n != 5000) state.SkipWithError("rows missing");
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
}
BENCHMARK(BM_TreeSelectEngineOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
