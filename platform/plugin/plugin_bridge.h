// Calls the SMS, SMS settings and telephony plug-in libraries: loads them by a path relative
// to the current directory, looks the entry point up, passes the main window's texts in the
// documented order and hands back the answer. The binary form is in plugin_abi.h.
#pragma once

#include <QString>

namespace jx::plugin {

// The 13 texts of the SMS entries, in the order passed; the answer buffer comes last.
struct SmsArguments {
  QString a = QStringLiteral("SQL");
  QString Port, IP, ZhangHao, MiMa;
  QString GongSiID, CaoZuoYuanID, CaoZuoYuan;
  QString MoKuaiID, GongNeng, YinYong, ShuJuID, LinShi;
};

// The telephony entry's leading pointers and 13 texts; the answer buffer comes last.
struct TelephonyArguments {
  void* application = nullptr;  // the QApplication
  void* mainWindow = nullptr;   // the main window's QWidget
  QString BanBen, Port, IP, ZhangHao, MiMa;
  QString GongSiID, CaoZuoYuanID, CaoZuoYuan;
  QString MoKuaiID, GongNeng, YinYong, ShuJuID, LinShi;
};

enum class CallStatus {
  Answered,       // the entry ran; `answer` goes into FanHui
  LibraryMissing, // "系统文件不存在，问题#004"
  EntryMissing,   // "函数不正确，问题#003"
  AlreadyLoaded,  // telephony only: nothing was done
};

struct CallResult {
  CallStatus status = CallStatus::LibraryMissing;
  QString answer;

  // The warning to show (title kHelloTitle), empty when there is none.
  QString message() const;
};

inline const QString kLibraryMissingText = QStringLiteral("系统文件不存在，问题#004");
inline const QString kEntryMissingText = QStringLiteral("函数不正确，问题#003");

// MoKuaiID, GongNeng, YinYong, ShuJuID and LinShi as each command sets them before its call.
struct CallerValues {
  QString MoKuaiID, GongNeng, YinYong, ShuJuID, LinShi;
};
CallerValues n38Values();    // "在线短信发送"
CallerValues n27Values();    // "短信平台配置"
CallerValues boHaoValues();  // "电脑拨号"; the caller also empties FanHui and ShuJu1..ShuJu5

class PluginBridge {
 public:
  // Loads `libraryBase` (relative to the current directory, no suffix), calls `entryName`
  // and unloads the library again whatever happened.
  static CallResult callSms(const QString& libraryBase, const char* entryName,
                            const SmsArguments& args);

  // Loads the telephony library once per process and keeps it loaded until the program
  // ends; a call while it is loaded returns AlreadyLoaded and does nothing at all.
  static CallResult callTelephony(const QString& libraryBase, const char* entryName,
                                  const TelephonyArguments& args);

  static bool isTelephonyLoaded(const QString& libraryBase);
};

}  // namespace jx::plugin
