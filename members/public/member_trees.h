// Where the member level and region trees come from, for the editors and for every window that
// picks a level or a region (the member dialog and list store the chosen node's ID in
// KH_LeiBieID / KH_QuYuID). Both are the own company's.
#pragma once

#include "kit/trees/tree_view.h"

namespace jx::members {

inline jx::kit::TreeSource levelTree() {
  return {QStringLiteral("KHZL_KeHuLeiBieXiangXi_SJB"), QStringLiteral("ID"), QStringLiteral("PID"),
          QStringLiteral("LB_MingCheng"), QStringLiteral("LB_GongSiID")};
}

inline jx::kit::TreeSource regionTree() {
  return {QStringLiteral("KHZL_KeHuQuYuXinangXi_SJB"), QStringLiteral("ID"), QStringLiteral("PID"),
          QStringLiteral("QY_MingCheng"), QStringLiteral("QY_GongSiID")};
}

}  // namespace jx::members
