// HTTP Basic authentication of DSAuthenticationUser / DSAuthenticationPassword. Verifying an
// Argon2id hash takes tens of milliseconds, so a credential that verified once is remembered
// as a keyed digest (never the password) and later requests compare digests.
#pragma once

#include <mutex>
#include <set>
#include <string>

namespace jx::server {

class Authenticator {
 public:
  Authenticator(std::string user, std::string passwordHash);
  // `authorization` is the request's Authorization header value.
  bool check(const std::string& authorization);

 private:
  std::string digest(const std::string& user, const std::string& password) const;

  std::string user_;
  std::string passwordHash_;
  unsigned char key_[32];         // random per process
  std::mutex mutex_;
  std::set<std::string> verified_;  // digests of credentials that verified
};

}  // namespace jx::server
