#include "sales/records/record_choosers.h"

#include "shell/kit/chooser_dialog.h"
#include "shell/kit/client_context.h"

namespace jx::sales {

namespace {

std::pair<QString, QString> run(jx::kit::ChooserSetup s, jx::kit::ClientContext& ctx, QWidget* parent,
                                const QString& caption) {
  auto* d = new jx::kit::ChooserDialog(std::move(s), ctx, parent);
  if (!caption.isEmpty()) d->setCaption(caption);
  d->exec();  // frees itself on close
  return {ctx.fields().ShuJuID, ctx.fields().LinShi};
}

jx::lists::Condition ownCompany(const QString& column, jx::kit::JXFields& f) {
  jx::lists::Condition c;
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
  s.idSource = QStringLiteral("CZY_CaoZuoYuanID");
  s.nameSource = QStringLiteral("CZY_XingMing");
  s.searchSources = {QStringLiteral("CZY_CaoZuoYuanID"), QStringLiteral("CZY_XingMing")};
  s.scope = [](jx::kit::JXFields& f) { return ownCompany(QStringLiteral("CZY_GongSiID"), f); };
  s.closeBox = true;
  return run(std::move(s), ctx, parent, {});
}

std::pair<QString, QString> chooseMember(jx::kit::ClientContext& ctx, QWidget* parent, const QString& caption) {
  jx::kit::ChooserSetup s;
  s.title = QStringLiteral("会员选择");
  s.table = QStringLiteral("KHZL_KeHuZiLiaoXiangXi_SJB");
  s.columns = {{QStringLiteral("KH_BianHao"), QStringLiteral("编号"), 100},
               {QStringLiteral("KH_MingCheng"), QStringLiteral("姓名"), 100},
               {QStringLiteral("KH_ShouJi"), QStringLiteral("手机"), 120}};
  s.idSource = QStringLiteral("KH_BianHao");
  s.nameSource = QStringLiteral("KH_MingCheng");
  s.searchSources = {QStringLiteral("KH_BianHao"), QStringLiteral("KH_MingCheng"), QStringLiteral("KH_ShouJi")};
  s.scope = [](jx::kit::JXFields& f) { return ownCompany(QStringLiteral("KH_GongSiID"), f); };
  s.key = QStringLiteral("KH_ID");
  s.closeBox = true;
  return run(std::move(s), ctx, parent, caption);
}

}  // namespace jx::sales
