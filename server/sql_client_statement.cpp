// The scan of a client statement (sql_client_statement.h): its kind, TOP, the clauses at its
// own level and the tables of its own FROM, read once before any rule writes.
#include "server/sql_client_statement.h"

#include "server/schema.h"
#include "server/sql_error.h"

namespace jx::sql {

ClientStatement::ClientStatement(std::string_view sql, const schema::Catalog& catalog, std::vector<Token>& tokens)
    : sql_(sql), catalog_(catalog), t_(tokens) {
  tokenize(sql_, t_);
  scan();
}

void ClientStatement::failAt(const char* what, size_t i) const {
  if (i >= t_.size()) fail(sql_, what, sql_.size(), 0);
  fail(sql_, what, t_[i].start, t_[i].len);
}

// Statement kind, target table, TOP, ORDER BY, joins and the SET list, in one pass.
void ClientStatement::scan() {
  const size_t n = t_.size();
  end = n;
  size_t first = SIZE_MAX;
  for (size_t i = 0; i < n; ++i) {
    if (t_[i].type == Tk::Semi) {
      // Rule 2: exactly one statement; only blanks and comments may follow the ';'.
      size_t j = nextSig(i);
      if (j < n) failAt("more than one statement", j);
      end = i;
      break;
    }
    if (significant(i)) {
      if (first == SIZE_MAX) first = i;
      lastSig = i;
    }
  }
  if (first == SIZE_MAX) fail(sql_, "incomplete input", sql_.size(), 0);

  // Rule 2: the statement kinds the client uses.
  size_t i = first;
  size_t table = SIZE_MAX;
  if (isWord(i, "select")) {
    kind = StatementKind::Select;
  } else if (isWord(i, "insert")) {
    kind = StatementKind::Insert;
    table = nextSig(i);
    if (isWord(table, "into")) table = nextSig(table);
  } else if (isWord(i, "update")) {
    kind = StatementKind::Update;
    table = nextSig(i);
  } else if (isWord(i, "delete")) {
    kind = StatementKind::Delete;
    table = nextSig(i);
    if (isWord(table, "from")) table = nextSig(table);
  } else if (isWord(i, "execute") || isWord(i, "exec")) {
    kind = StatementKind::PageShowOne;
    scanPageShowOne(i);
    return;
  } else {
    failAt("statement not allowed", i);
  }

  // Rule 4: "select top n" / "select top(n)".
  size_t second = nextSig(first);
  if (kind == StatementKind::Select && isWord(second, "top")) {
    size_t j = nextSig(second);
    bool paren = isOp(j, "(");
    if (paren) j = nextSig(j);
    if (j >= end || (t_[j].type != Tk::Number && t_[j].type != Tk::Param)) failAt("TOP needs a number", j);
    topCount = j;
    if (paren) {
      j = nextSig(j);
      if (!isOp(j, ")")) failAt("TOP needs a number", j);
    }
    topFirst = second;
    topEnd = j + 1;
    while (topEnd < end && t_[topEnd].type == Tk::Space) ++topEnd;
    if (topEnd > lastSig) failAt("incomplete input", end);
  }

  // Clauses at the statement's own level (depth 0).
  size_t depth = 0;
  bool inFrom = false;
  size_t from = SIZE_MAX, fromEnd = SIZE_MAX;
  for (size_t k = first; k < end; ++k) {
    if (!significant(k)) continue;
    if (isOp(k, "(")) {
      ++depth;
      continue;
    }
    if (isOp(k, ")")) {
      if (depth == 0) failAt("unbalanced parenthesis", k);
      --depth;
      continue;
    }
    if (depth != 0 || (t_[k].type != Tk::Ident && !isOp(k, ","))) continue;
    if (isOp(k, ",")) {
      if (inFrom) {
        severalTables = true;
        noteFromTable(nextSig(k), false);
      }
    } else if (isWord(k, "from")) {
      inFrom = true;
      if (from == SIZE_MAX) from = k;
      if (kind == StatementKind::Select && table == SIZE_MAX) table = nextSig(k);
      noteFromTable(nextSig(k), false);
    } else if (isWord(k, "join")) {
      severalTables = true;
      // "a left join b": b may be NULL; "a right join b": everything before; full: both.
      size_t kind = prevSig(k);
      if (isWord(kind, "outer")) kind = prevSig(kind);
      bool right = isWord(kind, "right") || isWord(kind, "full");
      if (right)
        for (auto& f : fromTables) f.nullable = true;
      noteFromTable(nextSig(k), isWord(kind, "left") || isWord(kind, "full"));
    } else if (isWord(k, "where") || isWord(k, "group") || isWord(k, "having") || isWord(k, "limit") ||
               isWord(k, "union")) {
      if (inFrom && fromEnd == SIZE_MAX) fromEnd = k;
      inFrom = false;
      if (whereFirst != SIZE_MAX && whereEnd == SIZE_MAX) whereEnd = k;
      if (isWord(k, "where") && whereFirst == SIZE_MAX) whereFirst = k;
      if (setFirst != SIZE_MAX && setEnd == SIZE_MAX) setEnd = k;
    } else if (isWord(k, "order") && isWord(nextSig(k), "by")) {
      if (inFrom && fromEnd == SIZE_MAX) fromEnd = k;
      inFrom = false;
      if (whereFirst != SIZE_MAX && whereEnd == SIZE_MAX) whereEnd = k;
      hasOrderBy = true;
    } else if (isWord(k, "set") && kind == StatementKind::Update && setFirst == SIZE_MAX) {
      setFirst = k;
    }
  }
  for (size_t k = first; k < end; ++k) {
    // A select only reads: "select ... into t" would create a table (PostgreSQL).
    if (kind == StatementKind::Select && isWord(k, "into")) failAt("a select may not write (INTO)", k);
    // The session's settings (the statement time limit among them) are the server's.
    if ((t_[k].type == Tk::Ident || t_[k].type == Tk::QuotedIdent) && equalNoCase(name(k), "set_config"))
      failAt("function not allowed", k);
  }
  if (setFirst != SIZE_MAX && setEnd == SIZE_MAX) setEnd = end;
  if (whereFirst != SIZE_MAX && whereEnd == SIZE_MAX) whereEnd = end;
  if (from != SIZE_MAX) noteKeyJoin(from, fromEnd == SIZE_MAX ? end : fromEnd);

  if (table < end && (t_[table].type == Tk::Ident || t_[table].type == Tk::QuotedIdent)) {
    firstTable = std::string(name(table));
    firstAlias = text(table);
    // "from T a" / "from T as a": ORDER BY must then name the alias.
    size_t a = nextSig(table);
    if (isWord(a, "as")) a = nextSig(a);
    if (a < end && t_[a].type == Tk::Ident && !isKeyword(text(a))) firstAlias = text(a);
  }
}

void ClientStatement::noteFromTable(size_t i, bool nullable) {
  if (i >= end || (t_[i].type != Tk::Ident && t_[i].type != Tk::QuotedIdent)) return;
  const schema::Table* table = catalog_.findTable(name(i));
  if (!table) return;
  std::string_view alias = name(i);
  size_t a = nextSig(i);
  if (isWord(a, "as")) a = nextSig(a);
  if (a < end && t_[a].type == Tk::Ident && !isKeyword(text(a))) alias = text(a);
  fromTables.push_back({table, alias, nullable});
}

// Rule 9: true when token `column` is a plain ORDER BY term (`x` or `t.x` right after BY or a
// comma) naming a schema column that no outer join can leave NULL and no select alias hides.
bool ClientStatement::neverNull(size_t column) const {
  if (column >= t_.size() || (t_[column].type != Tk::Ident && t_[column].type != Tk::QuotedIdent)) return false;
  std::string_view col = name(column);
  size_t before = prevSig(column);
  std::string_view qualifier;
  if (isOp(before, ".")) {
    size_t q = prevSig(before);
    if (q >= t_.size()) return false;
    qualifier = name(q);
    before = prevSig(q);
  }
  if (!isWord(before, "by") && !isOp(before, ",")) return false;
  for (size_t k = 0; k < end; ++k) {  // "sum(x) as KH_RiQi ... order by KH_RiQi"
    size_t a = isWord(k, "as") ? nextSig(k) : end;
    if (a < end && equalNoCase(name(a), col)) return false;
  }
  bool found = false;
  for (const auto& f : fromTables) {
    if (!qualifier.empty() && !equalNoCase(qualifier, f.alias) && !equalNoCase(qualifier, f.table->name)) continue;
    if (!f.table->findColumn(col)) continue;
    if (f.nullable && !filteredInWhere(f)) return false;
    found = true;
  }
  return found;
}

// Rules 12 and 13: "FROM A [a] LEFT [OUTER] JOIN B [b] ON x.c = y.d" between `from` and
// `fromEnd`, one side of the ON a column of A, the other a column of B that B's unique index
// (over it alone, every row) holds.
void ClientStatement::noteKeyJoin(size_t from, size_t fromEnd) {
  if (kind != StatementKind::Select || fromTables.size() != 2 || fromTables[0].nullable || !fromTables[1].nullable)
    return;
  auto pastAlias = [&](size_t table) {  // the last token of "T", "T a" or "T as a"
    size_t a = nextSig(table);
    if (isWord(a, "as")) return nextSig(a);
    return a < fromEnd && t_[a].type == Tk::Ident && !isKeyword(text(a)) ? a : table;
  };
  const size_t lastOfOuter = pastAlias(nextSig(from));
  size_t k = nextSig(lastOfOuter);
  if (!isWord(k, "left")) return;
  k = nextSig(k);
  if (isWord(k, "outer")) k = nextSig(k);
  if (!isWord(k, "join")) return;
  k = nextSig(pastAlias(nextSig(k)));
  if (!isWord(k, "on")) return;
  ColumnRef left, right;
  size_t after = 0;
  if (!readColumn(nextSig(k), left, after) || !isOp(after, "=") || !readColumn(nextSig(after), right, after)) return;
  if (after < fromEnd) return;  // more than the one equality
  auto owner = [&](const ColumnRef& c) -> const FromTable* {
    const FromTable* found = nullptr;
    for (const auto& f : fromTables) {
      bool named = c.qualifier.empty() || equalNoCase(c.qualifier, f.alias) || equalNoCase(c.qualifier, f.table->name);
      if (!named || !f.table->findColumn(c.column)) continue;
      if (found) return nullptr;  // a bare name both tables have
      found = &f;
    }
    return found;
  };
  const FromTable *a = &fromTables[0], *b = &fromTables[1];
  const FromTable *l = owner(left), *r = owner(right);
  if (!l || !r || l == r) return;
  const ColumnRef& bKey = l == b ? left : right;
  bool unique = false;
  for (const auto& ix : b->table->indexes)
    unique =
        unique || (ix.unique && ix.where.empty() && ix.columns.size() == 1 && equalNoCase(ix.columns[0], bKey.column));
  if (!unique) return;
  keyJoin = {a, b, (l == a ? left : right).column, bKey.column, lastOfOuter + 1, prevSig(after) + 1};
}

// An outer join's row that found no match has NULL in every column of `f`; a WHERE whose
// top-level AND chain compares a column of `f` drops such rows, so the join is an inner one.
bool ClientStatement::filteredInWhere(const FromTable& f) const {
  if (whereFirst == SIZE_MAX) return false;
  for (size_t k = whereFirst + 1; k < whereEnd; ++k)
    if (isWord(k, "or") || isWord(k, "not") || isWord(k, "is")) return false;
  for (size_t k = whereFirst + 1; k < whereEnd; ++k) {
    if (!significant(k) || (t_[k].type != Tk::Ident && t_[k].type != Tk::QuotedIdent) || isKeyword(text(k))) continue;
    size_t op = nextSig(k);
    bool compared = op < whereEnd && ((t_[op].type == Tk::Op && isComparison(text(op))) || isWord(op, "like"));
    if (!compared || !f.table->findColumn(name(k))) continue;
    size_t dot = prevSig(k);
    if (isOp(dot, ".")) {
      size_t q = prevSig(dot);
      if (q < t_.size() && (equalNoCase(name(q), f.alias) || equalNoCase(name(q), f.table->name))) return true;
      continue;
    }
    return true;
  }
  return false;
}

// Rule 3 for the paging call: "Execute PageShowOne :@a,:@b,..." answers its parameters in
// argument order; the server composes the SELECT from their values.
void ClientStatement::scanPageShowOne(size_t i) {
  constexpr size_t kArguments = 7;
  size_t p = nextSig(i);
  if (!isWord(p, "PageShowOne")) failAt("statement not allowed", p < end ? p : i);
  for (size_t k = nextSig(p);; k = nextSig(k)) {
    if (k >= end || t_[k].type != Tk::Param) failAt("PageShowOne takes named parameters", k);
    pageShowOneArguments.emplace_back(text(k).substr(1));
    k = nextSig(k);
    if (k >= end) break;
    if (!isOp(k, ",")) failAt("PageShowOne takes named parameters", k);
  }
  if (pageShowOneArguments.size() != kArguments) failAt("PageShowOne takes seven parameters", p);
}

// A column, bare or "q.column"; `after` is the significant token after it.
bool ClientStatement::readColumn(size_t k, ColumnRef& c, size_t& after) const {
  auto isName = [&](size_t x) {
    return x < end && ((t_[x].type == Tk::Ident && !isKeyword(text(x))) || t_[x].type == Tk::QuotedIdent);
  };
  if (!isName(k)) return false;
  c = {{}, name(k)};
  after = nextSig(k);
  if (isOp(after, ".")) {
    size_t col = nextSig(after);
    if (!isName(col)) return false;
    c = {name(k), name(col)};
    after = nextSig(col);
  }
  return !isOp(after, "(");
}

}  // namespace jx::sql
