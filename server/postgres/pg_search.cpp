// PostgreSQL's text search (pg_search.h, the interface server/search_engine.h).
#include "server/postgres/pg_search.h"

#include "server/schema.h"
#include "server/search_engine.h"
#include "server/text_search.h"

namespace jx::server::search {

namespace {

// PostgreSQL's counts of a scoped table (countsTableName): the table, the triggers that keep it
// exact whoever writes the rows, and its fill from the rows there when it has none. The
// upgrade runs these in one transaction holding the table (countedTables), so the fill counts
// every row once.
std::vector<std::string> countsStatements(const schema::Table& t) {
  const std::string counts = countsTableName(t), scope = t.searchScope;
  // The tokens of the row called r.
  auto tokens = [&](const std::string& r) {
    std::string out = "jx_count_tokens(";
    for (size_t i = 0; i < t.searchColumns.size(); ++i) out += (i ? ", " : "") + r + "." + t.searchColumns[i];
    return out + ")";
  };
  // Each token of the rows called r (read `from`, a relation then ", "; empty for OLD or NEW),
  // with the company and `sign`: what the rows add to the counts.
  auto part = [&](const std::string& from, const std::string& r, const std::string& sign) {
    return "SELECT CAST(" + r + "." + scope + " AS TEXT), k, " + sign + " FROM " + from + tokens(r) + " k WHERE " + r +
           "." + scope + " IS NOT NULL";
  };
  // In the order of the key, so that two writers take the rows they share in the same order.
  auto apply = [&](const std::string& parts) {
    return "INSERT INTO " + counts + " AS c (scope, token, holders) SELECT scope, token, sum(n) FROM (" + parts +
           ") d(scope, token, n) GROUP BY scope, token HAVING sum(n) <> 0 ORDER BY scope, token "
           "ON CONFLICT (scope, token) DO UPDATE SET holders = c.holders + excluded.holders;";
  };
  std::string changed, differs;
  for (const auto& c : t.searchColumns) {
    changed += ", " + c;
    differs += " OR OLD." + c + " IS DISTINCT FROM NEW." + c;
  }
  std::vector<std::string> out;
  out.push_back("CREATE TABLE IF NOT EXISTS " + counts +
                " (scope TEXT NOT NULL, token TEXT NOT NULL, holders BIGINT NOT NULL, PRIMARY KEY (scope, token))");
  // Rows inserted or deleted, a statement's at once (a bulk insert adds to each count once).
  out.push_back("CREATE OR REPLACE FUNCTION " + counts +
                "_rows_f() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                "IF TG_OP = 'TRUNCATE' THEN DELETE FROM " +
                counts + "; RETURN NULL; END IF; " + apply(part("jx_rows r, ", "r", "CAST(TG_ARGV[0] AS INTEGER)")) +
                " RETURN NULL; END $$");
  // A row's search text or scope changed (a posting sets neither: the trigger does not fire).
  out.push_back("CREATE OR REPLACE FUNCTION " + counts + "_change_f() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN " +
                apply(part("", "OLD", "-1") + " UNION ALL " + part("", "NEW", "1")) + " RETURN NULL; END $$");
  const std::string drop = "DROP TRIGGER IF EXISTS ";
  out.push_back(drop + counts + "_insert ON " + t.name + "; CREATE TRIGGER " + counts + "_insert AFTER INSERT ON " +
                t.name + " REFERENCING NEW TABLE AS jx_rows FOR EACH STATEMENT EXECUTE FUNCTION " + counts +
                "_rows_f('1')");
  out.push_back(drop + counts + "_delete ON " + t.name + "; CREATE TRIGGER " + counts + "_delete AFTER DELETE ON " +
                t.name + " REFERENCING OLD TABLE AS jx_rows FOR EACH STATEMENT EXECUTE FUNCTION " + counts +
                "_rows_f('-1')");
  out.push_back(drop + counts + "_truncate ON " + t.name + "; CREATE TRIGGER " + counts +
                "_truncate AFTER TRUNCATE ON " + t.name + " FOR EACH STATEMENT EXECUTE FUNCTION " + counts +
                "_rows_f('0')");
  out.push_back(drop + counts + "_update ON " + t.name + "; CREATE TRIGGER " + counts + "_update AFTER UPDATE OF " +
                scope + changed + " ON " + t.name + " FOR EACH ROW WHEN (OLD." + scope + " IS DISTINCT FROM NEW." +
                scope + differs + ") EXECUTE FUNCTION " + counts + "_change_f()");
  out.push_back("INSERT INTO " + counts + " (scope, token, holders) SELECT scope, token, count(*) FROM (" +
                part(t.name + " r, ", "r", "1") + ") d(scope, token, n) WHERE NOT EXISTS (SELECT 1 FROM " + counts +
                ") GROUP BY scope, token");
  return out;
}

class PostgresSearch final : public Engine {
 public:
  std::vector<Prefilter> prefilters(const schema::Table& t, std::string_view qualifier, const std::string& param,
                                    const std::string&) const override {
    return {
        {false, indexName(t), false, "(" + joinedText(t, qualifier) + ") ILIKE " + param + " ESCAPE '\\'"},
        {true, charsIndexName(t), false, "jx_chars(" + joinedText(t, qualifier) + ") @> jx_like_chars(" + param + ")"}};
  }

  // The keys found as an array got once before the rows are read. As a join the planner weighs
  // the look-up (costed as calling jx_chars on every row found) against testing the copy of each
  // of the company's rows, and for a rare text ("燕", 20 of 100,000 stock rows) took the test of
  // all 100,000 now and then (100-200 ms, against 0.5 ms). route() keeps the prefilter only for
  // texts in few of the copied rows, so the array stays short.
  std::string keyAmong(std::string_view key, const std::string& select) const override {
    return std::string(key) + " = ANY(ARRAY(" + select + "))";
  }

  // The scope's count kept in countsTableName(t), lower-cased as ILIKE compares (the index cannot
  // count without visiting the rows, whose pages the postings keep changing): only with a scope.
  // route() takes it for "%c%" or "%cd%" only: the pattern's characters are the token.
  std::optional<Count> count(const schema::Table& t, const std::string& quotedLabel, const std::string& param,
                             const std::string& scopeParam) const override {
    if (scopeParam.empty()) return std::nullopt;
    const std::string counted = countsTableName(t);
    return Count{counted, "SELECT coalesce((SELECT holders FROM " + counted + " WHERE scope = " + scopeParam +
                              " AND token = array_to_string(jx_like_chars(" + param + "), '')), 0) AS \"" +
                              quotedLabel + "\""};
  }

  std::vector<std::string> copyTriggers(const Copy& copy) const override {
    const schema::Table &t = copy.table, &of = copy.of;
    const auto& c = t.searchCopy;
    const std::string own = copy.ownName(), copied = copy.copiedName(), ofColumns = copy.ofColumns();
    std::vector<std::string> out;
    // The row's own copy is set before it is written, so a bulk insert writes each row once.
    out.push_back("CREATE OR REPLACE FUNCTION " + own + "_f() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN NEW." +
                  c.column + " := " + copy.copiedText("NEW") + "; RETURN NEW; END $$");
    out.push_back("DROP TRIGGER IF EXISTS " + own + " ON " + t.name + "; CREATE TRIGGER " + own +
                  " BEFORE INSERT OR UPDATE OF " + c.key + ", " + c.column + " ON " + t.name +
                  " FOR EACH ROW EXECUTE FUNCTION " + own + "_f()");
    std::string unchanged;
    for (const auto& col : of.searchColumns) unchanged += " AND OLD." + col + " IS NOT DISTINCT FROM NEW." + col;
    out.push_back("CREATE OR REPLACE FUNCTION " + copied +
                  "_f() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                  "IF TG_OP = 'UPDATE' AND OLD." +
                  c.ofKey + " IS NOT DISTINCT FROM NEW." + c.ofKey + unchanged +
                  " THEN RETURN NULL; END IF; IF TG_OP <> 'INSERT' THEN " + copy.recopy("OLD") +
                  " END IF; IF TG_OP <> 'DELETE' THEN " + copy.recopy("NEW") + " END IF; RETURN NULL; END $$");
    out.push_back("DROP TRIGGER IF EXISTS " + copied + " ON " + of.name + "; CREATE TRIGGER " + copied +
                  " AFTER INSERT OR DELETE OR UPDATE OF " + ofColumns + " ON " + of.name +
                  " FOR EACH ROW EXECUTE FUNCTION " + copied + "_f()");
    return out;
  }

  std::vector<std::string> copyStatistics(const Copy& copy) const override {
    return {"ALTER TABLE " + copy.table.name + " ALTER COLUMN " + copy.table.searchCopy.column + " SET STATISTICS " +
            std::to_string(kCopyStatistics)};
  }

  std::vector<std::string> charactersRefill(const schema::Table&) const override { return {}; }
};

}  // namespace

const Engine& postgresSearch() {
  static const PostgresSearch engine;
  return engine;
}

std::string indexName(const schema::Table& t) { return "ix_" + t.name + "_search"; }

std::string charsIndexName(const schema::Table& t) {
  return "ix_" + t.name + (t.searchScope.empty() ? "" : "_" + t.searchScope) + "_chars";
}

std::string statisticsName(const schema::Table& t) { return "st_" + t.name + "_text"; }

std::string countsTableName(const schema::Table& t) { return t.name + "_counts"; }

std::vector<std::string> countedTables(const schema::Catalog& catalog) {
  std::vector<std::string> out;
  for (const auto& t : catalog.tables())
    if (!t.searchColumns.empty() && !t.searchScope.empty()) out.push_back(t.name);
  return out;
}

std::vector<std::string> postgresSearchSchema(const schema::Catalog& catalog, const std::string& trgmSchema,
                                              bool scopeInCharacters) {
  std::vector<std::string> out;
  bool charFunctions = false;
  for (const auto& t : catalog.tables()) {
    if (t.searchColumns.empty()) continue;
    if (!trgmSchema.empty())
      out.push_back("CREATE INDEX IF NOT EXISTS " + indexName(t) + " ON " + t.name + " USING gin ((" + joinedText(t) +
                    ") \"" + trgmSchema + "\".gin_trgm_ops)");
    if (!charFunctions) {
      // A row's characters as ILIKE compares them (lower-cased), and a pattern's literal
      // characters. jx_chars is dear to call on every row: its cost steers the planner to
      // the index, and route() cuts the prefilter where the index would not pay.
      out.push_back(
          "CREATE OR REPLACE FUNCTION jx_chars(t text) RETURNS text[] LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE "
          "COST 10000 AS $$ BEGIN RETURN string_to_array(lower(t), NULL); END $$");
      out.push_back(
          "CREATE OR REPLACE FUNCTION jx_like_chars(p text) RETURNS text[] LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL "
          "SAFE AS $$ DECLARE out text[] := '{}'; i int := 1; n int := char_length(p); c text; BEGIN "
          "WHILE i <= n LOOP c := substr(p, i, 1); "
          "IF c = '\\' AND i < n THEN i := i + 1; c := substr(p, i, 1); ELSIF c = '%' OR c = '_' THEN c := NULL; END IF; "
          "IF c IS NOT NULL THEN out := out || lower(c); END IF; i := i + 1; END LOOP; RETURN out; END $$");
      // A row's tokens for countsTableName(): each character and each two in a row within
      // one column, lower-cased as ILIKE compares (lower() of the whole column, as ILIKE does).
      out.push_back(
          "CREATE OR REPLACE FUNCTION jx_count_tokens(VARIADIC columns text[]) RETURNS SETOF text LANGUAGE sql "
          "IMMUTABLE PARALLEL SAFE AS $$ SELECT DISTINCT substr(c.t, i, n) FROM unnest(columns) u(raw), "
          "LATERAL (SELECT lower(raw)) c(t), LATERAL generate_series(1, char_length(c.t)) i, (VALUES (1), (2)) k(n) "
          "WHERE i + n - 1 <= char_length(c.t) $$");
      charFunctions = true;
    }
    if (!t.searchScope.empty())
      for (auto& s : countsStatements(t)) out.push_back(std::move(s));
    // With the company beside the characters the engine intersects the two inside the index:
    // "王" in 71,000 of 1,000,000 members is 14,000 rows of one company to read, not 71,000.
    const bool scoped = scopeInCharacters && !t.searchScope.empty();
    out.push_back("CREATE INDEX IF NOT EXISTS " + charsIndexName(t) + " ON " + t.name + " USING gin (" +
                  (scoped ? t.searchScope + ", " : "") + "jx_chars(" + joinedText(t) + "))");
    // The index of the characters alone that such a table had before, made redundant.
    if (const std::string alone = "ix_" + t.name + "_chars"; alone != charsIndexName(t))
      out.push_back("DROP INDEX IF EXISTS " + alone);
    // The search columns joined as a search writes them ("CP_BianHao+CP_JianMa+CP_MingCheng
    // like"): without statistics on that text the planner takes a LIKE over it for a rare
    // match and joins a text in most rows (the sale's product page) row by row through an
    // index. With them (ANALYZE samples the expression) it knows how many rows a text is in.
    // Statistics on an expression came with PostgreSQL 14.
    std::string plain;
    for (const auto& c : t.searchColumns) plain += (plain.empty() ? "" : "||") + c;
    out.push_back(
        "DO $$ BEGIN IF current_setting('server_version_num')::int >= 140000 THEN EXECUTE "
        "'CREATE STATISTICS IF NOT EXISTS " +
        statisticsName(t) + " ON ((" + plain + ")) FROM " + t.name + "'; END IF; END $$");
  }
  return out;
}

}  // namespace jx::server::search
