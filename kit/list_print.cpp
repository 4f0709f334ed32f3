// The list side of a print; see list_print.h.
#include "kit/list_print.h"

#include "kit/paged_list.h"
#include "kit/print_staging.h"

namespace jx::kit {

// One list per ticked row, in the order tickedRows() gives them; with nothing ticked the result is
// empty.
std::vector<QStringList> printLines(const PagedList& list) {
  std::vector<QStringList> lines;
  for (int i : list.tickedRows()) lines.push_back(list.exportValues(i));
  return lines;
}

void DaYinLieBiao(PagedList& list, QWidget* parent) {
  if (!parent) parent = &list;
  const PagedListSetup& setup = list.setup();
  // Without the print function granted for this window, it returns quietly and no print request is
  // made.
  if (!list.host().functionGranted(setup.windowName, QStringLiteral("打印"))) return;
  jx::kit::LieBiao job;
  job.BiaoTi = setup.printTitle;
  job.TiShi = setup.printQuestion;
  job.MoBan = setup.printTemplate;
  job.rows = printLines(list);
  job.failText = setup.printFailText;
  jx::kit::printListRows(list.host(), job, parent);
}

}  // namespace jx::kit
