#include "sales/analysis/finance_figures.h"

#include <stdexcept>

#include "platform/remote/dataset.h"

namespace jx::sales {

namespace {

const QString kJournal = QStringLiteral("XTWH_GongSiLiuShuiXiangXi_SJB");
// The journal's sums per company, day, kind and method, kept by the server with every journal
// write; its key columns hold the journal's texts, so the journal's conditions apply as written.
const QString kTotals = QStringLiteral("JX_JournalDayTotals");
const QString kIncome = QStringLiteral("收入");
const QString kExpense = QStringLiteral("支出");

jx::Money amount(jx::remote::TField f) {
  const QString text = f.AsString();  // SUM of no amount is null, read as ""
  const auto m = jx::Money::parse(text.toStdString());
  if (!m) throw std::runtime_error("finance analysis: not an amount: \"" + text.toStdString() + "\"");
  return *m;
}

// The three sums of each group of `by` columns, for the company's rows matching `where`, and
// how many of those rows' amounts are not numbers. Grouping by kind and method lets one
// statement serve every figure of a chart; the day totals hold a few groups a day where the
// journal holds thousands of rows.
QString groupedSums(const QString& by, const QString& where) {
  return QStringLiteral("select %1,LS_LeiBie,LS_JSFangShi,SUM(LS_ShouRuJinE) AS LS_ShouRuJinE,"
                        "SUM(LS_ZhiChuJine) AS LS_ZhiChuJine,SUM(LS_ChengBenJinE) AS LS_ChengBenJinE,"
                        "SUM(LS_BadAmounts) AS LS_BadAmounts from ")
             .arg(by) +
         kTotals + QStringLiteral(" where LS_GongSiID=:g and ") + where +
         QStringLiteral(" group by %1,LS_LeiBie,LS_JSFangShi").arg(by);
}

int methodIndex(const QString& method) {
  const auto& m = incomeMethods();
  for (int i = 0; i < kIncomeMethods; ++i)
    if (m[i] == method) return i;
  return -1;
}

// Adds one group's sums to `f`: income only of the counted methods, expense only of expense rows,
// cost of every row.
void addGroup(PeriodFigures& f, jx::remote::TClientDataSet& ds, jx::Money* byMethod = nullptr) {
  if (ds.FieldByName("LS_BadAmounts").AsString().trimmed().toLongLong() != 0)
    throw std::runtime_error("finance analysis: a journal amount of the period is not a number");
  const QString kind = ds.FieldByName("LS_LeiBie").AsString();
  const int method = methodIndex(ds.FieldByName("LS_JSFangShi").AsString());
  if (kind == kIncome && method >= 0) {
    const jx::Money in = amount(ds.FieldByName("LS_ShouRuJinE"));
    f.income = f.income + in;
    if (byMethod) byMethod[method] = byMethod[method] + in;
  }
  if (kind == kExpense) f.expense = f.expense + amount(ds.FieldByName("LS_ZhiChuJine"));
  f.cost = f.cost + amount(ds.FieldByName("LS_ChengBenJinE"));
}

// Year, month and day are whole numbers from a date, written as literals so the server compares
// the stored texts as numbers: a row counts by its year and month columns, whatever its LS_RiQi.
QString periodWhere(int year, int month /* 0: whole year */) {
  QString w = QStringLiteral("LS_NianFen=%1").arg(year);
  if (month) w += QStringLiteral(" and LS_YueDu=%1").arg(month);
  return w;
}

std::vector<PeriodFigures> byNumber(jx::remote::TSQLConnection& c, const QString& company, int year, int month,
                                    const QString& column, int size) {
  jx::remote::TClientDataSet ds(c, "SQL");
  ds.CommandText = groupedSums(column, periodWhere(year, month));
  ds.Params.set("g", company);
  ds.Open();
  std::vector<PeriodFigures> out(size);
  for (ds.First(); !ds.Eof(); ds.Next()) {
    bool ok = false;
    const int n = ds.FieldByName(column).AsString().trimmed().toInt(&ok);
    if (!ok || n < 1 || n > size) continue;  // not a day (month) of this period
    addGroup(out[n - 1], ds);
  }
  return out;
}

}  // namespace

const std::array<QString, kIncomeMethods>& incomeMethods() {
  static const std::array<QString, kIncomeMethods> m{QStringLiteral("现金结算"), QStringLiteral("银联结算"),
                                                     QStringLiteral("微信结算"), QStringLiteral("支付宝结算"),
                                                     QStringLiteral("其它方式结算")};
  return m;
}

AccountBalances accountBalances(jx::remote::TSQLConnection& c, const QString& company) {
  jx::remote::TClientDataSet ds(c, "GOSQL");
  ds.CommandText = QStringLiteral(
      "select top 1 GS_XianJin,GS_YinLian,GS_WeiXin,GS_ZhiFuBao,GS_QiTa from XTWH_GongSiJiBenXinXi_SJB "
      "where GS_GongSiID=:g");
  ds.Params.set("g", company);
  ds.Open();
  if (ds.IsEmpty()) return {};
  return {amount(ds.FieldByName("GS_XianJin")), amount(ds.FieldByName("GS_YinLian")),
          amount(ds.FieldByName("GS_WeiXin")), amount(ds.FieldByName("GS_ZhiFuBao")),
          amount(ds.FieldByName("GS_QiTa"))};
}

bool hasJournal(jx::remote::TSQLConnection& c, const QString& company) {
  jx::remote::TClientDataSet ds(c, "SQL");
  ds.CommandText = QStringLiteral("select top 1 LS_ID from ") + kJournal + QStringLiteral(" where LS_GongSiID=:g");
  ds.Params.set("g", company);
  ds.Open();
  return !ds.IsEmpty();
}

DayFigures dayFigures(jx::remote::TSQLConnection& c, const QString& company, const QDate& day) {
  jx::remote::TClientDataSet ds(c, "GOSQL");
  ds.CommandText = groupedSums(QStringLiteral("LS_RiQi"), QStringLiteral("LS_RiQi=:d"));
  ds.Params.set("g", company);
  ds.Params.set("d", day.toString("yyyy-MM-dd"));
  ds.Open();
  DayFigures f;
  for (ds.First(); !ds.Eof(); ds.Next()) addGroup(f.total, ds, f.byMethod.data());
  return f;
}

std::vector<PeriodFigures> monthFigures(jx::remote::TSQLConnection& c, const QString& company, int year, int month) {
  return byNumber(c, company, year, month, QStringLiteral("LS_LRiQi"), QDate(year, month, 1).daysInMonth());
}

std::vector<PeriodFigures> yearFigures(jx::remote::TSQLConnection& c, const QString& company, int year) {
  return byNumber(c, company, year, 0, QStringLiteral("LS_YueDu"), 12);
}

}  // namespace jx::sales
