// Placing id/pid rows; see id_tree.h.
#include "kit/trees/id_tree.h"

#include <QHash>

namespace jx::kit {

std::vector<PlacedRow> placeRows(const std::vector<TreeRow>& rows) {
  const int n = static_cast<int>(rows.size());
  QHash<QString, int> byId;
  byId.reserve(n);
  for (int i = n - 1; i >= 0; --i) byId.insert(rows[i].id, i);  // backwards: the first row of an id wins

  std::vector<int> tops;
  std::vector<std::vector<int>> children(n);
  for (int i = 0; i < n; ++i) {
    if (rows[i].pid == QLatin1String("0")) {
      tops.push_back(i);
      continue;
    }
    const auto it = byId.constFind(rows[i].pid);
    if (it != byId.constEnd()) children[*it].push_back(i);
  }

  // Depth first from the top rows: whatever is not reached has no way up and stays out.
  std::vector<PlacedRow> placed;
  placed.reserve(n);
  std::vector<char> seen(n, 0);
  std::vector<std::pair<int, int>> stack;  // (row, parent)
  for (auto t = tops.rbegin(); t != tops.rend(); ++t) stack.emplace_back(*t, -1);
  while (!stack.empty()) {
    const auto [row, parent] = stack.back();
    stack.pop_back();
    if (seen[row]) continue;
    seen[row] = 1;
    placed.push_back({row, parent});
    const auto& kids = children[row];
    for (auto k = kids.rbegin(); k != kids.rend(); ++k) stack.emplace_back(*k, row);
  }
  return placed;
}

}  // namespace jx::kit
