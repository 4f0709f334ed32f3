#include "server/ddl.h"

#include <algorithm>
#include <iostream>
#include <random>
#include <set>
#include <thread>

#include "server/backend.h"
#include "server/journal_totals.h"
#include "server/schema.h"
#include "server/text_search.h"

namespace jx::server {
namespace {

// The column types are the dialect description's (server/dialect.h).
const char* typeName(schema::ColumnType type, const sql::DialectRules& rules) {
  switch (type) {
    case schema::ColumnType::Identity: return rules.identityColumn;
    case schema::ColumnType::Text: return rules.textColumn;
    case schema::ColumnType::Blob: return rules.blobColumn;
  }
  return rules.textColumn;
}

// A unique index's name says so ("ux_"): a plain index of the same columns that an earlier
// version made is then never taken for it by CREATE ... IF NOT EXISTS.
std::string indexName(const schema::Table& t, const schema::Index& ix) {
  std::string name = (ix.unique ? "ux_" : "ix_") + t.name;
  for (const auto& c : ix.columns) name += "_" + c;
  // PostgreSQL cuts identifiers at 63 bytes; keep long names distinct.
  if (name.size() > 63) name = name.substr(0, 50) + "_" + std::to_string(std::hash<std::string>{}(name) % 1000000);
  return name;
}

// What each version needs beyond the declarative list, oldest first: the step of version N
// runs once, when a database below N starts, after the list's tables and indexes exist and
// before the triggers are made (so a step that builds from rows never counts one twice).
struct VersionStep {
  int version;
  std::vector<std::string> statements;
  std::vector<std::string> tables;  // the existing tables the statements change or read
};
std::vector<VersionStep> versionSteps(const schema::Catalog& catalog, sql::Dialect dialect) {
  return {
      // The journal's day totals, built from the rows already there.
      {2, journalTotalsBuild(dialect), {kJournal, kJournalTotals}},
      // 3: the start reads the version and changes nothing when it is current; PostgreSQL keeps
      // the day totals per statement. Both are the list's own work, no step of their own.
      // 4: unique numbers and JX_DocumentNumbers: the list's own indexes and table.
      // The stock rows' copy of their product's search text (its column added as the list says).
      {7, search::copyFill(catalog), search::copyTables(catalog)},
      // PostgreSQL's statistics on that copy from a larger sample.
      {8, search::copyStatistics(catalog, dialect), search::copyTables(catalog)},
      // SQLite's character tables hold the company as written, pairs of characters (10) and
      // each character with the company (11): made and filled anew.
      {11, search::charactersRefill(catalog, dialect), {}},
  };
}

}  // namespace

SchemaUpgrade schemaUpgrade(const schema::Catalog& catalog, sql::Dialect dialect, int fromVersion) {
  const sql::DialectRules& rules = sql::rulesOf(dialect);
  SchemaUpgrade out;
  for (const auto& t : catalog.tables()) {
    std::string ddl = "CREATE TABLE IF NOT EXISTS " + t.name + " (";
    for (size_t i = 0; i < t.columns.size(); ++i)
      ddl += (i ? ", " : "") + t.columns[i].name + typeName(t.columns[i].type, rules);
    out.tables.push_back(ddl + ")");
    // A column a later version added, before the indexes that may hold it.
    for (const auto& c : t.columns)
      if (c.since > fromVersion) {
        SchemaChange add = schemaChange("ALTER TABLE " + t.name + " ADD COLUMN " + c.name + typeName(c.type, rules), {t.name});
        add.kind = SchemaChange::Kind::AddColumn;
        add.column = c.name;
        out.changes.push_back(std::move(add));
      }
    std::set<std::string> current;
    for (const auto& ix : t.indexes) {
      std::string cols;
      for (const auto& c : ix.columns) cols += (cols.empty() ? "" : ", ") + c;
      current.insert(indexName(t, ix));
      out.changes.push_back(schemaChange(std::string(ix.unique ? "CREATE UNIQUE INDEX" : "CREATE INDEX") +
                                         " IF NOT EXISTS " + indexName(t, ix) + " ON " + t.name + " (" + cols + ")" +
                                         (ix.where.empty() ? "" : " WHERE " + ix.where)));
    }
    // After their successors exist (a unique one refuses an old database's duplicates before
    // anything is dropped). Earlier versions named unique indexes "ix_" as well.
    std::vector<schema::Index> retired = t.retiredIndexes;
    for (const auto& ix : t.indexes)
      if (ix.unique) retired.push_back(schema::Index{ix.columns, false, {}});
    for (const auto& ix : retired)
      if (!current.count(indexName(t, ix))) out.changes.push_back(schemaChange("DROP INDEX IF EXISTS " + indexName(t, ix), {t.name}));
  }
  for (auto& s : journalTotalsFunctions(dialect)) out.changes.push_back(schemaChange(std::move(s)));
  for (VersionStep& step : versionSteps(catalog, dialect))
    if (fromVersion < step.version)
      for (auto& s : step.statements) out.changes.push_back(schemaChange(std::move(s), step.tables));
  for (auto& s : journalTotalsTriggers(dialect)) out.changes.push_back(schemaChange(std::move(s), {kJournal}));
  for (auto& s : search::copyTriggers(catalog, dialect)) out.changes.push_back(schemaChange(std::move(s), search::copyTables(catalog)));
  const std::string version = std::to_string(schema::kSchemaVersion);
  out.changes.push_back(schemaChange("INSERT INTO JX_SchemaVersion (SV_Version) SELECT '" + version +
                                         "' WHERE NOT EXISTS (SELECT 1 FROM JX_SchemaVersion)",
                                     {"JX_SchemaVersion"}));
  out.changes.push_back(schemaChange("UPDATE JX_SchemaVersion SET SV_Version = '" + version +
                                         "' WHERE CAST(SV_Version AS INTEGER) < " + version,
                                     {"JX_SchemaVersion"}));
  return out;
}

SchemaChange schemaChange(std::string sql, std::vector<std::string> tables) {
  SchemaChange c;
  auto word = [&](size_t from) {
    size_t end = sql.find_first_of(" (", from);
    return sql.substr(from, end == std::string::npos ? std::string::npos : end - from);
  };
  for (const char* create : {"CREATE INDEX IF NOT EXISTS ", "CREATE UNIQUE INDEX IF NOT EXISTS "}) {
    std::string prefix = create;
    if (sql.rfind(prefix, 0) != 0) continue;
    c.kind = SchemaChange::Kind::CreateIndex;
    c.index = word(prefix.size());
    size_t on = sql.find(" ON ", prefix.size());
    if (on != std::string::npos) tables.push_back(word(on + 4));
  }
  const std::string drop = "DROP INDEX IF EXISTS ";
  if (sql.rfind(drop, 0) == 0) {
    c.kind = SchemaChange::Kind::DropIndex;
    c.index = word(drop.size());
  }
  c.sql = std::move(sql);
  c.tables = std::move(tables);
  return c;
}

bool columnPresent(Backend& db, const SchemaChange& c) {
  if (c.kind != SchemaChange::Kind::AddColumn) return false;
  return !db.query(db.rules().columnExists, {Value::text(c.tables.at(0)), Value::text(c.column)}).rows.empty();
}

int storedSchemaVersion(Backend& db) {
  ResultSet rs;
  try {
    rs = db.query("SELECT MAX(CAST(SV_Version AS INTEGER)) FROM JX_SchemaVersion", {});
  } catch (const DbError& e) {
    if (e.kind() != DbError::Kind::InvalidArgument) throw;
    return 0;  // no version table: a database no server has started on
  }
  const Value& v = rs.rows.at(0).at(0);
  int version = v.isNull() || v.data.empty() ? 0 : std::stoi(v.data);
  if (version > schema::kSchemaVersion)
    throw DbError(DbError::Kind::IOError, "the database's schema is version " + std::to_string(version) +
                                              ", newer than this server's " + std::to_string(schema::kSchemaVersion) +
                                              ": start a server of that version or later");
  return version;
}

void retryUpgrade(const std::function<void()>& attempt, std::chrono::milliseconds patience) {
  using Clock = std::chrono::steady_clock;
  const auto giveUp = Clock::now() + patience;
  std::minstd_rand jitter(std::random_device{}());
  for (int tries = 1;; ++tries) {
    try {
      return attempt();
    } catch (const DbError& e) {
      bool waitable = e.kind() == DbError::Kind::Busy || e.kind() == DbError::Kind::Timeout;
      if (!waitable || Clock::now() >= giveUp) throw;
      if (tries == 1 || tries % 20 == 0)
        std::cerr << "jx-server: the schema upgrade waits for the database's other users (" << e.what() << ")\n";
      // 50 ms doubling to 1 s, each pause a random share of it, so two starting servers and
      // a peer's postings do not meet again in step.
      auto pause = std::chrono::milliseconds(50) * (1 << std::min(tries - 1, 4));
      std::this_thread::sleep_for(pause / 2 + std::chrono::milliseconds(jitter() % (pause.count() / 2 + 1)));
    }
  }
}

}  // namespace jx::server
