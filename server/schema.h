// The server's tables as one declarative list: every table the client reads or writes,
// its identity (paging key, the key an applied edit is matched by), its columns and the
// indexes the windows' look-ups and filters need. Backends create their DDL from it and
// the SQL rewriter asks it which columns are integers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace jx::schema {

enum class ColumnType {
  Identity,  // integer key that only grows (SQLite AUTOINCREMENT, PostgreSQL IDENTITY)
  Text,      // everything the client stores: dates, money, codes, names; default ''
  Blob,      // photos
};

struct Column {
  std::string name;  // exact spelling the client uses; the case of result labels
  ColumnType type = ColumnType::Text;
  int since = 0;  // the schema version that added it to a table made before (0: from the start)
};

struct Index {
  std::vector<std::string> columns;  // in index order
  bool unique = false;               // a second row with the same values is refused
  // Only rows meeting this condition are indexed (a fixed SQL condition of the code, the same
  // text on both engines); empty: every row. A unique index over some rows only.
  std::string where;
};

struct Table {
  std::string name;
  std::string identity;  // name of the Identity column
  std::vector<Column> columns;
  std::vector<Index> indexes;
  // Indexes earlier versions made and later ones replaced: dropped at start, so an old
  // database does not keep paying for them on every write.
  std::vector<Index> retiredIndexes;
  // The joined text a `%text%` look-up runs over (code + short code + name, say), served by a
  // trigram index (server/text_search.h); empty for a table without one.
  std::vector<std::string> searchColumns;
  // The column every search of the table names a value of (its company): PostgreSQL's
  // character index holds it beside the characters, so a count of one company's holders of a
  // common character reads theirs alone, not every company's. Empty: the characters only.
  std::string searchScope;
  // A copy, in `column` of this table, of table `of`'s joined search columns (a||b||c, NULL
  // when no row of `of` has `ofKey` equal to this row's `key`), kept by triggers: a search over
  // "this LEFT JOIN of ON of.ofKey = this.key" tests the copy instead of joining every row
  // (server/text_search.h). `ofKey` is unique in `of`. Empty `column`: no copy.
  struct SearchCopy {
    std::string column, of, key, ofKey;
  } searchCopy;

  const Column* findColumn(std::string_view name) const;  // case-insensitive
};

// The whole catalogue. Built once; safe to share between threads.
class Catalog {
 public:
  static const Catalog& instance();

  const std::vector<Table>& tables() const { return tables_; }
  const Table* findTable(std::string_view name) const;  // case-insensitive

  // True when `column` is an integer column (an identity) of any table. Column names that
  // several tables share are identities in all of them, so the name alone decides.
  bool isIntegerColumn(std::string_view column) const;

  // The schema's spelling of a result label (PostgreSQL folds labels to lower case);
  // the label itself when no table has such a column.
  std::string canonicalName(std::string_view label) const;

  explicit Catalog(std::vector<Table> tables);

 private:
  // ASCII case-insensitive hashing and equality, transparent so a look-up by string_view
  // neither folds nor copies the label (canonicalName runs for every result column).
  struct NoCaseHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const;
  };
  struct NoCaseEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
  };
  template <typename T>
  using NoCaseMap = std::unordered_map<std::string, T, NoCaseHash, NoCaseEqual>;

  std::vector<Table> tables_;         // declaration order
  NoCaseMap<size_t> tableIndex_;      // table name → position in tables_
  NoCaseMap<std::string> columns_;    // every column name → the schema's spelling
  std::unordered_set<std::string, NoCaseHash, NoCaseEqual> identities_;  // of all tables
};

// The declarative list itself (schema_tables.cpp).
std::vector<Table> serverTables();

// Version of the list, stored in the database: a start upgrades an older database and
// changes nothing in a current one (server/ddl.h). 2: the journal's day totals; 3: starts
// read the version first, PostgreSQL keeps the day totals per statement; 4: the shared page
// log, the character search indexes; 5: unique numbers and the document numbers handed out;
// 6: the member search's covering index; 7: the stock rows' copy of their product's search text;
// 8: PostgreSQL's statistics on that copy from a larger sample; 9: SQLite's character index
// holds the company; 10: SQLite's holds it as written and the pairs of characters (a count of one
// or two characters answered from it); 11: and each character with the company; 12: PostgreSQL
// keeps each company's number of members and products holding a character or two (the counts
// tables, made and filled by the search statements).
constexpr int kSchemaVersion = 12;

}  // namespace jx::schema
