// The list side of a print; see list_print.h.
#include "shell/kit/list_print.h"

#include "shell/kit/paged_list.h"
#include "shell/kit/print_staging.h"

namespace jx::lists {

// Items are read in display order, so the lines keep the list's top-to-bottom order and unticked
// rows leave no gap.
std::vector<QStringList> printLines(const PagedList& list, int values) {
  std::vector<QStringList> lines;
  for (int i = 0; i < list.listView()->topLevelItemCount(); ++i) {
    if (!list.ticked(i)) continue;
    QStringList v;
    // With values = 3 a line holds sub-items 2, 3 and 4; with values of 0 or less the line is
    // empty.
    for (int s = 2; s < 2 + values; ++s) v << list.cell(i, s);
    lines.push_back(std::move(v));
  }
  return lines;
}

void DaYinLieBiao(PagedList& list, QWidget* parent) {
  if (!parent) parent = &list;
  const PagedListSetup& setup = list.setup();
  // Without the window's "打印" grant it returns silently, and nothing is staged or shown.
  if (!list.host().functionGranted(setup.windowName, QStringLiteral("打印"))) return;
  jx::print::LieBiao job;
  job.BiaoTi = setup.printTitle;
  job.TiShi = setup.printQuestion;
  job.MoBan = setup.printTemplate;
  // A printValues of 0 or less falls back to the export header, so 8 header captions give 8 values
  // per line.
  job.rows = printLines(list, setup.printValues > 0 ? setup.printValues : static_cast<int>(setup.exportHeader.size()));
  jx::print::printListRows(list.host(), job, parent);
}

}  // namespace jx::lists
