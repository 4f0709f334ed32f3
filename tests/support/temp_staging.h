// The print staging database of a test: a fresh file in a temporary folder, given to the fake
// context for as long as it lives.
#pragma once

#include <QTemporaryDir>

#include "kit/print_staging.h"
#include "platform/localdb/local_database.h"
#include "tests/support/fake_context.h"

namespace jx::test {

struct TempStaging {
  explicit TempStaging(FakeContext& ctx) : ctx_(ctx) {
    db.open(dir.filePath("LSsjdb.sqlite"), jx::kit::stagingTables());
    ctx_.staging = &db;
  }
  ~TempStaging() {
    if (ctx_.staging == &db) ctx_.staging = nullptr;
  }
  TempStaging(const TempStaging&) = delete;
  TempStaging& operator=(const TempStaging&) = delete;

  QTemporaryDir dir;
  jx::localdb::LocalDatabase db;

 private:
  FakeContext& ctx_;
};

}  // namespace jx::test
