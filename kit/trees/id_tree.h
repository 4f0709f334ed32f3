// Where the rows of an id/pid table go in a tree, without widgets: every tree of the program
// (categories, levels, regions, departments, SMS presets) is built from rows that carry their
// own id and their parent's id, "0" at the top.
#pragma once

#include <QString>

#include <vector>

namespace jx::kit {

struct TreeRow {
  QString id, pid, name;
};

struct PlacedRow {
  int row;     // index into the rows given
  int parent;  // index of the parent row, -1 at the top
};

// The rows that reach the top through their parents, parents before children, siblings in the
// order given (the load order, ascending id). A row whose parent is missing, or that sits in a
// loop, is left out with everything below it: it can never be shown, so it is never placed.
// When two rows share an id, children go to the first. Linear in the number of rows.
std::vector<PlacedRow> placeRows(const std::vector<TreeRow>& rows);

}  // namespace jx::kit
