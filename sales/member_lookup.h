// Finding the member of a sale by number, name or mobile (the look-up box's statement), for
// the quick sale until the members folder's shared look-up box (ChaXunHuiYuan) is on main;
// then the window embeds that box and this file goes.
#pragma once

#include <QString>

#include <optional>

#include "sales/posting_rows.h"

namespace jx::remote {
class TSQLConnection;
}

namespace jx::sales {

// The first member whose number, name or mobile equals `text` (trimmed, bound), with its level
// name and rate; `byNumberOnly` matches the number alone (a chooser's result). Throws RemoteError.
std::optional<Row> lookUpMember(jx::remote::TSQLConnection& conn, const QString& text, bool byNumberOnly = false);

}  // namespace jx::sales
