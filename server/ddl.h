// How a database reaches this server's schema. A start reads the stored version first
// (storedSchemaVersion: one read, no lock a posting needs) and changes nothing when it is
// current. An older database is upgraded in one transaction by the backend's createSchema:
// the tables that are missing made first (which touches no existing table), then, with the
// tables held, everything else (schemaUpgrade's `changes`), ending with the new version.
//
// To change the schema: edit the declarative list (schema_tables.cpp), raise
// schema::kSchemaVersion, and where the change needs more than the list says (data moved or
// mended, a column added to an existing table) add a step for the new version to
// versionSteps() in ddl.cpp. docs/schema.md says the same for readers.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "server/dialect.h"

namespace jx::schema { class Catalog; }

namespace jx::server {

class Backend;

// One statement of an upgrade, with what it touches: a backend skips an index statement that
// would change nothing (its index there, or already gone) and holds only the tables that the
// rest name, so an upgrade beside busy tills waits for as few of them as it can.
struct SchemaChange {
  enum class Kind { CreateIndex, DropIndex, AddColumn, Other };
  Kind kind = Kind::Other;
  std::string sql;
  std::string index;                // CreateIndex, DropIndex: its name
  std::string column;               // AddColumn: its name, skipped where the table (tables[0]) has it
  std::vector<std::string> tables;  // the existing tables it changes or reads (Other)
};

struct SchemaUpgrade {
  std::vector<std::string> tables;    // CREATE TABLE IF NOT EXISTS, one per table
  std::vector<SchemaChange> changes;  // indexes, functions, the versions' steps, triggers, version
};

// An index statement of the forms "CREATE [UNIQUE] INDEX IF NOT EXISTS name ON table ..." and
// "DROP INDEX IF EXISTS name" as a change; any other statement as Other touching `tables`.
SchemaChange schemaChange(std::string sql, std::vector<std::string> tables = {});

// True when `c` adds a column that its table already has (a table made by this version, or an
// upgrade another server finished): the backend skips it.
bool columnPresent(Backend& db, const SchemaChange& c);

// The statements that take a database at `fromVersion` (0: empty) to schema::kSchemaVersion.
// Each is idempotent where it can be, so a start that dies half-way leaves nothing to mend:
// the transaction is rolled back and the next start does it all.
SchemaUpgrade schemaUpgrade(const schema::Catalog& catalog, sql::Dialect dialect, int fromVersion);

// The version a database holds: outside a transaction, 0 when it has no version table yet.
// Inside one (after the tables exist), 0 when the row is missing. Throws DbError IOError when
// the database is newer than this server: it would write without keeping what the newer
// version keeps.
int storedSchemaVersion(Backend& db);

// Runs `attempt` (one upgrade transaction) until it succeeds. An attempt that could not get
// its locks in time (DbError Busy or Timeout) is tried again after a growing pause, for at
// most `patience`; any other failure is thrown at once.
void retryUpgrade(const std::function<void()>& attempt, std::chrono::milliseconds patience = std::chrono::minutes(10));

}  // namespace jx::server
