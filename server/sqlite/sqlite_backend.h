// SQLite backend: one connection per pool slot, WAL, BEGIN IMMEDIATE for writes, a busy
// timeout so a locked database is waited for before it is reported.
#pragma once

#include <memory>
#include <string>

#include "server/backend.h"

namespace jx::server {

std::unique_ptr<BackendFactory> makeSqliteFactory(const std::string& path, const BackendOptions& options = {});

}  // namespace jx::server
