// Passwords of operators, members and staff. Stored values are Argon2id hashes; `Enc` (the
// older reversible encoding) is kept so a stored value still in its form signs in once and is
// then replaced by a hash.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace jx {

using EncKey = std::array<uint8_t, 8>;

// The default key table; the client reads the key from its settings, this is the value used
// when the setting is absent.
EncKey defaultEncKey();
// "A1B2C3D4E5F60718" style: 16 hex digits. Throws std::invalid_argument otherwise.
EncKey encKeyFromHex(const std::string& hex);

// `Enc`: each UTF-16 code unit's low byte XOR key[i % 8], two upper-case hex digits each.
std::string Enc(const std::u16string& text, const EncKey& key);
std::string Enc(const std::string& utf8, const EncKey& key);

// Argon2id (libsodium crypto_pwhash_str, interactive limits).
std::string hashPassword(const std::string& plain);
bool isPasswordHash(const std::string& stored);

struct PasswordCheck {
  bool ok = false;
  bool needsRehash = false;  // matched a legacy `Enc` value (or old hash limits): store a new hash
};
// An empty stored value matches only an empty password (an account given no password).
PasswordCheck verifyPassword(const std::string& stored, const std::string& plain, const EncKey& key);

}  // namespace jx
