// HTTP Basic authentication of DSAuthenticationUser / DSAuthenticationPassword. Verifying an
// Argon2id hash takes tens of milliseconds and 64 MiB, so a credential that verified once is
// remembered as a keyed digest (never the password) and later requests compare digests; the
// slow check runs on a few threads of its own, and an address that keeps failing waits longer.
#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

namespace jx::server {

struct Credentials {
  std::string user, password;
  std::string digest;  // keyed digest of both: equal credentials, equal digests
};

class Authenticator {
 public:
  Authenticator(std::string user, std::string passwordHash);

  enum class Quick { Verified, Refused, NeedsHash };
  // The cheap part: parses `authorization` (the Authorization header) and answers Verified for
  // a credential that verified before, Refused for a malformed header, NeedsHash otherwise
  // (with `out` filled in for verify()).
  Quick quickCheck(const std::string& authorization, Credentials& out);
  // The slow part: one Argon2id check. A wrong user name costs the same as a wrong password,
  // so the answer time does not tell whether the name exists.
  bool verify(const Credentials& c);
  // Both, on the calling thread.
  bool check(const std::string& authorization);

 private:
  std::string digest(const std::string& user, const std::string& password) const;

  std::string user_;
  std::string passwordHash_;
  unsigned char key_[32];           // random per process
  std::mutex mutex_;
  std::set<std::string> verified_;  // digests of credentials that verified
};

// Slows down addresses that keep sending wrong credentials: a few password checks are free, then
// the checks of that address are spaced out, each gap twice the one before (up to a limit),
// however many connections it opens at once. A success or a quiet spell forgives.
class FailureThrottle {
 public:
  using Clock = std::chrono::steady_clock;
  explicit FailureThrottle(int freeChecks = 3, std::chrono::milliseconds firstDelay = std::chrono::milliseconds(200),
                           std::chrono::milliseconds maxDelay = std::chrono::seconds(5));
  // Admits one password check from `address`: how long it waits first, or nullopt when its
  // turn is too far off and the attempt is refused without a check.
  std::optional<std::chrono::milliseconds> admit(const std::string& address, Clock::time_point now = Clock::now());
  void noteFailure(const std::string& address, Clock::time_point now = Clock::now());
  void noteSuccess(const std::string& address);

 private:
  struct Record {
    int checks = 0;          // admitted since the last success
    Clock::time_point last;  // the last admission or failure
    Clock::time_point slot;  // when the last admitted check of this address runs
  };
  int freeChecks_;
  std::chrono::milliseconds firstDelay_, maxDelay_;
  std::mutex mutex_;
  std::unordered_map<std::string, Record> records_;  // guarded by mutex_
};

}  // namespace jx::server
