// The statements that create the schema's tables, indexes and version row in one dialect.
// Each is idempotent (IF NOT EXISTS, DROP ... IF EXISTS), so a server may run them at every
// start.
#pragma once

#include <string>
#include <vector>

#include "server/sql_rewriter.h"

namespace jx::schema { class Catalog; }

namespace jx::server {

std::vector<std::string> schemaStatements(const schema::Catalog& catalog, sql::Dialect dialect);

}  // namespace jx::server
