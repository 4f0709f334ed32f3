// The operation-log window's description; see oplog_query.h.
#include "shell/lists/oplog_query.h"

namespace jx::oplog {

using jx::lists::ColumnFormat;

jx::lists::PagedListSetup listSetup(std::function<QString()> company) {
  jx::lists::PagedListSetup s;
  s.windowName = kWindow;
  s.countTable = kTable;
  s.fromStr = kTable + QStringLiteral(
                           " left join CZY_CaoZuoYuanGong_SJB on "
                           "CZY_CaoZuoYuanGongCaoZuoJiLu_SJB.JL_CaoZuoYuanID=CZY_CaoZuoYuanGong_SJB.CZY_CaoZuoYuanID");
  s.key = QStringLiteral("JL_ID");
  s.selectStr = QStringLiteral(
      "JL_ID,JL_GongSiID,JL_CaoZuoYuanID,CZY_XingMing,JL_CaoZuoLeiBie,JL_CaoZuoQingKuang,JL_ChuLiJieGuo,JL_ShiJian,"
      "JL_ShuoMing,JL_BeiZhu");
  s.columns = {
      {QStringLiteral("JL_CaoZuoYuanID"), QStringLiteral("员工编号"), 0, ColumnFormat::Text, true},
      {QStringLiteral("CZY_XingMing"), QStringLiteral("操作员"), 80},
      {QStringLiteral("JL_CaoZuoLeiBie"), QStringLiteral("操作类别"), 110},
      {QStringLiteral("JL_CaoZuoQingKuang"), QStringLiteral("操作情况"), 140},
      {QStringLiteral("JL_ChuLiJieGuo"), QStringLiteral("处理结果"), 80},
      {QStringLiteral("JL_ShiJian"), QStringLiteral("发生时间"), 140},
      {QStringLiteral("JL_ShuoMing"), QStringLiteral("说明"), 260},
      {QStringLiteral("JL_BeiZhu"), QStringLiteral("备注"), 140},
  };
  s.highestColoured = 10;
  s.pauseAfterJump = true;
  s.scope = [company = std::move(company)] {
    return jx::lists::Condition{QStringLiteral("JL_GongSiID=:g"), {{QStringLiteral("g"), company()}}};
  };
  s.startStatus = QStringLiteral("系统提示：共有 {n} 条操作记录，合计：{m} 页，每页{k} 条。 ");
  s.printTitle = QStringLiteral("操作记录详细表");
  s.printQuestion = QStringLiteral("是否打印当前选择操作记录");
  s.printTemplate = QStringLiteral("操作记录详细");
  return s;
}

jx::kit::QueryPanelSetup queryPanel() {
  jx::kit::QueryPanelSetup q;
  q.tabCaption = QStringLiteral("记录查询");
  q.dateColumn = QStringLiteral("JL_RiQi");
  q.maxRangeDays = 10;
  q.exact = {{QStringLiteral("全精确方式查询"),
              {"JL_CaoZuoYuanID", "JL_CaoZuoLeiBie", "JL_CaoZuoQingKuang", "JL_ChuLiJieGuo", "JL_GongSiID"}}};
  q.fuzzy = {{QStringLiteral("按操作类别查询"), {"JL_CaoZuoLeiBie"}},
             {QStringLiteral("按员工编号查询"), {"JL_CaoZuoYuanID"}},
             {QStringLiteral("按操作情况查询"), {"JL_CaoZuoQingKuang"}},
             {QStringLiteral("按处理结果查询"), {"JL_ChuLiJieGuo"}}};
  q.emptyText = QStringLiteral("请输入要查询的信息");
  q.dayStatus = QStringLiteral("系统提示：{day}日共登记 {n} 条操作记录，合计：{m} 页，每页 {k} 条。 ");
  q.rangeStatus = QStringLiteral("系统提示：从{from}到{to}日共登记 {n} 条操作记录，合计：{m} 页，每页 {k} 条。 ");
  q.exactStatus = QStringLiteral("系统提示：系统共查询到 {n} 操作记录，合计：{m} 页，每页 {k} 条。 ");
  q.fuzzyStatus = QStringLiteral("系统提示：系统共查询到 {n} 位操作记录，合计：{m} 页，每页 {k} 条。 ");
  return q;
}

bool isRowId(const QString& id) {
  if (id.isEmpty() || id.size() > 18) return false;
  for (QChar c : id)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

}  // namespace jx::oplog
