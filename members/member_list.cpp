// The member list's description and its delete rules; see member_list.h.
#include "members/member_list.h"

#include "common/money.h"
#include "platform/remote/batch.h"

namespace jx::members {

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
                  {QStringLiteral("KH_DangQianYuCun"), QStringLiteral("预存金额"), 80},
                  {QStringLiteral("KH_DangQianJiFen"), QStringLiteral("会员积分"), 70},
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
  s.startQuery = [status = s.startStatus] {
    jx::kit::ListQuery q{{}, jx::kit::statusFrom(status)};
    q.silent = true;
    return q;
  };
  return s;
}


QString deleteRefusal(const QString& balance) {
  const QString b = balance.trimmed();
  if (b.isEmpty()) return {};
  const auto money = jx::Money::parse(b.toStdString());
  if (money && *money == jx::Money{}) return {};
  return QStringLiteral("当前会员还有预存金额，不能删除，请先办理提现");
}

void addDeleteSteps(jx::remote::TBatch& batch, const QString& number, const QString& id, const QString& balance) {
  jx::remote::TParams n;
  n.set(QStringLiteral("n"), number.trimmed());
  for (const char* rows : {"GG_GongGongZiDingXinXi_SJB where ZD_LeiBieID", "GG_GongGongTuPian_SJB where TP_LeiBieID",
                           "KHZL_KehuLianXiRenXiangXi_SJB where LXR_KeHuID", "KHZL_KeHuJiFenJiLu_SJB where JF_KeHuID",
                           "KHZL_KeHuYeWuDuiZhangXiangXi_SJB where DZ_KeHuID",
                           "KHZL_KeHuCaiWuDuiZhangXiangXi_SJB where DZ_KeHuID"})
    batch.execute(QStringLiteral("Delete from ") + QLatin1String(rows) + QStringLiteral("=:n"), n);
  jx::remote::TParams m;
  m.set(QStringLiteral("i"), id.trimmed());
  m.set(QStringLiteral("y"), balance);
  // Exactly this row, still with the balance that was checked: a recharge posted meanwhile
  // fails the whole delete instead of letting the money vanish.
  batch.execute(QStringLiteral("Delete from KHZL_KeHuZiLiaoXiangXi_SJB where KH_ID=:i and KH_DangQianYuCun=:y"), m, 1);
}


}  // namespace jx::members
