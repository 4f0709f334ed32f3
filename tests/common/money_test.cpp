// Money at the edges of its range: texts beyond it do not parse, sums and products that would
// leave it are refused instead of wrapping into another amount, and exact texts read back.
#include <gtest/gtest.h>

#include "common/money.h"

namespace {

using jx::Money;

Money m(const char* text) {
  auto v = Money::parse(text);
  EXPECT_TRUE(v) << text;
  return v.value_or(Money());
}

TEST(Money, TheRangeIsFourteenWholeDigitsEitherWay) {
  EXPECT_EQ(m("99999999999999.9999"), Money::limit());
  EXPECT_EQ(m("-99999999999999.9999"), -Money::limit());
  EXPECT_EQ(Money::limit().format2(), "100000000000000.00");  // shown to the cent
  for (const char* beyond : {"100000000000000", "-100000000000000", "922337203685469.99", "18446744073709551616",
                             "99999999999999999999999"})
    EXPECT_FALSE(Money::parse(beyond)) << beyond;
  EXPECT_EQ(m("000000000000000000001.5"), m("1.5"));  // leading zeros are no magnitude
}

TEST(Money, SumsAndProductsBeyondTheRangeAreRefusedNotWrapped) {
  struct Case {
    const char *a, *b;
    char op;  // '+', '-', '*' (to the cent)
    const char* want;  // nullptr: refused
  } cases[] = {
      {"99999999999999.9999", "0.0001", '+', nullptr},
      {"99999999999999.9998", "0.0001", '+', "99999999999999.9999"},
      {"-99999999999999.9999", "0.0001", '-', nullptr},
      {"-1", "99999999999999.9999", '-', nullptr},
      {"18446744073709.5616", "100", '*', nullptr},  // sold for 1.00 when it wrapped
      {"1000000000", "100000000", '*', nullptr},     // shown as 387582001968421.27
      {"9999999999.9999", "9999.9999", '*', "99999998999999.00"},
      {"-18446744073709.5616", "100", '*', nullptr},
      {"1.005", "1", '*', "1.01"},       // halves away from zero, once
      {"-1.005", "1", '*', "-1.01"},
      {"0.0049", "1", '*', "0.00"},
      {"2.5", "0.9", '*', "2.25"},
  };
  for (const auto& c : cases) {
    const Money a = m(c.a), b = m(c.b);
    const auto got = c.op == '+' ? a.plus(b) : c.op == '-' ? a.minus(b) : a.times(b, 2);
    if (!c.want) {
      EXPECT_FALSE(got) << c.a << c.op << c.b << " = " << got->format2();
      if (c.op == '+') { EXPECT_THROW(a + b, jx::MoneyOutOfRange); }
      if (c.op == '-') { EXPECT_THROW(a - b, jx::MoneyOutOfRange); }
    } else {
      ASSERT_TRUE(got) << c.a << c.op << c.b;
      EXPECT_EQ(c.op == '*' ? got->format2() : got->formatExact(), c.want) << c.a << c.op << c.b;
    }
  }
  EXPECT_FALSE(Money::parse("1.23456"));  // a fifth decimal the arithmetic would drop
}

TEST(Money, ATypedAmountIsRoundedToTheCentWhateverItsDecimals) {
  for (auto [text, want] : {std::pair{"1.23456", "1.23"}, {" 1.23500001 ", "1.24"}, {"-1.234999", "-1.23"},
                            {"50", "50.00"}, {"0.004999999", "0.00"}}) {
    const auto v = Money::parseToCent(text);
    ASSERT_TRUE(v) << text;
    EXPECT_EQ(v->format2(), want) << text;
    EXPECT_EQ(v->formatExact(), Money::parse(want)->formatExact()) << text;  // the value itself is to the cent
  }
  for (const char* bad : {"1.2.3", "1.23456x", "1.23456 7", "abc", "100000000000000.001"}) EXPECT_FALSE(Money::parseToCent(bad)) << bad;
}

TEST(Money, ExactTextsReadBackAndRoundOnceWhenShown) {
  for (const char* t : {"1.255", "0", "-3", "0.0001", "-0.5", "99999999999999.9999", "12.1"})
    EXPECT_EQ(m(t).formatExact(), t);
  EXPECT_EQ(m("2.5000").formatExact(), "2.5");
  // 1.255 and 1.255 added, then rounded: 2.51. Rounding each first would make 2.52.
  EXPECT_EQ((m("1.255") + m("1.255")).format2(), "2.51");
  EXPECT_EQ(m("1.255").times(m("3"), 4)->formatExact(), "3.765");
  EXPECT_EQ(m("123.4567").times(m("1"), 0)->format0(), "123");
}

}  // namespace
