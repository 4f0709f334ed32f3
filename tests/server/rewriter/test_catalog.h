// The few tables the rewriter tests use, as the server's catalogue would describe them.
#pragma once

#include "server/schema.h"

namespace jx::sql::test {

// Business columns are text, identities integers; built once.
const schema::Catalog& testCatalog();

}  // namespace jx::sql::test
