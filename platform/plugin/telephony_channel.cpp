/*
 * Passes numbers between the client and the telephony plug-in through two keys of a shared
 * settings file; every read and write goes straight to the file through the INI helpers, with
 * nothing cached. One side puts a value, and the other takes it: it reads the key and then empties
 * it, so each value is handled once. The dial question is built from a table indexed by
 * DialTarget, and confirmAndRequestDial asks it before writing the number.
 */
#include "platform/plugin/telephony_channel.h"

#include <QFileInfo>

#include "platform/plugin/ini_file.h"
#include "platform/plugin/prompts.h"

namespace jx::plugin {

TelephonyChannel::TelephonyChannel(QString path) : path_(std::move(path)) {}

bool TelephonyChannel::fileExists() const { return QFileInfo(path_).isFile(); }

bool TelephonyChannel::requestDial(const QString& number) const {
  return put(kDialKey, number.trimmed());
}

QString TelephonyChannel::takeIncomingNumber() const { return take(kIncomingKey); }

QString TelephonyChannel::takeDialRequest() const { return take(kDialKey); }

bool TelephonyChannel::reportIncoming(const QString& number) const {
  return put(kIncomingKey, number.trimmed());
}

QString TelephonyChannel::take(const QString& key) const {
  const QString value = readIniValue(path_, kTelephonySection, key).value_or(QString()).trimmed();
  // The key is emptied only when it held a value, so an idle poll never rewrites the file. The
  // read and the clearing are two separate file operations.
  if (!value.isEmpty()) writeIniValue(path_, kTelephonySection, key, QString());
  return value;
}

bool TelephonyChannel::put(const QString& key, const QString& value) const {
  return writeIniValue(path_, kTelephonySection, key, value);
}

QString dialQuestion(const QString& kind, const QString& name, const QString& what) {
  return QStringLiteral("是否确定拨打") + kind + QStringLiteral("：《") + name.trimmed() +
         QStringLiteral("》") + what + QLatin1Char('\n') + QStringLiteral("提示：请摘机当前电话");
}

QString dialQuestion(DialTarget target, const QString& name) {
  struct Row {
    const char16_t* kind;
    const char16_t* what;
  };
  static constexpr Row kRows[] = {
      {u"操作员", u"联系信息"}, {u"会员", u"电话"}, {u"会员", u"手机"},
      {u"联系人", u"手机"},     {u"员工", u"电话"}, {u"员工", u"手机"},
      {u"商家", u"电话"},       {u"商家", u"手机"}, {u"商家", u"传真"},
      {u"", u"电话"},           {u"联系人", u"电话"},
  };
  // The rows follow DialTarget's declaration order, so a new enumerator needs its row at the same
  // position.
  const Row& row = kRows[static_cast<int>(target)];
  return dialQuestion(QString::fromUtf16(row.kind), name, QString::fromUtf16(row.what));
}

bool confirmAndRequestDial(DialTarget target, const QString& name, const QString& number,
                           const Prompts& prompts, const TelephonyChannel& channel) {
  if (!prompts.question(kHelloTitle, dialQuestion(target, name))) return false;
  if (channel.requestDial(number)) return true;
  // A refused write is reported as a missing settings file, even when the file exists but cannot
  // be written.
  prompts.warning(kHelloTitle, kNoSettingsFileText);
  return false;
}

}  // namespace jx::plugin
