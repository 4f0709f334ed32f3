// The rights vocabulary as a tree: the rows (common/rights_table.h) in tree order with their
// depths; parents and children are derived once from the depths.
#include "shell/rights/rights_vocabulary.h"

#include <functional>

#include "common/rights_table.h"

namespace jx::shell {

namespace {

std::vector<RightsNode> build() {
  std::vector<RightsNode> nodes;
  std::vector<int> lastAtDepth(4, -1);
  for (const jx::RightsRow& r : jx::rightsRows()) {
    RightsNode n;
    n.text = QString::fromUtf8(r.text);
    n.depth = r.depth;
    n.parent = r.depth == 0 ? -1 : lastAtDepth[r.depth - 1];
    const int index = static_cast<int>(nodes.size());
    if (n.parent >= 0) nodes[n.parent].children.push_back(index);
    lastAtDepth[r.depth] = index;
    nodes.push_back(std::move(n));
  }
  return nodes;
}

}  // namespace

const std::vector<RightsNode>& rightsVocabulary() {
  static const std::vector<RightsNode> nodes = build();
  return nodes;
}

QString rightsParentText(int node) {
  const auto& v = rightsVocabulary();
  const int p = v.at(node).parent;
  return p < 0 ? QString() : v[p].text;
}

int findRightsNode(const QString& parentText, const QString& text) {
  const auto& v = rightsVocabulary();
  for (int i = 0; i < static_cast<int>(v.size()); ++i)
    if (v[i].text == text && rightsParentText(i) == parentText) return i;
  return -1;
}

void applyTickCascade(std::vector<bool>& ticks, int clicked) {
  const auto& v = rightsVocabulary();
  const std::function<void(int, bool)> setSubtree = [&](int node, bool state) {
    for (int c : v[node].children) {
      ticks[c] = state;
      setSubtree(c, state);
    }
  };
  if (ticks[clicked]) {
    setSubtree(clicked, true);
    // Upward: an unticked parent becomes ticked once all its children are.
    for (int p = v[clicked].parent; p >= 0 && !ticks[p]; p = v[p].parent) {
      bool all = true;
      for (int c : v[p].children) all = all && ticks[c];
      if (!all) break;
      ticks[p] = true;
    }
  } else {
    // Upward: every ticked ancestor loses its tick; an unticked one ends the walk.
    for (int p = v[clicked].parent; p >= 0 && ticks[p]; p = v[p].parent) ticks[p] = false;
    setSubtree(clicked, false);
  }
}

}  // namespace jx::shell
