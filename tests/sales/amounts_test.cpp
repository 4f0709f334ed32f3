// Amounts in capitals (the whole example table), the exact discounts that replace the rounded
// floating-point factors, and the counter's sums refused beyond the range of amounts.
#include <gtest/gtest.h>

#include "sales/TJKuaiSuXiaoFeiGuanLi.h"
#include "sales/account_postings.h"
#include "sales/public/amounts.h"
#include "sales/sale_document.h"

namespace {

using jx::Money;

Money m(const char* s) { return *Money::parse(s); }

TEST(DaXieJinE, ExampleTable) {
  const struct {
    const char* amount;
    const char* text;
  } cases[] = {
      {"0", "元"},
      {"0.5", "元伍角"},
      {"0.05", "元零伍分"},
      {"1", "壹元"},
      {"10", "壹十元"},
      {"15.5", "壹十伍元伍角"},
      {"100", "壹佰元"},
      {"101", "壹佰零壹元"},
      {"100.05", "壹佰元零伍分"},
      {"200.4", "贰佰元肆角"},
      {"1010", "壹千零壹十元"},
      {"10001", "壹万零壹元"},
      {"12345.67", "壹万贰千叁佰肆十伍元陆角柒分"},
      {"100000", "十万元"},
      {"110000", "十壹万元"},
      {"1000000", "壹佰万元"},
      {"100000001", "壹亿零壹元"},
      // Beyond the table: the payable of the sale example, a fraction that rounds into a whole
      // unit, and a negative payable.
      {"90", "玖十元"},
      {"0.999", "壹元"},
      {"-1.5", "负壹元伍角"},
  };
  for (const auto& c : cases) EXPECT_EQ(jx::sales::DaXieJinE(m(c.amount)), QString::fromUtf8(c.text)) << c.amount;
}

TEST(SaleAmounts, DiscountsAreExactAndRoundedOnce) {
  using jx::sales::quickSaleDue;
  using jx::sales::saleDiscount;
  using jx::sales::text2;
  EXPECT_EQ(text2(saleDiscount(m("100.00"), m("9"))), "10.00");
  EXPECT_EQ(text2(saleDiscount(m("100.00"), m("8.5"))), "15.00");
  EXPECT_EQ(text2(saleDiscount(m("100.00"), m("10"))), "0.00");
  // The factor is taken to two decimals first, halves away from zero: 8.75 takes 0.13.
  EXPECT_EQ(text2(saleDiscount(m("100.00"), m("8.75"))), "13.00");
  EXPECT_EQ(text2(saleDiscount(m("99.99"), m("8.5"))), "15.00");
  EXPECT_EQ(text2(quickSaleDue(m("100"), m("9"))), "90.00");
  EXPECT_EQ(text2(quickSaleDue(m("33.33"), m("8.5"))), "28.33");
  EXPECT_EQ(text2(m("33.33") - quickSaleDue(m("33.33"), m("8.5"))), "5.00");
  EXPECT_EQ(text2(quickSaleDue(m("0.05"), m("9"))), "0.05");  // 0.045 rounds half away from zero
}

TEST(SaleAmounts, PointsAreThePayableRoundedToAWholeNumber) {
  EXPECT_EQ(jx::sales::text0(jx::sales::pointsFor(m("87.60"))), "88");
  EXPECT_EQ(jx::sales::text0(jx::sales::pointsFor(m("0.40"))), "0");
  EXPECT_EQ(jx::sales::text0(jx::sales::pointsFor(m("100.50"))), "101");
}

// The counter's sums beyond the range of amounts are refused (or show nothing), never wrapped
// into another amount the operator would be charged or paid.
TEST(SaleAmounts, SumsBeyondTheRangeAreRefusedNotWrapped) {
  jx::sales::SaleDocument d;
  d.lines = {{"CP1", "甲", "", "", "1", "99999999999999.99", "", ""}};
  d.rate = "0";
  d.discount = "0";
  d.fees = "99999999999999";
  d.tax = "0";
  EXPECT_LT(jx::sales::totals(d), 0);
  EXPECT_EQ(jx::sales::discounted(d), "金额超出范围");
  d.fees = "0";
  EXPECT_EQ(jx::sales::discounted(d), "");
  EXPECT_EQ(d.payable, "99999999999999.99");
  d.lines.push_back({"CP2", "乙", "", "", "1", "0.01", "", ""});  // the sum passes the largest amount
  EXPECT_EQ(jx::sales::totals(d), 1);

  EXPECT_EQ(jx::sales::rechargeRefusal("99999999999990.00", "100", "0"), "充值后账户余额超出范围");
  EXPECT_EQ(jx::sales::rechargeRefusal("0", "99999999999999.99", "1"), "充值合计金额超出范围");  // paid and bonus
  EXPECT_EQ(jx::sales::rechargeRefusal("100", "100", "1"), "");
  // A total beyond the range, or one the cent rounds out of it, shows none (not the last one).
  for (const auto& [paid, bonus] : {std::pair{"99999999999999.99", "1"}, std::pair{"99999999999999.995", "0"}}) {
    const auto s = jx::sales::rechargeSums(paid, bonus);
    ASSERT_TRUE(s) << paid;
    EXPECT_EQ(s->total + s->points, "") << paid;
    EXPECT_EQ(jx::sales::rechargeRefusal("0", paid, bonus), "充值合计金额超出范围") << paid;
  }
  EXPECT_EQ(jx::sales::quickAmounts("99999999999999", "99999").error, "金额超出范围");
  EXPECT_FALSE(jx::sales::returnDepreciation("99999999999999.00", "-90", "0"));  // a refund ten times the total
}

}  // namespace
