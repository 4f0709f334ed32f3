// Rule 12 of docs/sql-dialect.md: a text search over a table's search columns gets the engine's
// prefilters in front (server/text_search.h), and a count of such a search an alternative the
// backend may answer without reading a row. Its own file because it is the one rule that asks
// the search indexes; the rewriter calls it at each token and once at the end.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "server/dialect.h"
#include "server/sql_client_statement.h"

namespace jx::sql {

class SearchRule {
 public:
  // What the rule writes with: the rewriter's text so far, its parameter slots and its
  // writing of one token with the other rules.
  class Output {
   public:
    virtual std::string& text() = 0;
    virtual size_t slotOf(size_t param) = 0;  // the slot of parameter token `param`, counted from 0
    virtual void emit(size_t token) = 0;

   protected:
    ~Output() = default;
  };

  // `statement` and `out` must outlive the rule.
  SearchRule(const ClientStatement& statement, const DialectRules& rules, Output& out)
      : s_(statement), t_(statement.tokens()), rules_(rules), out_(out) {}

  // At token i (`prev`: the significant token before it): a search written as
  // "(<prefilter> AND <the same test>)"; answers the token after it, or 0 where none starts.
  size_t trySearch(size_t i, size_t prev);
  // Once the statement is written: a count of one search gets its alternative in front.
  void offerCount();
  // Token spans of the searches that tested the outer table's copy instead of the joined
  // table (rule 13 may then drop the join).
  const std::vector<std::pair<size_t, size_t>>& copied() const { return copied_; }

 private:
  using FromTable = ClientStatement::FromTable;
  // The searches written (not those through a copy), for the count answered without reading a
  // row (offerCount).
  struct Search {
    size_t first, last;  // its tokens
    size_t slot, scopeSlot;
    const FromTable* table;
    bool eachColumn;  // a LIKE of each of the table's search columns alone
  };

  bool readLiteralLike(size_t k, size_t& param, size_t& last) const;
  const FromTable* searchedTable(const std::vector<ColumnRef>& columns, bool joined) const;
  bool searchesCopy(const FromTable& f) const;
  size_t scopeSlot(const FromTable& f);

  const ClientStatement& s_;
  const std::vector<Token>& t_;  // s_'s tokens
  const DialectRules& rules_;
  Output& out_;
  std::vector<Search> searches_;
  std::vector<std::pair<size_t, size_t>> copied_;  // see copied()
};

}  // namespace jx::sql
