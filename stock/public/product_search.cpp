// See product_search.h.
#include "stock/public/product_search.h"

#include "kit/lists/lookup_text.h"

namespace jx::stock {

QStringList productTypes() {
  return {QStringLiteral("销售产品"), QStringLiteral("服务项目"), QStringLiteral("公司礼品")};
}

jx::kit::Condition productTextCondition(const QString& typed) {
  // The three columns are matched as one run-together text, so a typed fragment can span the end
  // of one column and the start of the next.
  return jx::kit::containsText({QStringLiteral("CP_BianHao"), QStringLiteral("CP_JianMa"), QStringLiteral("CP_MingCheng")},
                               typed, QStringLiteral("p"));
}

jx::kit::Condition productTypeCondition(const QString& type) {
  // Only the type is trimmed; productCategoryCondition binds its id exactly as given.
  return {QStringLiteral("CP_LeiXing=:t"), {{QStringLiteral("t"), type.trimmed()}}};
}

jx::kit::Condition productCategoryCondition(const QString& id) {
  return {QStringLiteral("CP_LeiBieID=:c"), {{QStringLiteral("c"), id}}};
}

bool hasRefusedCharacter(const QString& typed) {
  // Any one of the six characters refuses the text; an empty text passes.
  for (QChar c : QStringLiteral("=,+-?/"))
    if (typed.contains(c)) return true;
  return false;
}

}  // namespace jx::stock
