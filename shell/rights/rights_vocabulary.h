// The fixed vocabulary of operator rights as the editor's tree: the 184 nodes of
// common/rights_table.h in tree order. A right is stored as a node's text with its parent's
// text, so that table is the only list of names the rights editor can grant. The tick
// cascade of the editor lives here too: it is plain tree logic and is tested without widgets.
#pragma once

#include <QString>

#include <vector>

namespace jx::shell {

struct RightsNode {
  QString text;
  int depth = 0;             // 0 group, 1 window, 2 action, 3 sub-action
  int parent = -1;           // index of the parent node; -1 for a group
  std::vector<int> children; // indexes, in tree order
};

// Every node in tree order (depth first, parents before children). Built once.
const std::vector<RightsNode>& rightsVocabulary();

// The text stored as a node's parent: the parent's text, empty for a group.
QString rightsParentText(int node);

// First node with `text` under the parent named `parentText` (empty: a group); -1 when none.
int findRightsNode(const QString& parentText, const QString& text);

// The editor's cascade of ticks, applied after the operator clicked the check box of
// `clicked` (whose new state is already in `ticks`, one flag per vocabulary node):
// a ticked node gets a fully ticked subtree, and its ancestors become ticked while all their
// children are; an unticked node loses the ticks of its subtree and of all its ancestors.
void applyTickCascade(std::vector<bool>& ticks, int clicked);

}  // namespace jx::shell
