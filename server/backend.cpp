#include "server/backend.h"

#include "server/postgres/pg_backend.h"
#include "server/sqlite/sqlite_backend.h"

namespace jx::server {

std::unique_ptr<BackendFactory> makeBackendFactory(const std::string& database, const BackendOptions& options) {
  if (database.rfind("postgres:", 0) == 0) return makePostgresFactory(database.substr(9), options);
  if (database.rfind("postgresql://", 0) == 0 || database.rfind("postgres://", 0) == 0)
    return makePostgresFactory(database, options);
  return makeSqliteFactory(database, options);
}

void refuseNulInText(const std::vector<Value>& params) {
  for (size_t i = 0; i < params.size(); ++i)
    if (params[i].kind == Value::Kind::Text && params[i].data.find('\0') != std::string::npos)
      throw DbError(DbError::Kind::InvalidArgument,
                    "parameter " + std::to_string(i + 1) + ": a text may not hold a NUL character");
}

}  // namespace jx::server
