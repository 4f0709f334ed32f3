#include "server/backend.h"

#include "server/postgres/pg_backend.h"
#include "server/sqlite/sqlite_backend.h"

namespace jx::server {

std::unique_ptr<BackendFactory> makeBackendFactory(const std::string& database) {
  if (database.rfind("postgres:", 0) == 0) return makePostgresFactory(database.substr(9));
  if (database.rfind("postgresql://", 0) == 0 || database.rfind("postgres://", 0) == 0)
    return makePostgresFactory(database);
  return makeSqliteFactory(database);
}

}  // namespace jx::server
