// Triggers and the one-time build of the journal's day totals. The statements are the same on
// both databases except for what the dialect description spells (server/dialect.h): where the
// amount functions come from, and whether the triggers run per statement (PostgreSQL, with the
// statement's rows as transition tables) or per row (SQLite, which has only those).
#include "server/journal_totals.h"

#include "server/schema.h"

namespace jx::server {

namespace {

constexpr const char* kKeys[] = {"LS_GongSiID", "LS_RiQi",  "LS_NianFen",  "LS_YueDu",
                                 "LS_LRiQi",    "LS_LeiBie", "LS_JSFangShi"};
constexpr const char* kAmounts[] = {"LS_ShouRuJinE", "LS_ZhiChuJine", "LS_ChengBenJinE"};

std::string replaced(std::string text, const std::vector<std::string>& args) {
  for (size_t i = args.size(); i-- > 0;) {  // %10 before %1, should there ever be ten
    const std::string mark = "%" + std::to_string(i + 1);
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + args[i].size()))
      text.replace(at, mark.size(), args[i]);
  }
  return text;
}

std::string joined(const char* const* names, size_t n, const std::string& before = "", const std::string& after = "") {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += (i ? ", " : "") + before + names[i] + after;
  return out;
}

std::string keyList() { return joined(kKeys, std::size(kKeys)); }
// The journal columns the totals read.
std::string journalColumns() { return keyList() + ", " + joined(kAmounts, std::size(kAmounts)); }
std::string allColumns() { return journalColumns() + ", LS_RowCount, LS_BadAmounts"; }

// A NULL key counts as '' (a unique index never matches NULLs); the analyses read both alike.
std::string key(const std::string& row, const char* column) { return "COALESCE(" + row + "." + column + ", '')"; }

std::string badAmounts(const std::string& row) {
  std::string out;
  for (const char* a : kAmounts) out += std::string(out.empty() ? "" : " + ") + "jx_bad_amount(" + row + "." + a + ")";
  return out;
}

// Adds `row` (NEW or OLD) to its group's totals, times `sign` ("1" or "-1").
std::string addRow(const std::string& row, const std::string& sign) {
  std::string values;
  for (const char* k : kKeys) values += key(row, k) + ", ";
  for (const char* a : kAmounts) values += "jx_amount(" + row + "." + a + ", " + sign + "), ";
  values += "'" + sign + "', CAST(" + sign + " * (" + badAmounts(row) + ") AS TEXT)";
  std::string set;
  for (const std::string c : {"LS_ShouRuJinE", "LS_ZhiChuJine", "LS_ChengBenJinE", "LS_RowCount", "LS_BadAmounts"})
    set += (set.empty() ? "" : ", ") + c + " = jx_amount_add(" + kJournalTotals + "." + c + ", excluded." + c + ")";
  return std::string("INSERT INTO ") + kJournalTotals + " (" + allColumns() + ") VALUES (" + values +
         ") ON CONFLICT (" + keyList() + ") DO UPDATE SET " + set + ";";
}

// Takes OLD out of its group; a group left without rows goes.
std::string removeOld() {
  std::string where;
  for (const char* k : kKeys) where += std::string(k) + " = " + key("OLD", k) + " AND ";
  return addRow("OLD", "-1") + " DELETE FROM " + kJournalTotals + " WHERE " + where + "LS_RowCount = '0';";
}

std::string exactSum(const sql::DialectRules& rules, const std::string& expr) {
  if (rules.textSumFunction) return std::string(rules.textSumFunction) + "(" + expr + ")";
  return std::string("CAST(SUM(CAST(") + expr + " AS " + rules.numericType + ")) AS TEXT)";
}

// The rows of `source` (a table, or the union of a statement's transition tables carrying a
// sign column) as totals per group, upserted; `sign` is "1", "-1" or the sign column's name.
std::string addGroups(const sql::DialectRules& rules, const std::string& source, const std::string& sign,
                      const std::string& having = {}) {
  std::string select, groups;
  for (const char* k : kKeys) {
    select += key("r", k) + ", ";
    groups += std::string(groups.empty() ? "" : ", ") + key("r", k);
  }
  for (const char* a : kAmounts) select += exactSum(rules, std::string("jx_amount(r.") + a + ", " + sign + ")") + ", ";
  select += "CAST(SUM(" + sign + ") AS TEXT), CAST(SUM(" + sign + " * (" + badAmounts("r") + ")) AS TEXT)";
  std::string set;
  for (const std::string c : {"LS_ShouRuJinE", "LS_ZhiChuJine", "LS_ChengBenJinE", "LS_RowCount", "LS_BadAmounts"})
    set += (set.empty() ? "" : ", ") + c + " = jx_amount_add(" + kJournalTotals + "." + c + ", excluded." + c + ")";
  return std::string("INSERT INTO ") + kJournalTotals + " (" + allColumns() + ") SELECT " + select + " FROM " + source +
         " r GROUP BY " + groups + having + " ON CONFLICT (" + keyList() + ") DO UPDATE SET " + set + ";";
}

// Groups of `source` left without rows go.
std::string dropEmptyGroups(const std::string& source) {
  std::string keys, match;
  for (const char* k : kKeys) {
    keys += std::string(keys.empty() ? "" : ", ") + key("r", k) + " AS " + k;
    match += std::string(" AND t.") + k + " = g." + k;
  }
  return std::string("DELETE FROM ") + kJournalTotals + " t USING (SELECT DISTINCT " + keys + " FROM " + source +
         " r) g WHERE t.LS_RowCount = '0'" + match + ";";
}

// The statement triggers' bodies: the rows a statement inserted, deleted or changed, added per
// group in one upsert, so a statement of 200,000 rows writes each totals row once instead of
// 200,000 times (each a new version of the same row, which every later one walks past).
std::string statementBody(const sql::DialectRules& rules, bool withOld, bool withNew) {
  const std::string columns = journalColumns();
  if (withOld && withNew) {
    // An update: the old rows out and the new ones in; groups that net to nothing (an update
    // of a column the totals do not read) are left alone.
    std::string both = "(SELECT " + columns + ", -1 AS jx_sign FROM jx_old UNION ALL SELECT " + columns +
                       ", 1 AS jx_sign FROM jx_new)";
    std::string having = " HAVING SUM(jx_sign) <> 0 OR SUM(jx_sign * (" + badAmounts("r") + ")) <> 0";
    for (const char* a : kAmounts)
      having += std::string(" OR SUM(CAST(jx_amount(r.") + a + ", jx_sign) AS " + rules.numericType + ")) <> 0";
    return addGroups(rules, both, "jx_sign", having) + " " + dropEmptyGroups("jx_old");
  }
  if (withOld) return addGroups(rules, "jx_old", "-1") + " " + dropEmptyGroups("jx_old");
  return addGroups(rules, "jx_new", "1");
}

}  // namespace

std::vector<std::string> journalTotalsFunctions(sql::Dialect dialect) {
  const sql::DialectRules& rules = sql::rulesOf(dialect);
  if (!rules.amountFunctions) return {};
  return {rules.amountFunctions};
}

std::vector<std::string> journalTotalsBuild(sql::Dialect dialect) {
  const sql::DialectRules& rules = sql::rulesOf(dialect);
  std::string select, groups;
  for (const char* k : kKeys) {
    select += key(kJournal, k) + ", ";
    groups += std::string(groups.empty() ? "" : ", ") + key(kJournal, k);
  }
  for (const char* a : kAmounts) select += exactSum(rules, std::string("jx_amount(") + a + ", 1)") + ", ";
  select += "CAST(COUNT(*) AS TEXT), CAST(SUM(" + badAmounts(kJournal) + ") AS TEXT)";
  return {std::string("INSERT INTO ") + kJournalTotals + " (" + allColumns() + ") SELECT " + select + " FROM " +
          kJournal + " GROUP BY " + groups};
}

std::vector<std::string> journalTotalsTriggers(sql::Dialect dialect) {
  const sql::DialectRules& rules = sql::rulesOf(dialect);
  if (rules.statementTrigger) {
    const char* t = rules.statementTrigger;
    const std::string oldRows = replaced(rules.oldRowsAs, {"jx_old"}), newRows = replaced(rules.newRowsAs, {"jx_new"});
    return {replaced(t, {"jx_journal_totals_insert", "INSERT", kJournal, newRows, statementBody(rules, false, true)}),
            replaced(t, {"jx_journal_totals_delete", "DELETE", kJournal, oldRows, statementBody(rules, true, false)}),
            replaced(t, {"jx_journal_totals_update", "UPDATE", kJournal, oldRows + " " + newRows,
                         statementBody(rules, true, true)})};
  }
  const std::string updated = "UPDATE OF " + keyList() + ", " + joined(kAmounts, std::size(kAmounts));
  return {replaced(rules.rowTrigger, {"jx_journal_totals_insert", "INSERT", kJournal, addRow("NEW", "1")}),
          replaced(rules.rowTrigger, {"jx_journal_totals_delete", "DELETE", kJournal, removeOld()}),
          replaced(rules.rowTrigger, {"jx_journal_totals_update", updated, kJournal, removeOld() + " " + addRow("NEW", "1")})};
}

}  // namespace jx::server
