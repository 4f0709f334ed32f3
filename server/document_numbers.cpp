// See document_numbers.h. Free seconds are found a minute at a time with one look-up by
// equality (index-friendly and the same under any collation), and taken with an insert that
// does nothing on a clash, so two servers reserving at once never hand out one number twice.
#include "server/document_numbers.h"

#include <cstdint>
#include <cstdio>

#include "server/backend.h"

namespace jx::server {
namespace {

constexpr size_t kDigits = 14;     // "yyyymmddhhnnss"
constexpr size_t kMaxPrefix = 4;   // "XF", "PD", "MB", ...
constexpr int kRun = 60;           // seconds looked up at once
constexpr int kRuns = 120;         // two hours past the proposal at most

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}
struct Civil {
  int64_t y, m, d;
};
Civil civilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;
  return {yoe + era * 400 + (m <= 2), m, d};
}

[[noreturn]] void refuse(const std::string& proposal) {
  throw DbError(DbError::Kind::InvalidArgument,
                "\"" + proposal + "\" is no document number: up to four capital letters and \"yyyymmddhhnnss\"");
}

struct Parsed {
  std::string prefix;
  int64_t seconds;  // since 1970-01-01 00:00:00 of the civil time written
};
Parsed parse(const std::string& proposal) {
  if (proposal.size() < kDigits || proposal.size() > kDigits + kMaxPrefix) refuse(proposal);
  const size_t cut = proposal.size() - kDigits;
  for (size_t i = 0; i < cut; ++i)
    if (proposal[i] < 'A' || proposal[i] > 'Z') refuse(proposal);
  int64_t f[6];
  const int widths[6] = {4, 2, 2, 2, 2, 2};
  size_t at = cut;
  for (int i = 0; i < 6; ++i) {
    f[i] = 0;
    for (int k = 0; k < widths[i]; ++k, ++at) {
      const char c = proposal[at];
      if (c < '0' || c > '9') refuse(proposal);
      f[i] = f[i] * 10 + (c - '0');
    }
  }
  const Civil back = civilFromDays(daysFromCivil(f[0], f[1], f[2]));
  if (f[0] < 1 || f[1] < 1 || f[1] > 12 || f[2] < 1 || back.y != f[0] || back.m != f[1] || back.d != f[2] || f[3] > 23 ||
      f[4] > 59 || f[5] > 59)
    refuse(proposal);
  return {proposal.substr(0, cut), daysFromCivil(f[0], f[1], f[2]) * 86400 + f[3] * 3600 + f[4] * 60 + f[5]};
}

std::string format(const std::string& prefix, int64_t seconds) {
  const int64_t days = seconds / 86400, rest = seconds % 86400;
  const Civil c = civilFromDays(days);
  if (c.y > 9999) throw DbError(DbError::Kind::InvalidArgument, "no document number is left after the year 9999");
  char digits[64];  // room for any int the compiler cannot bound; the fields fill kDigits
  std::snprintf(digits, sizeof digits, "%04d%02d%02d%02d%02d%02d", static_cast<int>(c.y), static_cast<int>(c.m),
                static_cast<int>(c.d), static_cast<int>(rest / 3600), static_cast<int>(rest / 60 % 60),
                static_cast<int>(rest % 60));
  return prefix + digits;
}

}  // namespace

std::string reserveDocumentNumber(Backend& db, const std::string& proposal) {
  const Parsed p = parse(proposal);
  return inTransaction(db, [&] {
    int64_t from = p.seconds;
    for (int run = 0; run < kRuns; ++run, from += kRun) {
      std::vector<Value> candidates;
      std::string slots;
      for (int i = 0; i < kRun; ++i) {
        candidates.push_back(Value::text(format(p.prefix, from + i)));
        slots += (i ? ", " : "") + db.placeholder(candidates.size());
      }
      ResultSet held = db.query("SELECT DN_DanHao FROM JX_DocumentNumbers WHERE DN_DanHao IN (" + slots + ")", candidates);
      std::vector<bool> taken(kRun, false);
      for (const auto& row : held.rows)
        for (int i = 0; i < kRun; ++i)
          if (candidates[i].data == row[0].data) taken[i] = true;
      for (int i = 0; i < kRun; ++i) {
        if (taken[i]) continue;
        // Another server may take it between the look-up and here: then the next one.
        if (db.execute("INSERT INTO JX_DocumentNumbers (DN_DanHao) VALUES (" + db.placeholder(1) +
                           ") ON CONFLICT (DN_DanHao) DO NOTHING",
                       {candidates[i]}) == 1)
          return candidates[i].data;
      }
    }
    throw DbError(DbError::Kind::Conflict, "every document number from " + proposal + " on for two hours is taken");
  });
}

}  // namespace jx::server
