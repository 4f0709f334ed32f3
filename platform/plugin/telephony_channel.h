// The two keys through which the client and the telephony plug-in talk: section DHJianShi
// of the local settings file, HaoMa (number to dial, written by the client) and LaiDian
// (incoming number, written by the plug-in). Neither side ever creates the file.
#pragma once

#include <QString>

namespace jx::plugin {

struct Prompts;

inline const QString kLocalSettingsFile = QStringLiteral("JX_xtpz.ini");  // current directory
inline const QString kTelephonySection = QStringLiteral("DHJianShi");
inline const QString kDialKey = QStringLiteral("HaoMa");
inline const QString kIncomingKey = QStringLiteral("LaiDian");

class TelephonyChannel {
 public:
  explicit TelephonyChannel(QString path = kLocalSettingsFile);

  bool fileExists() const;

  // Client side. Writes the trimmed number to HaoMa; false (nothing written) when the file
  // is missing or cannot be written.
  bool requestDial(const QString& number) const;
  // The caller-ID poll: the trimmed LaiDian, emptied in the file when it held a number so
  // each call is handled once; empty when there is no file or no call.
  QString takeIncomingNumber() const;

  // Plug-in side: the mirror images of the two above.
  QString takeDialRequest() const;
  bool reportIncoming(const QString& number) const;

 private:
  QString take(const QString& key) const;
  bool put(const QString& key, const QString& value) const;

  QString path_;  // may be relative: resolved against the current directory at each use
};

// What the dial question names: the kind of row and which of its numbers is dialled.
enum class DialTarget {
  Operator,        // "操作员" … "联系信息"
  MemberPhone,     // "会员" … "电话"
  MemberMobile,    // "会员" … "手机"
  ContactMobile,   // "联系人" … "手机"
  StaffPhone,      // "员工" … "电话"
  StaffMobile,     // "员工" … "手机"
  SupplierPhone,   // "商家" … "电话"
  SupplierMobile,  // "商家" … "手机"
  SupplierFax,     // "商家" … "传真"
  CallRecord,      // no kind … "电话"
  ContactPhone,    // "联系人" … "电话"
};

inline const QString kNoSettingsFileText = QStringLiteral("配置文件不全或不存在");

// "是否确定拨打" + kind + "：《" + trimmed name + "》" + what + line break + "提示：请摘机当前电话".
QString dialQuestion(const QString& kind, const QString& name, const QString& what);
QString dialQuestion(DialTarget target, const QString& name);

// The whole dial request after the window's own permission and selection checks: asks the
// question ("您好"), and on Yes writes the number or warns kNoSettingsFileText. True when
// the number was written.
bool confirmAndRequestDial(DialTarget target, const QString& name, const QString& number,
                           const Prompts& prompts,
                           const TelephonyChannel& channel = TelephonyChannel());

}  // namespace jx::plugin
