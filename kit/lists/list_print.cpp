// The list side of a print; see list_print.h.
#include "kit/lists/list_print.h"

#include <algorithm>

#include "kit/lists/paged_list.h"
#include "kit/print_staging.h"

namespace jx::kit {

// Chooses the row indexes first, then maps each to its printed values; e.g. ticked rows 2, 5, 7
// with printLastFirst give the lines of rows 7, 5, 2.
std::vector<QStringList> printLines(const PagedList& list) {
  const PagedListSetup& setup = list.setup();
  std::vector<int> rows;
  if (setup.printAllRows)
    for (int i = 0; i < list.rowCount(); ++i) rows.push_back(i);
  else
    rows = list.tickedRows();
  if (setup.printLastFirst) std::reverse(rows.begin(), rows.end());
  std::vector<QStringList> lines;
  for (int i : rows) lines.push_back(list.printValues(i));
  return lines;
}

void DaYinLieBiao(PagedList& list, QWidget* parent) {
  // Without a parent, the list itself parents the print dialog.
  if (!parent) parent = &list;
  const PagedListSetup& setup = list.setup();
  // Without the window's print function granted, nothing is printed and no message is shown here.
  if (!list.host().functionGranted(setup.windowName, QStringLiteral("打印"))) return;
  jx::kit::LieBiao job;
  job.BiaoTi = setup.printTitle;
  job.TiShi = setup.printQuestion;
  job.MoBan = setup.printTemplate;
  job.rows = printLines(list);
  job.failText = setup.printFailText;
  job.failureReconnects = setup.printReconnects;
  job.ShuJu1Prefix = setup.printNumberPrefix;
  jx::kit::printListRows(list.host(), job, parent);
}

}  // namespace jx::kit
