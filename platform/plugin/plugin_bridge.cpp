// Loading through QLibrary keeps the platform's suffix and loader out of the callers; the
// path is made absolute against the current directory so no search path is consulted.
#include "platform/plugin/plugin_bridge.h"

#include <QDir>
#include <QLibrary>

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/plugin/plugin_abi.h"

namespace jx::plugin {

namespace {

QString absoluteBase(const QString& libraryBase) {
  return QDir::cleanPath(QDir::current().absoluteFilePath(libraryBase));
}

// Keeps the UTF-8 copies alive for the duration of a call.
struct Texts {
  std::vector<QByteArray> bytes;
  const char* add(const QString& s) {
    bytes.push_back(s.toUtf8());
    return bytes.back().constData();
  }
  Texts() { bytes.reserve(16); }
};

QString takeAnswer(std::vector<char>& buffer) {
  buffer.back() = '\0';  // a plug-in that fills the buffer must not run us past its end
  return QString::fromUtf8(buffer.data());
}

// Telephony libraries stay loaded for the life of the process, keyed by absolute base path.
std::mutex gTelephonyMutex;
std::map<QString, std::unique_ptr<QLibrary>>& telephonyLibraries() {
  static auto* libs = new std::map<QString, std::unique_ptr<QLibrary>>;  // never unloaded
  return *libs;
}

}  // namespace

QString CallResult::message() const {
  switch (status) {
    case CallStatus::LibraryMissing: return kLibraryMissingText;
    case CallStatus::EntryMissing: return kEntryMissingText;
    case CallStatus::Answered:
    case CallStatus::AlreadyLoaded: break;
  }
  return {};
}

CallerValues n38Values() {
  return {QString(), QStringLiteral("0"), QStringLiteral("在线短信发送"), QString(), QString()};
}

CallerValues n27Values() {
  return {QStringLiteral(JX_MODULE_SMS_SETTINGS), QStringLiteral("0"),
          QStringLiteral("短信平台配置"), QString(), QString()};
}

CallerValues boHaoValues() {
  return {QStringLiteral(JX_MODULE_TELEPHONY), QStringLiteral("1"),
          QStringLiteral("客户电脑拨号"), QString(), QString()};
}

CallResult PluginBridge::callSms(const QString& libraryBase, const char* entryName,
                                 const SmsArguments& args) {
  QLibrary library(absoluteBase(libraryBase));
  if (!library.load()) return {CallStatus::LibraryMissing, {}};

  CallResult result{CallStatus::EntryMissing, {}};
  if (auto entry = reinterpret_cast<JxSmsEntry>(library.resolve(entryName))) {
    Texts t;
    std::vector<char> answer(JX_PLUGIN_ANSWER_SIZE, '\0');
    entry(t.add(args.a), t.add(args.Port), t.add(args.IP), t.add(args.ZhangHao),
          t.add(args.MiMa), t.add(args.GongSiID), t.add(args.CaoZuoYuanID),
          t.add(args.CaoZuoYuan), t.add(args.MoKuaiID), t.add(args.GongNeng),
          t.add(args.YinYong), t.add(args.ShuJuID), t.add(args.LinShi), answer.data(),
          static_cast<int>(answer.size()));
    result = {CallStatus::Answered, takeAnswer(answer)};
  }
  library.unload();
  return result;
}

CallResult PluginBridge::callTelephony(const QString& libraryBase, const char* entryName,
                                       const TelephonyArguments& args) {
  const QString key = absoluteBase(libraryBase);
  std::unique_lock lock(gTelephonyMutex);
  auto& libs = telephonyLibraries();
  if (libs.count(key)) return {CallStatus::AlreadyLoaded, {}};

  auto library = std::make_unique<QLibrary>(key);
  if (!library->load()) return {CallStatus::LibraryMissing, {}};
  auto entry = reinterpret_cast<JxTelephonyEntry>(library->resolve(entryName));
  // Loaded is loaded, entry or not: later sign-ins find it and stay silent. Registered before
  // the call so that a plug-in re-entering the bridge finds it loaded.
  libs.emplace(key, std::move(library));
  if (!entry) return {CallStatus::EntryMissing, {}};
  lock.unlock();

  Texts t;
  std::vector<char> answer(JX_PLUGIN_ANSWER_SIZE, '\0');
  entry(args.application, args.mainWindow, t.add(args.BanBen), t.add(args.Port),
        t.add(args.IP), t.add(args.ZhangHao), t.add(args.MiMa), t.add(args.GongSiID),
        t.add(args.CaoZuoYuanID), t.add(args.CaoZuoYuan), t.add(args.MoKuaiID),
        t.add(args.GongNeng), t.add(args.YinYong), t.add(args.ShuJuID), t.add(args.LinShi),
        answer.data(), static_cast<int>(answer.size()));
  return {CallStatus::Answered, takeAnswer(answer)};
}

bool PluginBridge::isTelephonyLoaded(const QString& libraryBase) {
  std::lock_guard lock(gTelephonyMutex);
  return telephonyLibraries().count(absoluteBase(libraryBase)) > 0;
}

}  // namespace jx::plugin
