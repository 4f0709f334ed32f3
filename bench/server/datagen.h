// Fills a server database with a shop's worth of data for the benchmarks: members spread over
// five companies, and a cash journal. Generated inside the database (a series or recursive
// select in one statement a table), so no row crosses the connection.
#pragma once

#include <cstdint>
#include <iosfwd>

namespace jx::server { class Backend; }

namespace jx::bench {

struct DataSize {
  int64_t members = 1'000'000;
  int64_t journal = 5'000'000;
  int64_t log = 0;  // operation-log rows
};

// Adds rows until each table holds at least the given count; returns quickly when it does.
// With `progress`, writes each step's time there (a load's cost is mostly one or two steps).
void generate(server::Backend& db, const DataSize& size, std::ostream* progress = nullptr);

// Member number, name and mobile of member `i` (1-based), as the generator writes them.
const char* memberNumberFormat();  // "JX%07lld"

}  // namespace jx::bench
