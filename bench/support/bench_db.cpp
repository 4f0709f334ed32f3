/*
 * Implements the bench database, the scratch folder and the figures printed beside each
 * measurement. BenchDatabase reads JX_BENCH_DB once in its constructor. It then makes a PostgreSQL
 * schema or a scratch SQLite file, or takes a given database as it is. Next it opens one
 * connection through makeBackendFactory only to record engineSettings. removeMade is the single
 * cleanup path, shared by a failed constructor and the destructor, while the free functions keep
 * no state.
 */
#include "bench/support/bench_db.h"

#include <libpq-fe.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "server/backend.h"

namespace jx::bench {
namespace {

// True for any value but empty or "0": "1" and "yes" count as set, and so does "00".
bool envSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v && std::string(v) != "0";
}

// A libpq value in single quotes, as a keyword=value connection string takes it.
std::string quoted(const std::string& v) {
  std::string out = "'";
  for (char c : v) {
    // A quote or backslash gets a backslash before it, so o'k becomes 'o\'k'.
    if (c == '\'' || c == '\\') out += '\\';
    out += c;
  }
  return out + "'";
}

// `conninfo` (keyword=value or a URI) as keyword=value, with `extraOptions` added to its options.
std::string withOptions(const std::string& conninfo, const std::string& extraOptions) {
  char* err = nullptr;
  PQconninfoOption* opts = PQconninfoParse(conninfo.c_str(), &err);
  if (!opts) {
    std::string msg = err ? err : "unreadable";
    PQfreemem(err);
    throw std::runtime_error("JX_BENCH_DB: " + msg);
  }
  std::string out, options;
  // PQconninfoParse lists every keyword, unset ones with a null value; each set one is copied
  // quoted, and options is held back to be written last with the extra appended, e.g. options '-c
  // x=1' plus -c search_path=s gives options='-c x=1 -c search_path=s'.
  for (auto* o = opts; o->keyword; ++o) {
    if (!o->val) continue;
    if (std::string(o->keyword) == "options") {
      options = o->val;
      continue;
    }
    out += std::string(o->keyword) + "=" + quoted(o->val) + " ";
  }
  PQconninfoFree(opts);
  return out + "options=" + quoted(options.empty() ? extraOptions : options + " " + extraOptions);
}

void pgExec(const std::string& conninfo, const std::string& sql) {
  PGconn* c = PQconnectdb(conninfo.c_str());
  std::string msg;
  if (PQstatus(c) == CONNECTION_OK) {
    // Silences notices such as the one DROP SCHEMA IF EXISTS prints for a missing schema; only
    // PGRES_COMMAND_OK counts as success, so a statement that returns rows throws.
    PQsetNoticeProcessor(c, [](void*, const char*) {}, nullptr);
    PGresult* r = PQexec(c, sql.c_str());
    if (PQresultStatus(r) != PGRES_COMMAND_OK) msg = PQerrorMessage(c);
    PQclear(r);
  } else {
    msg = PQerrorMessage(c);
  }
  PQfinish(c);
  if (!msg.empty()) throw std::runtime_error("bench database \"" + sql + "\": " + msg);
}

std::string first(server::Backend& db, const std::string& sql) {
  auto rs = db.query(sql, {});
  return rs.rows.empty() || rs.rows[0].empty() ? std::string() : rs.rows[0][0].data;
}

}  // namespace

BenchDatabase::BenchDatabase(const std::string& name) : keep_(envSet("JX_BENCH_KEEP")) {
  const char* given = std::getenv("JX_BENCH_DB");
  std::string db = given && *given ? given : "";
  if (db.rfind("postgres:", 0) == 0 || db.rfind("postgresql://", 0) == 0 || db.rfind("postgres://", 0) == 0) {
    adminConninfo_ = db.rfind("postgres:", 0) == 0 && db.rfind("postgres://", 0) != 0 ? db.substr(9) : db;
    schema_ = "jx_bench_" + name;
    // Without JX_BENCH_KEEP the schema is dropped so the run starts empty; with it, CREATE IF NOT
    // EXISTS reuses the last run's tables.
    if (!keep_) pgExec(adminConninfo_, "DROP SCHEMA IF EXISTS " + schema_ + " CASCADE");
    pgExec(adminConninfo_, "CREATE SCHEMA IF NOT EXISTS " + schema_);
    // search_path set through options makes every connection's unqualified tables resolve in the
    // bench schema; database_ takes the prefix back for makeBackendFactory.
    conninfo_ = withOptions(adminConninfo_, "-c search_path=" + schema_);
    database_ = "postgres:" + conninfo_;
  } else if (!db.empty()) {
    // A database named any other way is the caller's: schema_ and file_ stay empty, so removeMade
    // leaves it alone.
    database_ = db;
  } else {
    file_ = "/tmp/jx-bench-" + name + ".sqlite";
    if (!keep_)
      for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file_ + suffix);
    database_ = file_;
  }
  try {
    auto factory = server::makeBackendFactory(database_);
    auto conn = factory->connect();
    settings_ = engineSettings(*conn);
  } catch (...) {
    removeMade();
    throw;
  }
}

BenchDatabase::~BenchDatabase() { removeMade(); }

void BenchDatabase::removeMade() noexcept {
  if (keep_) return;
  try {
    if (!schema_.empty()) pgExec(adminConninfo_, "DROP SCHEMA IF EXISTS " + schema_ + " CASCADE");
    if (!file_.empty())
      for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file_ + suffix);
  } catch (...) {
  }
  schema_.clear();
  file_.clear();
}

// A JX_BENCH_DIR folder is never removed, since remove_ stays false; the default one is emptied at
// construction unless kept.
ScratchDirectory::ScratchDirectory(const std::string& name) {
  const char* given = std::getenv("JX_BENCH_DIR");
  if (given && *given) {
    path_ = given;
  } else {
    path_ = "/tmp/jx-bench-" + name;
    remove_ = !envSet("JX_BENCH_KEEP");
    if (remove_) std::filesystem::remove_all(path_);
  }
  std::filesystem::create_directories(path_);
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  if (remove_) std::filesystem::remove_all(path_, ignored);
}

std::string engineSettings(server::Backend& db, bool refuse) {
  if (db.dialect() == sql::Dialect::SQLite)
    return "SQLite " + first(db, "SELECT sqlite_version()") + ": journal_mode " + first(db, "PRAGMA journal_mode") +
           ", synchronous " + first(db, "PRAGMA synchronous") + " (1 = NORMAL: the log is synced at checkpoints)";
  auto rs = db.query(
      "SELECT current_setting('server_version'), current_setting('fsync'), current_setting('full_page_writes'), "
      "current_setting('synchronous_commit'), current_setting('shared_buffers'), current_setting('huge_pages')",
      {});
  const auto& r = rs.rows.at(0);
  std::string out = "PostgreSQL " + r[0].data + ": fsync " + r[1].data + ", full_page_writes " + r[2].data +
                    ", synchronous_commit " + r[3].data + ", shared_buffers " + r[4].data + ", huge_pages " + r[5].data;
  // synchronous_commit counts as durable at any value but off, such as local or remote_write.
  bool durable = r[1].data == "on" && r[2].data == "on" && r[3].data != "off";
  if (durable) return out;
  if (refuse && !envSet("JX_BENCH_UNDURABLE"))
    throw std::runtime_error(out +
                             ": not a durable cluster, so its figures are not a shop's. Turn fsync, full_page_writes "
                             "and synchronous_commit on, or set JX_BENCH_UNDURABLE=1 to measure it labelled so.");
  return out + " — NOT DURABLE";
}

double percentile(const std::vector<double>& sorted, double q) {
  // The small allowance keeps q * n from landing a rank too high where q is not exact in binary.
  const double rank = std::ceil(q * static_cast<double>(sorted.size()) - 1e-9);
  // Worked: 100 values and q 0.99 give rank ceil(99 - 1e-9) = 99, index 98; 5 values and q 0.5
  // give rank 3, the median. The clamp lifts a rank of 0 from a tiny q to 1.
  return sorted[static_cast<size_t>(std::clamp(rank, 1.0, static_cast<double>(sorted.size()))) - 1];
}

std::string buildType() { return JX_BUILD_TYPE[0] ? JX_BUILD_TYPE : "unnamed (no CMAKE_BUILD_TYPE)"; }

std::string loadAverage() {
  // If /proc/loadavg cannot be read, the three fields stay empty and the result is two spaces.
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

std::string machineState() {
  const char* given = std::getenv("JX_BENCH_FSYNC_DIR");
  const std::string dir = given && *given ? given : "/tmp";
  const std::string path = dir + "/jx-bench-fsync-" + std::to_string(getpid());
  std::string flush = "fdatasync not measured (" + dir + " not writable)";
  if (FILE* f = fopen(path.c_str(), "w")) {
    const std::string block(8192, 'x');
    std::vector<double> ms;
    for (int i = 0; i < 20; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      // Each round times one write, flush and fdatasync; the first failure ends the loop, and the
      // rounds before it still count.
      if (fwrite(block.data(), 1, block.size(), f) != block.size() || fflush(f) != 0 || fdatasync(fileno(f)) != 0) break;
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    fclose(f);
    std::filesystem::remove(path);
    if (!ms.empty()) {
      std::sort(ms.begin(), ms.end());
      char out[96];
      // ms[size/2] is the upper median: of 20 times, the 11th fastest.
      snprintf(out, sizeof out, "fdatasync %.2f ms (%s)", ms[ms.size() / 2], dir.c_str());
      flush = out;
    }
  }
  std::ifstream in("/proc/meminfo");
  std::string word;
  // total starts at -1 so a file without huge page lines reports none; in use is total - free +
  // reserved, e.g. 1100 - 100 + 30 = 1030.
  long total = -1, free = -1, reserved = 0;
  while (in >> word) {
    if (word == "HugePages_Total:") in >> total;
    else if (word == "HugePages_Free:") in >> free;
    else if (word == "HugePages_Rsvd:") in >> reserved;
  }
  // Reserved pages are promised to a mapping already (PostgreSQL's shared buffers before touched).
  std::string huge = total <= 0 ? "no huge pages reserved"
                                : "huge pages " + std::to_string(total) + " reserved, " +
                                      std::to_string(total - free + reserved) + " in use";
  return flush + "; " + huge;
}

void analyzeLoaded(server::Backend& db, const std::vector<std::string>& tables) {
  if (db.dialect() == sql::Dialect::SQLite) {
    // SQLite analyzes the whole file, so the table list is not used.
    db.execute("ANALYZE", {});
    return;
  }
  // The tables named only: the server's role may not vacuum the system catalogue.
  std::string list;
  // Names are joined with commas: a and b give VACUUM (ANALYZE) a, b.
  for (const auto& t : tables) list += (list.empty() ? "" : ", ") + t;
  db.execute("VACUUM (ANALYZE) " + list, {});
}

}  // namespace jx::bench
