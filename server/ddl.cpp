#include "server/ddl.h"

#include <functional>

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

}  // namespace

std::vector<std::string> schemaStatements(const schema::Catalog& catalog, sql::Dialect dialect) {
  const sql::DialectRules& rules = sql::rulesOf(dialect);
  std::vector<std::string> out;
  for (const auto& t : catalog.tables()) {
    std::string ddl = "CREATE TABLE IF NOT EXISTS " + t.name + " (";
    for (size_t i = 0; i < t.columns.size(); ++i)
      ddl += (i ? ", " : "") + t.columns[i].name + typeName(t.columns[i].type, rules);
    out.push_back(ddl + ")");
    for (const auto& ix : t.indexes) {
      std::string name = "ix_" + t.name, cols;
      for (const auto& c : ix.columns) {
        name += "_" + c;
        cols += (cols.empty() ? "" : ", ") + c;
      }
      // PostgreSQL cuts identifiers at 63 bytes; keep long names distinct.
      if (name.size() > 63) name = name.substr(0, 50) + "_" + std::to_string(std::hash<std::string>{}(name) % 1000000);
      out.push_back(std::string(ix.unique ? "CREATE UNIQUE INDEX" : "CREATE INDEX") + " IF NOT EXISTS " + name + " ON " + t.name + " (" + cols + ")");
    }
  }
  out.push_back("INSERT INTO JX_SchemaVersion (SV_Version) SELECT '" + std::to_string(schema::kSchemaVersion) +
                "' WHERE NOT EXISTS (SELECT 1 FROM JX_SchemaVersion)");
  return out;
}

}  // namespace jx::server
