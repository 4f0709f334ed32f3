// The SQL rewriter: over a client statement's tokens and shape (sql_client_statement.cpp), one
// pass that writes the backend text. Every rule of docs/sql-dialect.md is one marked place
// ("Rule N") here, except right joins (rule 11, sql_join_turner.cpp, run first) and text
// searches (rule 12, sql_search_rule.cpp, asked at each token); tokens no rule touches are
// copied as written.
#include "server/sql_rewriter.h"

#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>

#include "server/schema.h"
#include "server/sql_client_statement.h"
#include "server/sql_join_turner.h"
#include "server/sql_search_rule.h"

namespace jx::sql {

namespace {

class Rewriter final : private SearchRule::Output {
 public:
  Rewriter(const ClientStatement& statement, const DialectRules& rules)
      : s_(statement), sql_(statement.sql()), t_(statement.tokens()), rules_(rules), search_(statement, rules, *this) {}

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

  // SearchRule::Output
  std::string& text() override { return out_.text; }
  size_t slotOf(size_t param) override;
  void emit(size_t i) override;

  void emitParam(size_t i);
  void emitRange(size_t from, size_t to);
  void emitSide(const Side& side, Cast cast);
  void emitTail();
  void emitSlot(size_t slot);
  Side sideAt(size_t i) const;
  void classify(Side& s) const;
  bool sumsText(size_t i) const;
  size_t tryComparison(size_t i, size_t prev);
  void dropUnreadJoin();

  const ClientStatement& s_;
  std::string_view sql_;         // s_'s text
  const std::vector<Token>& t_;  // s_'s tokens
  const DialectRules& rules_;    // every difference between the engines is read from here
  SearchRule search_;            // rule 12
  Rewritten out_;
  size_t joinOutFirst_ = SIZE_MAX, joinOutEnd_ = SIZE_MAX;  // the key join's text in out_.text (rule 13)
  bool tailWritten_ = false;                                // rule 4's ORDER BY and LIMIT

  // Open parentheses: whether each closes a rewritten SUM. Deeper nesting is refused.
  std::array<bool, 64> sumParen_{};
  size_t depth_ = 0;
};

// Rule 13: a statement whose searches went to the copy and that names nothing else of the
// joined table (the sale's product page's count) runs without the join, which neither adds
// nor removes a row. Any other mention of the table, its name or one of its columns (a
// subquery's too) or a "*" keeps it.
void Rewriter::dropUnreadJoin() {
  if (search_.copied().empty() || joinOutFirst_ == SIZE_MAX || joinOutEnd_ == SIZE_MAX) return;
  const ClientStatement::FromTable& b = *s_.keyJoin.joined;
  for (size_t k = 0; k < s_.end; ++k) {
    bool skipped = k >= s_.keyJoin.first && k < s_.keyJoin.end;
    for (const auto& [first, last] : search_.copied()) skipped = skipped || (k >= first && k < last);
    if (skipped) continue;
    if (t_[k].type == Tk::Ident || t_[k].type == Tk::QuotedIdent) {
      std::string_view w = s_.name(k);
      if (equalNoCase(w, b.alias) || equalNoCase(w, b.table->name) || b.table->findColumn(w)) return;
    } else if (s_.isOp(k, "*")) {
      size_t before = s_.prevSig(k);
      if (s_.isWord(before, "select") || s_.isWord(before, "distinct") || s_.isWord(before, "all") ||
          s_.isOp(before, ","))
        return;
    }
  }
  out_.text.erase(joinOutFirst_, joinOutEnd_ - joinOutFirst_);
}

// Rule 3: each distinct name gets one slot, numbered by first appearance.
size_t Rewriter::slotOf(size_t i) {
  std::string_view nm = s_.text(i).substr(1);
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
  std::string_view w = s_.text(i);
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
      std::string_view nm = s_.name(i);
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
        if (depth_ == sumParen_.size()) s_.failAt("parentheses nested too deep", i);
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
        if (equalNoCase(w, "desc") && !s_.neverNull(s_.prevSig(i)) && !s_.isWord(s_.nextSig(i), "nulls")) {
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
  if (i >= s_.end) return s;
  s.first = s.last = i;
  switch (t_[i].type) {
    case Tk::String: s.kind = Operand::String; return s;
    case Tk::Param: s.kind = Operand::Param; return s;
    case Tk::Number: {
      std::string_view w = s_.text(i);
      bool integer = w.find_first_not_of("0123456789") == std::string_view::npos;
      s.kind = integer ? Operand::IntLiteral : Operand::OtherNumber;
      return s;
    }
    case Tk::Ident:
    case Tk::QuotedIdent: {
      size_t j = s_.nextSig(i);
      if (s_.isOp(j, "(")) return Side{};  // a function call
      if (s_.isOp(j, ".")) {               // table.column
        size_t c = s_.nextSig(j);
        if (c >= s_.end || (t_[c].type != Tk::Ident && t_[c].type != Tk::QuotedIdent)) return Side{};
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
  if (s.first == s.last && t_[s.first].type == Tk::Ident && isKeyword(s_.text(s.first))) {
    s.kind = Operand::None;
    return;
  }
  if (s_.catalog().isIntegerColumn(s_.name(s.last))) s.kind = Operand::IntColumn;
}

// Rules 7 and 8: "side op side" where a type rule applies. Writes the comparison and answers
// the token after it, or 0 when nothing applies (the caller then writes token i as usual).
size_t Rewriter::tryComparison(size_t i, size_t prev) {
  // An opening parenthesis starts a new expression: "(a=05 and ...)" is a comparison too.
  if (prev < s_.end && t_[prev].type == Tk::Op && bindsTighter(s_.text(prev)) && s_.text(prev) != "(") return 0;
  Side l = sideAt(i);
  if (l.kind == Operand::None) return 0;
  size_t op = s_.nextSig(l.last);
  if (op >= s_.end || t_[op].type != Tk::Op || !isComparison(s_.text(op))) return 0;
  Side r = sideAt(s_.nextSig(op));
  if (r.kind == Operand::None) return 0;
  size_t after = s_.nextSig(r.last);
  if (after < s_.end && t_[after].type == Tk::Op && bindsTighter(s_.text(after))) return 0;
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
      std::string_view lit = s_.text(b.first).substr(1, t_[b.first].len - 2);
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
    case Cast::BareNumber: o += s_.text(side.first).substr(1, t_[side.first].len - 2); return;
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

// Rule 6 applies to SUM( over text. An argument that already is a CAST is the portable
// form, and an integer column sums exactly as it is; both stay as written.
bool Rewriter::sumsText(size_t i) const {
  size_t open = s_.nextSig(i);
  if (!s_.isOp(open, "(")) return false;
  size_t arg = s_.nextSig(open);
  if (s_.isWord(arg, "cast")) return false;
  Side s = sideAt(arg);
  if (s.kind != Operand::TextColumn || !s_.isOp(s_.nextSig(s.last), ")")) return true;
  classify(s);
  return s.kind != Operand::IntColumn;
}

// Rule 4: ORDER BY the identity when TOP had no order, then LIMIT, each on its own line so a
// trailing "--" comment cannot swallow them.
void Rewriter::emitTail() {
  if (s_.topCount == SIZE_MAX) return;
  std::string& o = out_.text;
  if (!s_.hasOrderBy) {
    const schema::Table* table = s_.catalog().findTable(out_.firstTable);
    if (table && !table->identity.empty()) {
      o += "\nORDER BY ";
      if (s_.severalTables) {
        o += s_.firstAlias;
        o += '.';
      }
      o += table->identity;
    }
  }
  o += "\nLIMIT ";
  if (t_[s_.topCount].type == Tk::Param) {
    // The slot was taken where TOP stood, so numbering still follows the input order.
    std::string_view nm = s_.text(s_.topCount).substr(1);
    size_t slot = 0;
    while (!equalNoCase(out_.params[slot], nm)) ++slot;
    emitSlot(slot);
  } else {
    o += s_.text(s_.topCount);
  }
}

Rewritten Rewriter::run() {
  out_.kind = s_.kind;
  if (s_.kind == StatementKind::PageShowOne) {
    out_.params = s_.pageShowOneArguments;
    return std::move(out_);
  }
  out_.firstTable = s_.firstTable;

  out_.text.reserve(sql_.size() + 64);
  size_t prev = SIZE_MAX;  // previous significant token
  for (size_t i = 0; i < s_.end;) {
    if (s_.keyJoin.joined && joinOutFirst_ == SIZE_MAX && i >= s_.keyJoin.first) joinOutFirst_ = out_.text.size();
    if (s_.keyJoin.joined && joinOutEnd_ == SIZE_MAX && i >= s_.keyJoin.end) joinOutEnd_ = out_.text.size();
    if (i == s_.topFirst && s_.topCount != SIZE_MAX) {
      // Rule 4: drop "top n"; take the parameter's slot here if n is one.
      if (t_[s_.topCount].type == Tk::Param) {
        size_t mark = out_.text.size();
        emitParam(s_.topCount);
        out_.text.resize(mark);
      }
      i = s_.topEnd;
      continue;
    }
    if (!s_.significant(i)) {
      emit(i);
      ++i;
      continue;
    }
    size_t next = search_.trySearch(i, prev);
    if (next == 0 && (i < s_.setFirst || i >= s_.setEnd)) next = tryComparison(i, prev);
    if (next == 0) {
      const Token& tk = t_[i];
      std::string_view w = s_.text(i);
      if (tk.type == Tk::Op && w == "+" && prev != SIZE_MAX) {
        // Rule 5: '+' joins texts unless both sides are numbers.
        size_t nx = s_.nextSig(i);
        bool numeric = t_[prev].type == Tk::Number && nx < s_.end && t_[nx].type == Tk::Number;
        // Binary only after an operand; after an operator or a keyword it is a sign.
        Tk pt = t_[prev].type;
        bool binary = (pt == Tk::Op && s_.text(prev) == ")") || pt == Tk::Number || pt == Tk::String ||
                      pt == Tk::Param || pt == Tk::QuotedIdent || (pt == Tk::Ident && !isKeyword(s_.text(prev)));
        out_.text += (binary && !numeric) ? "||" : "+";
      } else if (tk.type == Tk::Ident && equalNoCase(w, "sum") && sumsText(i)) {
        // Rule 6: exact decimal sum of text amounts.
        if (rules_.textSumFunction) {
          out_.text += rules_.textSumFunction;
        } else {
          out_.text += w;
          size_t open = s_.nextSig(i);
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
    while (prev > i && !s_.significant(prev)) --prev;
    i = next;
    if (i > s_.lastSig && !tailWritten_) {
      emitTail();
      tailWritten_ = true;
    }
  }
  dropUnreadJoin();
  search_.offerCount();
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
    if (!turned.empty()) {
      const ClientStatement statement(turned, catalog, tokens);
      return Rewriter(statement, rulesOf(dialect)).run();
    }
  }
  const ClientStatement statement(sql, catalog, tokens);
  return Rewriter(statement, rulesOf(dialect)).run();
}

Rewritten rewriteOnce(const std::string& sql, Dialect dialect, const schema::Catalog& catalog) {
  constexpr size_t kCachedTextMax = 4096, kCachedTexts = 2048;
  if (sql.size() > kCachedTextMax) return rewrite(sql, dialect, catalog);
  struct Cache {
    const schema::Catalog* catalog = nullptr;
    std::optional<Dialect> dialect;
    std::unordered_map<std::string, Rewritten> texts;
  };
  thread_local Cache cache;
  if (cache.catalog != &catalog || cache.dialect != dialect || cache.texts.size() >= kCachedTexts) {
    cache.texts.clear();
    cache.catalog = &catalog;
    cache.dialect = dialect;
  }
  if (auto it = cache.texts.find(sql); it != cache.texts.end()) return it->second;
  Rewritten rw = rewrite(sql, dialect, catalog);
  cache.texts.emplace(sql, rw);
  return rw;
}

}  // namespace jx::sql
