// The list print (DaYinLieBiao) every list window shares: the function check, one line per
// ticked row (the printed columns as shown), then the print request with the window's title,
// question and template. Staging and the dialog belong to the print pipeline (print_staging.h).
#pragma once

#include <QStringList>

#include <vector>

class QWidget;

namespace jx::kit {

class PagedList;

// The printed lines: the printed columns' values, untrimmed, of the ticked rows (every row when
// the list prints all), top to bottom or, when the list says so, from the last to the first.
std::vector<QStringList> printLines(const PagedList& list);

// The button "打印".
void DaYinLieBiao(PagedList& list, QWidget* parent = nullptr);

}  // namespace jx::kit
