// PostgreSQL backend: one libpq connection per pool slot, the extended protocol (one statement
// per request), statements prepared once per connection, text results, bytea for photos.
#pragma once

#include <memory>
#include <string>

#include "server/backend.h"

namespace jx::server {

std::unique_ptr<BackendFactory> makePostgresFactory(const std::string& conninfo, const BackendOptions& options = {});

}  // namespace jx::server
