// The fixed vocabulary of operator rights as plain data, shared by the client's rights editor
// and the server, which grants a branch's first operator every node of it: eight groups, their
// windows, the windows' actions and a few sub-actions, in tree order. A right is stored as a
// node's text with its parent's text (empty for a group).
#pragma once

#include <span>
#include <string>
#include <utility>
#include <vector>

namespace jx {

struct RightsRow {
  int depth;  // 0 group, 1 window, 2 action, 3 sub-action
  const char* text;
};

// Every node in tree order (depth first, parents before children).
std::span<const RightsRow> rightsRows();

// Every node as it is stored: (parent text, node text), in tree order.
std::vector<std::pair<std::string, std::string>> storedRights();

}  // namespace jx
