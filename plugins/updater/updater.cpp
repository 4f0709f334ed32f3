// Order of trust: signature first (over the exact bytes fetched), then paths, then each
// file's size and hash while it streams into staging, then the swap. The staging folder
// sits inside the installation so the swap is a set of renames on one file system.
#include "plugins/updater/updater.h"

#include <httplib.h>
#include <sodium.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>
#include <cctype>
#include <set>

namespace jx::updater {

namespace {

// Upper bound in bytes (4 MiB) on the manifest and signature bodies that getSmall reads.
constexpr size_t kMaxManifest = 4 * 1024 * 1024;

// Trims surrounding whitespace, then requires exactly 2×expected hex digits. For a 32-byte key, 64
// digits followed by a newline pass, while 63 or 65 digits fail.
std::optional<std::vector<unsigned char>> fromHex(std::string hex, size_t expected) {
  while (!hex.empty() && std::isspace(static_cast<unsigned char>(hex.back()))) hex.pop_back();
  size_t start = 0;
  while (start < hex.size() && std::isspace(static_cast<unsigned char>(hex[start]))) ++start;
  hex = hex.substr(start);
  if (hex.size() != expected * 2) return std::nullopt;
  std::vector<unsigned char> bin(expected);
  size_t len = 0;
  const char* end = nullptr;
  // With no ignore set, sodium_hex2bin stops at the first non-hex character. Checking len and end
  // turns such a stop into a failure rather than a short result.
  if (sodium_hex2bin(bin.data(), bin.size(), hex.c_str(), hex.size(), nullptr, &len, &end) != 0 ||
      len != expected || end != hex.c_str() + hex.size())
    return std::nullopt;
  return bin;
}

std::string toHex(const unsigned char* bin, size_t len) {
  // sodium_bin2hex writes a terminating NUL, hence the extra byte that pop_back removes. The
  // digits come out lowercase.
  std::string hex(len * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), bin, len);
  hex.pop_back();
  return hex;
}

// Manifest hashes are lowercased so they compare equal to the output of toHex.
std::string lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Feeds each chunk to SHA-256 and to BLAKE2b with 32-byte output in one pass, so a file is hashed
// as it streams in, without a second read. Both digests print as 64 hex digits, the length that
// parseManifest requires.
struct Hasher {
  crypto_hash_sha256_state sha;
  crypto_generichash_state blake;
  Hasher() {
    crypto_hash_sha256_init(&sha);
    crypto_generichash_init(&blake, nullptr, 0, crypto_generichash_BYTES);
  }
  void update(const char* data, size_t len) {
    auto p = reinterpret_cast<const unsigned char*>(data);
    crypto_hash_sha256_update(&sha, p, len);
    crypto_generichash_update(&blake, p, len);
  }
  void finish(std::string* shaHex, std::string* blakeHex) {
    unsigned char s[crypto_hash_sha256_BYTES], b[crypto_generichash_BYTES];
    crypto_hash_sha256_final(&sha, s);
    crypto_generichash_final(&blake, b, sizeof b);
    *shaHex = toHex(s, sizeof s);
    *blakeHex = toHex(b, sizeof b);
  }
};

// Failure results carry an empty version.
UpdateResult fail(Failure f, std::string detail) { return {f, std::move(detail), {}}; }

// Folder "v2" and name "bin/app" give "/v2/bin/app"; the folder is the UPIP argument, passed
// through unchanged.
std::string remotePath(const UpdaterOptions& o, const std::string& name) {
  return "/" + o.folder + "/" + name;
}

std::optional<std::string> getSmall(httplib::Client& client, const std::string& path,
                                    std::string* why) {
  std::string body;
  // Once the body passes kMaxManifest, the receiver returns false and the transfer is cancelled,
  // which shows up as a failed result below.
  auto res = client.Get(path, [&](const char* data, size_t len) {
    body.append(data, len);
    return body.size() <= kMaxManifest;
  });
  if (!res) {
    *why = path + ": " + httplib::to_string(res.error());
    return std::nullopt;
  }
  if (res->status != 200) {
    *why = path + ": HTTP " + std::to_string(res->status);
    return std::nullopt;
  }
  return body;
}

// Where `path` lands inside `root`, or nothing when an existing folder on the way is a
// link leading out of it.
std::optional<QString> confinedTarget(const QDir& root, const std::string& path) {
  const QString target = root.absoluteFilePath(QString::fromStdString(path));
  QFileInfo parent(QFileInfo(target).absolutePath());
  while (!parent.exists()) parent = QFileInfo(parent.absolutePath());
  const QString canonicalRoot = root.canonicalPath();
  const QString canonicalParent = parent.canonicalFilePath();
  // Canonical paths resolve links, so an existing folder link that points elsewhere puts
  // canonicalParent outside the root. The added '/' keeps a sibling such as root-old from
  // matching.
  if (canonicalParent != canonicalRoot && !canonicalParent.startsWith(canonicalRoot + '/'))
    return std::nullopt;
  // A link or a folder at the file's own place is refused, because the swap renames onto target.
  if (QFileInfo(target).isSymLink() || QFileInfo(target).isDir()) return std::nullopt;
  return target;
}

// Describes one file's move: staged holds the verified new copy and backup is where the old copy
// goes. done marks that the old file has left target.
struct Swap {
  QString target, staged, backup;
  bool hadOld = false, done = false;
};

// Undoes, in reverse order, only the swaps marked done. Whatever is at target is removed, and the
// backup, when there was an old file, is renamed back.
void rollBack(std::vector<Swap>& swaps) {
  for (auto it = swaps.rbegin(); it != swaps.rend(); ++it) {
    if (!it->done) continue;
    QFile::remove(it->target);
    if (it->hadOld) QFile::rename(it->backup, it->target);
  }
}

}  // namespace

bool verifySignature(const std::string& message, const std::string& signature,
                     const std::string& publicKeyHex) {
  // sodium_init returns 0, or 1 when it was already initialised, and a negative value only on
  // failure.
  if (sodium_init() < 0) return false;
  const auto key = fromHex(publicKeyHex, crypto_sign_PUBLICKEYBYTES);
  if (!key) return false;
  std::optional<std::vector<unsigned char>> sig;
  // Takes either the raw 64 signature bytes or 128 hex digits; the hex form may end in whitespace,
  // because fromHex trims it.
  if (signature.size() == crypto_sign_BYTES)
    sig.emplace(signature.begin(), signature.end());
  else
    sig = fromHex(signature, crypto_sign_BYTES);
  if (!sig) return false;
  return crypto_sign_verify_detached(sig->data(),
                                     reinterpret_cast<const unsigned char*>(message.data()),
                                     message.size(), key->data()) == 0;
}

// Rejects empty and absolute paths, trailing slashes, control characters, backslashes and colons.
// It then rejects any '/'-separated segment that is empty, "." or "..". "bin/app" passes, while
// "a//b", "./a" and "lib/../x" fail.
bool isSafeRelativePath(const std::string& path) {
  if (path.empty() || path.front() == '/' || path.back() == '/') return false;
  for (unsigned char c : path)
    if (c < 0x20 || c == 0x7F || c == '\\' || c == ':') return false;
  size_t start = 0;
  // The <= lets the segment after the last '/' be checked; start then becomes size+1 and the loop
  // ends.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string seg = path.substr(start, end - start);
    if (seg.empty() || seg == "." || seg == "..") return false;
    start = end + 1;
  }
  return true;
}

std::optional<Manifest> parseManifest(const std::string& text, std::string* why) {
  const auto json = nlohmann::json::parse(text, nullptr, false);
  auto bad = [why](std::string w) -> std::optional<Manifest> {
    if (why) *why = std::move(w);
    return std::nullopt;
  };
  if (!json.is_object() || !json.contains("version") || !json["version"].is_string() ||
      !json.contains("files") || !json["files"].is_array())
    return bad("manifest needs a version text and a files list");
  Manifest m;
  m.version = json["version"].get<std::string>();
  std::set<std::string> seen;
  for (const auto& f : json["files"]) {
    if (!f.is_object() || !f.contains("path") || !f["path"].is_string())
      return bad("file entry without a path");
    ManifestFile file;
    file.path = f["path"].get<std::string>();
    if (f.contains("sha256") && f["sha256"].is_string()) file.sha256 = lower(f["sha256"]);
    if (f.contains("blake2b") && f["blake2b"].is_string()) file.blake2b = lower(f["blake2b"]);
    // At least one hash must have 64 digits. A present hash of another length is still kept and
    // compared later, so it cannot match.
    if (file.sha256.size() != 64 && file.blake2b.size() != 64)
      return bad("file " + file.path + " has no sha256 or blake2b hash");
    if (f.contains("size") && f["size"].is_number_integer()) file.size = f["size"].get<int64_t>();
    if (f.contains("executable") && f["executable"].is_boolean())
      file.executable = f["executable"].get<bool>();
    // Duplicates are found case-insensitively, so "App.dll" and "app.dll" cannot both be listed.
    if (!seen.insert(lower(file.path)).second) return bad("file " + file.path + " listed twice");
    m.files.push_back(std::move(file));
  }
  return m;
}

// Runs the whole update in order: settings checks, the signed manifest, path checks, streaming
// each file into staging with size and hash checks, and then the swap. A failure before the swap
// leaves the installed files as they were. A failure during it rolls back the files already moved.
UpdateResult runUpdate(const UpdaterOptions& o) {
  if (sodium_init() < 0) return fail(Failure::Settings, "libsodium did not initialise");
  // The key is checked before any network traffic, so a bad setting fails at once.
  if (!fromHex(o.publicKeyHex, crypto_sign_PUBLICKEYBYTES))
    return fail(Failure::Settings, "no valid publisher key (64 hex digits) in the settings");
  if (o.host.empty()) return fail(Failure::Settings, "no update host");
  const QDir root(o.installDir);
  if (!root.exists()) return fail(Failure::Settings, "install folder missing");

  // Plain HTTP: trust comes from the signature and the hashes, not from the connection.
  httplib::Client client("http://" + o.host);
  client.set_connection_timeout(o.timeoutSeconds, 0);
  client.set_read_timeout(o.timeoutSeconds, 0);
  client.set_tcp_nodelay(true);

  std::string why;
  const auto manifestText = getSmall(client, remotePath(o, kManifestName), &why);
  if (!manifestText) return fail(Failure::Network, why);
  const auto signature = getSmall(client, remotePath(o, kSignatureName), &why);
  if (!signature) return fail(Failure::Network, why);
  // The signature is checked over the exact fetched bytes before parsing, so unverified text never
  // reaches parseManifest.
  if (!verifySignature(*manifestText, *signature, o.publicKeyHex))
    return fail(Failure::Signature, "manifest signature does not verify");

  const auto manifest = parseManifest(*manifestText, &why);
  if (!manifest) return fail(Failure::Manifest, why);
  std::vector<Swap> swaps;
  for (const auto& f : manifest->files) {
    // Names starting with ".jxupdate-" are refused because the staging folder uses that prefix
    // inside the root.
    if (!isSafeRelativePath(f.path) || f.path.rfind(".jxupdate-", 0) == 0)
      return fail(Failure::UnsafePath, "path outside the installation: " + f.path);
    const auto target = confinedTarget(root, f.path);
    if (!target) return fail(Failure::UnsafePath, "path outside the installation: " + f.path);
    // Every path is checked before anything is downloaded, so one bad entry stops the update with
    // nothing staged.
    swaps.push_back({*target, {}, {}, false, false});
  }

  // QTemporaryDir removes its folder when it goes out of scope. Every return from here on
  // therefore discards the staged files and, after a successful swap, the old copies kept in old/.
  QTemporaryDir staging(root.absoluteFilePath(QStringLiteral(".jxupdate-XXXXXX")));
  if (!staging.isValid()) return fail(Failure::Io, "cannot create a staging folder");
  const QDir stage(staging.path());

  for (size_t i = 0; i < manifest->files.size(); ++i) {
    const auto& f = manifest->files[i];
    Swap& s = swaps[i];
    // The new and old copies mirror the file's relative path under new/ and old/.
    s.staged = stage.absoluteFilePath(QStringLiteral("new/") + QString::fromStdString(f.path));
    s.backup = stage.absoluteFilePath(QStringLiteral("old/") + QString::fromStdString(f.path));
    if (!QDir().mkpath(QFileInfo(s.staged).absolutePath()))
      return fail(Failure::Io, "cannot create " + QFileInfo(s.staged).absolutePath().toStdString());
    QFile out(s.staged);
    if (!out.open(QIODevice::WriteOnly))
      return fail(Failure::Io, "cannot write " + s.staged.toStdString());
    Hasher hasher;
    int64_t received = 0;
    bool writeFailed = false;
    // A listed non-negative size is both the cap and the exact size required; otherwise
    // o.maxFileSize is the cap.
    const int64_t limit = f.size >= 0 ? f.size : o.maxFileSize;
    auto res = client.Get(remotePath(o, f.path), [&](const char* data, size_t len) {
      received += static_cast<int64_t>(len);
      if (received > limit) return false;
      hasher.update(data, len);
      writeFailed = out.write(data, static_cast<qint64>(len)) != static_cast<qint64>(len);
      return !writeFailed;
    });
    // The file is closed before any check, so its data is flushed and the handle released on every
    // path.
    out.close();
    // The write-failure and oversize checks come before res, because either stop also makes res
    // fail; checked in this order, the more specific reason is reported.
    if (writeFailed) return fail(Failure::Io, "cannot write " + s.staged.toStdString());
    if (received > limit) return fail(Failure::Hash, f.path + ": larger than listed");
    if (!res) return fail(Failure::Network, f.path + ": " + httplib::to_string(res.error()));
    if (res->status != 200)
      return fail(Failure::Network, f.path + ": HTTP " + std::to_string(res->status));
    if (f.size >= 0 && received != f.size) return fail(Failure::Hash, f.path + ": size differs");
    std::string shaHex, blakeHex;
    hasher.finish(&shaHex, &blakeHex);
    // An empty hash is skipped; parseManifest has already made sure that at least one hash has 64
    // digits.
    if ((!f.sha256.empty() && f.sha256 != shaHex) || (!f.blake2b.empty() && f.blake2b != blakeHex))
      return fail(Failure::Hash, f.path + ": hash does not match");
  }

  // Everything verified: swap, keeping the old files in staging until all are in place.
  for (size_t i = 0; i < swaps.size(); ++i) {
    Swap& s = swaps[i];
    // In Qt's permission flags, 0x7755 gives owner and user read/write/execute and gives group and
    // others read/execute; 0x6644 is the same without execute. These apply only to files that did
    // not exist before.
    QFile::Permissions perms = manifest->files[i].executable
                                   ? QFile::Permissions(0x7755)
                                   : QFile::Permissions(0x6644);
    s.hadOld = QFileInfo::exists(s.target);
    if (s.hadOld) {
      // A replaced file keeps its own permissions, with execute added for everyone when the
      // manifest marks it executable.
      perms = QFileInfo(s.target).permissions();
      if (manifest->files[i].executable) perms |= QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    }
    QFile::setPermissions(s.staged, perms);
    bool ok = QDir().mkpath(QFileInfo(s.target).absolutePath());
    if (ok && s.hadOld)
      ok = QDir().mkpath(QFileInfo(s.backup).absolutePath()) && QFile::rename(s.target, s.backup);
    if (ok) {
      s.done = true;  // from here on the roll-back restores the old file
      ok = QFile::rename(s.staged, s.target);
    }
    if (!ok) {
      // This entry is included once done is set: if only the final rename failed, the old file
      // comes back from old/.
      rollBack(swaps);
      return fail(Failure::Io, "cannot replace " + s.target.toStdString());
    }
  }
  // On success the result carries the manifest's version, which the caller shows.
  return {Failure::None, {}, manifest->version};
}

}  // namespace jx::updater
