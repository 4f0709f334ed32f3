// The payroll's arithmetic and words without widgets or a connection: the month text and its
// period, the payslip formula in exact decimal, the commission, the amount texts and the state
// words of runs and payslips. The generation, the windows and the tests all use these.
#pragma once

#include <QString>

#include <optional>

#include "common/money.h"

namespace jx::staff::payroll {

// State words, exactly as they are stored.
inline const QString kRunGenerated = QStringLiteral("已生成工资，等待审核。");
inline const QString kRunAudited = QStringLiteral("已审核");
inline const QString kSlipWaiting = QStringLiteral("等待发放");
inline const QString kSlipPaid = QStringLiteral("已发放");

// Source words the sums rely on.
inline const QString kItemSalary = QStringLiteral("工资项目");
inline const QString kItemAllowance = QStringLiteral("补贴项目");
inline const QString kItemDeduction = QStringLiteral("扣款项目");
inline const QString kReward = QStringLiteral("奖励");
inline const QString kFine = QStringLiteral("罚款");
inline const QString kSale = QStringLiteral("商品销售");

inline const QString kWindow = QStringLiteral("工资发放管理");

// "2015年08月".
QString monthText(int year, int month);

// The first and the last day of a month, "yyyy-MM-dd", both inclusive.
struct Period {
  QString first, last;
};
Period monthPeriod(int year, int month);

// The amounts of one payslip. JTZE and KGZE stay zero; they exist because the slip has them.
struct Amounts {
  Money GZZE, JTZE, BTZE, KCXE, KGZE, JKZE, JLZE, FKZE, YWTC1;
  // 应发工资 = GZZE + JTZE + BTZE − KCXE − KGZE − JKZE + JLZE − FKZE + YWTC1, exactly.
  Money YFGZ() const;
  bool operator==(const Amounts&) const = default;
};

// Rounds to whole cents, halves away from zero (the two-decimal step every sum goes through).
Money roundCents(Money m);

// The commission: the month's sales times the template's fraction, rounded to cents. The
// fraction is the template's text ("0.1", "5", "" = 0); nullopt when it is not a number.
std::optional<Money> commission(Money sales, const QString& fraction);

// An amount as the payslip and run rows store it: "%10.2f", padded to ten, not trimmed.
QString storedAmount(Money m);
// An amount as the lists show it: two decimals, trimmed; an empty text shows 0.00; text that
// is not a number is shown as it stands.
QString shownAmount(const QString& stored);

}  // namespace jx::staff::payroll
