// What every bench on a database relies on: a PostgreSQL cluster that could lose committed rows
// is refused (or, asked for, labelled), the rows a bench loads are analysed, and what a bench
// made is gone when it ends.
#include <gtest/gtest.h>

#include <libpq-fe.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>
#include <unistd.h>

#include "bench/server/datagen.h"
#include "bench/support/bench_db.h"
#include "server/backend.h"
#include "server/schema.h"

namespace {

// Sets an environment variable for one scope, and restores it.
class EnvScope {
 public:
  EnvScope(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~EnvScope() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

bool schemaExists(const std::string& conninfo, const std::string& name) {
  PGconn* c = PQconnectdb(conninfo.c_str());
  PGresult* r = PQexec(c, ("SELECT 1 FROM pg_namespace WHERE nspname = '" + name + "'").c_str());
  bool found = PQntuples(r) == 1;
  PQclear(r);
  PQfinish(c);
  return found;
}

const char* testCluster() {
  const char* pg = std::getenv("JX_TEST_PG");
  return pg && *pg ? pg : nullptr;
}

// The test cluster runs with fsync off, as tests may: no bench may publish a figure from it.
TEST(BenchDatabase, AClusterWithoutFsyncIsRefusedOrLabelled) {
  const char* pg = testCluster();
  if (!pg) GTEST_SKIP() << "JX_TEST_PG is not set";
  EnvScope db("JX_BENCH_DB", ("postgres:" + std::string(pg)).c_str());
  EnvScope keep("JX_BENCH_KEEP", nullptr);
  {
    EnvScope undurable("JX_BENCH_UNDURABLE", nullptr);
    try {
      jx::bench::BenchDatabase refused("refused");
      FAIL() << "a cluster with fsync off was taken: " << refused.settings();
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("fsync off"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(schemaExists(pg, "jx_bench_refused"));
  }
  EnvScope undurable("JX_BENCH_UNDURABLE", "1");
  {
    jx::bench::BenchDatabase labelled("labelled");
    EXPECT_NE(labelled.settings().find("NOT DURABLE"), std::string::npos) << labelled.settings();
    EXPECT_NE(labelled.settings().find("fsync off"), std::string::npos) << labelled.settings();
    EXPECT_TRUE(schemaExists(pg, "jx_bench_labelled"));
    // The bench's own schema is where its tables go.
    auto factory = jx::server::makeBackendFactory(labelled.database());
    auto conn = factory->connect();
    conn->createSchema(jx::schema::Catalog::instance());
    EXPECT_EQ(conn->query("SELECT current_schema()", {}).rows.at(0).at(0).data, "jx_bench_labelled");
  }
  EXPECT_FALSE(schemaExists(pg, "jx_bench_labelled")) << "the scratch schema was left behind";
}

// Another test run on the machine may use the same scratch folder: each process names its own.
std::string own(const std::string& name) { return name + std::to_string(getpid()); }

TEST(BenchDatabase, AScratchFileGoesUnlessKept) {
  EnvScope db("JX_BENCH_DB", nullptr);
  const std::string name = own("scratchtest");
  const std::filesystem::path file = "/tmp/jx-bench-" + name + ".sqlite";
  {
    EnvScope keep("JX_BENCH_KEEP", nullptr);
    jx::bench::BenchDatabase scratch(name);
    EXPECT_EQ(scratch.database(), file.string());
    EXPECT_NE(scratch.settings().find("journal_mode wal"), std::string::npos) << scratch.settings();
    EXPECT_TRUE(std::filesystem::exists(file));
  }
  EXPECT_FALSE(std::filesystem::exists(file));
  {
    EnvScope keep("JX_BENCH_KEEP", "1");
    jx::bench::BenchDatabase kept(name);
  }
  EXPECT_TRUE(std::filesystem::exists(file));
  { jx::bench::BenchDatabase again(name); }  // not kept this time: the old file goes too
  EXPECT_FALSE(std::filesystem::exists(file));
}

// A published p99 of 100 runs is the 99th of them: the slowest one alone is the maximum.
TEST(BenchPercentile, NearestRankNeverTheMaximumOfAHundred) {
  std::vector<double> hundred(100), thousand(1000);
  for (size_t i = 0; i < hundred.size(); ++i) hundred[i] = static_cast<double>(i + 1);
  for (size_t i = 0; i < thousand.size(); ++i) thousand[i] = static_cast<double>(i + 1);
  struct Case {
    const std::vector<double>& sorted;
    double q, expected;
  };
  const Case cases[] = {{hundred, 0.99, 99}, {hundred, 0.50, 50}, {hundred, 1.0, 100}, {hundred, 0.001, 1},
                        {thousand, 0.99, 990}, {thousand, 0.95, 950}, {hundred, 0.95, 95}};
  for (const Case& c : cases)
    EXPECT_EQ(jx::bench::percentile(c.sorted, c.q), c.expected) << "q " << c.q << " of " << c.sorted.size();
  EXPECT_EQ(jx::bench::percentile({7.0}, 0.99), 7.0);
}

// Freshly loaded rows without statistics or, on PostgreSQL, without the visibility map send the
// planner to full scans (a member list opened in 72.8 ms instead of 14.8 ms).
class AnalyzeLoaded : public ::testing::TestWithParam<std::string> {};

TEST_P(AnalyzeLoaded, TheGeneratorLeavesStatisticsAndTheVisibilityMap) {
  const bool pg = GetParam() == "postgres";
  if (pg && !testCluster()) GTEST_SKIP() << "JX_TEST_PG is not set";
  EnvScope db("JX_BENCH_DB", pg ? ("postgres:" + std::string(testCluster())).c_str() : nullptr);
  EnvScope undurable("JX_BENCH_UNDURABLE", "1");
  EnvScope keep("JX_BENCH_KEEP", nullptr);
  jx::bench::BenchDatabase bench(own("analyze"));
  auto factory = jx::server::makeBackendFactory(bench.database());
  auto conn = factory->connect();
  conn->createSchema(jx::schema::Catalog::instance());
  jx::bench::generate(*conn, {5000, 5000, 0});
  if (pg) {
    // Whether VACUUM could mark pages all-visible depends on the other tests' open transactions
    // in the cluster; that it ran does not.
    auto rs = conn->query("SELECT c.reltuples, s.vacuum_count + s.autovacuum_count FROM pg_class c JOIN "
                          "pg_stat_user_tables s ON s.relid = c.oid WHERE c.relname = 'khzl_kehuziliaoxiangxi_sjb' "
                          "AND c.relnamespace = current_schema()::regnamespace", {});
    ASSERT_EQ(rs.rows.size(), 1u);
    EXPECT_EQ(std::stod(rs.rows[0][0].data), 5000);
    EXPECT_GT(std::stoll(rs.rows[0][1].data), 0) << "the table was not vacuumed";
  } else {
    auto rs = conn->query("SELECT count(*) FROM sqlite_stat1 WHERE tbl = 'KHZL_KeHuZiLiaoXiangXi_SJB'", {});
    EXPECT_GT(std::stoll(rs.rows.at(0).at(0).data), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, AnalyzeLoaded, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

}  // namespace
