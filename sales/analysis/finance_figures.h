// The figures of the finance analyses, read from the day totals the server keeps of the company
// cash journal (per company, day, kind and method; server/journal_totals.h). Each chart costs
// one statement: the server adds the period's totals of each group as exact decimals; the few
// group sums are then put together here with Money. No widget, so the sums are tested against
// hand-computed fixtures.
#pragma once

#include <QDate>
#include <QString>

#include <array>
#include <optional>
#include <vector>

#include "common/money.h"

namespace jx::remote {
class TSQLConnection;
}

namespace jx::sales {

// The settlement methods whose income rows count as income, in the daily chart's order. Stored
// value ("账户结算") and debt ("欠款挂单") are left out everywhere: their money is counted when it
// comes in (the recharge, the settlement), so counting the spending too would count it twice.
inline constexpr int kIncomeMethods = 5;
const std::array<QString, kIncomeMethods>& incomeMethods();  // 现金结算 银联结算 微信结算 支付宝结算 其它方式结算

struct PeriodFigures {
  jx::Money income, expense, cost;
  jx::Money profit() const { return income - expense - cost; }
  jx::Money profitWithoutCost() const { return income - expense; }  // the yearly chart's profit
};

struct DayFigures {
  std::array<jx::Money, kIncomeMethods> byMethod;  // in incomeMethods() order
  PeriodFigures total;                             // income = the five added
};

struct AccountBalances {
  jx::Money cash, unionPay, weChat, alipay, other;  // GS_XianJin GS_YinLian GS_WeiXin GS_ZhiFuBao GS_QiTa
};

// All of these throw jx::remote::RemoteError when the server fails and std::runtime_error when
// a stored amount is not a number; the caller reports either as a failed run.

// The company's five accounts; all zero when the company row is missing.
AccountBalances accountBalances(jx::remote::TSQLConnection& c, const QString& company);
// Whether the company has any journal row (a company without one gets an empty daily chart).
bool hasJournal(jx::remote::TSQLConnection& c, const QString& company);
// One day, compared with LS_RiQi.
DayFigures dayFigures(jx::remote::TSQLConnection& c, const QString& company, const QDate& day);
// Every day of the month, index 0 = day 1; an empty day is zero. Year, month and day are
// compared as numbers (a stored "05" is month 5).
std::vector<PeriodFigures> monthFigures(jx::remote::TSQLConnection& c, const QString& company, int year, int month);
// Months 1 to 12 of the year, index 0 = January.
std::vector<PeriodFigures> yearFigures(jx::remote::TSQLConnection& c, const QString& company, int year);

}  // namespace jx::sales
