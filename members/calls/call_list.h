// The call records list ("通话记录管理") as data: its columns, rows coloured by call type, the
// date and number queries and the kinds tree (type, recent days, importance).
#pragma once

#include <QColor>

#include <functional>

#include "kit/lists/list_window.h"

namespace jx::members {

// `colours` (拨出, 拨入, 未接) are read each time the rows are coloured, so a change shows at the
// next recolouring; `list` answers the window's list once it is made. `ctx` and `colours` must
// outlive the window.
jx::kit::ListWindowSetup callListSetup(jx::kit::ClientContext& ctx, const QColor* colours,
                                       std::function<jx::kit::PagedList*()> list);

}  // namespace jx::members
