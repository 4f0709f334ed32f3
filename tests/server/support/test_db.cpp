#include "tests/server/support/test_db.h"

#include <libpq-fe.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

#include "server/schema.h"

namespace jx::test {
namespace {

void pgExec(const std::string& conninfo, const std::string& sql) {
  PGconn* c = PQconnectdb(conninfo.c_str());
  if (PQstatus(c) != CONNECTION_OK) {
    std::string msg = PQerrorMessage(c);
    PQfinish(c);
    throw std::runtime_error("test PostgreSQL: " + msg);
  }
  PQsetNoticeProcessor(c, [](void*, const char*) {}, nullptr);
  PGresult* r = PQexec(c, sql.c_str());
  bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
  std::string msg = PQerrorMessage(c);
  PQclear(r);
  PQfinish(c);
  if (!ok) throw std::runtime_error("test PostgreSQL \"" + sql + "\": " + msg);
}

// Process ids come round again within one suite run, and a test that was killed leaves its
// database behind: the start time keeps a later process off an earlier one's leftovers.
std::string uniqueName() {
  static std::atomic<int> n{0};
  static const auto started = std::chrono::duration_cast<std::chrono::microseconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count();
  return "t" + std::to_string(getpid()) + "_" + std::to_string(started) + "_" + std::to_string(n++);
}

}  // namespace

std::vector<std::string> backendKinds() { return {"sqlite", "postgres"}; }

TestDatabase::TestDatabase(const std::string& kind) : kind_(kind) {
  if (kind == "sqlite") {
    std::string pattern = (std::filesystem::temp_directory_path() / "jxtest_XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
      throw std::system_error(errno, std::generic_category(), "cannot create a test directory " + pattern);
    dir_ = pattern;
    database_ = dir_ + "/jx.sqlite";
  } else {
    const char* pg = std::getenv("JX_TEST_PG");
    if (!pg || !*pg) return;
    adminConninfo_ = pg;
    schemaName_ = uniqueName();
    pgExec(adminConninfo_, "CREATE SCHEMA " + schemaName_);
    database_ = "postgres:" + adminConninfo_ + " options='-c search_path=" + schemaName_ + "'";
  }
  // The tests' own connections load fixtures (a hundred thousand rows at a time) and read
  // results back: outside the request time limit, which the servers under test keep, so a
  // loaded machine slows them down instead of cancelling them.
  factory_ = server::makeBackendFactory(database_, server::BackendOptions{.statementTimeoutMs = 0});
  factory_->connect()->createSchema(schema::Catalog::instance());
  available_ = true;
}

TestDatabase::~TestDatabase() {
  factory_.reset();
  try {
    if (!schemaName_.empty()) pgExec(adminConninfo_, "DROP SCHEMA " + schemaName_ + " CASCADE");
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  } catch (...) {
  }
}

}  // namespace jx::test
