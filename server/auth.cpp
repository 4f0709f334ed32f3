#include "server/auth.h"

#include <sodium.h>

#include "common/value.h"

namespace jx::server {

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

bool Authenticator::check(const std::string& authorization) {
  static const std::string scheme = "Basic ";
  if (authorization.size() <= scheme.size() || authorization.compare(0, scheme.size(), scheme) != 0)
    return false;
  auto decoded = base64Decode(authorization.substr(scheme.size()));
  if (!decoded) return false;
  auto colon = decoded->find(':');
  if (colon == std::string::npos) return false;
  std::string user = decoded->substr(0, colon), password = decoded->substr(colon + 1);
  if (user != user_ || passwordHash_.empty()) return false;
  std::string d = digest(user, password);
  {
    std::lock_guard lock(mutex_);
    if (verified_.count(d)) return true;
  }
  if (crypto_pwhash_str_verify(passwordHash_.c_str(), password.data(), password.size()) != 0) return false;
  std::lock_guard lock(mutex_);
  if (verified_.size() > 64) verified_.clear();
  verified_.insert(d);
  return true;
}

}  // namespace jx::server
