// Whether a client select's rows are rows of one table, so the provider can fetch and apply
// them by that table's identity. Reads the client's text; rewrites nothing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace jx::sql {

// "select [top n] list from Table [where ...] [order by ...]": each row is one row of Table
// (no join, alias, grouping, DISTINCT or aggregate in the list). `listOffset` is the byte
// offset of the select list in `sql`. nullopt for any other text, including bad SQL.
struct SelectOfOneTable {
  std::string table;  // as written, without quote characters
  size_t listOffset;
};
std::optional<SelectOfOneTable> selectOfOneTable(std::string_view sql);

}  // namespace jx::sql
