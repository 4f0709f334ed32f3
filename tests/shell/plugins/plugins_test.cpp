// The main window's plug-in commands, telephony loading, caller-ID poll, dial request and
// update check, driven through TJX with the message boxes answered by FakeServices. The
// plug-ins are recording libraries copied to the paths the client loads; the members come
// from a real jx-server on loopback; the update host is a local HTTP server.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/plugin/ini_file.h"
#include "platform/plugin/plugin_bridge.h"
#include "platform/plugin/telephony_channel.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_services.h"
#include "tests/support/type_text.h"
#include "tests/support/update_host.h"
#include "shell/main/TJX.h"
#include "shell/data/TTData.h"
#include "kit/dial_request.h"
#include "tests/support/in_process_server.h"
#include "tests/support/wait_until.h"

// Readable texts in failure messages.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using jx::ui::Buttons;
using jx::ui::Icon;

// A message box as "icon|title|text", so a whole sequence compares at once.
QStringList shownMessages(const jx::ui::FakeServices& fake) {
  QStringList out;
  for (const auto& m : fake.shown) {
    const char* icon = m.icon == Icon::Warning       ? "warn"
                       : m.icon == Icon::Information ? "info"
                       : m.icon == Icon::Question    ? "ask"
                                                     : "error";
    out << QString::fromLatin1(icon) + "|" + m.title + "|" + m.text;
  }
  return out;
}

QString pointerText(const void* p) { return QString::asprintf("%p", p); }

// A fresh current directory, the main window and the data module for each test.
class ShellPluginsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    previousDir_ = QDir::currentPath();
    QDir::setCurrent(dir_.path());
    JX = new TJX;
    TData = new TTData(dir_.path());
  }
  void TearDown() override {
    delete TData;
    TData = nullptr;
    delete JX;
    JX = nullptr;
    QDir::setCurrent(previousDir_);
  }

  // Copies a built library to `base` (relative to the current directory) plus its suffix.
  void install(const QString& library, const QString& base) {
    const QString target = base + "." + QFileInfo(library).suffix();
    QDir().mkpath(QFileInfo(target).path());
    QFile::remove(target);
    ASSERT_TRUE(QFile::copy(library, target)) << target.toStdString();
  }
  // The recording plug-in's calls: entry name, then every argument.
  QList<QStringList> calls() const {
    QList<QStringList> out;
    QFile f(dir_.filePath("calls.txt"));
    if (!f.open(QIODevice::ReadOnly)) return out;
    for (const QString& line : QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts))
      out << line.split('\t');
    return out;
  }
  void writeFile(const QString& name, const QByteArray& bytes) {
    QFile f(dir_.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  // Whether a file below `path` is mapped into this process (Linux).
  static bool mapped(const QString& path) {
    QFile maps("/proc/self/maps");
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(path.toUtf8());
  }
  QByteArray readFile(const QString& name) const {
    QFile f(dir_.filePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
  }

  jx::ui::FakeServicesGuard fake_;
  QTemporaryDir dir_;
  QString previousDir_;
};

// A real jx-server on loopback behind the data module, with two members of two companies.
class ServerTest : public ShellPluginsTest {
 protected:
  void SetUp() override {
    ShellPluginsTest::SetUp();
    const std::string dataDir = dir_.filePath("server").toStdString();
    std::filesystem::create_directories(dataDir);
    jx::test::InProcessServerOptions options;
    options.database = dataDir + "/jx.sqlite";
    options.adjust = [&](jx::server::ServerSettings& s) { s.dataDir = dataDir; };
    server_.start(options);

    auto& c = TData->SQLConnection1;
    server_.configure(c);
    c.Open();
    // A member of another company than the operator's: the poll searches every company.
    addMember("HY001", " 王小明 ", " 李四 ", "020-1111", "020-2222", "13800000001", "GS000002");
    addMember("HY002", "赵六", "", "", "", "13911112222", "GS000001");
  }
  void TearDown() override {
    stopServer();
    ShellPluginsTest::TearDown();
  }
  void stopServer() {
    if (!server_.running()) return;
    TData->SQLConnection1.Close();
    server_.stop();
  }
  void addMember(const QString& no, const QString& name, const QString& contact,
                 const QString& phone, const QString& fax, const QString& mobile,
                 const QString& company) {
    jx::remote::TClientDataSet ds(TData->SQLConnection1, "SQL");
    ds.CommandText =
        "insert into KHZL_KeHuZiLiaoXiangXi_SJB (KH_BianHao,KH_MingCheng,KH_LianXiRen,"
        "KH_DianHua,KH_ChuanZhen,KH_ShouJi,KH_GongSiID) values (:b,:m,:l,:d,:c,:s,:g)";
    ds.Params.set("b", no).set("m", name).set("l", contact).set("d", phone).set("c", fax)
        .set("s", mobile).set("g", company);
    ASSERT_EQ(ds.Execute(), 1);
  }
  int memberCount() {
    jx::remote::TClientDataSet ds(TData->SQLConnection1, "SQL");
    ds.CommandText = "select count(KH_ID) as n from KHZL_KeHuZiLiaoXiangXi_SJB";
    ds.Open();
    return ds.Fields(0).AsInteger();
  }
  // The settings file as the telephony plug-in leaves it after reporting `number`.
  void ring(const QByteArray& number) {
    writeFile("JX_xtpz.ini", "[XiTong]\r\nMoShi=1\r\n[DHJianShi]\r\nHaoMa=\r\nLaiDian=" + number +
                                 "\r\n");
  }
  QString laiDianInFile() const {
    return jx::plugin::readIniValue(dir_.filePath("JX_xtpz.ini"), "DHJianShi", "LaiDian")
        .value_or("<missing>");
  }

  // Grants `op` the window permission `window`, as the rights editor stores it.
  void grantWindow(const QString& op, const QString& window) {
    jx::remote::TClientDataSet ds(TData->SQLConnection1, "SQL");
    ds.CommandText =
        "insert into CZY_CaoZuoYuanGongQuanXian_SJB (QX_GongSiID,QX_CaoZuoYuanID,"
        "QX_CaoZuoMingCheng,QX_QuanXianMingCheng,QX_QuanXianID) values ('GS000002',:o,:w,:w,'1')";
    ds.Params.set("o", op).set("w", window);
    ASSERT_EQ(ds.Execute(), 1);
  }

  jx::test::InProcessServer server_;
};



// ---- SMS, SMS settings and telephony plug-ins

class PluginCommandsTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    JX->a = "SQL";
    JX->Port = "211";
    JX->IP = "10.0.0.5";
    JX->ZhangHao = "JXServer";
    JX->MiMa = "p@ss 密";
    JX->GongSiID = "GS000002";
    JX->CaoZuoYuanID = "CZ002";
    JX->CaoZuoYuan = "张三";
    JX->BanBen = "S.190118-11";
  }
  void grantSmsWindows() {
    grantWindow("CZ002", "在线短信发送");
    grantWindow("CZ002", "短信平台配置");
  }
  // The menu item as the operator clicks it: the menu asks the window permission.
  QAction* menuItem(const char* name) {
    auto* item = JX->findChild<QAction*>(name);
    EXPECT_NE(item, nullptr) << name;
    return item;
  }
  QStringList signIn() const {
    return {"SQL", "211", "10.0.0.5", "JXServer", "p@ss 密", "GS000002", "CZ002", "张三"};
  }
};

TEST_F(PluginCommandsTest, SmsCommandsPassTheirValuesAndCopyTheAnswer) {
  grantSmsWindows();
  install(JX_RECORDING_PLUGIN, "DuanXin/DLL_ZXDXFS");
  install(JX_RECORDING_PLUGIN, "DuanXin/DLL_DXPTPZ");

  // SW_DuanXin passes whatever MoKuaiID, GongNeng and YinYong hold, and the caller's target.
  JX->MoKuaiID = "M9";
  JX->GongNeng = "3";
  JX->YinYong = "会员打印";
  JX->ShuJuID = "13800138000";
  JX->LinShi = "";
  JX->SW_DuanXin();
  EXPECT_EQ(JX->FanHui, "ShowFLdsoSIEF02:13800138000");
  EXPECT_EQ(JX->MoKuaiID, "M9");

  // The menu commands set their own values over whatever was left there.
  JX->ShuJuID = "left over";
  JX->LinShi = "left over";
  menuItem("N38")->trigger();
  EXPECT_EQ(JX->MuCanShu, "在线短信发送");
  EXPECT_EQ(JX->FanHui, "ShowFLdsoSIEF02:");
  JX->MoKuaiID = "left over";
  menuItem("N27")->trigger();
  EXPECT_EQ(JX->MuCanShu, "短信平台配置");
  EXPECT_EQ(JX->FanHui, "ShowFLdxpqzEUD01:");

  const QList<QStringList> expected = {
      QStringList{"ShowFLdsoSIEF02"} + signIn() +
          QStringList{"M9", "3", "会员打印", "13800138000", "", "4096"},
      QStringList{"ShowFLdsoSIEF02"} + signIn() +
          QStringList{"", "0", "在线短信发送", "", "", "4096"},
      QStringList{"ShowFLdxpqzEUD01"} + signIn() +
          QStringList{"DXPT_PZ001", "0", "短信平台配置", "", "", "4096"},
  };
  EXPECT_EQ(calls(), expected);
  EXPECT_TRUE(fake_->shown.isEmpty());

#if defined(Q_OS_LINUX)
  // Loaded for one call only: nothing of the SMS folder stays mapped.
  EXPECT_FALSE(mapped(dir_.filePath("DuanXin")));
#endif
}

TEST_F(PluginCommandsTest, SmsMenuItemsNeedTheirWindowPermission) {
  install(JX_RECORDING_PLUGIN, "DuanXin/DLL_ZXDXFS");
  install(JX_RECORDING_PLUGIN, "DuanXin/DLL_DXPTPZ");
  JX->FanHui = "before";
  menuItem("N38")->trigger();
  menuItem("N27")->trigger();
  const QString refused = "warn|对不起|您没有当前权限，请与超级管理员联系。";
  EXPECT_EQ(shownMessages(*fake_), QStringList({refused, refused}));
  EXPECT_TRUE(calls().isEmpty());
  EXPECT_EQ(JX->FanHui, "before");
}

TEST_F(PluginCommandsTest, MissingFileOrEntryGivesItsMessageAndNothingElse) {
  grantSmsWindows();
  struct Case {
    const char* name;
    std::function<void()> prepare;
    const char* item;  // the menu item clicked; none: SW_DuanXin called as a window calls it
    QString message;
  } cases[] = {
      {"no SMS library", [] {}, nullptr, "系统文件不存在，问题#004"},
      {"no settings library", [] {}, "N27", "系统文件不存在，问题#004"},
      {"not a library",
       [this] {
         QDir().mkpath("DuanXin");
         writeFile("DuanXin/DLL_ZXDXFS." + QFileInfo(JX_RECORDING_PLUGIN).suffix(), "MZ this is no library");
       },
       "N38", "系统文件不存在，问题#004"},
      // The bridge tests' recorder lacks the settings entry.
      {"settings entry missing", [this] { install(JX_SMS_ONLY_PLUGIN, "DuanXin/DLL_DXPTPZ"); },
       "N27", "函数不正确，问题#003"},
  };
  for (auto& c : cases) {
    fake_->shown.clear();
    c.prepare();
    JX->FanHui = "before";
    if (c.item) menuItem(c.item)->trigger();
    else JX->SW_DuanXin();
    EXPECT_EQ(shownMessages(*fake_), QStringList{"warn|您好|" + c.message}) << c.name;
    EXPECT_EQ(JX->FanHui, "before") << c.name;
  }
  EXPECT_TRUE(calls().isEmpty());
}

TEST_F(PluginCommandsTest, TelephonyLoadsOnceAfterSignInAndKeepsItsLibrary) {
  // Not there yet: reported, and not counted as loaded.
  menuItem("BoHao")->trigger();
  EXPECT_EQ(shownMessages(*fake_), QStringList{"warn|您好|系统文件不存在，问题#004"});
  fake_->shown.clear();

  install(JX_RECORDING_PLUGIN, "DianHua/DHPT_DLDNBH");
  JX->FanHui = "old";
  JX->ShuJu1 = JX->ShuJu2 = JX->ShuJu3 = JX->ShuJu4 = JX->ShuJu5 = "old";
  JX->ShuJuID = JX->LinShi = "old";
  // The sign-in starts TongJi, which clicks BoHao about a second later, once.
  ASSERT_NE(JX->TongJi, nullptr);
  JX->TongJi->start();
  ASSERT_TRUE(jx::test::waitUntil([&] { return calls().size() == 1; }));
  EXPECT_FALSE(JX->TongJi->isActive());

  const QStringList expected =
      QStringList{"ShowIUhweuIUHGmkdfkHB", pointerText(qApp),
                  pointerText(static_cast<QWidget*>(JX)), "S.190118-11"} +
      signIn().mid(1) +
      QStringList{"DHPT_DLDNBH_KHDNBH0001", "1", "客户电脑拨号", "", "", "4096"};
  EXPECT_EQ(calls().value(0), expected);
  EXPECT_EQ(JX->FanHui, "ShowIUhweuIUHGmkdfkHB:");
  for (const QString* s : {&JX->ShuJu1, &JX->ShuJu2, &JX->ShuJu3, &JX->ShuJu4, &JX->ShuJu5})
    EXPECT_EQ(*s, "");
  EXPECT_TRUE(jx::plugin::PluginBridge::isTelephonyLoaded("DianHua/DHPT_DLDNBH"));
#if defined(Q_OS_LINUX)
  EXPECT_TRUE(mapped(dir_.filePath("DianHua")));
#endif

  // A later sign-in or click does nothing at all: no call, no field touched, no message.
  JX->FanHui = JX->ShuJu1 = JX->MoKuaiID = "kept";
  menuItem("BoHao")->trigger();
  JX->TongJi->start();
  jx::test::fire(*JX->TongJi);
  EXPECT_EQ(calls().size(), 1);
  EXPECT_EQ(JX->FanHui, "kept");
  EXPECT_EQ(JX->ShuJu1, "kept");
  EXPECT_EQ(JX->MoKuaiID, "kept");
  EXPECT_FALSE(JX->TongJi->isActive());
  EXPECT_TRUE(fake_->shown.isEmpty());
}

// ---- Caller-ID

using CallerIdTest = ServerTest;

const QString kMemberLabel =
    "系统提示：当前客户《王小明》，联系人：《李四》，时间：2026-12-13 09:30:00拨入电话，请注意查看。";
QString strangerLabel(const QString& number) {
  return "系统提示：当前最新客户来电《" + number + "》，时间：2026-12-13 09:30:00 拨入电话，请注意查看。";
}

TEST_F(CallerIdTest, IncomingNumberIsTakenOnceAndNamesTheMember) {
  struct Case {
    QByteArray inFile;
    QString number;  // as shown and searched: trimmed
    QString label;
  } cases[] = {
      {"020-1111", "020-1111", kMemberLabel},        // phone
      {"020-2222", "020-2222", kMemberLabel},        // fax
      {" 13800000001 ", "13800000001", kMemberLabel},  // mobile, blanks around
      {"13911112222", "13911112222",
       "系统提示：当前客户《赵六》，联系人：《》，时间：2026-12-13 09:30:00拨入电话，请注意查看。"},
      {"13700000000", "13700000000", strangerLabel("13700000000")},
      // Quotes and SQL text are a value to compare, never part of the statement.
      {"' OR '1'='1", "' OR '1'='1", strangerLabel("' OR '1'='1")},
      {"x';delete from KHZL_KeHuZiLiaoXiangXi_SJB;--", "x';delete from KHZL_KeHuZiLiaoXiangXi_SJB;--",
       strangerLabel("x';delete from KHZL_KeHuZiLiaoXiangXi_SJB;--")},
  };
  // The poll has a dataset of its own: a sign-in worker may hold the data module's.
  TData->GOSQL.CommandText = "marker";
  for (const auto& c : cases) {
    ring(c.inFile);
    jx::test::fire(*JX->JianCe);
    EXPECT_EQ(TData->GOSQL.CommandText, "marker");
    EXPECT_FALSE(TData->GOSQL.Active());
    EXPECT_EQ(JX->Label3->text(), c.label) << c.inFile.constData();
    EXPECT_EQ(JX->LaiDian, c.number);
    EXPECT_EQ(JX->Edit1->text(), c.number);
    EXPECT_EQ(laiDianInFile(), "") << "each call is handled once";
  }
  EXPECT_EQ(memberCount(), 2);
  EXPECT_THAT(readFile("JX_xtpz.ini").toStdString(), ::testing::StartsWith("[XiTong]\r\nMoShi=1\r\n"));
  EXPECT_TRUE(fake_->shown.isEmpty());
}

TEST_F(CallerIdTest, PollShowsWhatTheFileHoldsAndNothingWithoutACall) {
  // Two calls between polls: the second overwrote the first, and only it is shown.
  ring("13700000000");
  jx::plugin::TelephonyChannel().reportIncoming("13800000001");
  jx::test::fire(*JX->JianCe);
  EXPECT_EQ(JX->Label3->text(), kMemberLabel);
  EXPECT_EQ(JX->LaiDian, "13800000001");

  // Nothing new: the next polls change nothing.
  JX->Label3->setText("marker");
  jx::test::retype(JX->Edit1, "typed by the operator");
  jx::test::fire(*JX->JianCe);
  jx::test::fire(*JX->JianCe);
  EXPECT_EQ(JX->Label3->text(), "marker");
  EXPECT_EQ(JX->Edit1->text(), "typed by the operator");

  // No settings file: nothing happens and no file appears.
  QFile::remove(dir_.filePath("JX_xtpz.ini"));
  jx::test::fire(*JX->JianCe);
  EXPECT_FALSE(QFileInfo::exists(dir_.filePath("JX_xtpz.ini")));
  EXPECT_EQ(JX->Label3->text(), "marker");
  EXPECT_TRUE(fake_->shown.isEmpty());
}

TEST_F(CallerIdTest, FailedLookUpIsSilentAndKeepsTheLabel) {
  stopServer();
  JX->Label3->setText("last caller");
  ring("13800000001");
  jx::test::fire(*JX->JianCe);
  EXPECT_EQ(JX->Label3->text(), "last caller");
  EXPECT_EQ(JX->LaiDian, "13800000001");
  EXPECT_EQ(JX->Edit1->text(), "13800000001");
  EXPECT_EQ(laiDianInFile(), "");
  EXPECT_TRUE(fake_->shown.isEmpty());
}

TEST_F(CallerIdTest, TheTimerPollsEveryTenMilliseconds) {
  ASSERT_NE(JX->JianCe, nullptr);
  EXPECT_EQ(JX->JianCe->interval(), 10);
  JX->JianCe->start();
  ring("020-1111");
  ASSERT_TRUE(jx::test::waitUntil([&] { return JX->Label3->text() == kMemberLabel; })) << JX->Label3->text().toStdString();
  EXPECT_EQ(laiDianInFile(), "");
  JX->JianCe->stop();
}

// ---- Dial request

TEST_F(ShellPluginsTest, DialRequestAsksThenWritesTheNumberOrWarns) {
  const QString question = "ask|您好|是否确定拨打会员：《王小明》手机\n提示：请摘机当前电话";

  // Without JX_xtpz.ini: the question, then the warning; no file is made.
  EXPECT_FALSE(jx::kit::dialRequest(JX, jx::plugin::DialTarget::MemberMobile, " 王小明 ",
                                      " 13800000001 "));
  EXPECT_EQ(shownMessages(*fake_), QStringList({question, "warn|您好|配置文件不全或不存在"}));
  EXPECT_EQ(fake_->shown.value(0).buttons, Buttons::YesNo);
  EXPECT_FALSE(QFileInfo::exists(dir_.filePath("JX_xtpz.ini")));

  // With the file: No writes nothing, Yes writes the trimmed number and keeps the rest.
  const QByteArray original = "; 电话\r\n[DHJianShi]\r\nHaoMa=\r\nLaiDian=\r\n[Other]\r\nA=1\r\n";
  writeFile("JX_xtpz.ini", original);
  fake_->shown.clear();
  fake_->answers = {jx::ui::Answer::No, jx::ui::Answer::Yes};
  EXPECT_FALSE(jx::kit::dialRequest(JX, jx::plugin::DialTarget::MemberMobile, "王小明", "138"));
  EXPECT_EQ(readFile("JX_xtpz.ini"), original);
  EXPECT_TRUE(jx::kit::dialRequest(JX, jx::plugin::DialTarget::MemberMobile, "王小明",
                                     " 13800000001 "));
  EXPECT_EQ(readFile("JX_xtpz.ini"),
            "; 电话\r\n[DHJianShi]\r\nHaoMa=13800000001\r\nLaiDian=\r\n[Other]\r\nA=1\r\n");
  EXPECT_EQ(shownMessages(*fake_), QStringList({question, question}));
}

// ---- Update check


// Counts the close requests the main window receives.
class CloseCounter : public QObject {
 public:
  int closes = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Close) ++closes;
    return false;
  }
};

TEST_F(ShellPluginsTest, UpdateCheckStartsTheUpdaterAndClosesTheWindowOnlyOnYes) {
  jx::test::UpdateHost host;
  JX->BanBen = "S.190118-11";
  JX->MingCheng = "玑星会员管理系统";
  JX->UPIP = "UP";
  CloseCounter counter;
  JX->installEventFilter(&counter);
  const auto offer = [](const QString& version) {
    return "ask|发现新版本|是否确定升级到" + version +
           "版本\n提示：升级时系统会自动关系程序，请在关闭前保存相关信息。";
  };
  const QString upToDate = "info|您好|当前系统为最新版本。";
  const QStringList updater = {QDir(QCoreApplication::applicationDirPath()).filePath("UPdata"),
                               "S.190118-11", "玑星会员管理系统", "UP"};
  // A port that refuses connections, and one that accepts them and never answers.
  int closedPort = 0;
  {
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    closedPort = probe.serverPort();
  }
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));

  struct Case {
    const char* name;
    int hostPort;
    std::string remote;
    jx::ui::Answer answer;
    QStringList shown;
    bool started;
  } cases[] = {
      {"equal", host.port(), " S.190118-11 ", jx::ui::Answer::Yes, {upToDate}, false},
      {"host down", closedPort, "S.200101-01", jx::ui::Answer::Yes, {upToDate}, false},
      {"host silent", silent.serverPort(), "S.200101-01", jx::ui::Answer::Yes, {upToDate}, false},
      {"newer, no", host.port(), "S.200101-01", jx::ui::Answer::No, {offer("S.200101-01")}, false},
      // Only equality is up to date, so an older version is offered too. Last: the window
      // fades out after the first close.
      {"older, yes", host.port(), "S.180101-01", jx::ui::Answer::Yes, {offer("S.180101-01")}, true},
  };
  for (const auto& c : cases) {
    writeFile("JXup.ini", "[HostInfo]\r\nHostAddr=127.0.0.1:" + QByteArray::number(c.hostPort) +
                              "\r\n");
    host.serve(200, "[VersionInfo]\r\nVersionNo=" + c.remote + "\r\n");
    fake_->shown.clear();
    fake_->started.clear();
    fake_->answers = {c.answer};
    counter.closes = 0;
    QElapsedTimer elapsed;
    elapsed.start();
    JX->findChild<QAction*>("N21")->trigger();
    EXPECT_LT(elapsed.elapsed(), 20000) << c.name;  // the silent host: the check's 4 s, never its silence
    EXPECT_EQ(shownMessages(*fake_), c.shown) << c.name;
    EXPECT_EQ(fake_->started, c.started ? QList<QStringList>{updater} : QList<QStringList>{})
        << c.name;
    EXPECT_EQ(counter.closes, c.started ? 1 : 0) << c.name;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Test discovery runs the binary without the ctest environment.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
