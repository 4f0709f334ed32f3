#include "sales/records/record_choosers.h"

#include "members/public/TJKeHuHuiYuanXuanZe.h"
#include "kit/chooser_dialog.h"
#include "kit/client_context.h"
#include "kit/modal.h"

namespace jx::sales {

namespace {

std::pair<QString, QString> run(jx::kit::ChooserSetup s, jx::kit::ClientContext& ctx, QWidget* parent,
                                const QString& caption) {
  auto* d = new jx::kit::ChooserDialog(std::move(s), ctx, parent);
  if (!caption.isEmpty()) d->setCaption(caption);
  jx::kit::execModal(d);
  return {ctx.fields().ShuJuID, ctx.fields().LinShi};
}

jx::kit::Condition ownCompany(const QString& column, jx::kit::JXFields& f) {
  jx::kit::Condition c;
  c.andAlso(column + QStringLiteral("=:g"), {{"g", f.GongSiID}});
  return c;
}

}  // namespace

std::pair<QString, QString> chooseOperator(jx::kit::ClientContext& ctx, QWidget* parent) {
  jx::kit::ChooserSetup s;
  s.title = QStringLiteral("操作员工选择");
  s.table = QStringLiteral("CZY_CaoZuoYuanGong_SJB");
  s.columns = {{QStringLiteral("CZY_CaoZuoYuanID"), QStringLiteral("编号"), 100},
               {QStringLiteral("CZY_XingMing"), QStringLiteral("姓名"), 120}};
  s.chooseBy(QStringLiteral("CZY_CaoZuoYuanID"), QStringLiteral("CZY_XingMing"));
  s.scope = [](jx::kit::JXFields& f) { return ownCompany(QStringLiteral("CZY_GongSiID"), f); };
  s.closeBox = true;
  return run(std::move(s), ctx, parent, {});
}

std::pair<QString, QString> chooseMember(jx::kit::ClientContext& ctx, QWidget* parent, const QString& caption) {
  if (!jx::members::chooseMember(ctx, parent, caption)) return {};
  return {ctx.fields().ShuJuID, ctx.fields().LinShi};
}

}  // namespace jx::sales
