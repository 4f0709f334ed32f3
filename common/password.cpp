/*
 * Produces and checks stored passwords. New values are Argon2id hash strings from libsodium. The
 * older Enc form is recomputed from the typed password and compared byte for byte. verifyPassword
 * chooses between the two by the "$argon2" prefix and sets needsRehash whenever the caller should
 * store a fresh hash. libsodium is initialised once, on first use, before any hashing call.
 */
#include "common/password.h"

#include <sodium.h>

#include <stdexcept>

namespace jx {
namespace {

struct SodiumInit {
  SodiumInit() {
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
  }
};
// The function-local static is constructed once even with concurrent callers; if sodium_init fails
// the constructor throws and the next call tries again.
void ensureSodium() { static SodiumInit init; }

char16_t nextUtf16(const std::string& s, size_t& i, char16_t& low) {
  // Decodes one UTF-8 sequence into UTF-16 code units; returns the first, `low` the second
  // (0 when none). Malformed bytes are taken as Latin-1.
  unsigned char c = s[i++];
  uint32_t cp = c;
  // The lead byte decides how many continuation bytes follow: 0xE4 takes two. A sequence cut short
  // by the end of the text keeps its lead byte as its own code point.
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  if (extra && i + extra <= s.size()) {
    cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  low = 0;
  // Code points above the BMP split into a surrogate pair: U+1F600 becomes 0xD83D then 0xDE00.
  if (cp >= 0x10000) {
    cp -= 0x10000;
    low = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    return static_cast<char16_t>(0xD800 + (cp >> 10));
  }
  return static_cast<char16_t>(cp);
}

}  // namespace

EncKey defaultEncKey() { return {0x5A, 0x3C, 0x96, 0x1E, 0xA7, 0x42, 0xD9, 0x6B}; }

EncKey encKeyFromHex(const std::string& hex) {
  EncKey key{};
  size_t len = 0;
  if (hex.size() != 16 ||
      sodium_hex2bin(key.data(), key.size(), hex.data(), hex.size(), nullptr, &len, nullptr) != 0 ||
      len != 8)
    // The text itself is left out: even a mistyped key is close to the secret.
    throw std::invalid_argument("password key: expected 16 hexadecimal digits, got " + std::to_string(hex.size()) + " characters");
  return key;
}

std::string Enc(const std::u16string& text, const EncKey& key) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 2);
  for (size_t i = 0; i < text.size(); ++i) {
    uint8_t b = static_cast<uint8_t>(text[i] & 0xFF) ^ key[i % 8];
    out += digits[b >> 4];
    out += digits[b & 0xF];
  }
  return out;
}

std::string Enc(const std::string& utf8, const EncKey& key) {
  std::u16string units;
  for (size_t i = 0; i < utf8.size();) {
    char16_t low;
    units += nextUtf16(utf8, i, low);
    if (low) units += low;
  }
  return Enc(units, key);
}

std::string hashPassword(const std::string& plain) {
  ensureSodium();
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, plain.data(), plain.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    throw std::runtime_error("password hashing ran out of memory");
  return out;
}

bool isPasswordHash(const std::string& stored) { return stored.rfind("$argon2", 0) == 0; }

PasswordCheck verifyPassword(const std::string& stored, const std::string& plain, const EncKey& key) {
  ensureSodium();
  if (isPasswordHash(stored)) {
    if (crypto_pwhash_str_verify(stored.c_str(), plain.data(), plain.size()) != 0) return {};
    bool rehash = crypto_pwhash_str_needs_rehash(stored.c_str(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                                 crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0;
    return {true, rehash};
  }
  if (stored.empty()) return {plain.empty(), false};
  std::string legacy = Enc(plain, key);
  // sodium_memcmp takes time that does not depend on where the texts differ, and it needs equal
  // lengths, so the length is compared first.
  if (legacy.size() != stored.size() ||
      sodium_memcmp(legacy.data(), stored.data(), legacy.size()) != 0)
    return {};
  // A legacy match is always flagged for rehash, so the caller replaces it with a hash.
  return {true, true};
}

}  // namespace jx
