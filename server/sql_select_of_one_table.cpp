// Recognises "select [top n] list from Table [where ...] [order by ...]", whose rows are rows of
// one table. Its own file because it only reads tokens and shares none of the rewriter's state:
// the provider asks it whether a dataset can be fetched and applied by the table's identity.
#include "server/sql_select_of_one_table.h"

#include "server/sql_error.h"
#include "server/sql_rewriter.h"  // kMaxStatementBytes
#include "server/sql_tokenizer.h"

namespace jx::sql {

std::optional<SelectOfOneTable> selectOfOneTable(std::string_view sql) {
  thread_local std::vector<Token> all;
  all.clear();
  if (sql.size() > kMaxStatementBytes) return std::nullopt;
  try {
    tokenize(sql, all);
  } catch (const SqlError&) {
    return std::nullopt;
  }
  std::vector<size_t> t;  // significant tokens only
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i].type != Tk::Space && all[i].type != Tk::Comment) t.push_back(i);
  auto text = [&](size_t k) { return sql.substr(all[t[k]].start, all[t[k]].len); };
  auto type = [&](size_t k) { return all[t[k]].type; };
  auto word = [&](size_t k, std::string_view w) {
    return k < t.size() && type(k) == Tk::Ident && equalNoCase(text(k), w);
  };
  auto op = [&](size_t k, std::string_view o) { return k < t.size() && type(k) == Tk::Op && text(k) == o; };
  size_t end = t.size();
  for (size_t k = 0; k < t.size(); ++k)
    if (type(k) == Tk::Semi) end = k;

  if (!word(0, "select")) return std::nullopt;
  size_t k = 1;
  if (word(k, "top")) {
    ++k;
    bool paren = op(k, "(");
    if (paren) ++k;
    if (k >= end || (type(k) != Tk::Number && type(k) != Tk::Param)) return std::nullopt;
    ++k;
    if (paren && !op(k++, ")")) return std::nullopt;
  }
  if (k >= end || word(k, "from") || word(k, "distinct") || word(k, "all")) return std::nullopt;
  const size_t list = k;

  // The select list up to FROM at its own level; an aggregate answers computed rows.
  size_t depth = 0;
  for (; k < end && !(depth == 0 && word(k, "from")); ++k) {
    if (op(k, "(")) ++depth;
    else if (op(k, ")") && depth > 0) --depth;
    else if (type(k) == Tk::Ident && op(k + 1, "(") &&
             (equalNoCase(text(k), "count") || equalNoCase(text(k), "sum") || equalNoCase(text(k), "min") ||
              equalNoCase(text(k), "max") || equalNoCase(text(k), "avg")))
      return std::nullopt;
  }
  if (k + 1 >= end || (type(k + 1) != Tk::Ident && type(k + 1) != Tk::QuotedIdent)) return std::nullopt;
  std::string_view table = text(k + 1);
  if (type(k + 1) == Tk::QuotedIdent) table = table.substr(1, table.size() - 2);
  k += 2;
  if (k < end && !word(k, "where") && !(word(k, "order") && word(k + 1, "by"))) return std::nullopt;
  for (depth = 0; k < end; ++k) {
    if (op(k, "(")) ++depth;
    else if (op(k, ")") && depth > 0) --depth;
    else if (depth == 0 && (word(k, "group") || word(k, "having") || word(k, "union") || word(k, "intersect") ||
                            word(k, "except") || word(k, "join")))
      return std::nullopt;
  }
  return SelectOfOneTable{std::string(table), all[t[list]].start};
}

}  // namespace jx::sql
