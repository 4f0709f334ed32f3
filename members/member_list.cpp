// The member list's description (list, query panel, contacts pane) and its delete rules; see
// member_list.h.
#include "members/member_list.h"

#include "common/money.h"
#include "members/member_query.h"
#include "members/public/member_trees.h"
#include "platform/remote/batch.h"

namespace jx::members {

namespace {

// A level or region node lists that node's own members (taken by id: its name may be another
// company's too).
jx::kit::TreePage memberTree(const QString& caption, jx::kit::TreeSource source, const QString& column, const QString& what) {
  // The node query always returns a query, so clicking any node lists members. The node's id is
  // bound as :t against the member column, and column and what are captured by value.
  return {caption, std::move(source), {}, false, {}, [column, what](const QString& id, const QString&) {
            // With what set to 等级, the status reads 系统提示：当前等级共查询到 {n} 位客户会员信息，, followed by
            // kMemberPages.
            return std::optional(jx::kit::ListQuery{
                {column + QStringLiteral("=:t"), {{QStringLiteral("t"), id}}},
                jx::kit::statusFrom(QStringLiteral("系统提示：当前") + what + QStringLiteral("共查询到 {n} 位客户会员信息，") + kMemberPages)});
          }};
}

}  // namespace

// company is called each time the scope is built, so the list follows the current company.
jx::kit::PagedListSetup memberListSetup(std::function<QString()> company) {
  using jx::kit::ColumnFormat;
  jx::kit::ListColumn source{QStringLiteral("KH_LaiYuan"), QStringLiteral("来源"), 50};
  source.printed = false;  // exported, but the print starts at 编号
  jx::kit::ListColumn sex{QStringLiteral("KH_XingBie"), QStringLiteral("性别"), 50};
  sex.exportCaption = QStringLiteral("姓别");  // the workbook's heading as it has always read
  jx::kit::PagedListSetup s{
      .windowName = QStringLiteral("客户会员管理"),
      .countTable = QStringLiteral("KHZL_KeHuZiLiaoXiangXi_SJB"),
      // Left joins: a member whose level or company row is gone is still listed and counted.
      .fromStr = QStringLiteral(
          "KHZL_KeHuZiLiaoXiangXi_SJB left join KHZL_KeHuLeiBieXiangXi_SJB"
          " on KHZL_KeHuZiLiaoXiangXi_SJB.KH_LeiBieID=KHZL_KeHuLeiBieXiangXi_SJB.ID"
          " left join XTWH_GongSiJiBenXinXi_SJB on KHZL_KeHuZiLiaoXiangXi_SJB.KH_GongSiID=XTWH_GongSiJiBenXinXi_SJB.GS_GongSiID"),
      .key = QStringLiteral("KH_ID"),
      .columns = {source,
                  {QStringLiteral("KH_BianHao"), QStringLiteral("编号"), 90},
                  {QStringLiteral("KH_MingCheng"), QStringLiteral("姓名"), 80},
                  sex,
                  {QStringLiteral("KH_DianHua"), QStringLiteral("电话"), 100},
                  {QStringLiteral("KH_ShouJi"), QStringLiteral("手机"), 100},
                  {QStringLiteral("KH_ChuShengRiQi"), QStringLiteral("生日"), 90},
                  {QStringLiteral("KH_DangQianYuCun"), QStringLiteral("预存金额"), 80, ColumnFormat::Number},
                  {QStringLiteral("KH_DangQianJiFen"), QStringLiteral("会员积分"), 70, ColumnFormat::Number},
                  {QStringLiteral("KH_XiaoFeiZongE"), QStringLiteral("消费总额"), 80, ColumnFormat::Money},
                  {QStringLiteral("KH_ZuiJinLianXiShiJian"), QStringLiteral("最近联系时间"), 140},
                  {QStringLiteral("LB_MingCheng"), QStringLiteral("会员等级"), 80},
                  {QStringLiteral("GS_MingCheng"), QStringLiteral("所属店铺"), 158, ColumnFormat::Text, false, true},
                  {QStringLiteral("KH_RiQi"), QStringLiteral("办卡日期"), 90}},
      .highestColoured = 15,
      .numberColoured = true,
      .pageSizeUnbounded = true,
      .scope = [company = std::move(company)] {
        return jx::kit::Condition{QStringLiteral("KH_GongSiID=:g"), {{QStringLiteral("g"), company()}}};
      },
      .startStatus = QStringLiteral("系统提示：共有 {n} 位客户会员信息，") + kMemberPages,
      .printTitle = QStringLiteral("客户会员详细表"),
      .printQuestion = QStringLiteral("是否打印当前选择客户会员信息"),
      .printTemplate = QStringLiteral("客户会员详细表"),
      .printReconnects = true,
      .printLastFirst = true,
  };
  // A failed full load or page fetch leaves the status line and the rows as they were, and
  // says nothing.
  s.quietPages = true;
  // The first load carries no condition of its own and is silent, in line with quietPages. The
  // status template is copied into the lambda.
  s.startQuery = [status = s.startStatus] {
    jx::kit::ListQuery q{{}, jx::kit::statusFrom(status)};
    q.silent = true;
    return q;
  };
  return s;
}


// The panel is described as plain data; only the advanced form and the two trees carry behaviour.
jx::kit::QueryPanelSetup memberQueryPanel(jx::kit::ClientContext& ctx, std::function<void(const AdvancedQuery&)> advanced) {
  return {
      .tabCaption = QStringLiteral("会员查询"),
      .dateColumn = QStringLiteral("KH_RiQi"),
      .maxRangeDays = 30,
      .fuzzy = {{QStringLiteral("按会员卡号、姓名、手机查询"),
                 {QStringLiteral("KH_BianHao"), QStringLiteral("KH_MingCheng"), QStringLiteral("KH_ShouJi")}}},
      .textHint = QStringLiteral("请输入会员卡号、姓名、手机查询"),
      .doubleClickClears = true,
      .refusedCharacters = QStringLiteral("=,+-?/"),
      .dayStatus = QStringLiteral("系统提示：{day}日共登记 {n} 位客户会员信息，") + kMemberPages,
      .rangeStatus = QStringLiteral("系统提示：从{from}到{to}日共登记 {n} 位客户会员信息，") + kMemberPages,
      .fuzzyStatus = QStringLiteral("系统提示：系统共查询到 {n} 位客户会员信息，") + kMemberPages,
      // One page "会员查询": the quick query, the advanced query, the card dates; the two
      // trees are pages of their own.
      .calendar = false,
      .textFirst = true,
      .textCaption = QStringLiteral("快速查询 "),
      .dateCaption = QStringLiteral("日期查询"),
      .fromLabel = QStringLiteral("办卡日期"),
      .toLabel = QStringLiteral("至"),
      .form = advancedForm(ctx,
                           [advanced = std::move(advanced)](const AdvancedQuery& q) {
                             // The advanced query goes to the caller, and the empty optional means
                             // the panel itself starts no list query.
                             advanced(q);
                             return std::optional<jx::kit::ListQuery>();
                           }),
      .trees = {memberTree(QStringLiteral("会员等级"), levelTree(), QStringLiteral("KH_LeiBieID"), QStringLiteral("等级")),
                memberTree(QStringLiteral("会员区域"), regionTree(), QStringLiteral("KH_QuYuID"), QStringLiteral("区域"))},
  };
}

// Contacts are filed under the member's number (KH_BianHao), matched against LXR_KeHuID, the same
// column addDeleteSteps clears by number.
jx::kit::RelatedRows memberContactsPane() {
  using jx::kit::ColumnFormat;
  return {
      .caption = QStringLiteral("会员联系人"),
      .sql = QStringLiteral("select LXR_ID,LXR_GuanXi,LXR_XingMing,LXR_XingBie,LXR_DianHua,LXR_ShouJi,LXR_QQ,"
                            "LXR_ChuShengRiQi,LXR_DiZhi,LXR_RiQi from KHZL_KehuLianXiRenXiangXi_SJB where LXR_KeHuID=:n"),
      .key = QStringLiteral("KH_BianHao"),
      .columns = {{QStringLiteral("LXR_ID"), QStringLiteral("ID"), 0, ColumnFormat::Text, true},
                  {QStringLiteral("LXR_GuanXi"), QStringLiteral("关系"), 60},
                  {QStringLiteral("LXR_XingMing"), QStringLiteral("姓名"), 80},
                  {QStringLiteral("LXR_XingBie"), QStringLiteral("姓别"), 50},
                  {QStringLiteral("LXR_DianHua"), QStringLiteral("电话"), 100},
                  {QStringLiteral("LXR_ShouJi"), QStringLiteral("手机"), 100},
                  {QStringLiteral("LXR_QQ"), QStringLiteral("QQ"), 80},
                  {QStringLiteral("LXR_ChuShengRiQi"), QStringLiteral("生日"), 90},
                  {QStringLiteral("LXR_DiZhi"), QStringLiteral("地址"), 158, ColumnFormat::Text, false, true},
                  {QStringLiteral("LXR_RiQi"), QStringLiteral("创建日期"), 90}},
      .status = QStringLiteral("系统提示：系统自动显示当前会员的联系人。"),
      .order = QStringLiteral("LXR_ID"),
      .searchColumns = {QStringLiteral("LXR_XingMing"), QStringLiteral("LXR_ShouJi")},
      .searchHint = QStringLiteral("请输入联系人姓名、手机查询"),
      .loadedStatus = QStringLiteral("系统提示：共查询到 {n} 条联系人。"),
      .quietLoad = true,
      .listTools = true,
  };
}

// A blank balance, or one that parses equal to a default Money, allows the delete. Any other text
// is refused, both a positive amount such as 12.50 and text that does not parse.
QString deleteRefusal(const QString& balance) {
  const QString b = balance.trimmed();
  if (b.isEmpty()) return {};
  const auto money = jx::Money::parse(b.toStdString());
  if (money && *money == jx::Money{}) return {};
  return QStringLiteral("当前会员还有预存金额，不能删除，请先办理提现");
}

// Queues the deletes in order: first the rows filed under the member's number in six tables, then
// the member row itself by id and balance.
void addDeleteSteps(jx::remote::TBatch& batch, const QString& number, const QString& id, const QString& balance) {
  jx::remote::TParams n;
  n.set(QStringLiteral("n"), number.trimmed());
  // Each entry is a table and its column; for example, the second becomes Delete from
  // GG_GongGongTuPian_SJB where TP_LeiBieID=:n. The same n parameters serve all six statements.
  for (const char* rows : {"GG_GongGongZiDingXinXi_SJB where ZD_LeiBieID", "GG_GongGongTuPian_SJB where TP_LeiBieID",
                           "KHZL_KehuLianXiRenXiangXi_SJB where LXR_KeHuID", "KHZL_KeHuJiFenJiLu_SJB where JF_KeHuID",
                           "KHZL_KeHuYeWuDuiZhangXiangXi_SJB where DZ_KeHuID",
                           "KHZL_KeHuCaiWuDuiZhangXiangXi_SJB where DZ_KeHuID"})
    batch.execute(QStringLiteral("Delete from ") + QLatin1String(rows) + QStringLiteral("=:n"), n);
  jx::remote::TParams m;
  m.set(QStringLiteral("i"), id.trimmed());
  // The balance is bound as given, without trimming, so it must be the row's text as it was read.
  m.set(QStringLiteral("y"), balance);
  // Exactly this row, still with the balance that was checked: a recharge posted meanwhile
  // fails the whole delete instead of letting the money vanish.
  batch.execute(QStringLiteral("Delete from KHZL_KeHuZiLiaoXiangXi_SJB where KH_ID=:i and KH_DangQianYuCun=:y"), m, 1);
}


}  // namespace jx::members
