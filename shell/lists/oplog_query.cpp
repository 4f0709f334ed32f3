// The operation-log window's description; see oplog_query.h.
#include "shell/lists/oplog_query.h"

namespace jx::oplog {

using jx::kit::ColumnFormat;

jx::kit::PagedListSetup listSetup(std::function<QString()> company) {
  // company() is called each time the scope is built, and its value is bound as :g rather than
  // spliced into the text.
  const auto scope = [company = std::move(company)] {
    return jx::kit::Condition{QStringLiteral("JL_GongSiID=:g"), {{QStringLiteral("g"), company()}}};
  };
  return {
      .windowName = kWindow,
      .countTable = kTable,
      .fromStr = kTable + QStringLiteral(" left join CZY_CaoZuoYuanGong_SJB on "
                                         "CZY_CaoZuoYuanGongCaoZuoJiLu_SJB.JL_CaoZuoYuanID=CZY_CaoZuoYuanGong_SJB.CZY_CaoZuoYuanID"),
      .key = QStringLiteral("JL_ID"),
      .selectStr = QStringLiteral("JL_ID,JL_GongSiID,JL_CaoZuoYuanID,CZY_XingMing,JL_CaoZuoLeiBie,JL_CaoZuoQingKuang,"
                                  "JL_ChuLiJieGuo,JL_ShiJian,JL_ShuoMing,JL_BeiZhu"),
      .columns = {{QStringLiteral("JL_CaoZuoYuanID"), QStringLiteral("员工编号"), 0, ColumnFormat::Text, true},
                  {QStringLiteral("CZY_XingMing"), QStringLiteral("操作员"), 80},
                  {QStringLiteral("JL_CaoZuoLeiBie"), QStringLiteral("操作类别"), 110},
                  {QStringLiteral("JL_CaoZuoQingKuang"), QStringLiteral("操作情况"), 140},
                  {QStringLiteral("JL_ChuLiJieGuo"), QStringLiteral("处理结果"), 80},
                  {QStringLiteral("JL_ShiJian"), QStringLiteral("发生时间"), 140},
                  {QStringLiteral("JL_ShuoMing"), QStringLiteral("说明"), 260},
                  {QStringLiteral("JL_BeiZhu"), QStringLiteral("备注"), 140}},
      .highestColoured = 10,
      .pauseAfterJump = true,
      .scope = scope,
      .startStatus = QStringLiteral("系统提示：共有 {n} 条操作记录，合计：{m} 页，每页{k} 条。 "),
      .printTitle = QStringLiteral("操作记录详细表"),
      .printQuestion = QStringLiteral("是否打印当前选择操作记录"),
      .printTemplate = QStringLiteral("操作记录详细"),
  };
}

jx::kit::QueryPanelSetup queryPanel() {
  return {
      .tabCaption = QStringLiteral("记录查询"),
      .dateColumn = QStringLiteral("JL_RiQi"),
      .maxRangeDays = 10,
      .fuzzy = {{QStringLiteral("按操作类别查询"), {"JL_CaoZuoLeiBie"}}, {QStringLiteral("按员工编号查询"), {"JL_CaoZuoYuanID"}},
                {QStringLiteral("按操作情况查询"), {"JL_CaoZuoQingKuang"}}, {QStringLiteral("按处理结果查询"), {"JL_ChuLiJieGuo"}}},
      .exact = {{QStringLiteral("全精确方式查询"),
                 {"JL_CaoZuoYuanID", "JL_CaoZuoLeiBie", "JL_CaoZuoQingKuang", "JL_ChuLiJieGuo", "JL_GongSiID"}}},
      .emptyText = QStringLiteral("请输入要查询的信息"),
      .dayStatus = QStringLiteral("系统提示：{day}日共登记 {n} 条操作记录，合计：{m} 页，每页 {k} 条。 "),
      .rangeStatus = QStringLiteral("系统提示：从{from}到{to}日共登记 {n} 条操作记录，合计：{m} 页，每页 {k} 条。 "),
      .exactStatus = QStringLiteral("系统提示：系统共查询到 {n} 操作记录，合计：{m} 页，每页 {k} 条。 "),
      .fuzzyStatus = QStringLiteral("系统提示：系统共查询到 {n} 位操作记录，合计：{m} 页，每页 {k} 条。 "),
  };
}

bool isRowId(const QString& id) {
  // At most 18 characters, so any accepted id, up to 999999999999999999, still fits a signed
  // 64-bit integer, whose maximum has 19 digits.
  if (id.isEmpty() || id.size() > 18) return false;
  // Only ASCII 0–9 passes: "0012" is accepted, while "-5", "12a" and full-width digits are
  // refused.
  for (QChar c : id)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

}  // namespace jx::oplog
