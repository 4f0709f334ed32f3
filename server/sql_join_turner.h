// Rule 11 of docs/sql-dialect.md, right joins: the rewriter's first step, which writes a new
// statement rather than rewriting tokens in place.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "server/sql_tokenizer.h"

namespace jx::sql {

// The statement `sql` (tokenized as `tokens`) with each right join of its own FROM turned
// into a left join; empty when it has none at its own level.
std::string turnRightJoins(std::string_view sql, const std::vector<Token>& tokens);

}  // namespace jx::sql
