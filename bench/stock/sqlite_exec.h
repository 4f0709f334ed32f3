// Filling a scratch server's SQLite file straight through the engine, as the stock benches
// make their data: a failed statement is printed, so a wrong fixture shows before any figure.
#pragma once

#include <sqlite3.h>

#include <cstdio>

namespace jx::bench {

inline void run(sqlite3* db, const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    std::fprintf(stderr, "%s\n%s\n", sql, err);
    sqlite3_free(err);
  }
}

}  // namespace jx::bench
