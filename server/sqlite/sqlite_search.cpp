// SQLite's text search (sqlite_search.h, the interface server/search_engine.h).
#include "server/sqlite/sqlite_search.h"

#include "server/schema.h"
#include "server/search_engine.h"
#include "server/text_search.h"

namespace jx::server::search {

namespace {

// Drops the character table `chars`: its triggers, its vocabulary and the table.
void dropCharacters(const std::string& chars, std::vector<std::string>& out) {
  for (const char* change : {"_insert", "_update", "_delete"})
    out.push_back("DROP TRIGGER IF EXISTS " + chars + change);
  out.push_back("DROP TABLE IF EXISTS " + chars + "_vocab");
  out.push_back("DROP TABLE IF EXISTS " + chars);
}

class SqliteSearch final : public Engine {
 public:
  // "IS NOT NULL" tells SQLite that a row of an outer join's NULL side cannot pass, so the join
  // may start from the text table (3.40 draws no such conclusion from IN or LIKE). The FTS5
  // table takes LIKE only without ESCAPE: jx_unescaped_like (sqlite/functions.cpp) writes a
  // pattern that matches at least the same texts.
  std::vector<Prefilter> prefilters(const schema::Table& t, std::string_view qualifier, const std::string& param,
                                    const std::string& scopeParam) const override {
    const std::string key = std::string(qualifier) + "." + t.identity;
    // The character table holds each row's scope as a token of its own: asked with the
    // statement's scope, it intersects the two as PostgreSQL's index does with the column.
    auto chars = [&](bool scoped) {
      return Prefilter{true, charsTableName(t), scoped,
                       key + " IS NOT NULL AND " + key + " IN (SELECT rowid FROM " + charsTableName(t) + " WHERE " +
                           charsTableName(t) + " MATCH jx_chars_match(" + param + (scoped ? ", " + scopeParam : "") +
                           "))"};
    };
    std::vector<Prefilter> out{{false, textTableName(t), false,
                                key + " IS NOT NULL AND " + key + " IN (SELECT rowid FROM " + textTableName(t) +
                                    " WHERE t LIKE jx_unescaped_like(" + param + "))"}};
    // Scoped first; route() keeps it where the scope pays, else the characters alone.
    if (!scopeParam.empty()) out.push_back(chars(true));
    out.push_back(chars(false));
    return out;
  }

  std::string keyAmong(std::string_view key, const std::string& select) const override {
    return std::string(key) + " IN (" + select + ")";
  }

  // The rows the character table holds the token c (cd) for, ASCII letters folded as LIKE folds
  // them; with a scope, that scope's.
  std::optional<Count> count(const schema::Table& t, const std::string& quotedLabel, const std::string& param,
                             const std::string& scopeParam) const override {
    const std::string counted = charsTableName(t);
    return Count{counted, "SELECT count(*) AS \"" + quotedLabel + "\" FROM " + counted + " WHERE " + counted +
                              " MATCH jx_count_match(" + param + (scopeParam.empty() ? "" : ", " + scopeParam) + ")"};
  }

  std::vector<std::string> copyTriggers(const Copy& copy) const override {
    const schema::Table &t = copy.table, &of = copy.of;
    const auto& c = t.searchCopy;
    const std::string own = copy.ownName(), copied = copy.copiedName(), ofColumns = copy.ofColumns();
    std::vector<std::string> out;
    // SQLite sets a written row's copy after it is written; the WHEN leaves a row whose copy is
    // right alone (and ends the trigger's own update of it).
    const std::string wrong = " WHEN new." + c.column + " IS NOT " + copy.copiedText("new");
    const std::string fix = " BEGIN UPDATE " + t.name + " SET " + c.column + " = " + copy.copiedText("new") +
                            " WHERE " + t.identity + " = new." + t.identity + "; END";
    out.push_back("DROP TRIGGER IF EXISTS " + own + "_insert; CREATE TRIGGER " + own + "_insert AFTER INSERT ON " +
                  t.name + " FOR EACH ROW" + wrong + fix);
    out.push_back("DROP TRIGGER IF EXISTS " + own + "_update; CREATE TRIGGER " + own + "_update AFTER UPDATE OF " +
                  c.key + ", " + c.column + " ON " + t.name + " FOR EACH ROW" + wrong + fix);
    out.push_back("DROP TRIGGER IF EXISTS " + copied + "_insert; CREATE TRIGGER " + copied +
                  "_insert AFTER INSERT ON " + of.name + " FOR EACH ROW BEGIN " + copy.recopy("new") + " END");
    out.push_back("DROP TRIGGER IF EXISTS " + copied + "_update; CREATE TRIGGER " + copied +
                  "_update AFTER UPDATE OF " + ofColumns + " ON " + of.name + " FOR EACH ROW BEGIN " +
                  copy.recopy("old") + " " + copy.recopy("new") + " END");
    out.push_back("DROP TRIGGER IF EXISTS " + copied + "_delete; CREATE TRIGGER " + copied +
                  "_delete AFTER DELETE ON " + of.name + " FOR EACH ROW BEGIN " + copy.recopy("old") + " END");
    return out;
  }

  std::vector<std::string> copyStatistics(const Copy&) const override { return {}; }

  std::vector<std::string> charactersRefill(const schema::Table& t) const override {
    std::vector<std::string> out;
    dropCharacters(charsTableName(t), out);
    return out;
  }
};

}  // namespace

const Engine& sqliteSearch() {
  static const SqliteSearch engine;
  return engine;
}

std::string textTableName(const schema::Table& t) { return t.name + "_search"; }

std::string charsTableName(const schema::Table& t) {
  return t.name + (t.searchScope.empty() ? "" : "_" + t.searchScope) + "_chars";
}

std::vector<std::string> sqliteSearchSchema(const schema::Catalog& catalog) {
  std::vector<std::string> out;
  for (const auto& t : catalog.tables()) {
    if (t.searchColumns.empty()) continue;
    // The text tables hold each row's joined text under the row's identity; the triggers keep
    // them in step with every insert, delete and change of a search column (an update that sets
    // other columns, as every posting does, leaves them alone).
    const std::string id = t.identity;
    std::string columns = id;
    for (const auto& c : t.searchColumns) columns += "," + c;
    const std::string trgm = textTableName(t), chars = charsTableName(t);
    // The character table of the rows' characters alone that a scoped table had before, made
    // redundant (filled anew below).
    if (const std::string alone = t.name + "_chars"; alone != chars) dropCharacters(alone, out);
    out.push_back("CREATE VIRTUAL TABLE IF NOT EXISTS " + trgm + " USING fts5(t, tokenize='trigram')");
    // Characters need neither positions nor counts: a row holds them or not.
    out.push_back("CREATE VIRTUAL TABLE IF NOT EXISTS " + chars + " USING fts5(t, tokenize='jx_chars', detail=none)");
    // Each index's vocabulary: how many rows hold a trigram or character (route()'s "common").
    for (const std::string& fts : {trgm, chars})
      out.push_back("CREATE VIRTUAL TABLE IF NOT EXISTS " + fts + "_vocab USING fts5vocab(" + fts + ", 'row')");
    // The character table's text starts with the row's scope between two marks (one token),
    // then the search columns with a bound between each two (no pair of characters spans it).
    auto scoped = [&](std::string_view qualifier) {
      const std::string q = qualifier.empty() ? "" : std::string(qualifier) + ".";
      const std::string bound = "||char(" + std::to_string(static_cast<int>(kColumnBound)) + ")||";
      std::string columns;
      for (const auto& c : t.searchColumns) columns += (columns.empty() ? "" : bound) + "coalesce(" + q + c + ",'')";
      if (t.searchScope.empty()) return columns;
      const std::string mark = "char(" + std::to_string(static_cast<int>(kScopeMark)) + ")";
      return mark + "||coalesce(CAST(" + q + t.searchScope + " AS TEXT),'')||" + mark + "||" + columns;
    };
    for (const std::string& fts : {trgm, chars}) {
      const bool own = fts == chars;
      const std::string changed = own && !t.searchScope.empty() ? columns + "," + t.searchScope : columns;
      const std::string text = own ? scoped("new") : joinedText(t, "new");
      out.push_back("CREATE TRIGGER IF NOT EXISTS " + fts + "_insert AFTER INSERT ON " + t.name +
                    " BEGIN INSERT INTO " + fts + "(rowid,t) VALUES (new." + id + "," + text + "); END");
      out.push_back("CREATE TRIGGER IF NOT EXISTS " + fts + "_update AFTER UPDATE OF " + changed + " ON " + t.name +
                    " BEGIN DELETE FROM " + fts + " WHERE rowid=old." + id + "; INSERT INTO " + fts +
                    "(rowid,t) VALUES (new." + id + "," + text + "); END");
      out.push_back("CREATE TRIGGER IF NOT EXISTS " + fts + "_delete AFTER DELETE ON " + t.name +
                    " BEGIN DELETE FROM " + fts + " WHERE rowid=old." + id + "; END");
      // A database made before the text table existed: fill it once.
      out.push_back("INSERT INTO " + fts + "(rowid,t) SELECT " + id + "," + (own ? scoped({}) : joinedText(t)) +
                    " FROM " + t.name + " WHERE NOT EXISTS (SELECT 1 FROM " + fts + ")");
    }
  }
  return out;
}
}  // namespace jx::server::search
