#include "server/ddl.h"

#include <functional>
#include <set>

#include "server/journal_totals.h"
#include "server/schema.h"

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

}  // namespace

std::vector<std::string> schemaStatements(const schema::Catalog& catalog, sql::Dialect dialect) {
  const sql::DialectRules& rules = sql::rulesOf(dialect);
  std::vector<std::string> out;
  for (const auto& t : catalog.tables()) {
    std::string ddl = "CREATE TABLE IF NOT EXISTS " + t.name + " (";
    for (size_t i = 0; i < t.columns.size(); ++i)
      ddl += (i ? ", " : "") + t.columns[i].name + typeName(t.columns[i].type, rules);
    out.push_back(ddl + ")");
    std::set<std::string> current;
    for (const auto& ix : t.indexes) {
      std::string cols;
      for (const auto& c : ix.columns) cols += (cols.empty() ? "" : ", ") + c;
      current.insert(indexName(t, ix));
      out.push_back(std::string(ix.unique ? "CREATE UNIQUE INDEX" : "CREATE INDEX") + " IF NOT EXISTS " +
                    indexName(t, ix) + " ON " + t.name + " (" + cols + ")");
    }
    // After their successors exist (a unique one refuses an old database's duplicates before
    // anything is dropped). Earlier versions named unique indexes "ix_" as well.
    std::vector<schema::Index> retired = t.retiredIndexes;
    for (const auto& ix : t.indexes)
      if (ix.unique) retired.push_back(schema::Index{ix.columns, false});
    for (const auto& ix : retired)
      if (!current.count(indexName(t, ix))) out.push_back("DROP INDEX IF EXISTS " + indexName(t, ix));
  }
  // Upgrades read the version before it is raised.
  for (auto& s : journalTotalsBuild(dialect)) out.push_back(std::move(s));
  const std::string version = std::to_string(schema::kSchemaVersion);
  out.push_back("INSERT INTO JX_SchemaVersion (SV_Version) SELECT '" + version +
                "' WHERE NOT EXISTS (SELECT 1 FROM JX_SchemaVersion)");
  out.push_back("UPDATE JX_SchemaVersion SET SV_Version = '" + version + "' WHERE CAST(SV_Version AS INTEGER) < " +
                version);
  for (auto& s : journalTotalsTriggers(dialect)) out.push_back(std::move(s));
  return out;
}

}  // namespace jx::server
