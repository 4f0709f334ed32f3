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
  // Members named as people are (a surname and one or two given characters, each drawn by how
  // often it is found: 王 in about 7 % of names, 明 in about 2.5 %) with mobiles of random
  // digits, instead of "会员" and their number. A search of one or two characters then finds
  // as many rows as in a shop.
  bool realisticNames = false;
};

// The names realisticNames draws from, and how often each surname and given character is
// found among them (for a bench to name what it searches).
struct NameShare {
  const char* text;
  double share;  // of all members' names holding it, 0..1 (expected)
};
NameShare nameShare(const char* character);

// Adds rows until each table holds at least the given count; returns quickly when it does.
// With `progress`, writes each step's time there (a load's cost is mostly one or two steps).
void generate(server::Backend& db, const DataSize& size, std::ostream* progress = nullptr);

// Member number, name and mobile of member `i` (1-based), as the generator writes them.
const char* memberNumberFormat();  // "JX%07lld"

}  // namespace jx::bench
