/*
 * Exercises PluginBridge against a recording plug-in copied into a temporary working folder. Each
 * test calls an SMS or telephony entry through the bridge, then compares the CallResult's status,
 * answer and message with the lines the plug-in appended to recorded.txt. The SMS path loads,
 * calls and unloads the library on each call. A telephony library stays loaded once it has loaded,
 * so a repeat call returns AlreadyLoaded without running the entry. Absent or non-library files
 * and missing entries map to two numbered messages, and the last test checks the fixed caller
 * values each command supplies.
 */
#include "platform/plugin/plugin_bridge.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/plugin/plugin_abi.h"

namespace jx::plugin {
namespace {

// Runs each test in a fresh folder holding copies of the recording plug-in, as the client's
// working folder holds its plug-in folders.
class BridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    previous_ = QDir::currentPath();
    // The bridge is called with relative paths such as "DuanXin/REC", so they resolve against this
    // folder, and the plug-in writes recorded.txt here as well.
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    // Takes the suffix of the built plug-in so every copy and planted file carries the file name
    // the platform loader expects.
    suffix_ = QFileInfo(QStringLiteral(JX_RECORDER_PLUGIN)).suffix();
    QDir().mkpath(QStringLiteral("DuanXin"));
    QDir().mkpath(QStringLiteral("DianHua"));
    copyRecorder(QStringLiteral("DuanXin/REC"));
    copyRecorder(QStringLiteral("DianHua/TEL"));
  }
  // SetUp changed the working folder for the whole process, so it is restored here, before dir_ is
  // destroyed along with the folder it points at.
  void TearDown() override { QDir::setCurrent(previous_); }

  void copyRecorder(const QString& base) {
    // Each plug-in kind gets its own copy and path, so the SMS and telephony calls never load the
    // same file.
    ASSERT_TRUE(QFile::copy(QStringLiteral(JX_RECORDER_PLUGIN), base + '.' + suffix_));
  }
  // Writes raw bytes under a plug-in file name, which plants files that carry the library suffix
  // but are not libraries.
  void writeFile(const QString& base, const QByteArray& bytes) {
    QFile f(base + '.' + suffix_);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  static QStringList recorded() {
    QFile f(QStringLiteral("recorded.txt"));
    // No file means no entry ran, which reads as an empty list.
    if (!f.open(QIODevice::ReadOnly)) return {};
    // Each record line ends in a newline, so SkipEmptyParts drops only the empty tail after the
    // last one; a line such as "arg12=" is kept.
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
  }

  QTemporaryDir dir_;
  QString previous_;
  QString suffix_;
};

// Every field gets a distinct value, so the record proves each one landed in its own position;
// LinShi is empty, which keeps the plug-in on its normal answer path.
SmsArguments sampleSms() {
  SmsArguments s;
  s.Port = "8080";
  s.IP = "192.168.1.5";
  s.ZhangHao = "admin";
  s.MiMa = "密码1";
  s.GongSiID = "GS000001";
  s.CaoZuoYuanID = "CZ001";
  s.CaoZuoYuan = "张三";
  s.MoKuaiID = "M01";
  s.GongNeng = "0";
  s.YinYong = "在线短信发送";
  s.ShuJuID = "13800138000";
  s.LinShi = "";
  return s;
}

TEST_F(BridgeTest, SmsEntryReceivesTheTextsInOrderAndTheAnswerComesBack) {
  const CallResult r = PluginBridge::callSms("DuanXin/REC", JX_SMS_ENTRY, sampleSms());
  EXPECT_EQ(r.status, CallStatus::Answered);
  EXPECT_EQ(r.answer, QStringLiteral("收到:13800138000"));
  EXPECT_TRUE(r.message().isEmpty());
  // The bridge puts "SQL" ahead of the twelve SmsArguments texts, thirteen texts in all, and hands
  // over a 4096-byte answer buffer; the answer echoes ShuJuID, the twelfth text.
  EXPECT_EQ(recorded(),
            QStringList({"entry=ShowFLdsoSIEF02", "arg0=SQL", "arg1=8080", "arg2=192.168.1.5",
                         "arg3=admin", "arg4=密码1", "arg5=GS000001", "arg6=CZ001", "arg7=张三",
                         "arg8=M01", "arg9=0", "arg10=在线短信发送", "arg11=13800138000",
                         "arg12=", "answerSize=4096"}));
}

TEST_F(BridgeTest, TelephonyEntryGetsBothPointersAndIsLoadedOnlyOnce) {
  int application = 0, window = 0;
  TelephonyArguments t;
  t.application = &application;
  t.mainWindow = &window;
  t.BanBen = "S.190118-11";
  t.Port = "8080";
  t.IP = "10.0.0.1";
  t.ZhangHao = "u";
  t.MiMa = "p";
  t.GongSiID = "GS000002";
  t.CaoZuoYuanID = "CZ002";
  t.CaoZuoYuan = "李四";
  // boHaoValues supplies the five caller values, which the record below shows as arg8 to arg12.
  const CallerValues v = boHaoValues();
  t.MoKuaiID = v.MoKuaiID;
  t.GongNeng = v.GongNeng;
  t.YinYong = v.YinYong;
  t.ShuJuID = v.ShuJuID;
  t.LinShi = v.LinShi;

  EXPECT_FALSE(PluginBridge::isTelephonyLoaded("DianHua/TEL"));
  const CallResult first = PluginBridge::callTelephony("DianHua/TEL", JX_TELEPHONY_ENTRY, t);
  EXPECT_EQ(first.status, CallStatus::Answered);
  EXPECT_EQ(first.answer, QStringLiteral("收到:S.190118-11"));
  EXPECT_TRUE(PluginBridge::isTelephonyLoaded("DianHua/TEL"));

  // The second call finds the library loaded and does not run the entry, which is why the record
  // below holds a single block.
  const CallResult second = PluginBridge::callTelephony("DianHua/TEL", JX_TELEPHONY_ENTRY, t);
  EXPECT_EQ(second.status, CallStatus::AlreadyLoaded);
  EXPECT_TRUE(second.message().isEmpty());

  // The two pointers are recorded with %p, so the expected lines format the same addresses the
  // same way; the telephony texts start with BanBen rather than "SQL".
  EXPECT_EQ(recorded(),
            QStringList({"entry=ShowIUhweuIUHGmkdfkHB",
                         QString::asprintf("ptr0=%p", static_cast<void*>(&application)),
                         QString::asprintf("ptr1=%p", static_cast<void*>(&window)),
                         "arg0=S.190118-11", "arg1=8080", "arg2=10.0.0.1", "arg3=u", "arg4=p",
                         "arg5=GS000002", "arg6=CZ002", "arg7=李四",
                         "arg8=DHPT_DLDNBH_KHDNBH0001", "arg9=1", "arg10=客户电脑拨号",
                         "arg11=", "arg12=", "answerSize=4096"}));
}

TEST_F(BridgeTest, MissingFilesAndEntriesGiveTheNumberedMessagesOnly) {
  // Files that carry the library suffix but hold plain text or no bytes must fail just like an
  // absent file.
  writeFile("DuanXin/TEXT", "this is not a shared library\n");
  writeFile("DuanXin/EMPTY", "");
  struct Case {
    const char* base;
    const char* entry;
    CallStatus status;
    QString message;
  } cases[] = {
      {"DuanXin/NONE", JX_SMS_ENTRY, CallStatus::LibraryMissing, "系统文件不存在，问题#004"},
      {"DuanXin/TEXT", JX_SMS_ENTRY, CallStatus::LibraryMissing, "系统文件不存在，问题#004"},
      {"DuanXin/EMPTY", JX_SMS_ENTRY, CallStatus::LibraryMissing, "系统文件不存在，问题#004"},
      {"DuanXin/REC", JX_SMS_SETTINGS_ENTRY, CallStatus::EntryMissing, "函数不正确，问题#003"},
  };
  // The recorder exports only the two entries in its source, so asking it for the SMS settings
  // entry loads the library and then fails the lookup.
  for (const auto& c : cases) {
    const CallResult r = PluginBridge::callSms(c.base, c.entry, sampleSms());
    EXPECT_EQ(r.status, c.status) << c.base;
    EXPECT_EQ(r.message(), c.message) << c.base;
    EXPECT_TRUE(r.answer.isEmpty()) << c.base;
  }
  EXPECT_TRUE(recorded().isEmpty()) << "no entry may have run";

  // Empty TelephonyArguments suffice here because no entry is reached.
  const CallResult tel = PluginBridge::callTelephony("DianHua/NONE", JX_TELEPHONY_ENTRY, {});
  EXPECT_EQ(tel.message(), QStringLiteral("系统文件不存在，问题#004"));
  // The library loads but lacks the entry, and this is the first load of DianHua/TEL in this test.
  const CallResult noEntry = PluginBridge::callTelephony("DianHua/TEL", "NoSuchEntry", {});
  EXPECT_EQ(noEntry.message(), QStringLiteral("函数不正确，问题#003"));
  // A telephony library whose entry is missing stays loaded: asked again, it says nothing.
  EXPECT_TRUE(PluginBridge::isTelephonyLoaded("DianHua/TEL"));
  const CallResult again = PluginBridge::callTelephony("DianHua/TEL", "NoSuchEntry", {});
  EXPECT_EQ(again.status, CallStatus::AlreadyLoaded);
  EXPECT_TRUE(again.message().isEmpty());
}

TEST_F(BridgeTest, SmsLibraryIsUnloadedAfterEachCall) {
  ASSERT_EQ(PluginBridge::callSms("DuanXin/REC", JX_SMS_ENTRY, sampleSms()).status,
            CallStatus::Answered);
  // Were it still loaded, the loader would hand back the old image for the same path.
  ASSERT_TRUE(QFile::remove("DuanXin/REC." + suffix_));
  writeFile("DuanXin/REC", "replaced by text");
  // Same path, now holding text: only a fresh load from disk can notice the change and report
  // LibraryMissing.
  EXPECT_EQ(PluginBridge::callSms("DuanXin/REC", JX_SMS_ENTRY, sampleSms()).status,
            CallStatus::LibraryMissing);
}

TEST_F(BridgeTest, AnswerFillingTheWholeBufferIsCutInsideIt) {
  SmsArguments s = sampleSms();
  // "overflow" makes the plug-in fill all 4096 bytes with 'x' and no terminator; the bridge keeps
  // the first 4095, one less than JX_PLUGIN_ANSWER_SIZE, so the read stays inside the buffer.
  s.LinShi = "overflow";
  const CallResult r = PluginBridge::callSms("DuanXin/REC", JX_SMS_ENTRY, s);
  EXPECT_EQ(r.answer, QString(JX_PLUGIN_ANSWER_SIZE - 1, QLatin1Char('x')));
}

// n38 leaves MoKuaiID empty, while the MoKuaiID values of n27 and boHao are checked only by
// length: 10, and 22 as in "DHPT_DLDNBH_KHDNBH0001".
TEST(CallerValues, CommandsSetTheirFixedValues) {
  EXPECT_EQ(n38Values().MoKuaiID, QString());
  EXPECT_EQ(n38Values().GongNeng, "0");
  EXPECT_EQ(n38Values().YinYong, QStringLiteral("在线短信发送"));
  EXPECT_EQ(n27Values().MoKuaiID.size(), 10);
  EXPECT_EQ(n27Values().YinYong, QStringLiteral("短信平台配置"));
  EXPECT_EQ(boHaoValues().MoKuaiID.size(), 22);
  EXPECT_EQ(boHaoValues().GongNeng, "1");
  EXPECT_EQ(boHaoValues().YinYong, QStringLiteral("客户电脑拨号"));
}

}  // namespace
}  // namespace jx::plugin
