// The SQL rewriter: over the tokenizer's tokens (sql_tokenizer.cpp), one scan for the
// statement's shape and one pass that writes the backend text. Every rule of
// docs/sql-dialect.md is one marked place ("Rule N") here, except right joins (rule 11,
// sql_join_turner.cpp, run first); tokens no rule touches are copied as written.
#include "server/sql_rewriter.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "server/schema.h"
#include "server/sql_rewriter_internal.h"
#include "server/text_search.h"

namespace jx::sql {

SqlError::SqlError(const std::string& message, size_t position, std::string token)
    : std::runtime_error(message), position_(position), token_(std::move(token)) {}

namespace {

class Rewriter {
 public:
  Rewriter(std::string_view sql, Dialect dialect, const schema::Catalog& catalog, std::vector<Token>& tokens)
      : sql_(sql), rules_(rulesOf(dialect)), catalog_(catalog), t_(tokens) {}

  Rewritten run();

 private:
  // One side of a comparison that a type rule may change.
  enum class Operand : uint8_t { None, IntColumn, TextColumn, IntLiteral, OtherNumber, String, Param };
  struct Side {
    Operand kind = Operand::None;
    size_t first = 0, last = 0;  // token range
  };
  // What a type rule does to one side.
  enum class Cast : uint8_t { Keep, ToInteger, ToVarchar, BareNumber, NoMatch, ParamToInteger };

  std::string_view text(size_t i) const { return sql_.substr(t_[i].start, t_[i].len); }
  bool significant(size_t i) const { return t_[i].type != Tk::Space && t_[i].type != Tk::Comment; }
  size_t nextSig(size_t i) const {
    for (++i; i < t_.size() && !significant(i); ++i) {
    }
    return i;
  }
  // The significant token before i; t_.size() when there is none.
  size_t prevSig(size_t i) const {
    while (i > 0) {
      if (significant(--i)) return i;
    }
    return t_.size();
  }
  bool isWord(size_t i, std::string_view w) const {
    return i < t_.size() && t_[i].type == Tk::Ident && equalNoCase(text(i), w);
  }
  bool isOp(size_t i, std::string_view op) const { return i < t_.size() && t_[i].type == Tk::Op && text(i) == op; }
  [[noreturn]] void failAt(const char* what, size_t i) const {
    if (i >= t_.size()) fail(sql_, what, sql_.size(), 0);
    fail(sql_, what, t_[i].start, t_[i].len);
  }
  // A quoted identifier's name without its delimiters (doubled closers are left doubled).
  std::string_view name(size_t i) const {
    std::string_view w = text(i);
    return t_[i].type == Tk::QuotedIdent ? w.substr(1, w.size() - 2) : w;
  }

  void scan();
  void scanPageShowOne(size_t i);
  void emit(size_t i);
  void emitParam(size_t i);
  void emitRange(size_t from, size_t to);
  void emitSide(const Side& side, Cast cast);
  void emitTail();
  Side sideAt(size_t i) const;
  void classify(Side& s) const;
  bool sumsText(size_t i) const;
  size_t tryComparison(size_t i, size_t prev);

  // Rule 12: trigram prefilters for text searches over a table's search columns.
  struct ColumnRef {
    std::string_view qualifier, column;  // qualifier empty when the column is bare
  };
  size_t trySearch(size_t i, size_t prev);
  bool readColumn(size_t k, ColumnRef& c, size_t& after) const;
  bool readLiteralLike(size_t k, size_t& param, size_t& last) const;

  size_t slotOf(size_t param);
  void emitSlot(size_t slot);

  std::string_view sql_;
  const DialectRules& rules_;  // every difference between the engines is read from here
  const schema::Catalog& catalog_;
  std::vector<Token>& t_;
  Rewritten out_;

  // Found by scan().
  size_t end_ = 0;                                  // one past the last token of the statement (before ';')
  size_t lastSig_ = 0;                              // last significant token; the tail goes after it
  size_t topFirst_ = 0, topEnd_ = 0;                // TOP n and the blanks after it, dropped
  size_t topCount_ = SIZE_MAX;                      // token of n
  size_t setFirst_ = SIZE_MAX, setEnd_ = SIZE_MAX;  // UPDATE's SET list: assignments, not comparisons
  bool hasOrderBy_ = false;
  bool severalTables_ = false;
  std::string_view firstAlias_;  // what the first table is called in the statement

  // Tables of the statement's own FROM, for rule 9: a column can be NULL only on the outer
  // side of a join (schema columns default to the empty text).
  struct FromTable {
    const schema::Table* table;
    std::string_view alias;  // the name the statement calls it by
    bool nullable;           // on the outer side of a LEFT, RIGHT or FULL join
  };
  std::vector<FromTable> fromTables_;
  size_t whereFirst_ = SIZE_MAX, whereEnd_ = SIZE_MAX;  // the statement's own WHERE
  void noteFromTable(size_t i, bool nullable);
  bool neverNull(size_t column) const;
  bool filteredInWhere(const FromTable& f) const;
  const FromTable* searchedTable(const std::vector<ColumnRef>& columns, bool joined) const;
  size_t scopeSlot(const FromTable& f);

  // Rule 12: the searches written (not those through a copy), for the count answered without
  // reading a row (offerCount).
  struct Search {
    size_t first, last;  // its tokens
    size_t slot, scopeSlot;
    const FromTable* table;
    bool eachColumn;  // a LIKE of each of the table's search columns alone
  };
  std::vector<Search> searches_;
  void offerCount();

  // Rules 12 and 13: the statement's FROM when it is "A LEFT JOIN B ON a.c = b.d" and no more,
  // with d a unique key of B: every row of A once, with its one row of B or NULLs.
  struct KeyJoin {
    const FromTable* outer = nullptr;   // A
    const FromTable* joined = nullptr;  // B; null: the FROM is not of this shape
    std::string_view outerColumn, joinedColumn;
    size_t first = 0, end = 0;  // its tokens from the blank before LEFT to one past the ON's last
  };
  KeyJoin keyJoin_;
  std::vector<std::pair<size_t, size_t>> copied_;           // token spans of searches that test A's copy
  size_t joinOutFirst_ = SIZE_MAX, joinOutEnd_ = SIZE_MAX;  // the join's text in out_.text
  void noteKeyJoin(size_t from, size_t fromEnd);
  bool searchesCopy(const FromTable& f) const;
  void dropUnreadJoin();

  // Open parentheses: whether each closes a rewritten SUM. Deeper nesting is refused.
  std::array<bool, 64> sumParen_{};
  size_t depth_ = 0;
};

// Statement kind, target table, TOP, ORDER BY, joins and the SET list, in one pass.
void Rewriter::scan() {
  const size_t n = t_.size();
  end_ = n;
  size_t first = SIZE_MAX;
  for (size_t i = 0; i < n; ++i) {
    if (t_[i].type == Tk::Semi) {
      // Rule 2: exactly one statement; only blanks and comments may follow the ';'.
      size_t j = nextSig(i);
      if (j < n) failAt("more than one statement", j);
      end_ = i;
      break;
    }
    if (significant(i)) {
      if (first == SIZE_MAX) first = i;
      lastSig_ = i;
    }
  }
  if (first == SIZE_MAX) fail(sql_, "incomplete input", sql_.size(), 0);

  // Rule 2: the statement kinds the client uses.
  size_t i = first;
  size_t table = SIZE_MAX;
  if (isWord(i, "select")) {
    out_.kind = StatementKind::Select;
  } else if (isWord(i, "insert")) {
    out_.kind = StatementKind::Insert;
    table = nextSig(i);
    if (isWord(table, "into")) table = nextSig(table);
  } else if (isWord(i, "update")) {
    out_.kind = StatementKind::Update;
    table = nextSig(i);
  } else if (isWord(i, "delete")) {
    out_.kind = StatementKind::Delete;
    table = nextSig(i);
    if (isWord(table, "from")) table = nextSig(table);
  } else if (isWord(i, "execute") || isWord(i, "exec")) {
    out_.kind = StatementKind::PageShowOne;
    scanPageShowOne(i);
    return;
  } else {
    failAt("statement not allowed", i);
  }

  // Rule 4: "select top n" / "select top(n)".
  size_t second = nextSig(first);
  if (out_.kind == StatementKind::Select && isWord(second, "top")) {
    size_t j = nextSig(second);
    bool paren = isOp(j, "(");
    if (paren) j = nextSig(j);
    if (j >= end_ || (t_[j].type != Tk::Number && t_[j].type != Tk::Param)) failAt("TOP needs a number", j);
    topCount_ = j;
    if (paren) {
      j = nextSig(j);
      if (!isOp(j, ")")) failAt("TOP needs a number", j);
    }
    topFirst_ = second;
    topEnd_ = j + 1;
    while (topEnd_ < end_ && t_[topEnd_].type == Tk::Space) ++topEnd_;
    if (topEnd_ > lastSig_) failAt("incomplete input", end_);
  }

  // Clauses at the statement's own level (depth 0).
  size_t depth = 0;
  bool inFrom = false;
  size_t from = SIZE_MAX, fromEnd = SIZE_MAX;
  for (size_t k = first; k < end_; ++k) {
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
        severalTables_ = true;
        noteFromTable(nextSig(k), false);
      }
    } else if (isWord(k, "from")) {
      inFrom = true;
      if (from == SIZE_MAX) from = k;
      if (out_.kind == StatementKind::Select && table == SIZE_MAX) table = nextSig(k);
      noteFromTable(nextSig(k), false);
    } else if (isWord(k, "join")) {
      severalTables_ = true;
      // "a left join b": b may be NULL; "a right join b": everything before; full: both.
      size_t kind = prevSig(k);
      if (isWord(kind, "outer")) kind = prevSig(kind);
      bool right = isWord(kind, "right") || isWord(kind, "full");
      if (right)
        for (auto& f : fromTables_) f.nullable = true;
      noteFromTable(nextSig(k), isWord(kind, "left") || isWord(kind, "full"));
    } else if (isWord(k, "where") || isWord(k, "group") || isWord(k, "having") || isWord(k, "limit") ||
               isWord(k, "union")) {
      if (inFrom && fromEnd == SIZE_MAX) fromEnd = k;
      inFrom = false;
      if (whereFirst_ != SIZE_MAX && whereEnd_ == SIZE_MAX) whereEnd_ = k;
      if (isWord(k, "where") && whereFirst_ == SIZE_MAX) whereFirst_ = k;
      if (setFirst_ != SIZE_MAX && setEnd_ == SIZE_MAX) setEnd_ = k;
    } else if (isWord(k, "order") && isWord(nextSig(k), "by")) {
      if (inFrom && fromEnd == SIZE_MAX) fromEnd = k;
      inFrom = false;
      if (whereFirst_ != SIZE_MAX && whereEnd_ == SIZE_MAX) whereEnd_ = k;
      hasOrderBy_ = true;
    } else if (isWord(k, "set") && out_.kind == StatementKind::Update && setFirst_ == SIZE_MAX) {
      setFirst_ = k;
    }
  }
  for (size_t k = first; k < end_; ++k) {
    // A select only reads: "select ... into t" would create a table (PostgreSQL).
    if (out_.kind == StatementKind::Select && isWord(k, "into")) failAt("a select may not write (INTO)", k);
    // The session's settings (the statement time limit among them) are the server's.
    if ((t_[k].type == Tk::Ident || t_[k].type == Tk::QuotedIdent) && equalNoCase(name(k), "set_config"))
      failAt("function not allowed", k);
  }
  if (setFirst_ != SIZE_MAX && setEnd_ == SIZE_MAX) setEnd_ = end_;
  if (whereFirst_ != SIZE_MAX && whereEnd_ == SIZE_MAX) whereEnd_ = end_;
  if (from != SIZE_MAX) noteKeyJoin(from, fromEnd == SIZE_MAX ? end_ : fromEnd);

  if (table < end_ && (t_[table].type == Tk::Ident || t_[table].type == Tk::QuotedIdent)) {
    out_.firstTable = std::string(name(table));
    firstAlias_ = text(table);
    // "from T a" / "from T as a": ORDER BY must then name the alias.
    size_t a = nextSig(table);
    if (isWord(a, "as")) a = nextSig(a);
    if (a < end_ && t_[a].type == Tk::Ident && !isKeyword(text(a))) firstAlias_ = text(a);
  }
}

void Rewriter::noteFromTable(size_t i, bool nullable) {
  if (i >= end_ || (t_[i].type != Tk::Ident && t_[i].type != Tk::QuotedIdent)) return;
  const schema::Table* table = catalog_.findTable(name(i));
  if (!table) return;
  std::string_view alias = name(i);
  size_t a = nextSig(i);
  if (isWord(a, "as")) a = nextSig(a);
  if (a < end_ && t_[a].type == Tk::Ident && !isKeyword(text(a))) alias = text(a);
  fromTables_.push_back({table, alias, nullable});
}

// Rule 9: true when token `column` is a plain ORDER BY term (`x` or `t.x` right after BY or a
// comma) naming a schema column that no outer join can leave NULL and no select alias hides.
bool Rewriter::neverNull(size_t column) const {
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
  for (size_t k = 0; k < end_; ++k) {  // "sum(x) as KH_RiQi ... order by KH_RiQi"
    size_t a = isWord(k, "as") ? nextSig(k) : end_;
    if (a < end_ && equalNoCase(name(a), col)) return false;
  }
  bool found = false;
  for (const auto& f : fromTables_) {
    if (!qualifier.empty() && !equalNoCase(qualifier, f.alias) && !equalNoCase(qualifier, f.table->name)) continue;
    if (!f.table->findColumn(col)) continue;
    if (f.nullable && !filteredInWhere(f)) return false;
    found = true;
  }
  return found;
}

bool isComparison(std::string_view op);

// Rules 12 and 13: "FROM A [a] LEFT [OUTER] JOIN B [b] ON x.c = y.d" between `from` and
// `fromEnd`, one side of the ON a column of A, the other a column of B that B's unique index
// (over it alone, every row) holds.
void Rewriter::noteKeyJoin(size_t from, size_t fromEnd) {
  if (out_.kind != StatementKind::Select || fromTables_.size() != 2 || fromTables_[0].nullable ||
      !fromTables_[1].nullable)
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
    for (const auto& f : fromTables_) {
      bool named = c.qualifier.empty() || equalNoCase(c.qualifier, f.alias) || equalNoCase(c.qualifier, f.table->name);
      if (!named || !f.table->findColumn(c.column)) continue;
      if (found) return nullptr;  // a bare name both tables have
      found = &f;
    }
    return found;
  };
  const FromTable *a = &fromTables_[0], *b = &fromTables_[1];
  const FromTable *l = owner(left), *r = owner(right);
  if (!l || !r || l == r) return;
  const ColumnRef& bKey = l == b ? left : right;
  bool unique = false;
  for (const auto& ix : b->table->indexes)
    unique =
        unique || (ix.unique && ix.where.empty() && ix.columns.size() == 1 && equalNoCase(ix.columns[0], bKey.column));
  if (!unique) return;
  keyJoin_ = {a, b, (l == a ? left : right).column, bKey.column, lastOfOuter + 1, prevSig(after) + 1};
}

// Rule 12: the outer table of the key join keeps a copy of `f`'s search text by that key.
bool Rewriter::searchesCopy(const FromTable& f) const {
  if (keyJoin_.joined != &f) return false;
  const auto& copy = keyJoin_.outer->table->searchCopy;
  return !copy.column.empty() && equalNoCase(copy.of, f.table->name) && equalNoCase(copy.key, keyJoin_.outerColumn) &&
         equalNoCase(copy.ofKey, keyJoin_.joinedColumn);
}

// Rule 13: a statement whose searches went to the copy and that names nothing else of the
// joined table (the sale's product page's count) runs without the join, which neither adds
// nor removes a row. Any other mention of the table, its name or one of its columns (a
// subquery's too) or a "*" keeps it.
void Rewriter::dropUnreadJoin() {
  if (copied_.empty() || joinOutFirst_ == SIZE_MAX || joinOutEnd_ == SIZE_MAX) return;
  const FromTable& b = *keyJoin_.joined;
  for (size_t k = 0; k < end_; ++k) {
    bool skipped = k >= keyJoin_.first && k < keyJoin_.end;
    for (const auto& [first, last] : copied_) skipped = skipped || (k >= first && k < last);
    if (skipped) continue;
    if (t_[k].type == Tk::Ident || t_[k].type == Tk::QuotedIdent) {
      std::string_view w = name(k);
      if (equalNoCase(w, b.alias) || equalNoCase(w, b.table->name) || b.table->findColumn(w)) return;
    } else if (isOp(k, "*")) {
      size_t before = prevSig(k);
      if (isWord(before, "select") || isWord(before, "distinct") || isWord(before, "all") || isOp(before, ",")) return;
    }
  }
  out_.text.erase(joinOutFirst_, joinOutEnd_ - joinOutFirst_);
}

// An outer join's row that found no match has NULL in every column of `f`; a WHERE whose
// top-level AND chain compares a column of `f` drops such rows, so the join is an inner one.
bool Rewriter::filteredInWhere(const FromTable& f) const {
  if (whereFirst_ == SIZE_MAX) return false;
  for (size_t k = whereFirst_ + 1; k < whereEnd_; ++k)
    if (isWord(k, "or") || isWord(k, "not") || isWord(k, "is")) return false;
  for (size_t k = whereFirst_ + 1; k < whereEnd_; ++k) {
    if (!significant(k) || (t_[k].type != Tk::Ident && t_[k].type != Tk::QuotedIdent) || isKeyword(text(k))) continue;
    size_t op = nextSig(k);
    bool compared = op < whereEnd_ && ((t_[op].type == Tk::Op && isComparison(text(op))) || isWord(op, "like"));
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
void Rewriter::scanPageShowOne(size_t i) {
  constexpr size_t kArguments = 7;
  size_t p = nextSig(i);
  if (!isWord(p, "PageShowOne")) failAt("statement not allowed", p < end_ ? p : i);
  for (size_t k = nextSig(p);; k = nextSig(k)) {
    if (k >= end_ || t_[k].type != Tk::Param) failAt("PageShowOne takes named parameters", k);
    out_.params.emplace_back(text(k).substr(1));
    k = nextSig(k);
    if (k >= end_) break;
    if (!isOp(k, ",")) failAt("PageShowOne takes named parameters", k);
  }
  if (out_.params.size() != kArguments) failAt("PageShowOne takes seven parameters", p);
}

// Rule 3: each distinct name gets one slot, numbered by first appearance.
size_t Rewriter::slotOf(size_t i) {
  std::string_view nm = text(i).substr(1);
  size_t slot = 0;
  while (slot < out_.params.size() && !equalNoCase(out_.params[slot], nm)) ++slot;
  if (slot == out_.params.size()) out_.params.emplace_back(nm);
  return slot;
}

void Rewriter::emitParam(size_t i) {
  size_t slot = slotOf(i);
  if (rules_.blankBeforeSlotAfterWord && !out_.text.empty() &&
      isIdentChar(static_cast<unsigned char>(out_.text.back())))
    out_.text += ' ';
  emitSlot(slot);
}

// Slot numbers count from 1; `slot` counts from 0.
void Rewriter::emitSlot(size_t slot) {
  out_.text += rules_.paramSigil;
  out_.text += std::to_string(slot + 1);
}

// One token as written, with the rules that need only the token itself.
void Rewriter::emit(size_t i) {
  const Token& tk = t_[i];
  std::string_view w = text(i);
  switch (tk.type) {
    case Tk::Param: emitParam(i); return;
    case Tk::Number:
      out_.text += w;
      // Rule 1: "2024and" was split; put the blank back.
      if (i + 1 < t_.size() && t_[i + 1].start == tk.start + tk.len &&
          (t_[i + 1].type == Tk::Ident || t_[i + 1].type == Tk::QuotedIdent))
        out_.text += ' ';
      return;
    case Tk::QuotedIdent: {
      // Both engines take "..."; a plain name goes bare, so PostgreSQL folds it like the
      // unquoted names the schema was created with (the client's [x] is case-insensitive).
      std::string_view nm = name(i);
      bool plain = !nm.empty() && isIdentStart(static_cast<unsigned char>(nm[0])) && !isKeyword(nm);
      for (char c : nm) plain = plain && isIdentChar(static_cast<unsigned char>(c));
      if (plain) {
        out_.text += nm;
        return;
      }
      const char close = w[0] == '[' ? ']' : '"';
      out_.text += '"';
      for (size_t k = 1; k + 1 < w.size(); ++k) {
        if (w[k] == close && w[k + 1] == close) ++k;  // undouble the closer
        if (w[k] == '"') out_.text += '"';            // double a quote
        out_.text += w[k];
      }
      out_.text += '"';
      return;
    }
    case Tk::Op:
      if (w == "(") {
        if (depth_ == sumParen_.size()) failAt("parentheses nested too deep", i);
        sumParen_[depth_++] = false;
      } else if (w == ")") {
        // Rule 6 (no exact sum function): close the cast opened after SUM(.
        if (depth_ > 0 && sumParen_[--depth_]) {
          out_.text += "),'') AS ";
          out_.text += rules_.numericType;
          out_.text += ')';
        }
      }
      out_.text += w;
      return;
    case Tk::Ident:
      // Rule 9: LIKE is case-insensitive in the original database.
      if (equalNoCase(w, "like") && !equalNoCase(w, rules_.caseInsensitiveLike)) {
        for (const char* c = rules_.caseInsensitiveLike; *c; ++c)
          out_.text += w[0] == 'l' ? *c : static_cast<char>(*c - 'a' + 'A');
        return;
      }
      if (rules_.descendingNeedsNullsLast) {
        // Rule 9: NULLs sort last on descending order, as in SQLite and the original. A schema
        // column outside an outer join is never NULL (text defaults to ''), and leaving its
        // order bare lets an index serve it.
        if (equalNoCase(w, "desc") && !neverNull(prevSig(i)) && !isWord(nextSig(i), "nulls")) {
          out_.text += w;
          out_.text += " NULLS LAST";
          return;
        }
      }
      out_.text += w;
      return;
    case Tk::Comment:
      out_.text += w;
      // A line comment that PostgreSQL ends at a lone carriage return: end it for SQLite too.
      if (w[0] == '-' && tk.start + tk.len < sql_.size() && sql_[tk.start + tk.len] == '\r' &&
          (tk.start + tk.len + 1 >= sql_.size() || sql_[tk.start + tk.len + 1] != '\n'))
        out_.text += '\n';
      return;
    default: out_.text += w; return;
  }
}

void Rewriter::emitRange(size_t from, size_t to) {
  for (size_t k = from; k < to; ++k) emit(k);
}

// Rules 7 and 8: the extent of a comparison side and, for literals, what it is.
Rewriter::Side Rewriter::sideAt(size_t i) const {
  Side s;
  if (i >= end_) return s;
  s.first = s.last = i;
  switch (t_[i].type) {
    case Tk::String: s.kind = Operand::String; return s;
    case Tk::Param: s.kind = Operand::Param; return s;
    case Tk::Number: {
      std::string_view w = text(i);
      bool integer = w.find_first_not_of("0123456789") == std::string_view::npos;
      s.kind = integer ? Operand::IntLiteral : Operand::OtherNumber;
      return s;
    }
    case Tk::Ident:
    case Tk::QuotedIdent: {
      size_t j = nextSig(i);
      if (isOp(j, "(")) return Side{};  // a function call
      if (isOp(j, ".")) {               // table.column
        size_t c = nextSig(j);
        if (c >= end_ || (t_[c].type != Tk::Ident && t_[c].type != Tk::QuotedIdent)) return Side{};
        s.last = c;
      }
      s.kind = Operand::TextColumn;  // until classify() asks the catalogue
      return s;
    }
    default: return Side{};
  }
}

// Columns are looked up only once a comparison is certain: most tokens are not in one.
void Rewriter::classify(Side& s) const {
  if (s.kind != Operand::TextColumn) return;
  if (s.first == s.last && t_[s.first].type == Tk::Ident && isKeyword(text(s.first))) {
    s.kind = Operand::None;
    return;
  }
  if (catalog_.isIntegerColumn(name(s.last))) s.kind = Operand::IntColumn;
}

bool isComparison(std::string_view op) {
  return op == "=" || op == "==" || op == "<>" || op == "!=" || op == "<" || op == ">" || op == "<=" || op == ">=";
}

// An operator that binds tighter than a comparison: a side next to one is part of a larger
// expression, which the type rules leave alone.
bool bindsTighter(std::string_view op) {
  return op == "+" || op == "-" || op == "*" || op == "/" || op == "%" || op == "||" || op == "." || op == "::" ||
         op == "(" || op == "~" || op == "&" || op == "|";
}

// Rules 7 and 8: "side op side" where a type rule applies. Writes the comparison and answers
// the token after it, or 0 when nothing applies (the caller then writes token i as usual).
size_t Rewriter::tryComparison(size_t i, size_t prev) {
  // An opening parenthesis starts a new expression: "(a=05 and ...)" is a comparison too.
  if (prev < end_ && t_[prev].type == Tk::Op && bindsTighter(text(prev)) && text(prev) != "(") return 0;
  Side l = sideAt(i);
  if (l.kind == Operand::None) return 0;
  size_t op = nextSig(l.last);
  if (op >= end_ || t_[op].type != Tk::Op || !isComparison(text(op))) return 0;
  Side r = sideAt(nextSig(op));
  if (r.kind == Operand::None) return 0;
  size_t after = nextSig(r.last);
  if (after < end_ && t_[after].type == Tk::Op && bindsTighter(text(after))) return 0;
  classify(l);
  classify(r);
  if (l.kind == Operand::None || r.kind == Operand::None) return 0;

  Cast lc = Cast::Keep, rc = Cast::Keep;
  auto decide = [&](const Side& a, const Side& b, Cast& ac, Cast& bc) {
    // Rule 7: text column against an integer literal compares as numbers (both engines).
    if (a.kind == Operand::TextColumn && b.kind == Operand::IntLiteral) ac = Cast::ToInteger;
    if (!rules_.integerColumnsNeedCastAgainstText || a.kind != Operand::IntColumn) return;
    // Rule 8 (PostgreSQL): integer column against text.
    if (b.kind == Operand::TextColumn) ac = Cast::ToVarchar;
    if (b.kind == Operand::Param) bc = Cast::ParamToInteger;
    if (b.kind == Operand::String) {
      std::string_view lit = text(b.first).substr(1, t_[b.first].len - 2);
      bool digits = !lit.empty() && lit.size() <= 18 && lit.find_first_not_of("0123456789") == std::string_view::npos;
      bc = digits ? Cast::BareNumber : Cast::NoMatch;
    }
  };
  decide(l, r, lc, rc);
  decide(r, l, rc, lc);
  if (lc == Cast::Keep && rc == Cast::Keep) return 0;

  emitSide(l, lc);
  emitRange(l.last + 1, r.first);  // blanks and the operator
  emitSide(r, rc);
  return r.last + 1;
}

void Rewriter::emitSide(const Side& side, Cast cast) {
  std::string& o = out_.text;
  switch (cast) {
    case Cast::Keep: emitRange(side.first, side.last + 1); return;
    case Cast::ToInteger:
      // NULLIF/TRIM: a blank value matches no number instead of failing (PostgreSQL) or
      // reading as 0 (SQLite); both engines then agree.
      o += "CAST(NULLIF(TRIM(";
      emitRange(side.first, side.last + 1);
      o += "),'') AS ";
      o += rules_.integerType;
      o += ')';
      return;
    case Cast::ToVarchar:
      o += "CAST(";
      emitRange(side.first, side.last + 1);
      o += " AS VARCHAR(20))";
      return;
    case Cast::BareNumber: o += text(side.first).substr(1, t_[side.first].len - 2); return;
    case Cast::NoMatch:
      o += "NULL";  // never equal to anything, and no error for a value such as ''
      return;
    case Cast::ParamToInteger: {
      // NULL unless the text is an integer, so '' or "x' OR '1'='1" finds no row; the index
      // on the identity stays usable.
      size_t mark = o.size();
      emitParam(side.first);
      std::string p = o.substr(mark);
      o.resize(mark);
      o += "CAST(CASE WHEN ";
      o += p;
      o += " ~ '^[0-9]{1,18}$' THEN ";
      o += p;
      o += " END AS ";
      o += rules_.integerType;
      o += ')';
      return;
    }
  }
}

// Rule 12: a column, bare or "q.column"; `after` is the significant token after it.
bool Rewriter::readColumn(size_t k, ColumnRef& c, size_t& after) const {
  auto isName = [&](size_t x) {
    return x < end_ && ((t_[x].type == Tk::Ident && !isKeyword(text(x))) || t_[x].type == Tk::QuotedIdent);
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

// Rule 12: "like :p escape '\'" from token k, the form typed text takes; `last` is its last token.
bool Rewriter::readLiteralLike(size_t k, size_t& param, size_t& last) const {
  if (!isWord(k, "like")) return false;
  param = nextSig(k);
  if (param >= end_ || t_[param].type != Tk::Param) return false;
  size_t e = nextSig(param);
  last = nextSig(e);
  return isWord(e, "escape") && last < end_ && t_[last].type == Tk::String && text(last) == "'\\'";
}

// Rule 12: the table of the statement's FROM whose search columns these are: in order and all
// of them when `joined` ("a+b+c"), any of them otherwise ("a like .. or b like ..").
const Rewriter::FromTable* Rewriter::searchedTable(const std::vector<ColumnRef>& columns, bool joined) const {
  const FromTable* found = nullptr;
  for (const auto& c : columns) {
    const FromTable* owner = nullptr;
    for (const auto& f : fromTables_) {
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
size_t Rewriter::trySearch(size_t i, size_t prev) {
  // Reads only: a write's WHERE stays exactly as the client wrote it.
  if (out_.kind != StatementKind::Select || whereFirst_ == SIZE_MAX || i <= whereFirst_ || i >= whereEnd_) return 0;
  std::vector<ColumnRef> columns;
  ColumnRef c;
  size_t after = 0, param = 0, last = 0, like = SIZE_MAX;
  const FromTable* f = nullptr;
  bool grouped = isOp(i, "(");
  if (grouped) {
    size_t k = nextSig(i);
    for (;;) {
      size_t p = 0;
      if (!readColumn(k, c, after) || !readLiteralLike(after, p, last)) return 0;
      if (!columns.empty() && !equalNoCase(text(p), text(param))) return 0;
      param = p;
      columns.push_back(c);
      size_t n = nextSig(last);
      if (isOp(n, ")")) {
        last = n;
        break;
      }
      if (!isWord(n, "or")) return 0;
      k = nextSig(n);
    }
    f = searchedTable(columns, false);
  } else {
    if (prev < end_ && t_[prev].type == Tk::Op && bindsTighter(text(prev)) && text(prev) != "(") return 0;
    for (size_t k = i;; k = nextSig(after)) {
      if (!readColumn(k, c, after)) return 0;
      columns.push_back(c);
      if (!isOp(after, "+")) break;
    }
    like = after;
    if (!readLiteralLike(after, param, last)) return 0;
    f = searchedTable(columns, columns.size() > 1);
  }
  if (!f) return 0;
  // Inside a subquery a bare column may be the subquery's own table, not the statement's.
  for (size_t k = i, depth = 0; k-- > whereFirst_;) {
    if (isOp(k, ")")) ++depth;
    else if (isOp(k, "(") && depth > 0) --depth;
    else if (isOp(k, "(") && isWord(nextSig(k), "select")) return 0;
  }
  const size_t slot = slotOf(param) + 1;
  out_.text += '(';
  if (columns.size() > 1 && searchesCopy(*f)) {
    // The joined text of B's row is the copy on A's row, NULL where A has no row of B: the
    // same value for every row of the join, without B.
    const auto& copy = keyJoin_.outer->table->searchCopy;
    const std::string outer(keyJoin_.outer->alias);
    out_.text += jx::server::search::prefilterThrough(*f->table, rules_, outer + "." + copy.key, copy.ofKey, slot);
    out_.text += outer + "." + copy.column + " ";
    for (size_t x = like; x <= last; ++x) {
      if (isWord(x, "like")) out_.text += jx::server::search::likeOperator(rules_, text(x), slot);  // Rule 9
      else emit(x);
    }
    out_.text += ')';
    copied_.emplace_back(i, last + 1);
    return last + 1;
  }
  const size_t scope = scopeSlot(*f);
  out_.text += jx::server::search::prefilter(*f->table, rules_, f->alias, slot, scope);
  bool eachColumn = columns.size() == 1 || grouped;
  for (const auto& want : f->table->searchColumns)
    eachColumn = eachColumn && std::any_of(columns.begin(), columns.end(),
                                           [&](const ColumnRef& c) { return equalNoCase(c.column, want); });
  searches_.push_back({i, last, slot, scope, f, eachColumn});
  for (size_t x = i; x <= last; ++x) {
    if (isOp(x, "+")) out_.text += "||";                                                               // Rule 5
    else if (isWord(x, "like")) out_.text += jx::server::search::likeOperator(rules_, text(x), slot);  // Rule 9
    else emit(x);
  }
  out_.text += ')';
  return last + 1;
}

// Rule 12: "SELECT count(*) FROM t [a] WHERE [scope = :p AND] <a search of each of t's search
// columns>" (count(key) of t's identity alike, the terms in either order, nothing else) gets the
// count of the character table (PostgreSQL: of the counts table) in front
// (search::countAlternative), for route() to take where the text is one or two characters.
void Rewriter::offerCount() {
  if (out_.kind != StatementKind::Select || searches_.size() != 1 ||
      fromTables_.size() != 1 || severalTables_ || hasOrderBy_ || topFirst_ != 0 || whereFirst_ == SIZE_MAX ||
      whereEnd_ != end_)
    return;
  const Search& s = searches_.front();
  const FromTable& f = fromTables_.front();
  if (!s.eachColumn || s.table != &f) return;
  // count(*) or count(key), then an optional label, then FROM t [a] WHERE.
  size_t k = 0;
  while (k < end_ && !significant(k)) ++k;
  const size_t count = nextSig(k);
  if (!isWord(k, "select") || !isWord(count, "count") || !isOp(nextSig(count), "(")) return;
  size_t arg = nextSig(nextSig(count));
  if (!isOp(arg, "*")) {
    ColumnRef c;
    size_t after = 0;
    if (!readColumn(arg, c, after) || !equalNoCase(c.column, f.table->identity)) return;
    if (!c.qualifier.empty() && !equalNoCase(c.qualifier, f.alias) && !equalNoCase(c.qualifier, f.table->name)) return;
    arg = prevSig(after);
  }
  const size_t close = nextSig(arg);
  if (!isOp(close, ")")) return;
  std::string_view label = sql_.substr(t_[count].start, t_[close].start + t_[close].len - t_[count].start);
  size_t from = nextSig(close);
  if (isWord(from, "as")) from = nextSig(from);
  if (from < end_ && !isWord(from, "from") && (t_[from].type == Tk::Ident || t_[from].type == Tk::QuotedIdent)) {
    label = name(from);
    from = nextSig(from);
  }
  if (!isWord(from, "from")) return;
  size_t where = nextSig(nextSig(from));
  if (isWord(where, "as")) where = nextSig(where);
  if (!isWord(where, "where")) where = nextSig(where);
  if (where != whereFirst_) return;
  // The WHERE's top-level terms: the search, and the scope's when there is one.
  std::vector<std::pair<size_t, size_t>> terms;
  int depth = 0;
  size_t first = nextSig(whereFirst_), lastSig = first;
  for (size_t x = first; x < whereEnd_; x = nextSig(x)) {
    if (isOp(x, "(")) ++depth;
    else if (isOp(x, ")")) --depth;
    if (depth == 0 && isWord(x, "and")) {
      terms.emplace_back(first, lastSig);
      first = nextSig(x);
    } else {
      lastSig = x;
    }
  }
  terms.emplace_back(first, lastSig);
  if (terms.size() != (s.scopeSlot ? 2u : 1u)) return;
  if (std::none_of(terms.begin(), terms.end(), [&](const auto& t) { return t.first == s.first && t.second == s.last; }))
    return;
  out_.text.insert(0, jx::server::search::countAlternative(*f.table, rules_, label, s.slot, s.scopeSlot));
}

// Rule 12: the slot of the parameter that a top-level term "scope = :p" of the statement's WHERE
// compares `f`'s search scope with; 0 without one. Every row the statement answers has that
// scope, so a prefilter anywhere in the WHERE may look up that scope's rows only. An OR or a
// BETWEEN at the top level makes no term sure to hold.
size_t Rewriter::scopeSlot(const FromTable& f) {
  const std::string& scope = f.table->searchScope;
  if (scope.empty() || whereFirst_ == SIZE_MAX) return 0;
  auto ownColumn = [&](const ColumnRef& c) {
    if (!equalNoCase(c.column, scope)) return false;
    if (!c.qualifier.empty()) return equalNoCase(c.qualifier, f.alias) || equalNoCase(c.qualifier, f.table->name);
    for (const auto& other : fromTables_)
      if (&other != &f && other.table->findColumn(c.column)) return false;
    return true;
  };
  int depth = 0;
  for (size_t k = nextSig(whereFirst_); k < whereEnd_; k = nextSig(k)) {
    if (isOp(k, "(")) ++depth;
    else if (isOp(k, ")")) --depth;
    else if (depth == 0 && (isWord(k, "or") || isWord(k, "between"))) return 0;
  }
  depth = 0;
  for (size_t k = nextSig(whereFirst_), termStart = k; k < whereEnd_; k = nextSig(k)) {
    if (isOp(k, "(")) ++depth;
    else if (isOp(k, ")")) --depth;
    else if (depth == 0 && isWord(k, "and")) termStart = nextSig(k);
    if (k != termStart || depth != 0) continue;
    ColumnRef c;
    size_t after = 0;
    if (!readColumn(k, c, after) || !ownColumn(c) || !isOp(after, "=")) continue;
    const size_t param = nextSig(after), next = nextSig(param);
    if (param < whereEnd_ && t_[param].type == Tk::Param && (next >= whereEnd_ || isWord(next, "and")))
      return slotOf(param) + 1;
  }
  return 0;
}

// Rule 6 applies to SUM( over text. An argument that already is a CAST is the portable
// form, and an integer column sums exactly as it is; both stay as written.
bool Rewriter::sumsText(size_t i) const {
  size_t open = nextSig(i);
  if (!isOp(open, "(")) return false;
  size_t arg = nextSig(open);
  if (isWord(arg, "cast")) return false;
  Side s = sideAt(arg);
  if (s.kind != Operand::TextColumn || !isOp(nextSig(s.last), ")")) return true;
  classify(s);
  return s.kind != Operand::IntColumn;
}

// Rule 4: ORDER BY the identity when TOP had no order, then LIMIT, each on its own line so a
// trailing "--" comment cannot swallow them.
void Rewriter::emitTail() {
  if (topCount_ == SIZE_MAX) return;
  std::string& o = out_.text;
  if (!hasOrderBy_) {
    const schema::Table* table = catalog_.findTable(out_.firstTable);
    if (table && !table->identity.empty()) {
      o += "\nORDER BY ";
      if (severalTables_) {
        o += firstAlias_;
        o += '.';
      }
      o += table->identity;
    }
  }
  o += "\nLIMIT ";
  if (t_[topCount_].type == Tk::Param) {
    // The slot was taken where TOP stood, so numbering still follows the input order.
    std::string_view nm = text(topCount_).substr(1);
    size_t slot = 0;
    while (!equalNoCase(out_.params[slot], nm)) ++slot;
    emitSlot(slot);
  } else {
    o += text(topCount_);
  }
}

Rewritten Rewriter::run() {
  tokenize(sql_, t_);
  scan();
  if (out_.kind == StatementKind::PageShowOne) return std::move(out_);

  out_.text.reserve(sql_.size() + 64);
  size_t prev = SIZE_MAX;  // previous significant token
  for (size_t i = 0; i < end_;) {
    if (keyJoin_.joined && joinOutFirst_ == SIZE_MAX && i >= keyJoin_.first) joinOutFirst_ = out_.text.size();
    if (keyJoin_.joined && joinOutEnd_ == SIZE_MAX && i >= keyJoin_.end) joinOutEnd_ = out_.text.size();
    if (i == topFirst_ && topCount_ != SIZE_MAX) {
      // Rule 4: drop "top n"; take the parameter's slot here if n is one.
      if (t_[topCount_].type == Tk::Param) {
        size_t mark = out_.text.size();
        emitParam(topCount_);
        out_.text.resize(mark);
      }
      i = topEnd_;
      continue;
    }
    if (!significant(i)) {
      emit(i);
      ++i;
      continue;
    }
    size_t next = trySearch(i, prev);
    if (next == 0 && (i < setFirst_ || i >= setEnd_)) next = tryComparison(i, prev);
    if (next == 0) {
      const Token& tk = t_[i];
      std::string_view w = text(i);
      if (tk.type == Tk::Op && w == "+" && prev != SIZE_MAX) {
        // Rule 5: '+' joins texts unless both sides are numbers.
        size_t nx = nextSig(i);
        bool numeric = t_[prev].type == Tk::Number && nx < end_ && t_[nx].type == Tk::Number;
        // Binary only after an operand; after an operator or a keyword it is a sign.
        Tk pt = t_[prev].type;
        bool binary = (pt == Tk::Op && text(prev) == ")") || pt == Tk::Number || pt == Tk::String || pt == Tk::Param ||
                      pt == Tk::QuotedIdent || (pt == Tk::Ident && !isKeyword(text(prev)));
        out_.text += (binary && !numeric) ? "||" : "+";
      } else if (tk.type == Tk::Ident && equalNoCase(w, "sum") && sumsText(i)) {
        // Rule 6: exact decimal sum of text amounts.
        if (rules_.textSumFunction) {
          out_.text += rules_.textSumFunction;
        } else {
          out_.text += w;
          size_t open = nextSig(i);
          emitRange(i + 1, open + 1);  // blanks and '(' (marks the depth)
          sumParen_[depth_ - 1] = true;
          out_.text += "CAST(NULLIF(TRIM(";
          i = open;
        }
      } else {
        emit(i);
      }
      next = i + 1;
    }
    prev = next - 1;
    while (prev > i && !significant(prev)) --prev;
    i = next;
    if (i > lastSig_) {
      emitTail();
      topCount_ = SIZE_MAX;
    }
  }
  dropUnreadJoin();
  offerCount();
  return std::move(out_);
}

}  // namespace

Rewritten rewrite(std::string_view sql, Dialect dialect, const schema::Catalog& catalog) {
  // One token vector per thread, reused: rewriting allocates only the result.
  thread_local std::vector<Token> tokens;
  tokens.clear();
  // Client statements are a few KB at most; the token vector of each thread keeps its size.
  if (sql.size() > kMaxStatementBytes)
    throw SqlError("statement longer than " + std::to_string(kMaxStatementBytes) + " bytes", 0, std::string());
  // Rule 11 first; most statements have no "right" at all and skip it.
  bool mayJoinRight = false;
  for (size_t i = 0; i + 5 <= sql.size() && !mayJoinRight; ++i)
    mayJoinRight = (sql[i] == 'r' || sql[i] == 'R') && equalNoCase(sql.substr(i, 5), "right");
  if (mayJoinRight) {
    tokenize(sql, tokens);
    std::string turned = turnRightJoins(sql, tokens);
    tokens.clear();
    if (!turned.empty()) return Rewriter(turned, dialect, catalog, tokens).run();
  }
  return Rewriter(sql, dialect, catalog, tokens).run();
}

}  // namespace jx::sql
