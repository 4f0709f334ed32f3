/*
 * Runs runUpdate against a local update host. The test publishes a JSON manifest under /UP/ that
 * lists paths with their SHA-256 or BLAKE2b hashes, together with its detached Ed25519 signature
 * and the file bodies. It then points the updater at that folder with the publisher's public key.
 * A good update must replace exactly the listed files. A bad signature, hash, manifest or path, a
 * link leading out of the installation, an unreachable host or a missing key must each return its
 * own Failure and leave the installation unchanged. Snapshots of every entry and its contents are
 * compared before and after, which catches both changed files and leftover staging entries.
 */
#include "plugins/updater/updater.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <sodium.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <map>
#include <mutex>
#include <thread>

namespace jx::updater {
namespace {

// sodium_bin2hex writes a terminating zero, so the string is sized for 2n digits plus one and the
// zero is then removed; 32 bytes give 64 hex digits.
std::string hex(const unsigned char* p, size_t n) {
  std::string h(n * 2 + 1, '\0');
  sodium_bin2hex(h.data(), h.size(), p, n);
  h.pop_back();
  return h;
}

// Hex SHA-256 of the bytes, in the form the manifest lists it.
std::string sha256(const std::string& s) {
  unsigned char out[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(out, reinterpret_cast<const unsigned char*>(s.data()), s.size());
  return hex(out, sizeof out);
}

// BLAKE2b with libsodium's default output length and no key, also in hex.
std::string blake2b(const std::string& s) {
  unsigned char out[crypto_generichash_BYTES];
  crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(s.data()), s.size(),
                     nullptr, 0);
  return hex(out, sizeof out);
}

// Each instance generates a fresh random key pair. sign returns the detached signature of the
// given bytes as hex with a trailing newline, which is the form published as manifest.json.sig.
struct KeyPair {
  unsigned char pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
  KeyPair() { crypto_sign_keypair(pk, sk); }
  std::string sign(const std::string& m) const {
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(m.data()), m.size(), sk);
    return hex(sig, sizeof sig) + "\n";
  }
};

// An update host on 127.0.0.1 serving whatever paths the test puts in.
class Host {
 public:
  Host() {
    // Serves files_ by exact request path and answers 404 for anything else. put may replace
    // entries between updates, so both sides lock mutex_.
    server_.Get(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      auto it = files_.find(req.path);
      if (it == files_.end()) {
        res.status = 404;
        return;
      }
      res.set_content(it->second, "application/octet-stream");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ~Host() {
    server_.stop();
    thread_.join();
  }
  void put(const std::string& path, std::string body) {
    std::lock_guard lock(mutex_);
    files_[path] = std::move(body);
  }
  std::string addr() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  httplib::Server server_;
  std::thread thread_;
  std::mutex mutex_;
  std::map<std::string, std::string> files_;
  int port_ = 0;
};

class UpdaterTest : public ::testing::Test {
 protected:
  // Each test starts from an install folder holding an old program jx and an old plug-in under
  // DuanXin. The folder sits one level below the temporary root, so snapshots also list the
  // install folder itself.
  void SetUp() override {
    ASSERT_GE(sodium_init(), 0);
    QDir(install_.path()).mkpath("install/DuanXin");
    root_ = install_.filePath("install");
    writeLocal("jx", "old program");
    writeLocal("DuanXin/DLL_ZXDXFS.so", "old plug-in");
  }
  void writeLocal(const QString& rel, const QByteArray& bytes) {
    QFile f(QDir(root_).filePath(rel));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  // Walks the tree in name order, hidden entries included. Folders are listed with a trailing
  // slash and files as path=contents, relative to the temporary root, and the fixed order lets two
  // snapshots be compared as lists.
  QStringList snapshot() const {
    QStringList all;
    QDir base(install_.path());
    std::function<void(const QString&)> walk = [&](const QString& dir) {
      for (const auto& e : QDir(dir).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                                   QDir::Name)) {
        if (e.isDir()) {
          all << base.relativeFilePath(e.filePath()) + "/";
          walk(e.filePath());
        } else {
          QFile f(e.filePath());
          f.open(QIODevice::ReadOnly);
          all << base.relativeFilePath(e.filePath()) + "=" + QString::fromUtf8(f.readAll());
        }
      }
    };
    walk(base.path());
    return all;
  }
  // Publishes `manifest` signed by `signer` and the file bodies under /UP/.
  void publish(const std::string& manifest, const KeyPair& signer,
               const std::map<std::string, std::string>& files) {
    // Later puts overwrite earlier ones on the same path. Cases run within one test therefore
    // replace earlier files, but any file a case does not publish again stays on the host.
    host_.put("/UP/manifest.json", manifest);
    host_.put("/UP/manifest.json.sig", signer.sign(manifest));
    for (const auto& [path, body] : files) host_.put("/UP/" + path, body);
  }
  UpdateResult update() {
    UpdaterOptions o;
    o.installDir = root_;
    o.host = host_.addr();
    o.folder = "UP";
    o.publicKeyHex = hex(publisher_.pk, sizeof publisher_.pk);
    o.timeoutSeconds = 30;  // the host answers at once; a loaded machine may not
    return runUpdate(o);
  }

  Host host_;
  KeyPair publisher_;
  QTemporaryDir install_;
  QString root_;
};

const std::string kNewProgram = "new program";
const std::string kNewData = "新的数据";

// jx is listed with its SHA-256, the size 11 (the length of "new program") and an executable flag;
// data/new.txt is listed only with its BLAKE2b hash.
std::string goodManifest() {
  return R"({"version":"S.200101-01","files":[)"
         R"({"path":"jx","sha256":")" + sha256(kNewProgram) + R"(","size":11,"executable":true},)"
         R"({"path":"data/new.txt","blake2b":")" + blake2b(kNewData) + R"("}]})";
}

TEST_F(UpdaterTest, VerifiedUpdateReplacesTheFilesAndLeavesNoStaging) {
  publish(goodManifest(), publisher_, {{"jx", kNewProgram}, {"data/new.txt", kNewData}});
  const UpdateResult r = update();
  ASSERT_EQ(r.failure, Failure::None) << r.detail;
  EXPECT_EQ(r.version, "S.200101-01");
  // The plug-in that is not in the manifest is kept, the data folder is created, and nothing else
  // remains, so no staging entry is left.
  EXPECT_EQ(snapshot(), QStringList({"install/", "install/DuanXin/",
                                     "install/DuanXin/DLL_ZXDXFS.so=old plug-in",
                                     "install/data/", "install/data/new.txt=新的数据",
                                     "install/jx=new program"}));
  EXPECT_TRUE(QFileInfo(QDir(root_).filePath("jx")).isExecutable());
}

// All cases share one host and one installation, and after each case the snapshot must still equal
// the one taken before the first case.
TEST_F(UpdaterTest, AnythingThatDoesNotVerifyLeavesTheInstallationUntouched) {
  const QStringList before = snapshot();
  const KeyPair stranger;
  struct Case {
    const char* name;
    std::function<void()> arrange;
    Failure expected;
  } cases[] = {
      {"signed by another key",
       [&] { publish(goodManifest(), stranger, {{"jx", kNewProgram}, {"data/new.txt", kNewData}}); },
       Failure::Signature},
      {"manifest changed after signing",
       [&] {
         publish(goodManifest(), publisher_, {{"jx", kNewProgram}, {"data/new.txt", kNewData}});
         // The manifest is replaced after it is published while the old signature stays, so a
         // single trailing space must fail verification.
         host_.put("/UP/manifest.json", goodManifest() + " ");
       },
       Failure::Signature},
      {"second file's hash differs",
       [&] { publish(goodManifest(), publisher_, {{"jx", kNewProgram}, {"data/new.txt", "tampered"}}); },
       Failure::Hash},
      {"file longer than listed",
       [&] { publish(goodManifest(), publisher_, {{"jx", kNewProgram + "!"}, {"data/new.txt", kNewData}}); },
       Failure::Hash},
      {"file emptied on the host",
       [&] {
         // Publishing without data/new.txt would leave the previous case's body on the host, so an
         // empty body is put explicitly. The manifest lists no size for this file, so only its
         // hash can reject it.
         publish(goodManifest(), publisher_, {{"jx", kNewProgram}});
         host_.put("/UP/data/new.txt", "");
       },
       Failure::Hash},
      {"path climbing out",
       [&] {
         // The hash is valid for "x", but the path leaves the installation and no body is
         // published. The expected failure is UnsafePath rather than a network failure, so the
         // path is judged before its file is fetched.
         publish(R"({"version":"2","files":[{"path":"../escape","sha256":")" + sha256("x") + R"("}]})",
                 publisher_, {});
       },
       Failure::UnsafePath},
      {"absolute path",
       [&] {
         publish(R"({"version":"2","files":[{"path":"/tmp/escape","sha256":")" + sha256("x") + R"("}]})",
                 publisher_, {});
       },
       Failure::UnsafePath},
      {"not a manifest", [&] { publish("<html>", publisher_, {}); }, Failure::Manifest},
  };
  for (const auto& c : cases) {
    c.arrange();
    const UpdateResult r = update();
    EXPECT_EQ(r.failure, c.expected) << c.name << ": " << r.detail;
    EXPECT_EQ(snapshot(), before) << c.name;
  }
}

TEST_F(UpdaterTest, LinkLeadingOutOfTheInstallationIsRefused) {
  QTemporaryDir outside;
  // A symbolic link named linked inside the installation points to another temporary folder. The
  // path linked/x must be refused, and the outside folder must stay empty.
  ASSERT_TRUE(QFile::link(outside.path(), QDir(root_).filePath("linked")));
  publish(R"({"version":"2","files":[{"path":"linked/x","sha256":")" + sha256("x") + R"("}]})",
          publisher_, {{"linked/x", "x"}});
  EXPECT_EQ(update().failure, Failure::UnsafePath);
  EXPECT_TRUE(QDir(outside.path()).isEmpty());
}

TEST_F(UpdaterTest, HostDownOrKeyMissingChangesNothing) {
  const QStringList before = snapshot();
  UpdaterOptions o;
  o.installDir = root_;
  o.folder = "UP";
  o.timeoutSeconds = 2;
  // With neither a host nor a key, the updater must answer Settings before it makes any network
  // call.
  EXPECT_EQ(runUpdate(o).failure, Failure::Settings);  // no publisher key: refuses at once
  o.publicKeyHex = hex(publisher_.pk, sizeof publisher_.pk);
  {
    // A server that is bound to a free port and destroyed without listening leaves a port on which
    // nothing answers, which must give Network.
    httplib::Server probe;
    o.host = "127.0.0.1:" + std::to_string(probe.bind_to_any_port("127.0.0.1"));
  }
  EXPECT_EQ(runUpdate(o).failure, Failure::Network);
  EXPECT_EQ(snapshot(), before);
}

// Accepted paths are plain relative components, non-ASCII names included. The rejected ones cover
// an empty path, absolute paths, parent steps anywhere, a dot step, an empty component, a trailing
// slash, a drive prefix, a backslash and a control character.
TEST(UpdaterPaths, OnlyPlainRelativePathsAreSafe) {
  for (const char* ok : {"jx", "DuanXin/DLL_ZXDXFS.so", "a/b.c/d", "资料/模板.json"})
    EXPECT_TRUE(isSafeRelativePath(ok)) << ok;
  for (const char* bad : {"", "/etc/passwd", "../x", "a/../../x", "a/./b", "a//b", "a/",
                          "C:/x", "a\\b", "..", "a/\n"})
    EXPECT_FALSE(isSafeRelativePath(bad)) << bad;
}

}  // namespace
}  // namespace jx::updater
