// SQLite functions that make rewritten statements agree with PostgreSQL. Amounts are stored as
// text; SQLite's own SUM would turn them into doubles, so jx_sum adds them as exact decimals
// and answers the text PostgreSQL's numeric SUM prints for the same values.
#include "server/sqlite/functions.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "server/quoted.h"
#include "server/sqlite/char_index.h"
#include "server/text_search.h"

namespace jx::sqlite {

namespace {

using Int128 = __int128;

// A decimal as mantissa × 10^-scale; 38 digits are far beyond any amount the shop stores.
struct Decimal {
  Int128 mantissa = 0;
  int scale = 0;
};

enum class Parse { Value, Empty, NotANumber, TooLarge };

constexpr int kMaxScale = 30;  // keeps 10^scale well inside 128 bits

bool isBlank(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool timesTen(Int128& v, int times) {
  for (int i = 0; i < times; ++i) {
    if (__builtin_mul_overflow(v, Int128(10), &v)) return false;
  }
  return true;
}

// Same syntax PostgreSQL's numeric input takes: blanks, sign, digits with an optional point,
// optional exponent.
Parse parseDecimal(const unsigned char* s, size_t n, Decimal& out) {
  size_t b = 0, e = n;
  while (b < e && isBlank(s[b])) ++b;
  while (e > b && isBlank(s[e - 1])) --e;
  if (b == e) return Parse::Empty;
  bool negative = false;
  if (s[b] == '+' || s[b] == '-') negative = s[b++] == '-';
  Int128 m = 0;
  int digits = 0, fraction = 0;
  bool point = false;
  for (; b < e; ++b) {
    unsigned char c = s[b];
    if (c >= '0' && c <= '9') {
      if (__builtin_mul_overflow(m, Int128(10), &m) || __builtin_add_overflow(m, Int128(c - '0'), &m))
        return Parse::TooLarge;
      ++digits;
      if (point) ++fraction;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return Parse::NotANumber;
  int exponent = 0;
  if (b < e && (s[b] == 'e' || s[b] == 'E')) {
    ++b;
    bool negExp = false;
    if (b < e && (s[b] == '+' || s[b] == '-')) negExp = s[b++] == '-';
    if (b == e) return Parse::NotANumber;
    for (; b < e && s[b] >= '0' && s[b] <= '9'; ++b) {
      exponent = exponent * 10 + (s[b] - '0');
      if (exponent > 1000) return Parse::TooLarge;
    }
    if (negExp) exponent = -exponent;
  }
  if (b != e) return Parse::NotANumber;
  int scale = fraction - exponent;
  if (scale < 0) {
    if (!timesTen(m, -scale)) return Parse::TooLarge;
    scale = 0;
  }
  if (scale > kMaxScale) return Parse::TooLarge;
  out.mantissa = negative ? -m : m;
  out.scale = scale;
  return Parse::Value;
}

std::string format(const Decimal& d) {
  Int128 v = d.mantissa;
  bool negative = v < 0;
  std::string digits;
  do {
    int r = static_cast<int>(v % 10);
    digits.push_back(static_cast<char>('0' + (r < 0 ? -r : r)));
    v /= 10;
  } while (v != 0);
  while (digits.size() <= static_cast<size_t>(d.scale)) digits.push_back('0');
  std::string out;
  out.reserve(digits.size() + 2);
  if (negative) out.push_back('-');
  for (size_t i = digits.size(); i-- > 0;) {
    out.push_back(digits[i]);
    if (i == static_cast<size_t>(d.scale) && i != 0) out.push_back('.');
  }
  return out;
}

// Aggregate state; SQLite hands it out zeroed and aligned to 8 bytes only, so the 128-bit
// mantissa (which wants 16) is kept as bytes and copied in and out.
struct SumState {
  unsigned char mantissa[sizeof(Int128)];
  int scale;
  bool any;
};
static_assert(alignof(SumState) <= 8, "sqlite3_aggregate_context aligns to 8 bytes");

Decimal load(const SumState& st) {
  Decimal d;
  std::memcpy(&d.mantissa, st.mantissa, sizeof d.mantissa);
  d.scale = st.scale;
  return d;
}

void store(SumState& st, const Decimal& d) {
  std::memcpy(st.mantissa, &d.mantissa, sizeof d.mantissa);
  st.scale = d.scale;
}

void sumStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
  sqlite3_value* v = argv[0];
  Decimal d;
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
      return;
    case SQLITE_INTEGER:
      d.mantissa = sqlite3_value_int64(v);
      break;
    default: {  // text, blob, and reals through their text form
      const unsigned char* text = sqlite3_value_text(v);
      size_t n = static_cast<size_t>(sqlite3_value_bytes(v));
      Parse p = parseDecimal(text, n, d);
      if (p == Parse::Empty) return;
      if (p != Parse::Value) {
        std::string msg = p == Parse::TooLarge ? "jx_sum: amount too large: " : "jx_sum: not a number: ";
        msg += server::quotedInput({reinterpret_cast<const char*>(text), n});
        sqlite3_result_error(ctx, msg.c_str(), static_cast<int>(msg.size()));
        return;
      }
    }
  }
  auto* st = static_cast<SumState*>(sqlite3_aggregate_context(ctx, sizeof(SumState)));
  if (!st) {
    sqlite3_result_error_nomem(ctx);
    return;
  }
  // Bring both to the larger scale, then add; the result keeps that scale as numeric does.
  Decimal total = load(*st);
  bool ok = true;
  if (d.scale > total.scale) {
    ok = timesTen(total.mantissa, d.scale - total.scale);
    total.scale = d.scale;
  } else {
    ok = timesTen(d.mantissa, total.scale - d.scale);
  }
  if (!ok || __builtin_add_overflow(total.mantissa, d.mantissa, &total.mantissa)) {
    sqlite3_result_error(ctx, "jx_sum: sum too large", -1);
    return;
  }
  store(*st, total);
  st->any = true;
}

void sumFinal(sqlite3_context* ctx) {
  auto* st = static_cast<SumState*>(sqlite3_aggregate_context(ctx, 0));
  if (!st || !st->any) {
    sqlite3_result_null(ctx);
    return;
  }
  std::string text = format(load(*st));
  sqlite3_result_text(ctx, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// The journal totals' helpers (server/journal_totals.cpp): a value's parse, where NULL, ''
// and blanks are Empty.
Parse parseValue(sqlite3_value* v, Decimal& d) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
      return Parse::Empty;
    case SQLITE_INTEGER:
      d.mantissa = sqlite3_value_int64(v);
      d.scale = 0;
      return Parse::Value;
    default:
      return parseDecimal(sqlite3_value_text(v), static_cast<size_t>(sqlite3_value_bytes(v)), d);
  }
}

void resultText(sqlite3_context* ctx, const Decimal& d) {
  std::string text = format(d);
  sqlite3_result_text(ctx, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// jx_amount(x, sign): x times sign as exact decimal text; '0' for an empty value or one that
// is not a number (jx_bad_amount counts those).
void amountFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  Decimal d;
  if (parseValue(argv[0], d) != Parse::Value) {
    sqlite3_result_text(ctx, "0", 1, SQLITE_STATIC);
    return;
  }
  if (sqlite3_value_int(argv[1]) < 0) d.mantissa = -d.mantissa;
  resultText(ctx, d);
}

// jx_bad_amount(x): 1 when x is neither empty nor a number jx_sum would add, else 0.
void badAmountFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  Decimal d;
  const Parse p = parseValue(argv[0], d);
  sqlite3_result_int(ctx, p == Parse::Value || p == Parse::Empty ? 0 : 1);
}

// jx_amount_add(a, b): exact a + b, empty counting as 0; fails on anything else.
void amountAddFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  Decimal a, b;
  for (int i = 0; i < 2; ++i) {
    Decimal& d = i ? b : a;
    const Parse p = parseValue(argv[i], d);
    if (p == Parse::Empty) d = Decimal{};
    else if (p != Parse::Value) {
      sqlite3_result_error(ctx, "jx_amount_add: not a number", -1);
      return;
    }
  }
  bool ok = a.scale >= b.scale ? timesTen(b.mantissa, a.scale - b.scale) : timesTen(a.mantissa, b.scale - a.scale);
  a.scale = std::max(a.scale, b.scale);
  if (!ok || __builtin_add_overflow(a.mantissa, b.mantissa, &a.mantissa)) {
    sqlite3_result_error(ctx, "jx_amount_add: sum too large", -1);
    return;
  }
  resultText(ctx, a);
}

// jx_unescaped_like(pattern): the text table's LIKE pattern for a pattern written with
// escape '\' (server/text_search.h).
void unescapedLike(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  auto p = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
  std::string out = jx::server::search::unescapedSuperset(std::string_view(p ? p : "", sqlite3_value_bytes(argv[0])));
  sqlite3_result_text(ctx, out.data(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
}

}  // namespace

void registerFunctions(sqlite3* db) {
  constexpr int kFlags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
  struct Scalar {
    const char* name;
    int args;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
  };
  int rc = sqlite3_create_function_v2(db, "jx_sum", 1, kFlags, nullptr, nullptr, sumStep, sumFinal, nullptr);
  if (rc != SQLITE_OK) throw std::runtime_error(std::string("cannot register jx_sum: ") + sqlite3_errmsg(db));
  for (const Scalar& f : {Scalar{"jx_amount", 2, amountFn}, Scalar{"jx_bad_amount", 1, badAmountFn},
                          Scalar{"jx_amount_add", 2, amountAddFn}}) {
    rc = sqlite3_create_function_v2(db, f.name, f.args, kFlags, nullptr, f.fn, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
      throw std::runtime_error(std::string("cannot register ") + f.name + ": " + sqlite3_errmsg(db));
  }
  registerCharIndex(db);
  rc = sqlite3_create_function_v2(db, "jx_unescaped_like", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                  nullptr, unescapedLike, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK)
    throw std::runtime_error(std::string("cannot register jx_unescaped_like: ") + sqlite3_errmsg(db));
}

}  // namespace jx::sqlite
