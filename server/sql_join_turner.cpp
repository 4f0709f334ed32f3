// Rule 11 of docs/sql-dialect.md, right joins. SQLite plans "a right join b" as a scan of b for
// every row of a; the same rows come from "b left join a" through b's index. The statement's
// own FROM is rebuilt from its tokens with each right join turned round, before the other rules
// run. Its own file because it writes a new statement rather than rewriting tokens in place.
#include "server/sql_join_turner.h"

#include "server/sql_error.h"

namespace jx::sql {

namespace {

class JoinTurner {
 public:
  JoinTurner(std::string_view sql, const std::vector<Token>& t) : sql_(sql), t_(t) {}

  // The statement with its right joins turned round; empty when it has none at its own level.
  std::string run();

 private:
  struct Join {
    size_t opFirst, opLast;      // the join words
    size_t refFirst, refLast;    // the table (and alias) joined
    size_t condFirst, condLast;  // ON / USING ... ; condFirst == SIZE_MAX when there is none
    bool right;
  };

  bool sig(size_t i) const { return t_[i].type != Tk::Space && t_[i].type != Tk::Comment; }
  std::string_view text(size_t i) const { return sql_.substr(t_[i].start, t_[i].len); }
  bool word(size_t i, std::string_view w) const {
    return i < sig_.size() && t_[sig_[i]].type == Tk::Ident && equalNoCase(text(sig_[i]), w);
  }
  bool op(size_t i, std::string_view o) const {
    return i < sig_.size() && t_[sig_[i]].type == Tk::Op && text(sig_[i]) == o;
  }
  // Source text from significant token a to significant token b, inclusive.
  std::string span(size_t a, size_t b) const {
    return std::string(sql_.substr(t_[sig_[a]].start, t_[sig_[b]].start + t_[sig_[b]].len - t_[sig_[a]].start));
  }
  // Number of words of the join operator starting at significant token i (0 if none).
  size_t joinWords(size_t i) const;
  [[noreturn]] void refuse(const char* what, size_t i) const { fail(sql_, what, t_[sig_[i]].start, t_[sig_[i]].len); }

  std::string_view sql_;
  const std::vector<Token>& t_;
  std::vector<size_t> sig_;  // significant tokens
  std::vector<int> depth_;   // parenthesis depth of each significant token
};

size_t JoinTurner::joinWords(size_t i) const {
  size_t k = i;
  if (word(k, "natural")) ++k;
  if (word(k, "left") || word(k, "right") || word(k, "full") || word(k, "inner") || word(k, "cross")) ++k;
  if (word(k, "outer")) ++k;
  return word(k, "join") ? k - i + 1 : 0;
}

std::string JoinTurner::run() {
  int depth = 0;
  for (size_t i = 0; i < t_.size(); ++i) {
    if (!sig(i)) continue;
    if (t_[i].type == Tk::Semi) break;
    if (t_[i].type == Tk::Op && text(i) == ")") --depth;
    sig_.push_back(i);
    depth_.push_back(depth);
    if (t_[i].type == Tk::Op && text(i) == "(") ++depth;
  }
  const size_t n = sig_.size();
  if (n == 0 || !word(0, "select")) return {};
  size_t from = SIZE_MAX, end = n;
  for (size_t i = 1; i < n; ++i) {
    if (depth_[i] != 0) continue;
    if (from == SIZE_MAX && word(i, "from")) from = i;
    else if (from != SIZE_MAX && (word(i, "where") || word(i, "group") || word(i, "having") || word(i, "order") ||
                                  word(i, "limit") || word(i, "union"))) {
      end = i;
      break;
    }
  }
  if (from == SIZE_MAX || from + 1 >= end) return {};
  bool any = false;
  for (size_t i = from + 1; i < end; ++i)
    if (depth_[i] == 0 && word(i, "right") && joinWords(i)) any = true;
  if (!any) return {};

  // Each comma-separated item: a table, then its joins.
  std::string fromText;
  std::vector<std::string> qualifiers;  // every table's name or alias, in the order written
  auto qualifierOf = [&](size_t a, size_t b) {
    if (a == b && (t_[sig_[a]].type == Tk::Ident || t_[sig_[a]].type == Tk::QuotedIdent))
      return std::string(text(sig_[a]));
    if (a < b && t_[sig_[b]].type == Tk::Ident && !isKeyword(text(sig_[b]))) return std::string(text(sig_[b]));
    return std::string();
  };
  size_t i = from + 1;
  while (i < end) {
    size_t itemEnd = i;
    while (itemEnd < end && !(depth_[itemEnd] == 0 && op(itemEnd, ","))) ++itemEnd;
    // The first table runs to the first join at depth 0.
    size_t k = i;
    while (k < itemEnd && !(depth_[k] == 0 && joinWords(k))) ++k;
    if (k == i) refuse("a join needs a table before it", i);
    std::string acc = span(i, k - 1);
    qualifiers.push_back(qualifierOf(i, k - 1));
    bool accJoined = false;
    while (k < itemEnd) {
      Join j{};
      size_t w = joinWords(k);
      j.opFirst = k;
      j.opLast = k + w - 1;
      j.right = false;
      for (size_t x = j.opFirst; x <= j.opLast; ++x) j.right = j.right || word(x, "right");
      j.refFirst = k + w;
      size_t r = j.refFirst;
      while (r < itemEnd && !(depth_[r] == 0 && (word(r, "on") || word(r, "using") || joinWords(r)))) ++r;
      if (r == j.refFirst) refuse("a join needs a table after it", j.opLast);
      j.refLast = r - 1;
      j.condFirst = SIZE_MAX;
      if (r < itemEnd && (word(r, "on") || word(r, "using"))) {
        j.condFirst = r;
        size_t c = r + 1;
        while (c < itemEnd && !(depth_[c] == 0 && joinWords(c))) ++c;
        j.condLast = c - 1;
        r = c;
      }
      std::string ref = span(j.refFirst, j.refLast);
      std::string cond = j.condFirst == SIZE_MAX ? "" : " " + span(j.condFirst, j.condLast);
      qualifiers.push_back(qualifierOf(j.refFirst, j.refLast));
      if (j.right) {
        std::string kind = word(j.opFirst, "natural") ? "NATURAL LEFT" : "LEFT";
        for (size_t x = j.opFirst; x <= j.opLast; ++x)
          if (word(x, "outer")) kind += " OUTER";
        acc = ref + " " + kind + " JOIN " + (accJoined ? "(" + acc + ")" : acc) + cond;
      } else {
        acc += " " + span(j.opFirst, j.opLast) + " " + ref + cond;
      }
      accJoined = true;
      k = r;
    }
    fromText += (fromText.empty() ? "" : ", ") + acc;
    i = itemEnd + 1;
  }

  // "select *" lists the tables' columns in the order they were written; keep that order.
  std::string head;
  size_t copied = 0;
  for (size_t s = 1; s < from; ++s) {
    if (depth_[s] != 0 || !op(s, "*") || op(s - 1, ".") || !(op(s + 1, ",") || s + 1 == from)) continue;
    std::string all;
    for (const auto& q : qualifiers) {
      if (q.empty()) refuse("select * over a right join needs every table named", s);
      all += (all.empty() ? "" : ", ") + q + ".*";
    }
    head += std::string(sql_.substr(copied, t_[sig_[s]].start - copied)) + all;
    copied = t_[sig_[s]].start + 1;
  }
  head += std::string(sql_.substr(copied, t_[sig_[from]].start + t_[sig_[from]].len - copied));
  size_t tail = t_[sig_[end - 1]].start + t_[sig_[end - 1]].len;
  return head + " " + fromText + std::string(sql_.substr(tail));
}

}  // namespace

std::string turnRightJoins(std::string_view sql, const std::vector<Token>& tokens) {
  return JoinTurner(sql, tokens).run();
}

}  // namespace jx::sql
