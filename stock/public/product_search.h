// The three product searches the product and stock windows share: typed text against code,
// short code and name run together, the product type, and the category. Each answers a
// condition with bound values for the paged list; the text is matched literally.
#pragma once

#include <QString>
#include <QStringList>

#include "kit/lists/paged_list_core.h"

namespace jx::stock {

// The type box's items after "全部".
QStringList productTypes();

// "CP_BianHao+CP_JianMa+CP_MingCheng like :p escape '\'" with "%" + typed + "%".
jx::kit::Condition productTextCondition(const QString& typed);
jx::kit::Condition productTypeCondition(const QString& type);        // CP_LeiXing=:t (trimmed)
jx::kit::Condition productCategoryCondition(const QString& id);      // CP_LeiBieID=:c

// The quick search of the product list refuses text holding one of "=,+-?/".
bool hasRefusedCharacter(const QString& typed);

}  // namespace jx::stock
