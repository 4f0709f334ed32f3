// The supplier chooser's description on the kit's paged chooser.
#include "stock/public/supplier_chooser.h"

#include "kit/client_context.h"
#include "kit/data_call.h"
#include "kit/modal.h"

namespace jx::stock {

jx::kit::ChooserSetup supplierChooserSetup() {
  jx::kit::ChooserSetup s;
  // The title matches the caption that chooseSupplier sets.
  s.title = QStringLiteral("商家资料选择");
  s.table = QStringLiteral("SJZL_ShangJiaJiBenXianXi_SJB");
  s.key = QStringLiteral("SJ_ID");
  s.columns = {{QStringLiteral("SJ_BianHao"), QStringLiteral("编号"), 98},
               {QStringLiteral("SJ_MingCheng"), QStringLiteral("名称"), 158},
               {QStringLiteral("SJ_DianHua"), QStringLiteral("电话"), 88},
               {QStringLiteral("SJ_ShouJi"), QStringLiteral("手机"), 98},
               {QStringLiteral("SJ_DiZhi"), QStringLiteral("地址"), 198}};
  s.chooseBy(QStringLiteral("SJ_BianHao"), QStringLiteral("SJ_MingCheng"), {QStringLiteral("SJ_DianHua"), QStringLiteral("SJ_ShouJi")});
  s.searchHint = QStringLiteral("请输入商家编号﹑名称﹑电话或手机");
  s.emptySearchWarning.clear();  // an empty search lists every supplier the operator may see
  s.checkBoxes = true;
  s.failureWarning = QStringLiteral("数据读取失败，请确定数据连接或更新数据连接");
  s.searchFailureWarning = jx::kit::kGeneralFailureText;  // a search has no handler of its own
  s.startDelayMs = 1;
  // Limits every listing and search to the rows that SJ_GongSiID admits for the company in the
  // fields passed to the scope.
  s.scope = [](jx::kit::JXFields& f) { return jx::kit::Condition{}.andCompany(QStringLiteral("SJ_GongSiID"), f.GongSiID); };
  s.countTexts(QStringLiteral("系统提示：共有 %1 条商家信息，合计：%2 页，每页 %3 条。 "),
               QStringLiteral("系统提示：共查询到 %1 条商家信息，合计：%2 页，每页 %3 条。 "));
  return s;
}

bool chooseSupplier(jx::kit::ClientContext& context, QWidget* parent) {
  // Created on the heap and not deleted here, because the protected destructor keeps the dialog
  // off the stack.
  auto* chooser = new TJShangJiaZiLiaoXuanZe(context, parent);
  chooser->setCaption(QStringLiteral("商家资料选择"));
  jx::kit::execModal(chooser);
  // The answer is read from ShuJuID after the modal loop ends, so a choice counts only if the
  // dialog left a non-empty supplier number there.
  return !context.fields().ShuJuID.isEmpty();
}

}  // namespace jx::stock

TJShangJiaZiLiaoXuanZe::TJShangJiaZiLiaoXuanZe(jx::kit::ClientContext& context, QWidget* parent)
    : ChooserDialog(jx::stock::supplierChooserSetup(), context, parent) {
  setObjectName(QStringLiteral("TJShangJiaZiLiaoXuanZe"));
}
