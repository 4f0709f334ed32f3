// The transfer list ("产品调拨清单") as data: its columns with the two companies' names, the
// date, number and type queries; and the reads the window makes of a request's lines.
#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

#include "kit/lists/list_window.h"

namespace jx::kit {
class LineGrid;
class LineGridModel;
}  // namespace jx::kit

namespace jx::stock {

// `ctx` must outlive the window.
jx::kit::ListWindowSetup transferListSetup(jx::kit::ClientContext& ctx);

// Request `number`'s lines into `grid` (emptied first) as they were asked for, each in a line
// of its own: the request's quantity by grid line, or nullopt when the read failed (the
// operator was told).
std::optional<std::map<int, QString>> loadRequestLines(jx::kit::ClientContext& ctx, const QString& number,
                                                       jx::kit::LineGrid& grid, QWidget* parent);

// The grid's lines as the printed voucher lists them: code to remark.
std::vector<QStringList> printedLines(const jx::kit::LineGridModel& model);

}  // namespace jx::stock
