// The list print (DaYinLieBiao) every list window shares: the function check, one line per
// ticked row (the exported columns as shown), then the print request with the window's title,
// question and template. Staging and the dialog belong to the print pipeline (print_staging.h).
#pragma once

#include <QStringList>

#include <vector>

class QWidget;

namespace jx::kit {

class PagedList;

// The lines of the ticked rows from top to bottom: the exported columns' values, untrimmed.
std::vector<QStringList> printLines(const PagedList& list);

// The button "打印".
void DaYinLieBiao(PagedList& list, QWidget* parent = nullptr);

}  // namespace jx::kit
