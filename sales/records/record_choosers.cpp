#include "sales/records/record_choosers.h"

#include "members/public/TJKeHuHuiYuanXuanZe.h"
#include "sales/counter_forms.h"
#include "kit/client_context.h"

namespace jx::sales {

std::pair<QString, QString> chooseOperator(jx::kit::ClientContext& ctx, QWidget* parent) {
  // The operators' own chooser (every company's operators), as the handover and the transfers open it.
  if (!chooseAccount(ctx, parent, Account::Operator)) return {};
  return {ctx.fields().ShuJuID, ctx.fields().LinShi};
}

std::pair<QString, QString> chooseMember(jx::kit::ClientContext& ctx, QWidget* parent, const QString& caption) {
  if (!jx::members::chooseMember(ctx, parent, caption)) return {};
  return {ctx.fields().ShuJuID, ctx.fields().LinShi};
}

}  // namespace jx::sales
