// The updater's work without its window: fetch the signed manifest from the update host,
// verify it against the publisher's key, fetch and verify every file it lists into a
// staging folder inside the installation, and only then swap the files in, undoing the
// swap if any step of it fails. Nothing downloaded is used before it verified.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace jx::updater {

inline const QString kSettingsFile = QStringLiteral("UPdata.ini");  // beside the updater
inline const char kManifestName[] = "manifest.json";
inline const char kSignatureName[] = "manifest.json.sig";

struct ManifestFile {
  std::string path;     // relative to the installation, '/' separated
  std::string sha256;   // lower-case hex; at least one of the two hashes is given
  std::string blake2b;  // crypto_generichash, 32 bytes, lower-case hex
  int64_t size = -1;
  bool executable = false;
};

struct Manifest {
  std::string version;
  std::vector<ManifestFile> files;
};

enum class Failure { None, Settings, Network, Signature, Manifest, UnsafePath, Hash, Io };

struct UpdateResult {
  Failure failure = Failure::None;
  std::string detail;   // what failed, where, with which input
  std::string version;  // the manifest's version once it verified
};

struct UpdaterOptions {
  QString installDir;        // the folder whose files are replaced
  std::string host;          // HostAddr: "name" or "name:port"
  std::string folder;        // UPIP
  std::string publicKeyHex;  // Ed25519, 64 hex digits
  int timeoutSeconds = 10;   // connect and each read
  int64_t maxFileSize = int64_t{1} << 30;
};

// True when `signature` (64 raw bytes or 128 hex digits, blanks around ignored) is the
// publisher's Ed25519 signature of `message`.
bool verifySignature(const std::string& message, const std::string& signature,
                     const std::string& publicKeyHex);

std::optional<Manifest> parseManifest(const std::string& json, std::string* why);

// A path the manifest may name: relative, '/' separated, no "." or ".." segments, no
// empty segment, no drive letter or backslash.
bool isSafeRelativePath(const std::string& path);

UpdateResult runUpdate(const UpdaterOptions& options);

}  // namespace jx::updater
