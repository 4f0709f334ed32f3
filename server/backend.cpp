/*
 * Chooses the engine from the configured database text and gives every Backend the shared pieces
 * built on its virtual primitives: queryEach and runAll as plain loops over query() and execute(),
 * and the SQL fragments that differ between engines. Each fragment is assembled from this
 * connection's entry of the dialect rules rather than from a test of which engine it is. The free
 * helpers check text parameters and escape literal LIKE text.
 */
#include "server/backend.h"

#include <cstdio>

#include "server/postgres/pg_backend.h"
#include "server/schema.h"
#include "server/sqlite/sqlite_backend.h"

namespace jx::server {

std::unique_ptr<BackendFactory> makeBackendFactory(const std::string& database, const BackendOptions& options) {
  // The "postgres:" prefix is 9 characters long, so only the conninfo after it is handed on, while
  // the URL forms keep their scheme. Any other text, an empty one included, is taken as a SQLite
  // file name.
  if (database.rfind("postgres:", 0) == 0) return makePostgresFactory(database.substr(9), options);
  if (database.rfind("postgresql://", 0) == 0 || database.rfind("postgres://", 0) == 0)
    return makePostgresFactory(database, options);
  return makeSqliteFactory(database, options);
}

void refuseNulInText(const std::vector<Value>& params) {
  for (size_t i = 0; i < params.size(); ++i)
    if (params[i].kind == Value::Kind::Text && params[i].data.find('\0') != std::string::npos)
      throw DbError(DbError::Kind::InvalidArgument,
                    "parameter " + std::to_string(i + 1) + ": a text may not hold a NUL character");
}

void Backend::queryEach(const std::string& sql, const std::vector<Value>& params, RowSink& sink) {
  // This default reads the whole result first, so every row is held in memory before the sink sees
  // the first one.
  ResultSet rs = query(sql, params);
  sink.columns(rs.columns);
  std::vector<CellView> cells;
  for (const auto& row : rs.rows) {
    cells.clear();
    for (const auto& v : row) cells.push_back({v.kind, v.data});
    sink.row(cells);
  }
}

void Backend::runAll(const std::vector<Statement>& statements, std::vector<StatementResult>& done) {
  for (const auto& s : statements) {
    StatementResult r;
    if (s.returnsRows) {
      r.rows = query(s.sql, s.params);
      r.rowsAffected = static_cast<int64_t>(r.rows.rows.size());
    } else {
      r.rowsAffected = execute(s.sql, s.params);
    }
    // A result is appended only after its statement ran, so when one throws, done holds exactly
    // the statements before it.
    done.push_back(std::move(r));
  }
}

void ResultCollector::row(const std::vector<CellView>& cells) {
  std::vector<Value> row;
  row.reserve(cells.size());
  // Each cell is copied into an owned Value, since a CellView's data lives only during the call.
  for (const auto& c : cells) row.push_back(Value{c.kind, std::string(c.data)});
  result_.rows.push_back(std::move(row));
}

std::string Backend::placeholder(size_t slot) const { return rules().paramSigil + std::to_string(slot); }

std::string Backend::integerPlaceholder(size_t slot) const {
  if (!rules().integerColumnsNeedCastAgainstText) return placeholder(slot);
  return "CAST(" + placeholder(slot) + " AS " + rules().integerType + ")";
}

std::string Backend::nullSafeEqual(const std::string& lhs, const std::string& rhs) const {
  return lhs + rules().nullSafeEqual + rhs;
}

std::string Backend::likeEscaped(const std::string& text, const std::string& pattern) const {
  return text + " " + rules().caseInsensitiveLike + " " + pattern + " ESCAPE '\\'";
}

void Backend::lockSetUpStep(int64_t key) {
  const char* lock = rules().exclusiveSetUpLock;
  // A dialect without such a lock leaves this a no-op.
  if (!lock) return;
  char sql[96];
  // The rule is a printf format with one long long slot, which takes the key.
  snprintf(sql, sizeof sql, lock, static_cast<long long>(key));
  query(sql, {});
}

std::string likePattern(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // For example "50%_off" becomes "50\%\_off", which under likeEscaped's ESCAPE '\' matches only
    // that literal text.
    if (c == '%' || c == '_' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace jx::server
