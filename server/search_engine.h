// One engine's text search: the SQL its indexes are asked with and kept by. The engine-neutral
// part (patterns, the prefilters' markers, the backend's cut) is server/text_search.h, which
// asks the engine of the statement's dialect description (sql::DialectRules::search). SQLite's
// is sqlite/sqlite_search.cpp (FTS5 tables kept by triggers), PostgreSQL's postgres/pg_search.cpp
// (GIN indexes on the joined expression, per company counts kept by triggers).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace jx::schema {
struct Table;
}  // namespace jx::schema

namespace jx::server::search {

// A search copy (schema::Table::searchCopy) as the engines' triggers keep it.
struct Copy {
  const schema::Table& table;  // the table holding the copy
  const schema::Table& of;     // the table it copies

  // The copy for the row of `table` called `row`: `of`'s row's joined text, NULL without one.
  std::string copiedText(const std::string& row) const;
  // The statement copying again the rows of `table` whose copy the row of `of` called `row` holds.
  std::string recopy(const std::string& row) const;
  // `of`'s key and search columns, each once, with commas: the columns whose change re-copies.
  std::string ofColumns() const;
  // The names of the triggers (and their functions) on `table`, and on `of`.
  std::string ownName() const;
  std::string copiedName() const;
};

class Engine {
 public:
  // A prefilter: its condition, and the index route() asks about it.
  struct Prefilter {
    bool characters;        // through the character index; else through the trigram one
    std::string index;      // the index (or table) as its marker names it
    bool scoped;            // looks up the rows of the statement's scope only
    std::string condition;  // holds for at least every row the search's LIKE keeps
  };
  // A count answered without reading a row: the table it reads, and the statement.
  struct Count {
    std::string table, sql;
  };

  virtual ~Engine() = default;

  // The prefilters of a search over the rows of `t` called `qualifier`, the pattern bound to
  // `param` (a slot as written, "?2"); with `scopeParam` (empty: none) every row the statement
  // answers has that value in t's searchScope. route() keeps at most one, the first it can use.
  virtual std::vector<Prefilter> prefilters(const schema::Table& t, std::string_view qualifier,
                                            const std::string& param, const std::string& scopeParam) const = 0;
  // `key` is one of the keys `select` answers, written as this engine looks them up soonest.
  virtual std::string keyAmong(std::string_view key, const std::string& select) const = 0;
  // The rows of `t` holding the one or two characters of the pattern bound to `param`, counted
  // without reading a row, labelled `quotedLabel` (its quotes doubled); none where the engine
  // cannot (text_search.h, countAlternative).
  virtual std::optional<Count> count(const schema::Table& t, const std::string& quotedLabel, const std::string& param,
                                     const std::string& scopeParam) const = 0;
  // The triggers that keep a copy exact whoever writes either table.
  virtual std::vector<std::string> copyTriggers(const Copy& c) const = 0;
  // The copy's statistics drawn from a larger sample; none where the engine has no such setting.
  virtual std::vector<std::string> copyStatistics(const Copy& c) const = 0;
  // Schema version 10: `t`'s character index dropped to be made and filled anew; none where
  // the index needs no such step.
  virtual std::vector<std::string> charactersRefill(const schema::Table& t) const = 0;
};

const Engine& sqliteSearch();    // sqlite/sqlite_search.cpp
const Engine& postgresSearch();  // postgres/pg_search.cpp

}  // namespace jx::server::search
