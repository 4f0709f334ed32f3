// The member chooser's description. The count runs on the member table alone; the page joins
// level and company with left joins, so a member whose level row is gone is still listed (and
// the page count matches the rows shown).
#include "members/public/TJKeHuHuiYuanXuanZe.h"

#include "kit/client_context.h"
#include "kit/modal.h"

namespace jx::members {

jx::kit::ChooserSetup memberChooserSetup() {
  using jx::kit::ColumnFormat;
  jx::kit::ChooserSetup s;
  s.title = QStringLiteral("客户会员选择");
  s.table = QStringLiteral("KHZL_KeHuZiLiaoXiangXi_SJB");
  s.pageFrom = QStringLiteral(
      "KHZL_KeHuZiLiaoXiangXi_SJB left join KHZL_KeHuLeiBieXiangXi_SJB"
      " on KHZL_KeHuZiLiaoXiangXi_SJB.KH_LeiBieID=KHZL_KeHuLeiBieXiangXi_SJB.ID"
      " left join XTWH_GongSiJiBenXinXi_SJB on KHZL_KeHuZiLiaoXiangXi_SJB.KH_GongSiID=XTWH_GongSiJiBenXinXi_SJB.GS_GongSiID");
  s.key = QStringLiteral("KH_ID");
  s.columns = {{QStringLiteral("KH_BianHao"), QStringLiteral("卡号"), 100},
               {QStringLiteral("KH_MingCheng"), QStringLiteral("姓名"), 90},
               {QStringLiteral("LB_MingCheng"), QStringLiteral("会员等级"), 90},
               {QStringLiteral("KH_DangQianYuCun"), QStringLiteral("账户余额"), 90, ColumnFormat::Money},
               {QStringLiteral("KH_DangQianJiFen"), QStringLiteral("账户积分"), 80, ColumnFormat::Number},
               {QStringLiteral("GS_MingCheng"), QStringLiteral("所属店铺"), 130}};
  s.chooseBy(QStringLiteral("KH_BianHao"), QStringLiteral("KH_MingCheng"), {QStringLiteral("KH_ShouJi")});
  s.searchHint = QStringLiteral("请输入会员卡号﹑姓名﹑手机");
  s.emptySearchWarning.clear();  // an empty search lists every member in scope
  s.closeBox = true;
  s.failureWarning = QStringLiteral("数据读取失败，请确定数据连接或更新数据连接");
  s.startDelayMs = 100;
  s.pageSizeUnit = QStringLiteral("位");
  s.pageSizeUnbounded = true;
  s.scope = [](jx::kit::JXFields& f) { return jx::kit::Condition{}.andCompany(QStringLiteral("KH_GongSiID"), f.GongSiID); };
  s.countTexts(QStringLiteral("系统提示：共有 %1 位会员，合计：%2 页，每页 %3 位。 "),
               QStringLiteral("系统提示：共查询到 %1 位会员信息，合计：%2 页，每页 %3 位。 "));
  return s;
}

bool chooseMember(jx::kit::ClientContext& context, QWidget* parent, const QString& caption) {
  auto& f = context.fields();
  f.ShuJuID.clear();
  f.LinShi.clear();
  auto* chooser = new TJKeHuHuiYuanXuanZe(context, parent);
  chooser->setCaption(caption);
  jx::kit::execModal(chooser);
  return !f.ShuJuID.isEmpty();
}

}  // namespace jx::members

TJKeHuHuiYuanXuanZe::TJKeHuHuiYuanXuanZe(jx::kit::ClientContext& context, QWidget* parent)
    : ChooserDialog(jx::members::memberChooserSetup(), context, parent) {
  setObjectName(QStringLiteral("TJKeHuHuiYuanXuanZe"));
}
