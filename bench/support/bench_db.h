// Where a bench's database lives, what it is measured on, and that it goes when the bench ends.
// Every bench that runs on a database takes it from JX_BENCH_DB: a SQLite file, or
// "postgres:<conninfo>" naming a database the bench may create a schema in. Without it the bench
// runs on a scratch SQLite file of its own. What the bench makes (the scratch file with its log,
// the PostgreSQL schema) is removed when it ends, unless JX_BENCH_KEEP=1 keeps it for the next
// run; a SQLite file named in JX_BENCH_DB is the caller's and stays.
//
// Figures are published with the engine's settings, and a PostgreSQL figure only from a durable
// cluster: a cluster with fsync, full_page_writes or synchronous_commit off is refused, unless
// JX_BENCH_UNDURABLE=1, and then every settings line says "NOT DURABLE".
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace jx::server {
class Backend;
class BackendFactory;
}  // namespace jx::server

namespace jx::bench {

class BenchDatabase {
 public:
  // `name` names the scratch file (/tmp/jx-bench-<name>.sqlite) or schema (jx_bench_<name>).
  // Throws std::runtime_error on an undurable cluster (see above) or a schema it cannot make.
  explicit BenchDatabase(const std::string& name);
  ~BenchDatabase();  // removes what it made, unless kept
  BenchDatabase(const BenchDatabase&) = delete;
  BenchDatabase& operator=(const BenchDatabase&) = delete;

  // For makeBackendFactory and ServerSettings::database.
  const std::string& database() const { return database_; }
  bool postgres() const { return !conninfo_.empty(); }
  const std::string& conninfo() const { return conninfo_; }  // libpq's, with the schema; PostgreSQL only
  // "PostgreSQL 15.x: fsync on, full_page_writes on, synchronous_commit on, shared_buffers 2GB,
  // huge_pages on", or SQLite's version, journal mode and synchronous setting.
  const std::string& settings() const { return settings_; }

 private:
  void removeMade() noexcept;

  std::string database_, conninfo_, adminConninfo_, schema_, file_, settings_;
  bool keep_ = false;
};

// A folder for the benches that build their SQLite files themselves: JX_BENCH_DIR (the caller's,
// kept), else /tmp/jx-bench-<name>, emptied when made and removed when the object goes unless
// JX_BENCH_KEEP=1 keeps it (and what was generated in it) for the next run.
class ScratchDirectory {
 public:
  explicit ScratchDirectory(const std::string& name);
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  bool remove_ = false;
};

// The engine's settings that move figures, as BenchDatabase::settings() writes them. On a
// PostgreSQL cluster that is not durable, throws when `refuse` and JX_BENCH_UNDURABLE is not set.
std::string engineSettings(server::Backend& db, bool refuse = true);

// The build measured ("RelWithDebInfo" as scripts/build makes it) and the machine's load
// average over 1, 5 and 15 minutes ("2.31 3.05 4.12"), written beside every figure.
std::string buildType();
std::string loadAverage();
// What else moves a durable figure: the disk's flush (the median of 20 writes of 8 kB each
// followed by fdatasync, in JX_BENCH_FSYNC_DIR or /tmp: put it on the database's disk) and the
// machine's huge pages (reserved, and taken by a process such as PostgreSQL's shared buffers).
// "fdatasync 2.71 ms (/tmp); huge pages 1100 reserved, 1030 in use"
std::string machineState();

// The q-quantile (0 < q <= 1) of `sorted` (ascending, not empty) by nearest rank: the smallest
// value with at least q of the values at or below it. Of 100 runs the p99 is the 99th, the second
// slowest; the slowest is the maximum, not the p99.
double percentile(const std::vector<double>& sorted, double q);

// After a bench loaded rows: the planner's statistics and, on PostgreSQL, the visibility map
// (without it a fresh table's counts and index-only scans read every heap page).
void analyzeLoaded(server::Backend& db, const std::vector<std::string>& tables);

}  // namespace jx::bench
