// The member look-up's rules apart from its box: the columns it reads, its test for typed text,
// the choice among several matches and the main window's quick search; see ChaXunHuiYuan.h.
#include <QDate>

#include "kit/lists/chooser_dialog.h"
#include "kit/client_context.h"
#include "kit/modal.h"
#include "members/public/ChaXunHuiYuan.h"
#include "platform/remote/dataset.h"

namespace jx::members {
namespace {

// Appended after memberLevelJoin() in the match chooser so each row can show its shop's name
// (GS_MingCheng); as a left join, a member whose company row is missing is still listed.
const QString kCompanyJoin = QStringLiteral(
    " left join XTWH_GongSiJiBenXinXi_SJB on KHZL_KeHuZiLiaoXiangXi_SJB.KH_GongSiID=XTWH_GongSiJiBenXinXi_SJB.GS_GongSiID");

}  // namespace

// A left join, so a member whose KH_LeiBieID names no level row is still found, with the LB_
// columns empty.
QString memberLevelJoin() {
  return QStringLiteral(
      "KHZL_KeHuZiLiaoXiangXi_SJB left join KHZL_KeHuLeiBieXiangXi_SJB"
      " on KHZL_KeHuZiLiaoXiangXi_SJB.KH_LeiBieID=KHZL_KeHuLeiBieXiangXi_SJB.ID");
}

QStringList memberColumns(ChaXunHuiYuanSetup::Columns set) {
  switch (set) {
    case ChaXunHuiYuanSetup::Columns::A:
      return {"KH_BianHao", "KH_MingCheng", "KH_DangQianYuCun", "KH_DangQianJiFen", "KH_ShuoMing",
              "KH_YouXiaoQiXian", "LB_MingCheng", "LB_SheKou"};
    case ChaXunHuiYuanSetup::Columns::B:
      return {"KH_BianHao", "KH_MingCheng", "KH_DangQianYuCun", "KH_DangQianJiFen", "KH_YouXiaoQiXian", "LB_MingCheng"};
    case ChaXunHuiYuanSetup::Columns::C:
      return {"KH_BianHao", "KH_MingCheng", "KH_LeiBieID", "KH_DangQianYuCun", "KH_DangQianJiFen",
              "KH_YouXiaoQiXian", "KH_ShouJi", "LB_MingCheng"};
  }
  // Reached only for a value outside the three enumerators, which gets no columns at all.
  return {};
}

// Only the yyyy-MM-dd form parses; with expiry E, today equal to E gives false and the next day
// gives true, while an empty or otherwise formatted text makes an invalid date and so false.
bool memberExpired(const QString& youXiaoQiXian, const QDate& today) {
  const QDate end = QDate::fromString(youXiaoQiXian.trimmed(), QStringLiteral("yyyy-MM-dd"));
  return end.isValid() && today > end;
}

jx::kit::Condition memberTextCondition(const QString& typed, const QString& company) {
  const QString x = typed.trimmed();
  // The same trimmed text is bound once per column; typing " 1001 " matches a number, name or
  // mobile of exactly 1001, with no wildcard or partial match.
  jx::kit::Condition c{QStringLiteral("(KH_BianHao=:b or KH_MingCheng=:m or KH_ShouJi=:s)"), {{"b", x}, {"m", x}, {"s", x}}};
  if (!company.isEmpty()) {
    // Placed ahead of the parenthesised or-group, so the company test holds for all three
    // alternatives.
    c.where = QStringLiteral("KH_GongSiID=:g and ") + c.where;
    c.params.insert("g", company);
  }
  return c;
}

QString chooseAmongMatches(jx::kit::ClientContext& ctx, QWidget* parent, const jx::kit::Condition& matches) {
  jx::kit::ChooserSetup s;
  s.title = QStringLiteral("选择会员");
  s.table = memberLevelJoin() + kCompanyJoin;
  s.columns = {{QStringLiteral("KH_BianHao"), QStringLiteral("卡号"), 100},
               {QStringLiteral("KH_MingCheng"), QStringLiteral("姓名"), 90},
               {QStringLiteral("KH_ShouJi"), QStringLiteral("手机"), 110},
               {QStringLiteral("LB_MingCheng"), QStringLiteral("会员等级"), 90},
               {QStringLiteral("GS_MingCheng"), QStringLiteral("所属店铺"), 130}};
  s.chooseBy(QStringLiteral("KH_BianHao"), QStringLiteral("KH_MingCheng"), {QStringLiteral("KH_ShouJi")});
  s.emptySearchWarning.clear();
  s.closeBox = true;
  // The chooser lists only rows meeting the given condition; its own search narrows further within
  // them.
  s.scope = [matches](jx::kit::JXFields&) { return matches; };
  s.countTexts(QStringLiteral("系统提示：共有 %1 位会员符合查询条件，请双击选择。"),
               QStringLiteral("系统提示：共查询到 %1 位会员信息。"));
  auto& f = ctx.fields();
  // Cleared first so that giving up or closing the box leaves them empty and the function returns
  // an empty number.
  f.ShuJuID.clear();
  f.LinShi.clear();
  auto* chooser = new jx::kit::ChooserDialog(std::move(s), ctx, parent);
  chooser->setObjectName(QStringLiteral("HuiYuanDuoXuan"));
  jx::kit::execModal(chooser);
  return f.ShuJuID.trimmed();
}

jx::kit::FoundRecord findMember(jx::kit::ClientContext& ctx, QWidget* parent, const QString& typed) {
  const jx::kit::Condition c = memberTextCondition(typed);
  jx::remote::TClientDataSet ds(ctx.connection(), QStringLiteral("SQL"));
  // Two rows are enough to know the text is ambiguous.
  ds.CommandText = QStringLiteral("select top 2 KH_BianHao from KHZL_KeHuZiLiaoXiangXi_SJB where ") + c.where +
                   QStringLiteral(" order by KH_ID");
  for (auto it = c.params.begin(); it != c.params.end(); ++it) ds.Params.set(it.key(), it.value());
  ds.Open();
  // No member matches: an empty answer.
  if (ds.IsEmpty()) return {};
  ds.First();
  const QString first = ds.FieldByName(QStringLiteral("KH_BianHao")).AsString().trimmed();
  ds.Next();
  // One row gives that number; a second row gives no number but a callback that reopens the
  // matches through chooseAmongMatches, and since it captures ctx by reference the context must
  // outlive its use.
  if (ds.Eof()) return {first, true};
  return {{}, true, [&ctx, parent, c] { return chooseAmongMatches(ctx, parent, c); }};
}

}  // namespace jx::members
