// Rule 12 of docs/sql-dialect.md (sql_search_rule.h): searches over a table's search columns
// found in the statement's WHERE, written with the engine's prefilters in front.
#include "server/sql_search_rule.h"

#include <algorithm>

#include "server/schema.h"
#include "server/text_search.h"

namespace jx::sql {

namespace search = jx::server::search;

// Rule 12: the outer table of the key join keeps a copy of `f`'s search text by that key.
bool SearchRule::searchesCopy(const FromTable& f) const {
  if (s_.keyJoin.joined != &f) return false;
  const auto& copy = s_.keyJoin.outer->table->searchCopy;
  return !copy.column.empty() && equalNoCase(copy.of, f.table->name) && equalNoCase(copy.key, s_.keyJoin.outerColumn) &&
         equalNoCase(copy.ofKey, s_.keyJoin.joinedColumn);
}

// Rule 12: "like :p escape '\'" from token k, the form typed text takes; `last` is its last token.
bool SearchRule::readLiteralLike(size_t k, size_t& param, size_t& last) const {
  if (!s_.isWord(k, "like")) return false;
  param = s_.nextSig(k);
  if (param >= s_.end || t_[param].type != Tk::Param) return false;
  size_t e = s_.nextSig(param);
  last = s_.nextSig(e);
  return s_.isWord(e, "escape") && last < s_.end && t_[last].type == Tk::String && s_.text(last) == "'\\'";
}

// Rule 12: the table of the statement's FROM whose search columns these are: in order and all
// of them when `joined` ("a+b+c"), any of them otherwise ("a like .. or b like ..").
const ClientStatement::FromTable* SearchRule::searchedTable(const std::vector<ColumnRef>& columns, bool joined) const {
  const FromTable* found = nullptr;
  for (const auto& c : columns) {
    const FromTable* owner = nullptr;
    for (const auto& f : s_.fromTables) {
      if (f.table->searchColumns.empty()) continue;
      if (!c.qualifier.empty() && !equalNoCase(c.qualifier, f.alias) && !equalNoCase(c.qualifier, f.table->name))
        continue;
      for (const auto& s : f.table->searchColumns)
        if (equalNoCase(s, c.column)) owner = &f;
    }
    if (!owner || (found && owner != found)) return nullptr;
    found = owner;
  }
  if (!found) return nullptr;
  if (joined) {
    const auto& want = found->table->searchColumns;
    if (columns.size() != want.size()) return nullptr;
    for (size_t k = 0; k < want.size(); ++k)
      if (!equalNoCase(columns[k].column, want[k])) return nullptr;
  }
  return found;
}

// Rule 12: "a+b+c like :p escape '\'" over exactly a table's search columns, one of them alone,
// or a parenthesised "(a like :p escape '\' or b like :p escape '\' ...)" over some, becomes
// "(<prefilter> AND <the same test>)". The prefilter is implied by the test whenever the
// backend keeps it (a pattern "%...%"), so the result is the test's alone.
size_t SearchRule::trySearch(size_t i, size_t prev) {
  // Reads only: a write's WHERE stays exactly as the client wrote it.
  if (s_.kind != StatementKind::Select || s_.whereFirst == SIZE_MAX || i <= s_.whereFirst || i >= s_.whereEnd) return 0;
  std::vector<ColumnRef> columns;
  ColumnRef c;
  size_t after = 0, param = 0, last = 0, like = SIZE_MAX;
  const FromTable* f = nullptr;
  bool grouped = s_.isOp(i, "(");
  if (grouped) {
    size_t k = s_.nextSig(i);
    for (;;) {
      size_t p = 0;
      if (!s_.readColumn(k, c, after) || !readLiteralLike(after, p, last)) return 0;
      if (!columns.empty() && !equalNoCase(s_.text(p), s_.text(param))) return 0;
      param = p;
      columns.push_back(c);
      size_t n = s_.nextSig(last);
      if (s_.isOp(n, ")")) {
        last = n;
        break;
      }
      if (!s_.isWord(n, "or")) return 0;
      k = s_.nextSig(n);
    }
    f = searchedTable(columns, false);
  } else {
    if (prev < s_.end && t_[prev].type == Tk::Op && bindsTighter(s_.text(prev)) && s_.text(prev) != "(") return 0;
    for (size_t k = i;; k = s_.nextSig(after)) {
      if (!s_.readColumn(k, c, after)) return 0;
      columns.push_back(c);
      if (!s_.isOp(after, "+")) break;
    }
    like = after;
    if (!readLiteralLike(after, param, last)) return 0;
    f = searchedTable(columns, columns.size() > 1);
  }
  if (!f) return 0;
  // Inside a subquery a bare column may be the subquery's own table, not the statement's.
  for (size_t k = i, depth = 0; k-- > s_.whereFirst;) {
    if (s_.isOp(k, ")")) ++depth;
    else if (s_.isOp(k, "(") && depth > 0) --depth;
    else if (s_.isOp(k, "(") && s_.isWord(s_.nextSig(k), "select")) return 0;
  }
  const size_t slot = out_.slotOf(param) + 1;
  std::string& o = out_.text();
  o += '(';
  if (columns.size() > 1 && searchesCopy(*f)) {
    // The joined text of B's row is the copy on A's row, NULL where A has no row of B: the
    // same value for every row of the join, without B.
    const auto& copy = s_.keyJoin.outer->table->searchCopy;
    const std::string outer(s_.keyJoin.outer->alias);
    o += search::prefilterThrough(*f->table, rules_, outer + "." + copy.key, copy.ofKey, slot);
    o += outer + "." + copy.column + " ";
    for (size_t x = like; x <= last; ++x) {
      if (s_.isWord(x, "like")) o += search::likeOperator(rules_, s_.text(x), slot);  // Rule 9
      else out_.emit(x);
    }
    o += ')';
    copied_.emplace_back(i, last + 1);
    return last + 1;
  }
  const size_t scope = scopeSlot(*f);
  o += search::prefilter(*f->table, rules_, f->alias, slot, scope);
  bool eachColumn = columns.size() == 1 || grouped;
  for (const auto& want : f->table->searchColumns)
    eachColumn = eachColumn && std::any_of(columns.begin(), columns.end(),
                                           [&](const ColumnRef& c) { return equalNoCase(c.column, want); });
  searches_.push_back({i, last, slot, scope, f, eachColumn});
  for (size_t x = i; x <= last; ++x) {
    if (s_.isOp(x, "+")) o += "||";                                                      // Rule 5
    else if (s_.isWord(x, "like")) o += search::likeOperator(rules_, s_.text(x), slot);  // Rule 9
    else out_.emit(x);
  }
  o += ')';
  return last + 1;
}

// Rule 12: "SELECT count(*) FROM t [a] WHERE [scope = :p AND] <a search of each of t's search
// columns>" (count(key) of t's identity alike, the terms in either order, nothing else) gets the
// count of the character table (PostgreSQL: of the counts table) in front
// (search::countAlternative), for route() to take where the text is one or two characters.
void SearchRule::offerCount() {
  if (s_.kind != StatementKind::Select || searches_.size() != 1 || s_.fromTables.size() != 1 || s_.severalTables ||
      s_.hasOrderBy || s_.topFirst != 0 || s_.whereFirst == SIZE_MAX || s_.whereEnd != s_.end)
    return;
  const Search& s = searches_.front();
  const FromTable& f = s_.fromTables.front();
  if (!s.eachColumn || s.table != &f) return;
  // count(*) or count(key), then an optional label, then FROM t [a] WHERE.
  size_t k = 0;
  while (k < s_.end && !s_.significant(k)) ++k;
  const size_t count = s_.nextSig(k);
  if (!s_.isWord(k, "select") || !s_.isWord(count, "count") || !s_.isOp(s_.nextSig(count), "(")) return;
  size_t arg = s_.nextSig(s_.nextSig(count));
  if (!s_.isOp(arg, "*")) {
    ColumnRef c;
    size_t after = 0;
    if (!s_.readColumn(arg, c, after) || !equalNoCase(c.column, f.table->identity)) return;
    if (!c.qualifier.empty() && !equalNoCase(c.qualifier, f.alias) && !equalNoCase(c.qualifier, f.table->name)) return;
    arg = s_.prevSig(after);
  }
  const size_t close = s_.nextSig(arg);
  if (!s_.isOp(close, ")")) return;
  std::string_view label = s_.sql().substr(t_[count].start, t_[close].start + t_[close].len - t_[count].start);
  size_t from = s_.nextSig(close);
  if (s_.isWord(from, "as")) from = s_.nextSig(from);
  if (from < s_.end && !s_.isWord(from, "from") && (t_[from].type == Tk::Ident || t_[from].type == Tk::QuotedIdent)) {
    label = s_.name(from);
    from = s_.nextSig(from);
  }
  if (!s_.isWord(from, "from")) return;
  size_t where = s_.nextSig(s_.nextSig(from));
  if (s_.isWord(where, "as")) where = s_.nextSig(where);
  if (!s_.isWord(where, "where")) where = s_.nextSig(where);
  if (where != s_.whereFirst) return;
  // The WHERE's top-level terms: the search, and the scope's when there is one.
  std::vector<std::pair<size_t, size_t>> terms;
  int depth = 0;
  size_t first = s_.nextSig(s_.whereFirst), lastSig = first;
  for (size_t x = first; x < s_.whereEnd; x = s_.nextSig(x)) {
    if (s_.isOp(x, "(")) ++depth;
    else if (s_.isOp(x, ")")) --depth;
    if (depth == 0 && s_.isWord(x, "and")) {
      terms.emplace_back(first, lastSig);
      first = s_.nextSig(x);
    } else {
      lastSig = x;
    }
  }
  terms.emplace_back(first, lastSig);
  if (terms.size() != (s.scopeSlot ? 2u : 1u)) return;
  if (std::none_of(terms.begin(), terms.end(), [&](const auto& t) { return t.first == s.first && t.second == s.last; }))
    return;
  out_.text().insert(0, search::countAlternative(*f.table, rules_, label, s.slot, s.scopeSlot));
}

// Rule 12: the slot of the parameter that a top-level term "scope = :p" of the statement's WHERE
// compares `f`'s search scope with; 0 without one. Every row the statement answers has that
// scope, so a prefilter anywhere in the WHERE may look up that scope's rows only. An OR or a
// BETWEEN at the top level makes no term sure to hold.
size_t SearchRule::scopeSlot(const FromTable& f) {
  const std::string& scope = f.table->searchScope;
  if (scope.empty() || s_.whereFirst == SIZE_MAX) return 0;
  auto ownColumn = [&](const ColumnRef& c) {
    if (!equalNoCase(c.column, scope)) return false;
    if (!c.qualifier.empty()) return equalNoCase(c.qualifier, f.alias) || equalNoCase(c.qualifier, f.table->name);
    for (const auto& other : s_.fromTables)
      if (&other != &f && other.table->findColumn(c.column)) return false;
    return true;
  };
  int depth = 0;
  for (size_t k = s_.nextSig(s_.whereFirst); k < s_.whereEnd; k = s_.nextSig(k)) {
    if (s_.isOp(k, "(")) ++depth;
    else if (s_.isOp(k, ")")) --depth;
    else if (depth == 0 && (s_.isWord(k, "or") || s_.isWord(k, "between"))) return 0;
  }
  depth = 0;
  for (size_t k = s_.nextSig(s_.whereFirst), termStart = k; k < s_.whereEnd; k = s_.nextSig(k)) {
    if (s_.isOp(k, "(")) ++depth;
    else if (s_.isOp(k, ")")) --depth;
    else if (depth == 0 && s_.isWord(k, "and")) termStart = s_.nextSig(k);
    if (k != termStart || depth != 0) continue;
    ColumnRef c;
    size_t after = 0;
    if (!s_.readColumn(k, c, after) || !ownColumn(c) || !s_.isOp(after, "=")) continue;
    const size_t param = s_.nextSig(after), next = s_.nextSig(param);
    if (param < s_.whereEnd && t_[param].type == Tk::Param && (next >= s_.whereEnd || s_.isWord(next, "and")))
      return out_.slotOf(param) + 1;
  }
  return 0;
}

}  // namespace jx::sql
