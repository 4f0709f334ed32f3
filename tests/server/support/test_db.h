// Throwaway databases for server tests: a fresh SQLite file, or a fresh schema in the
// PostgreSQL cluster named by JX_TEST_PG (tests on PostgreSQL skip when it is unset).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "server/backend.h"

namespace jx::test {

class TestDatabase {
 public:
  // `kind` is "sqlite" or "postgres". available() is false when PostgreSQL is not configured.
  explicit TestDatabase(const std::string& kind);
  ~TestDatabase();
  bool available() const { return available_; }
  const std::string& database() const { return database_; }  // for ServerSettings::database
  server::BackendFactory& factory() { return *factory_; }
  // A connection of the test's own, without a statement time limit (fixtures, checks).
  std::unique_ptr<server::Backend> connect() { return factory_->connect(); }

 private:
  bool available_ = false;
  std::string kind_, database_, schemaName_, dir_, adminConninfo_;
  std::unique_ptr<server::BackendFactory> factory_;
};

// The backends every server test runs on.
std::vector<std::string> backendKinds();

}  // namespace jx::test
