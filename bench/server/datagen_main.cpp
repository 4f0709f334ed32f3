// jx-datagen DATABASE [members] [journal] [log]: fills a server database for benchmarks.
#include <chrono>
#include <iostream>

#include "bench/server/datagen.h"
#include "bench/support/bench_db.h"
#include "server/backend.h"
#include "server/schema.h"

// Exits 2 without a database argument. Any exception from connecting, creating the schema, parsing
// a count with stoll or loading ends in exit 1 with its message.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: jx-datagen DATABASE [members] [journal] [log]\n";
    return 2;
  }
  try {
    // Filling a million rows is one long statement: no time limit.
    auto factory = jx::server::makeBackendFactory(argv[1], {.statementTimeoutMs = 0});
    auto db = factory->connect();
    // The schema is created first, so every table the counts and inserts name exists.
    db->createSchema(jx::schema::Catalog::instance());
    jx::bench::DataSize size;
    // Counts left off the command line keep the DataSize defaults.
    if (argc > 2) size.members = std::stoll(argv[2]);
    if (argc > 3) size.journal = std::stoll(argv[3]);
    if (argc > 4) size.log = std::stoll(argv[4]);
    std::cout << jx::bench::engineSettings(*db, /*refuse=*/false) << "\nbuild " << jx::bench::buildType()
              << ", load average " << jx::bench::loadAverage() << "\n";
    const auto start = std::chrono::steady_clock::now();
    // Passing std::cout makes generate print each step's time.
    jx::bench::generate(*db, size, &std::cout);
    std::cout << "generated and analysed in "
              << std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()
              << " s; load average " << jx::bench::loadAverage() << "\n";
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "jx-datagen: " << e.what() << "\n";
    return 1;
  }
}
