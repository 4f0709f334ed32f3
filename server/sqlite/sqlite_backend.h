// SQLite backend: one connection per pool slot, WAL, BEGIN IMMEDIATE for writes, a busy
// timeout so a locked database is waited for before it is reported.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "server/backend.h"

namespace jx::server {

// What the write-ahead log file keeps once it starts over: 16 times the log at which it is
// copied back (1,000 pages of 4 kB), so that a shop's steady postings never meet the cut.
inline constexpr int64_t kSqliteLogLimitBytes = 64 << 20;

std::unique_ptr<BackendFactory> makeSqliteFactory(const std::string& path, const BackendOptions& options = {});

}  // namespace jx::server
