// The paged lists of docs/schema.md ("Paged lists: order and index") against the query plans of
// both engines at 100,000 rows: no page of a list may sort or scan a whole table. The table in
// the document is the list of record; a list added there is checked here.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <utility>

#include "server/paging.h"
#include "server/provider.h"
#include "server/schema.h"
#include "server/sql_rewriter.h"
#include "tests/server/support/test_db.h"

namespace {

using json = nlohmann::json;
constexpr int64_t kRows = 100'000;

struct List {
  std::string name, key, from, where, order, index;
};

std::string trimmed(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), '`'), s.end());
  size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
  return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

std::vector<List> documentedLists() {
  std::ifstream in(JX_SOURCE_DIR "/docs/schema.md");
  std::string line;
  while (std::getline(in, line) && line != "## Paged lists: order and index") {}
  std::vector<List> lists;
  bool table = false;
  while (std::getline(in, line)) {
    if (line.rfind("| list |", 0) == 0 || line.rfind("|---", 0) == 0) {
      table = true;
      continue;
    }
    if (!table) continue;
    if (line.rfind("| ", 0) != 0) break;
    std::vector<std::string> cells;
    std::stringstream row(line.substr(1));
    for (std::string cell; std::getline(row, cell, '|');) cells.push_back(trimmed(cell));
    if (cells.size() < 6) continue;
    lists.push_back({cells[0], cells[1], cells[2], cells[3], cells[4], cells[5]});
  }
  return lists;
}

std::string lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return s;
}

// The catalogue tables a FROM text names.
std::vector<const jx::schema::Table*> tablesOf(const std::string& from) {
  std::vector<const jx::schema::Table*> out;
  std::string word;
  for (char c : from + " ") {
    if (isalnum(static_cast<unsigned char>(c)) || c == '_') {
      word += c;
      continue;
    }
    if (auto* t = jx::schema::Catalog::instance().findTable(word))
      if (std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
    word.clear();
  }
  return out;
}

// Rows shaped like a shop's: five companies (one row each in the company table), business
// and document numbers unique, product types few, references to small tables (levels, categories) among
// fifty identities, dates over a year.
// Only the columns the lists read are written; the rest keep their default.
void fill(jx::server::Backend& db, const jx::schema::Table& t, int64_t rows, const std::set<std::string>& used) {
  bool pg = db.dialect() == jx::sql::Dialect::Postgres;
  bool companies = t.name == "XTWH_GongSiJiBenXinXi_SJB";
  if (companies) rows = 5;
  std::string cols, values;
  for (const auto& c : t.columns) {
    const bool unique = std::any_of(t.indexes.begin(), t.indexes.end(), [&](const jx::schema::Index& ix) {
      return ix.unique && ix.columns.size() == 1 && ix.columns[0] == c.name;
    });
    if (c.type != jx::schema::ColumnType::Text || (!used.count(lower(c.name)) && !cols.empty() && !unique)) continue;
    std::string v;
    if (c.name.find("GongSiID") != std::string::npos) v = companies ? "'GS00000' || x" : "'GS00000' || (x % 5 + 1)";
    else if (c.name.find("BianHao") != std::string::npos || c.name.find("KeHuID") != std::string::npos) v = "'b' || x";
    else if (c.name.find("LeiXing") != std::string::npos) v = "'v' || (x % 5)";
    else if (c.name.find("RiQi") != std::string::npos) v = "'2025-' || (x % 365)";
    else if (unique) v = "'' || x";  // a number that names one row (an operator's, a voucher's)
    else if (c.name.size() > 2 && c.name.compare(c.name.size() - 2, 2, "ID") == 0) v = "'' || (x % 50 + 1)";
    else v = "'v' || (x % 1000)";
    cols += (cols.empty() ? "" : ", ") + c.name;
    values += (values.empty() ? "" : ", ") + v;
  }
  if (cols.empty()) return;
  std::string series = pg ? "SELECT x FROM generate_series(1, " + std::to_string(rows) + ") AS g(x)"
                          : "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < " +
                                std::to_string(rows) + ") SELECT x FROM c";
  db.execute("INSERT INTO " + t.name + " (" + cols + ") SELECT " + values + " FROM (" + series + ") s", {});
}

// What a plan line may not say: a sort of a large list, or a whole scan of a large table.
std::string flaw(jx::sql::Dialect d, const std::string& line, const std::set<std::string>& big, bool hasCondition,
                 const std::string& keyTable) {
  std::string l = lower(line);
  if (!big.count(keyTable)) return {};  // a handful of rows (the companies) may be sorted
  if (d == jx::sql::Dialect::SQLite) {
    if (l.find("temp b-tree") != std::string::npos) return "sorts";
    if (l.rfind("scan ", 0) == 0) {
      std::string table = l.substr(5, l.find(' ', 5) - 5);
      if (big.count(table) && (hasCondition || table != keyTable)) return "scans " + table;
    }
    return {};
  }
  size_t at = l.find_first_not_of(" ->");
  if (at != std::string::npos && l.compare(at, 5, "sort ") == 0) return "sorts";
  size_t seq = l.find("seq scan on ");
  if (seq != std::string::npos) {
    std::string table = l.substr(seq + 12, l.find(' ', seq + 12) - seq - 12);
    if (big.count(table)) return "scans " + table;
  }
  return {};
}

class ListPlans : public ::testing::TestWithParam<std::string> {};

TEST_P(ListPlans, EveryDocumentedListReadsItsPagesInIndexOrder) {
  jx::test::TestDatabase database(GetParam());
  if (!database.available()) GTEST_SKIP() << "JX_TEST_PG not set";
  auto db = database.connect();
  std::vector<List> lists = documentedLists();
  ASSERT_GE(lists.size(), 10u) << "the table in docs/schema.md was not found";

  // Every list's key table is large; tables only joined to (levels, operators) stay small.
  std::set<std::string> big;
  std::vector<const jx::schema::Table*> all;
  for (const auto& l : lists)
    for (auto* t : tablesOf(l.from)) {
      if (lower(t->identity) == lower(l.key)) big.insert(lower(t->name));
      if (std::find(all.begin(), all.end(), t) == all.end()) all.push_back(t);
    }
  std::set<std::string> used;
  for (const auto& l : lists) {
    std::string word;
    for (char c : l.from + " " + l.where + " " + l.order + " ") {
      if (isalnum(static_cast<unsigned char>(c)) || c == '_') word += c;
      else if (!word.empty()) used.insert(lower(std::exchange(word, {})));
    }
  }
  big.erase("xtwh_gongsijibenxinxi_sjb");  // one row per company
  for (auto* t : all) {
    fill(*db, *t, big.count(lower(t->name)) ? kRows : 50, used);
    db->execute("ANALYZE " + t->name, {});
  }

  const json values = {{"g", "GS000002"}, {"m", "b77"}, {"c", "7"}, {"t", "v1"}};
  jx::server::PageBookmarks marks;
  for (const auto& l : lists) {
    jx::server::PageRequest p;
    p.pageSize = 20;
    p.fdName = l.key;
    p.selectStr = l.key;
    p.fromStr = l.from;
    p.whereStr = l.where;
    p.orderByStr = l.order;
    std::string keyTable;
    for (auto* t : tablesOf(l.from))
      if (lower(t->identity) == lower(l.key)) keyTable = lower(t->name);
    std::string where = l.where.empty() ? "" : " WHERE " + l.where;
    auto count = jx::sql::rewrite("select count(" + l.key + ") from " + l.from + where, db->dialect(),
                                  jx::schema::Catalog::instance());
    int64_t rows = std::stoll(db->query(count.text, jx::server::bindByName(count.params, values)).rows.at(0).at(0).data);
    for (int64_t page : {int64_t{1}, (rows + 39) / 40}) {  // the first page and a middle one
      if (page > 1 && (page - 1) * 20 < jx::server::PageBookmarks::kStride) continue;
      p.pageCurrent = page;
      json bound = values;
      std::string sql;
      if (page == 1) {
        sql = jx::server::composePageSelect(p);
        jx::server::bindPageWindow(p, bound);
      } else {
        auto plan = marks.planPage(*db, p, values);
        if (!plan) {
          ADD_FAILURE() << l.name << ": no plan for a deep page";
          continue;
        }
        sql = plan->sql;
        bound = plan->params;
      }
      auto rw = jx::sql::rewrite(sql, db->dialect(), jx::schema::Catalog::instance());
      std::string explain = db->dialect() == jx::sql::Dialect::SQLite ? "EXPLAIN QUERY PLAN " : "EXPLAIN ";
      auto plan = db->query(explain + rw.text, jx::server::bindByName(rw.params, bound));
      std::string text;
      for (const auto& row : plan.rows) text += row.back().data + "\n";
      for (const auto& row : plan.rows) {
        std::string why = flaw(db->dialect(), row.back().data, big, !l.where.empty(), keyTable);
        EXPECT_TRUE(why.empty()) << l.name << ", page " << page << " " << why << " (index " << l.index << "):\n"
                                 << rw.text << "\n" << text;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, ListPlans, ::testing::ValuesIn(jx::test::backendKinds()),
                         [](const auto& info) { return info.param; });

}  // namespace
