// The operation-log window's queries; see oplog_query.h.
#include "shell/lists/oplog_query.h"

namespace jx::oplog {

using jx::lists::ColumnFormat;
using jx::lists::Condition;
using jx::lists::ListQuery;

namespace {

QString d(const QDate& date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

Condition company(const QString& G) { return Condition{QStringLiteral("JL_GongSiID=:g"), {{QStringLiteral("g"), G}}}; }

}  // namespace

jx::lists::PagedListSetup listSetup() {
  jx::lists::PagedListSetup s;
  s.windowName = kWindow;
  s.provider = QStringLiteral("SQL");
  s.countTable = kTable;
  s.fromStr = kTable + QStringLiteral(
                           " left join CZY_CaoZuoYuanGong_SJB on "
                           "CZY_CaoZuoYuanGongCaoZuoJiLu_SJB.JL_CaoZuoYuanID=CZY_CaoZuoYuanGong_SJB.CZY_CaoZuoYuanID");
  s.key = QStringLiteral("JL_ID");
  s.orderBy = QStringLiteral("JL_ID desc");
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
  s.pageSizeBox = true;
  s.exportHeader = {QStringLiteral("员工编号"), QStringLiteral("操作员"), QStringLiteral("操作类别"),
                    QStringLiteral("操作情况"), QStringLiteral("处理结果"), QStringLiteral("发生时间"),
                    QStringLiteral("说明"), QStringLiteral("备注")};
  s.printTitle = QStringLiteral("操作记录详细表");
  s.printQuestion = QStringLiteral("是否打印当前选择操作记录");
  s.printTemplate = QStringLiteral("操作记录详细");
  return s;
}

ListQuery companyQuery(const QString& G) {
  return {company(G), [](int n, int m, int k) {
            return QStringLiteral("系统提示：共有 %1 条操作记录，合计：%2 页，每页%3 条。 ").arg(n).arg(m).arg(k);
          }};
}

ListQuery dayQuery(const QString& G, const QDate& D) {
  Condition c = company(G);
  c.andAlso(QStringLiteral("JL_RiQi=:d"), {{QStringLiteral("d"), d(D)}});
  const QString day = d(D);
  return {c, [day](int n, int m, int k) {
            return QStringLiteral("系统提示：%1日共登记 %2 条操作记录，合计：%3 页，每页 %4 条。 ").arg(day).arg(n).arg(m).arg(k);
          }};
}

RangeCheck checkRange(const QDate& start, const QDate& end) {
  if (start.daysTo(end) > 10) return RangeCheck::TooLong;
  if (start > end) return RangeCheck::StartAfterEnd;
  return RangeCheck::Ok;
}

ListQuery rangeQuery(const QString& G, const QDate& D1, const QDate& D2) {
  Condition c = company(G);
  c.andAlso(QStringLiteral("JL_RiQi>=:d1 and JL_RiQi<=:d2"), {{QStringLiteral("d1"), d(D1)}, {QStringLiteral("d2"), d(D2)}});
  const QString from = d(D1), to = d(D2);
  return {c, [from, to](int n, int m, int k) {
            return QStringLiteral("系统提示：从%1到%2日共登记 %3 条操作记录，合计：%4 页，每页 %5 条。 ")
                .arg(from, to).arg(n).arg(m).arg(k);
          }};
}

ListQuery exactQuery(const QString& G, const QString& typed) {
  Condition c = company(G);
  c.andAlso(QStringLiteral("(JL_CaoZuoYuanID=:t or JL_CaoZuoLeiBie=:t or JL_CaoZuoQingKuang=:t or "
                           "JL_ChuLiJieGuo=:t or JL_GongSiID=:t)"),
            {{QStringLiteral("t"), typed.trimmed()}});
  return {c, [](int n, int m, int k) {
            return QStringLiteral("系统提示：系统共查询到 %1 操作记录，合计：%2 页，每页 %3 条。 ").arg(n).arg(m).arg(k);
          }};
}

QStringList fuzzyChoices() {
  return {QStringLiteral("按操作类别查询"), QStringLiteral("按员工编号查询"), QStringLiteral("按操作情况查询"),
          QStringLiteral("按处理结果查询")};
}

QStringList exactChoices() { return {QStringLiteral("全精确方式查询")}; }

std::optional<QString> fuzzyColumn(const QString& choice) {
  // Choice → column; the column name never comes from what was typed.
  static const std::pair<const char16_t*, const char*> columns[] = {
      {u"按操作类别查询", "JL_CaoZuoLeiBie"},
      {u"按员工编号查询", "JL_CaoZuoYuanID"},
      {u"按操作情况查询", "JL_CaoZuoQingKuang"},
      {u"按处理结果查询", "JL_ChuLiJieGuo"},
  };
  for (const auto& [text, column] : columns)
    if (choice == QString::fromUtf16(text)) return QString::fromLatin1(column);
  return std::nullopt;
}

ListQuery fuzzyQuery(const QString& G, const QString& column, const QString& typed) {
  Condition c = company(G);
  c.andAlso(column + QStringLiteral(" like :t"), {{QStringLiteral("t"), jx::lists::likePattern(typed)}});
  return {c, [](int n, int m, int k) {
            return QStringLiteral("系统提示：系统共查询到 %1 位操作记录，合计：%2 页，每页 %3 条。 ").arg(n).arg(m).arg(k);
          }};
}

bool isRowId(const QString& id) {
  if (id.isEmpty() || id.size() > 18) return false;
  for (QChar c : id)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

}  // namespace jx::oplog
