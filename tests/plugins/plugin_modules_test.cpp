// The built stand-in plug-ins, loaded through the bridge from a working folder laid out as
// the client's, driven in an offscreen application.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

#include "platform/plugin/ini_file.h"
#include "platform/plugin/plugin_abi.h"
#include "platform/plugin/plugin_bridge.h"
#include "platform/plugin/telephony_channel.h"

namespace jx::plugin {
namespace {

// The application is created with new and never deleted, so it outlives every test and is not
// destroyed during static teardown.
QApplication* app() {
  static int argc = 1;
  static char name[] = "jx_plugin_modules_test";
  static char* argv[] = {name, nullptr};
  static auto* instance = new QApplication(argc, argv);
  return instance;
}

// Each test runs with the current directory set to a fresh temporary folder that holds DuanXin and
// DianHua subfolders, with the built SMS and telephony modules copied into them. TearDown restores
// the previous directory.
class ModulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app();
    previous_ = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    QDir().mkpath("DuanXin");
    QDir().mkpath("DianHua");
    for (const QString& module : {QStringLiteral(JX_SMS_MODULE), QStringLiteral(JX_TELEPHONY_MODULE)}) {
      const QFileInfo info(module);
      // The target subfolder is named after the folder the module was built in, so the copy
      // succeeds only if that name is DuanXin or DianHua.
      ASSERT_TRUE(QFile::copy(module, info.dir().dirName() + "/" + info.fileName()));
    }
  }
  void TearDown() override { QDir::setCurrent(previous_); }

  // Processes events in 20 ms slices until done returns true or 30 seconds pass, then returns a
  // fresh call of done, so a success that arrives on the last slice still counts.
  static bool waitFor(const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 30000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
  }

  QTemporaryDir dir_;
  QString previous_;
};

TEST_F(ModulesTest, TelephonyWindowDialsRequestsAndReportsCalls) {
  {
    // The section starts with HaoMa and LaiDian empty; the dial check later waits for HaoMa to
    // read empty again.
    QFile ini("JX_xtpz.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[DHJianShi]\nHaoMa=\nLaiDian=\n");
  }
  auto mainWindow = std::make_unique<QWidget>();
  TelephonyArguments args;
  args.application = app();
  args.mainWindow = mainWindow.get();
  args.MoKuaiID = boHaoValues().MoKuaiID;
  mainWindow->show();
  const CallResult r = PluginBridge::callTelephony(JX_TELEPHONY_LIBRARY, JX_TELEPHONY_ENTRY, args);
  ASSERT_EQ(r.status, CallStatus::Answered);
  EXPECT_EQ(r.answer, QStringLiteral("电脑拨号已启动"));

  // Started at sign-in, it opens no window, and its window is never kept above the program's.
  QPointer<QWidget> window;
  // The window is found among the top-level widgets by its object name. A QPointer holds it so
  // that its deletion can be seen later.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "TelephonyWindow") window = w;
  ASSERT_TRUE(window);
  QApplication::processEvents();
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(window->parentWidget(), nullptr);
  EXPECT_EQ(window->windowType(), Qt::Window);
  EXPECT_FALSE(window->windowFlags() & Qt::WindowStaysOnTopHint);

  // A dial shows it, without taking the focus from the program.
  TelephonyChannel channel;
  ASSERT_TRUE(channel.requestDial("13800138000"));
  // The wait ends once HaoMa reads empty; the window's list must then hold exactly one entry,
  // ending in the dialled number.
  EXPECT_TRUE(waitFor([] { return readIniValue("JX_xtpz.ini", "DHJianShi", "HaoMa") == QString(""); }));
  auto* dialled = window->findChild<QListWidget*>("dialled");
  ASSERT_TRUE(dialled);
  ASSERT_EQ(dialled->count(), 1);
  EXPECT_TRUE(dialled->item(0)->text().endsWith("13800138000"));
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->testAttribute(Qt::WA_ShowWithoutActivating));

  // Spaces are typed around the number to check that the reported number comes back trimmed.
  window->findChild<QLineEdit*>("incoming")->setText(" 02012345678 ");
  window->findChild<QPushButton*>("report")->click();
  EXPECT_EQ(channel.takeIncomingNumber(), QString("02012345678"));

  // Destroying the main window must also delete the telephony window, which the QPointer then
  // reports as null.
  mainWindow.reset();
  EXPECT_TRUE(window.isNull()) << "freed with the main window";
}

TEST_F(ModulesTest, SmsComposeWindowWritesTheOutboxWithoutGatewayOrServer) {
  QTimer driver;
  driver.setInterval(20);
  // The SMS call blocks in its own modal dialog, so a 20 ms timer drives it. On the first tick
  // that finds an active modal widget, the timer stops itself, checks that the number was trimmed
  // from " 13800138000 ", enters the text, clicks send and closes the dialog.
  QObject::connect(&driver, &QTimer::timeout, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog) return;
    driver.stop();
    EXPECT_EQ(dialog->findChild<QLineEdit*>("number")->text(), QString("13800138000"));
    dialog->findChild<QPlainTextEdit*>("text")->setPlainText(QStringLiteral("会员日快乐"));
    dialog->findChild<QPushButton*>("send")->click();
    dialog->close();
  });
  driver.start();

  SmsArguments args;  // no server address: the window opens without presets
  args.ShuJuID = " 13800138000 ";
  const CallResult r = PluginBridge::callSms(JX_SMS_LIBRARY, JX_SMS_ENTRY, args);
  ASSERT_EQ(r.status, CallStatus::Answered);
  EXPECT_EQ(r.answer, QStringLiteral("已保存到发件箱"));
  QFile outbox("DuanXin/outbox.txt");
  ASSERT_TRUE(outbox.open(QIODevice::ReadOnly));
  const QString line = QString::fromUtf8(outbox.readAll());
  EXPECT_TRUE(line.contains("\"number\":\"13800138000\"")) << line.toStdString();
  EXPECT_TRUE(line.contains(QStringLiteral("会员日快乐")));
  QApplication::processEvents();  // nothing of the unloaded library may be left to run
}

}  // namespace
}  // namespace jx::plugin
