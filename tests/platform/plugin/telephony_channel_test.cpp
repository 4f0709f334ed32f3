/*
 * Tests the INI helpers and the TelephonyChannel built on them. writeIniValue edits one key in
 * place and must keep every other byte, including BOM, comments, CRLF and spelling, and
 * readIniValue reads that key back. TelephonyChannel passes dial requests and incoming numbers
 * through the DHJianShi section of an existing file and does not create the file.
 * confirmAndRequestDial asks through Prompts first, writes only on a yes, and warns when the file
 * is missing; dialQuestion builds the question for each DialTarget.
 */
#include "platform/plugin/telephony_channel.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/plugin/ini_file.h"
#include "platform/plugin/prompts.h"

namespace jx::plugin {
namespace {

class IniTest : public ::testing::Test {
 protected:
  // All files live in the fixture's temporary folder; the default name is the one each channel is
  // pointed at.
  QString path(const QString& name = QStringLiteral("JX_xtpz.ini")) const {
    return dir_.filePath(name);
  }
  void write(const QByteArray& bytes, const QString& name = QStringLiteral("JX_xtpz.ini")) {
    QFile f(path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QByteArray read(const QString& name = QStringLiteral("JX_xtpz.ini")) const {
    QFile f(path(name));
    // A missing file reads as empty bytes, so contents can be compared without checking existence
    // first.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QTemporaryDir dir_;
};

// A matching key, found case-insensitively, has only the text after '=' replaced: "haoma = 5"
// becomes "haoma =6", with its CRLF kept. A missing key goes after the section's last key, before
// the blank line. A missing section is appended after a blank line, and the BOM is left in place.
TEST_F(IniTest, WritingOneKeyKeepsEverythingElseByteForByte) {
  struct Case {
    const char* name;
    QByteArray before;
    QString section, key, value;
    QByteArray after;
  } cases[] = {
      {"replace", "; 本机配置\n[其他]\n名称=会员系统\n[DHJianShi]\nHaoMa=1\nLaiDian=\n",
       "DHJianShi", "HaoMa", "13900000000",
       "; 本机配置\n[其他]\n名称=会员系统\n[DHJianShi]\nHaoMa=13900000000\nLaiDian=\n"},
      {"case-insensitive, CRLF kept", "[dhjianshi]\r\nhaoma = 5\r\n[X]\r\nA=1\r\n",
       "DHJianShi", "HaoMa", "6", "[dhjianshi]\r\nhaoma =6\r\n[X]\r\nA=1\r\n"},
      {"key added at the section's end", "[DHJianShi]\nLaiDian=\n\n[X]\nA=1",
       "DHJianShi", "HaoMa", "7", "[DHJianShi]\nLaiDian=\nHaoMa=7\n\n[X]\nA=1"},
      {"section added", "\xEF\xBB\xBF[X]\nA=中文\n", "DHJianShi", "HaoMa", "8",
       "\xEF\xBB\xBF[X]\nA=中文\n\n[DHJianShi]\nHaoMa=8\n"},
      {"line breaks dropped", "[DHJianShi]\nHaoMa=\n", "DHJianShi", "HaoMa", "1\n[Evil]\r\nK=v",
       "[DHJianShi]\nHaoMa=1[Evil]K=v\n"},
  };
  // The same file is rewritten for every case, so each starts from its own before bytes.
  for (const auto& c : cases) {
    write(c.before);
    ASSERT_TRUE(writeIniValue(path(), c.section, c.key, c.value)) << c.name;
    EXPECT_EQ(read(), c.after) << c.name;
    // Reading back must give the written value minus CR and LF, e.g. "1\n[Evil]\r\nK=v" reads as
    // "1[Evil]K=v", so the value stays on its own line rather than starting a section.
    EXPECT_EQ(readIniValue(path(), c.section, c.key).value_or("<none>"),
              QString(c.value).remove('\n').remove('\r'))
        << c.name;
  }
}

TEST_F(IniTest, MissingFileIsNeverCreated) {
  // Both calls report failure on a missing file, and the write leaves no file behind.
  EXPECT_FALSE(writeIniValue(path(), "DHJianShi", "HaoMa", "1"));
  EXPECT_FALSE(readIniValue(path(), "DHJianShi", "HaoMa").has_value());
  EXPECT_FALSE(QFileInfo::exists(path()));
}

TEST_F(IniTest, DialRequestWritesOnlyWhenTheFileExists) {
  TelephonyChannel channel(path());
  EXPECT_FALSE(channel.requestDial(" 13800000000 "));
  EXPECT_FALSE(QFileInfo::exists(path()));

  write("[DHJianShi]\nLaiDian=\n");
  // Surrounding spaces are trimmed before the number is stored under HaoMa.
  EXPECT_TRUE(channel.requestDial(" 13800000000 "));
  EXPECT_EQ(readIniValue(path(), "DHJianShi", "HaoMa"), QString("13800000000"));
  // Taking the request returns it and leaves HaoMa present but empty, so the same request is not
  // taken twice.
  EXPECT_EQ(channel.takeDialRequest(), QString("13800000000"));
  EXPECT_EQ(readIniValue(path(), "DHJianShi", "HaoMa"), QString(""));
}

TEST_F(IniTest, CallerIdPollTakesWhatTheFileHoldsOnce) {
  TelephonyChannel channel(path());
  EXPECT_EQ(channel.takeIncomingNumber(), QString());  // no file: nothing, no file made
  EXPECT_FALSE(QFileInfo::exists(path()));

  write("[DHJianShi]\nHaoMa=\nLaiDian=\n");
  EXPECT_EQ(channel.takeIncomingNumber(), QString());
  ASSERT_TRUE(channel.reportIncoming("02088880001"));
  // A second report before the poll overwrites the first, so the poll sees only the latest number.
  ASSERT_TRUE(channel.reportIncoming("02088880002"));  // second call before the poll
  EXPECT_EQ(channel.takeIncomingNumber(), QString("02088880002"));
  // Taking clears the value, so a second poll gets an empty string.
  EXPECT_EQ(channel.takeIncomingNumber(), QString());
  // After report and take, the file is back to its original bytes.
  EXPECT_EQ(read(), QByteArray("[DHJianShi]\nHaoMa=\nLaiDian=\n"));
}

TEST_F(IniTest, ConfirmedDialWritesAndWarnsWithoutFile) {
  QStringList shown;
  bool answer = true;
  Prompts prompts;
  // Every title and text shown is logged; question returns answer, so each step below can say yes
  // or no.
  prompts.question = [&](const QString& title, const QString& text) {
    shown << title + "|" + text;
    return answer;
  };
  prompts.warning = [&](const QString& title, const QString& text) { shown << title + "|" + text; };
  TelephonyChannel channel(path());

  // The name is trimmed inside the question; with no file, even a yes ends in the warning and
  // false.
  EXPECT_FALSE(confirmAndRequestDial(DialTarget::MemberMobile, " 王五 ", "139", prompts, channel));
  EXPECT_EQ(shown, QStringList({"您好|是否确定拨打会员：《王五》手机\n提示：请摘机当前电话",
                                "您好|配置文件不全或不存在"}));
  EXPECT_FALSE(QFileInfo::exists(path()));

  write("[DHJianShi]\n");
  shown.clear();
  answer = false;
  // Declining writes nothing: HaoMa, absent from the file, stays absent.
  EXPECT_FALSE(confirmAndRequestDial(DialTarget::CallRecord, "x", "139", prompts, channel));
  EXPECT_FALSE(readIniValue(path(), "DHJianShi", "HaoMa").has_value());
  answer = true;
  EXPECT_TRUE(confirmAndRequestDial(DialTarget::CallRecord, "x", " 139 ", prompts, channel));
  EXPECT_EQ(readIniValue(path(), "DHJianShi", "HaoMa"), QString("139"));
  EXPECT_EQ(shown.size(), 2);  // two questions, no warning
}

TEST(DialQuestion, KindsAndWhatIsDialled) {
  const QString tail = QStringLiteral("\n提示：请摘机当前电话");
  struct Case {
    DialTarget target;
    QString head;
  } cases[] = {
      {DialTarget::Operator, "是否确定拨打操作员：《甲》联系信息"},
      {DialTarget::MemberPhone, "是否确定拨打会员：《甲》电话"},
      {DialTarget::ContactMobile, "是否确定拨打联系人：《甲》手机"},
      {DialTarget::ContactPhone, "是否确定拨打联系人：《甲》电话"},
      {DialTarget::StaffMobile, "是否确定拨打员工：《甲》手机"},
      {DialTarget::SupplierFax, "是否确定拨打商家：《甲》传真"},
      {DialTarget::CallRecord, "是否确定拨打：《甲》电话"},
  };
  // Every target has its own head, the name trimmed inside the brackets, followed by the same
  // tail.
  for (const auto& c : cases) EXPECT_EQ(dialQuestion(c.target, "  甲 "), c.head + tail);
}

}  // namespace
}  // namespace jx::plugin
