// The payroll's month, period, formula, commission and amount texts, without a connection.
#include <gtest/gtest.h>

#include "staff/payroll/payroll_rules.h"

namespace {

using namespace jx::staff::payroll;
using jx::Money;

// Dereferences the parse result unchecked, so every literal passed here must be one Money::parse
// accepts.
Money m(const char* s) { return *Money::parse(s); }

TEST(PayrollRules, MonthTextAndPeriod) {
  struct Case {
    int y, mo;
    const char *text, *first, *last;
  } cases[] = {
      {2015, 8, "2015年08月", "2015-08-01", "2015-08-31"},
      {2024, 2, "2024年02月", "2024-02-01", "2024-02-29"},  // leap year
      {2023, 2, "2023年02月", "2023-02-01", "2023-02-28"},
      {2100, 2, "2100年02月", "2100-02-01", "2100-02-28"},  // not a leap year
      {2026, 4, "2026年04月", "2026-04-01", "2026-04-30"},
      {2026, 12, "2026年12月", "2026-12-01", "2026-12-31"},
  };
  // Each case checks both the month's text and its first and last day; 2100 is divisible by 100
  // but not 400, so its February ends on the 28th.
  for (const Case& c : cases) {
    EXPECT_EQ(monthText(c.y, c.mo), QString::fromUtf8(c.text));
    const Period p = monthPeriod(c.y, c.mo);
    EXPECT_EQ(p.first, c.first);
    EXPECT_EQ(p.last, c.last) << c.text;
  }
}

TEST(PayrollRules, DuePayFormulaIsExactAndMayBeNegative) {
  Amounts a;
  a.GZZE = m("3000.10");
  a.BTZE = m("200.20");
  a.KCXE = m("100.30");
  a.JKZE = m("50.40");
  a.JLZE = m("10.50");
  a.FKZE = m("20.60");
  a.YWTC1 = m("0.70");
  // Traced: 3000.10 + 200.20 − 100.30 − 50.40 + 10.50 − 20.60 + 0.70 = 3040.20.
  EXPECT_EQ(a.YFGZ(), m("3040.20"));
  Amounts owes;
  owes.GZZE = m("100");
  owes.KCXE = m("80");
  owes.JKZE = m("30");
  owes.FKZE = m("0.01");
  EXPECT_EQ(owes.YFGZ(), m("-10.01"));
  // Stored amounts are right-aligned to ten characters, the sign included.
  EXPECT_EQ(storedAmount(owes.YFGZ()), "    -10.01");
  // Large amounts keep every cent (no single-precision step).
  Amounts big;
  big.GZZE = m("131072.01");
  // 131072 is 2^17, where a float's 24-bit significand can no longer hold the cent.
  EXPECT_EQ(storedAmount(big.YFGZ()), " 131072.01");
}

TEST(PayrollRules, CommissionRoundsOnceHalfAwayFromZero) {
  struct Case {
    const char *sales, *fraction, *want;
  } cases[] = {
      {"1000.00", "0.1", "100.00"},  {"0.05", "0.5", "0.03"},   // 0.025 → 0.03
      {"12.34", "5", "61.70"},       {"999.99", "0", "0.00"},   {"100", "", "0.00"},
      {"-0.05", "0.5", "-0.03"},     {"33.33", "0.3333", "11.11"},
  };
  for (const Case& c : cases) {
    // The fraction is text; 33.33 × 0.3333 = 11.108889 rounds once to 11.11, and an empty fraction
    // gives 0.00 rather than failing.
    const auto got = commission(m(c.sales), QString::fromUtf8(c.fraction));
    ASSERT_TRUE(got) << c.sales << " x " << c.fraction;
    EXPECT_EQ(QString::fromStdString(got->format2()), c.want) << c.sales << " x " << c.fraction;
  }
  // Malformed fraction texts yield an empty result, not zero.
  EXPECT_FALSE(commission(m("1"), "0.1.2"));
  EXPECT_FALSE(commission(m("1"), "abc"));
}

TEST(PayrollRules, AmountTexts) {
  EXPECT_EQ(storedAmount(m("0")), "      0.00");
  EXPECT_EQ(storedAmount(m("12.125")), "     12.13");  // halves away from zero, not to even
  EXPECT_EQ(storedAmount(m("12345678901.5")), "12345678901.50");  // longer values are not cut
  // Shown amounts drop the padding; empty text reads as 0.00, and text that is not a number passes
  // through unchanged.
  EXPECT_EQ(shownAmount("   100.50"), "100.50");
  EXPECT_EQ(shownAmount(""), "0.00");
  EXPECT_EQ(shownAmount("abc"), "abc");
}

}  // namespace
