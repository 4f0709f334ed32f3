// The list print (DaYinLieBiao) every list window shares: the function check, one line per
// ticked row (sub-items 2, 3, ... as shown), then the print request with the window's title,
// question and template. Staging and the dialog belong to the print pipeline (print_staging.h).
#pragma once

#include <QStringList>

#include <vector>

class QWidget;

namespace jx::lists {

class PagedList;

// The lines of the ticked rows from top to bottom: sub-items 2 .. 1 + `values`, untrimmed.
std::vector<QStringList> printLines(const PagedList& list, int values);

// The button "打印". The number of values per line is the export header's size unless the
// window's setup says otherwise.
void DaYinLieBiao(PagedList& list, QWidget* parent = nullptr);

}  // namespace jx::lists
