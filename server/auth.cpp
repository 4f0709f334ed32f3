#include "server/auth.h"

#include <sodium.h>

#include <cctype>
#include <stdexcept>
#include <string_view>

#include "common/value.h"

namespace jx::server {

namespace {
constexpr auto kForgiveAfter = std::chrono::minutes(10);  // a quiet address starts afresh
constexpr size_t kMaxRecords = 10000;                     // addresses remembered at most
}  // namespace

Authenticator::Authenticator(std::string user, std::string passwordHash)
    : user_(std::move(user)), passwordHash_(std::move(passwordHash)) {
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
  randombytes_buf(key_, sizeof key_);
}

std::string Authenticator::digest(const std::string& user, const std::string& password) const {
  unsigned char out[32];
  crypto_generichash_state st;
  crypto_generichash_init(&st, key_, sizeof key_, sizeof out);
  crypto_generichash_update(&st, reinterpret_cast<const unsigned char*>(user.data()), user.size());
  unsigned char sep = 0;
  crypto_generichash_update(&st, &sep, 1);
  crypto_generichash_update(&st, reinterpret_cast<const unsigned char*>(password.data()), password.size());
  crypto_generichash_final(&st, out, sizeof out);
  return std::string(reinterpret_cast<char*>(out), sizeof out);
}

Authenticator::Quick Authenticator::quickCheck(const std::string& authorization, Credentials& out) {
  if (passwordHash_.empty()) return Quick::Refused;  // no credential can ever verify
  // The scheme's name is case-insensitive ("basic", "BASIC"); one or more blanks follow it.
  static const std::string_view scheme = "basic";
  if (authorization.size() <= scheme.size()) return Quick::Refused;
  for (size_t i = 0; i < scheme.size(); ++i)
    if (tolower(static_cast<unsigned char>(authorization[i])) != scheme[i]) return Quick::Refused;
  size_t token = authorization.find_first_not_of(' ', scheme.size());
  if (token == scheme.size() || token == std::string::npos) return Quick::Refused;
  auto decoded = base64Decode(authorization.substr(token));
  if (!decoded) return Quick::Refused;
  auto colon = decoded->find(':');
  if (colon == std::string::npos) return Quick::Refused;
  out.user = decoded->substr(0, colon);
  out.password = decoded->substr(colon + 1);
  out.digest = digest(out.user, out.password);
  std::lock_guard lock(mutex_);
  return verified_.count(out.digest) ? Quick::Verified : Quick::NeedsHash;
}

bool Authenticator::verify(const Credentials& c) {
  // The password is checked against the one hash even when the name is wrong, and the name is
  // looked at only afterwards: both mistakes take one Argon2id.
  bool passwordOk =
      crypto_pwhash_str_verify(passwordHash_.c_str(), c.password.data(), c.password.size()) == 0;
  bool userOk = c.user.size() == user_.size() && sodium_memcmp(c.user.data(), user_.data(), user_.size()) == 0;
  if (!passwordOk || !userOk) return false;
  std::lock_guard lock(mutex_);
  if (verified_.size() > 64) verified_.clear();
  verified_.insert(c.digest.empty() ? digest(c.user, c.password) : c.digest);
  return true;
}

bool Authenticator::check(const std::string& authorization) {
  Credentials c;
  switch (quickCheck(authorization, c)) {
    case Quick::Verified: return true;
    case Quick::Refused: return false;
    case Quick::NeedsHash: return verify(c);
  }
  return false;
}

FailureThrottle::FailureThrottle(int freeChecks, std::chrono::milliseconds firstDelay,
                                 std::chrono::milliseconds maxDelay)
    : freeChecks_(freeChecks), firstDelay_(firstDelay), maxDelay_(maxDelay) {}

std::optional<std::chrono::milliseconds> FailureThrottle::admit(const std::string& address, Clock::time_point now) {
  using std::chrono::milliseconds;
  std::lock_guard lock(mutex_);
  if (records_.size() >= kMaxRecords && !records_.count(address)) {
    // Forget the quiet ones first; under a spread-out flood, start over rather than grow.
    for (auto it = records_.begin(); it != records_.end();)
      it = now - it->second.last > kForgiveAfter ? records_.erase(it) : std::next(it);
    if (records_.size() >= kMaxRecords) records_.clear();
  }
  // Checks are counted when admitted, not when they fail: a burst of connections at once
  // gets its free attempts once, not once per connection.
  Record& r = records_[address];
  if (now - r.last > kForgiveAfter) r = Record{};
  r.last = now;
  int over = ++r.checks - freeChecks_;
  if (over <= 0) return milliseconds(0);
  auto gap = firstDelay_;
  for (int i = 1; i < over && gap < maxDelay_; ++i) gap *= 2;
  gap = std::min(gap, maxDelay_);
  auto slot = std::max(now, r.slot) + gap;
  if (slot - now > 2 * maxDelay_) {
    --r.checks;
    return std::nullopt;
  }
  r.slot = slot;
  return std::chrono::duration_cast<milliseconds>(slot - now);
}

void FailureThrottle::noteFailure(const std::string& address, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  if (auto it = records_.find(address); it != records_.end()) it->second.last = now;
}

void FailureThrottle::noteSuccess(const std::string& address) {
  std::lock_guard lock(mutex_);
  records_.erase(address);
}

}  // namespace jx::server
