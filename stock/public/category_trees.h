// Where the product and supplier category trees come from, for every window that shows one:
// the editors and the record dialogs show the own company's categories, the stock windows and
// the supplier list every company's. Pass the source to IdTreeView::JiaZaiShu or TreePicker.
#pragma once

#include "kit/trees/tree_view.h"

namespace jx::stock {

// Products carry a category's ID in CP_LeiBieID.
inline jx::kit::TreeSource productCategoryTree(bool ownCompany = true) {
  return {QStringLiteral("XSYW_ChanPinLeiBieXiangXi_SJB"), QStringLiteral("ID"), QStringLiteral("PID"),
          QStringLiteral("LB_MingCheng"), ownCompany ? QStringLiteral("LB_GongSiID") : QString()};
}

// Suppliers carry a category's name (LB_MingCheng), not its ID, in SJ_LeiBieID.
inline jx::kit::TreeSource supplierCategoryTree(bool ownCompany = true) {
  return {QStringLiteral("SJZL_ShangJiaLeiBieXiangXi_SJB"), QStringLiteral("ID"), QStringLiteral("PID"),
          QStringLiteral("LB_MingCheng"), ownCompany ? QStringLiteral("LB_GongSiID") : QString()};
}

}  // namespace jx::stock
