// jx-datagen DATABASE [members] [journal] [log]: fills a server database for benchmarks.
#include <iostream>

#include "bench/server/datagen.h"
#include "server/backend.h"
#include "server/schema.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: jx-datagen DATABASE [members] [journal] [log]\n";
    return 2;
  }
  try {
    // Filling a million rows is one long statement: no time limit.
    auto factory = jx::server::makeBackendFactory(argv[1], {.statementTimeoutMs = 0});
    auto db = factory->connect();
    db->createSchema(jx::schema::Catalog::instance());
    jx::bench::DataSize size;
    if (argc > 2) size.members = std::stoll(argv[2]);
    if (argc > 3) size.journal = std::stoll(argv[3]);
    if (argc > 4) size.log = std::stoll(argv[4]);
    jx::bench::generate(*db, size);
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "jx-datagen: " << e.what() << "\n";
    return 1;
  }
}
