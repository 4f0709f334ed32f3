// Triggers and the one-time build of the journal's day totals. The statements are the same on
// both databases except for what the dialect description spells (server/dialect.h): where the
// amount functions come from, how a row trigger is declared, and the lock taken while building.
#include "server/journal_totals.h"

#include "server/schema.h"

namespace jx::server {

namespace {

constexpr const char* kJournal = "XTWH_GongSiLiuShuiXiangXi_SJB";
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
std::string allColumns() {
  return keyList() + ", " + joined(kAmounts, std::size(kAmounts)) + ", LS_RowCount, LS_BadAmounts";
}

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

}  // namespace

std::vector<std::string> journalTotalsBuild(sql::Dialect dialect) {
  const sql::DialectRules& rules = sql::rulesOf(dialect);
  std::vector<std::string> out;
  if (rules.amountFunctions) out.push_back(rules.amountFunctions);
  // Another server's journal writes wait until the triggers exist, so none is missed.
  if (rules.lockTableForSetUp) out.push_back(replaced(rules.lockTableForSetUp, {kJournal}));
  std::string select, groups;
  for (const char* k : kKeys) {
    select += key(kJournal, k) + ", ";
    groups += std::string(groups.empty() ? "" : ", ") + key(kJournal, k);
  }
  for (const char* a : kAmounts) select += exactSum(rules, std::string("jx_amount(") + a + ", 1)") + ", ";
  select += "CAST(COUNT(*) AS TEXT), CAST(SUM(" + badAmounts(kJournal) + ") AS TEXT)";
  out.push_back(std::string("INSERT INTO ") + kJournalTotals + " (" + allColumns() + ") SELECT " + select + " FROM " +
                kJournal + " WHERE NOT EXISTS (SELECT 1 FROM JX_SchemaVersion WHERE CAST(SV_Version AS INTEGER) >= 2)" +
                " GROUP BY " + groups);
  return out;
}

std::vector<std::string> journalTotalsTriggers(sql::Dialect dialect) {
  const sql::DialectRules& rules = sql::rulesOf(dialect);
  const std::string updated = "UPDATE OF " + keyList() + ", " + joined(kAmounts, std::size(kAmounts));
  return {replaced(rules.rowTrigger, {"jx_journal_totals_insert", "INSERT", kJournal, addRow("NEW", "1")}),
          replaced(rules.rowTrigger, {"jx_journal_totals_delete", "DELETE", kJournal, removeOld()}),
          replaced(rules.rowTrigger, {"jx_journal_totals_update", updated, kJournal, removeOld() + " " + addRow("NEW", "1")})};
}

}  // namespace jx::server
