// Fills a server database with a shop's worth of data for the benchmarks: members spread over
// five companies, and a cash journal. Generated inside the database (a recursive select), so
// a million rows take seconds, not minutes.
#pragma once

#include <cstdint>

namespace jx::server { class Backend; }

namespace jx::bench {

struct DataSize {
  int64_t members = 1'000'000;
  int64_t journal = 5'000'000;
  int64_t log = 0;  // operation-log rows
};

// Adds rows until each table holds at least the given count; returns quickly when it does.
void generate(server::Backend& db, const DataSize& size);

// Member number, name and mobile of member `i` (1-based), as the generator writes them.
const char* memberNumberFormat();  // "JX%07lld"

}  // namespace jx::bench
