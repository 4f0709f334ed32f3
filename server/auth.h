// HTTP Basic authentication of DSAuthenticationUser / DSAuthenticationPassword. Verifying an
// Argon2id hash takes tens of milliseconds and 64 MiB, so a credential that verified once is
// remembered as a keyed digest (never the password) and later requests compare digests; the
// slow check runs on a few threads of its own, and an address that keeps failing waits longer.
#pragma once

#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>

namespace jx::server {

struct Credentials {
  std::string user, password;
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

// Slows down addresses that keep sending wrong credentials: a few mistakes are free, then each
// further attempt waits twice as long as the one before (up to a limit); a success or a quiet
// spell forgives.
class FailureThrottle {
 public:
  using Clock = std::chrono::steady_clock;
  explicit FailureThrottle(int freeFailures = 3, std::chrono::milliseconds firstDelay = std::chrono::milliseconds(200),
                           std::chrono::milliseconds maxDelay = std::chrono::seconds(5));
  std::chrono::milliseconds delayFor(const std::string& address, Clock::time_point now = Clock::now());
  void noteFailure(const std::string& address, Clock::time_point now = Clock::now());
  void noteSuccess(const std::string& address);

 private:
  struct Record {
    int failures = 0;
    Clock::time_point last;
  };
  int freeFailures_;
  std::chrono::milliseconds firstDelay_, maxDelay_;
  std::mutex mutex_;
  std::unordered_map<std::string, Record> records_;  // guarded by mutex_
};

}  // namespace jx::server
