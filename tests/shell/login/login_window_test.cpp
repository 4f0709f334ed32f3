// The login window, the idle lock and the server settings dialog with the real main window
// and data module, driven as an operator would against a jx-server on loopback.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

#include "login_fixture.h"
#include "platform/plugin/ini_file.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_services.h"
#include "tests/support/type_text.h"
#include "shell/login/TFFuWuPeiZhi.h"
#include "shell/main/TJX.h"
#include "shell/login/TTDengLu.h"
#include "shell/data/TTData.h"
#include "shell/main/login_entry.h"

using jx::ui::Answer;

namespace {

// Each test gets a fresh server from ServerFixture, a temporary home and program folder, the main
// window and data module made in program order, a settings row pointing at that server, and a
// login window whose program-ending hook only counts its calls in ended_.
class LoginWindowTest : public jx::test::ServerFixture {
 protected:
  void SetUp() override {
    // ServerFixture::SetUp runs first, so server_.port() is known when the settings row is written
    // below.
    ServerFixture::SetUp();
    ASSERT_TRUE(tmp_.isValid());
    qputenv("HOME", tmp_.filePath("home").toUtf8());  // the start-up command writes shortcuts
    // The data home lies under the same temporary home, so the application entries the start-up
    // command writes land inside tmp_ too.
    qputenv("XDG_DATA_HOME", tmp_.filePath("home/.local/share").toUtf8());
    TJX::programFolder() = tmp_.filePath("bin");
    QDir().mkpath(TJX::programFolder());
    // The bin folder becomes the working directory, so the tests' relative "JX_xtpz.ini" names a
    // file there.
    QDir::setCurrent(TJX::programFolder());
    window_ = std::make_unique<TJX>();
    data_ = std::make_unique<TTData>(TJX::programFolder());
    // Written before the start-up command runs; DesignValuesAndTheFirstShowing checks that the
    // login copies these four values into JX as user|password|ip|port.
    setServerRow("JXServer", "s3cret", "127.0.0.1", QString::number(server_.port()));
    JX->SC_XiTongXinXi->trigger();
    // A fixed machine id makes the sign-in's log note predictable: FirstRunThenSignIn expects
    // "客户端：00C0FFEE".
    JX->YingPan = "00C0FFEE";
    // The login window is kept in the TDengLu global; replacing endProgramHook turns the exit into
    // a counter, so the test process keeps running.
    TDengLu = new TTDengLu(mainWindowLogin(), JX);
    TDengLu->endProgramHook = [this] { ++ended_; };
  }
  void TearDown() override {
    // The sign-in worker stops before the connection closes and the windows go. TDengLu can
    // already be null here, as in ClosingTheMainWindowWhileASignInRunsDoesNotCrash.
    if (TDengLu) TDengLu->logic().shutdown();
    if (TData) TData->SQLConnection1.Close();
    // Teardown runs in the reverse of creation order: data module, then main window, then the
    // fixture's server.
    data_.reset();
    window_.reset();
    ServerFixture::TearDown();
  }
  void setServerRow(const QString& user, const QString& password, const QString& ip, const QString& port) {
    // Deleting first leaves exactly one row, whatever an earlier step stored.
    TData->Bdata.execute("delete from FL_XiTongPeiZhi_SJB");
    TData->Bdata.execute("insert into FL_XiTongPeiZhi_SJB(C_ZhangHao,C_MiMa,C_IP,C_Port) values(?,?,?,?)",
                         {user, password, ip, port});
  }
  QString serverRow() {
    QStringList cols;
    // rows.front() assumes at least one row, which SetUp's setServerRow provides; the four values
    // are joined with '|' to match the JX fields compared in the tests.
    auto rows = TData->Bdata.select("select C_ZhangHao,C_MiMa,C_IP,C_Port from FL_XiTongPeiZhi_SJB", {}, &cols);
    QStringList out;
    for (const auto& v : rows.front()) out << v.toString();
    return out.join('|');
  }
  // Shows the login window as the main window would, without its modal loop.
  void showLogin() {
    TDengLu->show();
    // A non-empty JX->ZhangHao is the sign that the login has loaded the server settings; the test
    // fails if that takes longer than waitFor's default 20000 ms.
    ASSERT_TRUE(jx::test::waitFor([] { return !JX->ZhangHao.isEmpty(); }));
  }
  void signInThroughWindow(const QString& company, const QString& user, const QString& password) {
    jx::test::retype(TDengLu->GongSiId->lineEdit(), company);
    jx::test::retype(TDengLu->YongHuMing->lineEdit(), user);
    jx::test::retype(TDengLu->Mima, password);
    // SpeedButton1 is 登陆; the wait lasts until the login's worker has finished, whatever the
    // outcome.
    TDengLu->SpeedButton1->click();
    ASSERT_TRUE(jx::test::waitFor([] { return !TDengLu->logic().running(); }));
  }

  QTemporaryDir tmp_;
  std::unique_ptr<TJX> window_;
  std::unique_ptr<TTData> data_;
  jx::ui::FakeServicesGuard fake_;
  // Counts calls of endProgramHook from the login window and, in ServerSettingsTest, from the
  // settings dialog.
  int ended_ = 0;
};

TEST_F(LoginWindowTest, DesignValuesAndTheFirstShowing) {
  EXPECT_EQ(TDengLu->windowTitle(), "登陆");
  EXPECT_EQ(TDengLu->size(), QSize(998, 518));
  EXPECT_TRUE(TDengLu->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_FALSE(TDengLu->mask().contains(QPoint(0, 0)));  // rounded corners
  EXPECT_TRUE(TDengLu->mask().contains(QPoint(499, 259)));
  EXPECT_EQ(TDengLu->GongSiId->currentText(), "GS000001");
  EXPECT_EQ(TDengLu->YongHuMing->currentText(), "超级管理员");
  EXPECT_EQ(TDengLu->Mima->text(), "fovel");
  EXPECT_EQ(TDengLu->Mima->echoMode(), QLineEdit::Password);
  EXPECT_EQ(TDengLu->SpeedButton3->toolTip(), "测试服务器连接");

  showLogin();  // no JX_xtpz.ini
  // The message expected when JX_xtpz.ini is missing; the window still keeps its design user.
  EXPECT_EQ(fake_->lastText(), "系统加载失败，问题#002");
  EXPECT_EQ(TDengLu->YongHuMing->currentText(), "超级管理员");
  // The login copied the server settings row into JX.
  EXPECT_EQ(JX->ZhangHao + "|" + JX->MiMa + "|" + JX->IP + "|" + JX->Port, serverRow());
  EXPECT_FALSE(QFile::exists("JX_xtpz.ini"));

  // The two labels open one link each; the second one is a mailto link.
  QTest::mouseClick(TDengLu->Label8, Qt::LeftButton);
  QTest::mouseClick(TDengLu->Label10, Qt::LeftButton);
  ASSERT_EQ(fake_->opened.size(), 2);
  EXPECT_EQ(fake_->opened[1].scheme(), "mailto");
}

TEST_F(LoginWindowTest, FirstRunThenSignInFillsTheMainWindowAndStartsTheTimers) {
  QFile ini("JX_xtpz.ini");
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  // The ini names the last user, so the first showing fills the user box with 店长 instead of the
  // design value.
  ini.write("[DengLuXinZi]\nZhangHao=店长\n");
  ini.close();
  showLogin();
  EXPECT_EQ(TDengLu->YongHuMing->currentText(), "店长");

  // On an empty operator table the sign-in offers the first run; Yes creates the default
  // administrator and the window stays up.
  fake_->answers = {Answer::Yes};
  signInThroughWindow("GS000001", "店长", "x");
  EXPECT_EQ(fake_->lastText(), "欢迎使用玑星系列软件,系统默认\n管理员：超级管理员\n密码：fovel");
  EXPECT_TRUE(TDengLu->isVisible());

  // The worker signs in on datasets of its own; the data module's stay for the UI thread
  // (the caller-ID poll runs beside a sign-in after a lock).
  for (auto* ds : {&TData->SQL, &TData->GOSQL, &TData->CaoZuoJiLu}) ds->CommandText = "marker";
  // A sign-in as the default administrator; the markers set just above show whether the data
  // module's datasets were touched.
  signInThroughWindow("GS000001", "超级管理员", "fovel");
  for (auto* ds : {&TData->SQL, &TData->GOSQL, &TData->CaoZuoJiLu}) {
    EXPECT_EQ(ds->CommandText, "marker");
    EXPECT_FALSE(ds->Active());
  }
  EXPECT_EQ(JX->GongSiID, "GS000001");
  EXPECT_EQ(JX->CaoZuoYuanID, "CZ001");
  EXPECT_EQ(JX->CaoZuoYuan, "超级管理员");
  EXPECT_EQ(JX->GS_MingCheng, "总公司");
  EXPECT_TRUE(JX->SQL_Go->isActive());
  // Either timer must be running; the next line then requires JX->JianCe in particular.
  EXPECT_TRUE(JX->TongJi->isActive() || JX->JianCe->isActive());
  EXPECT_TRUE(JX->JianCe->isActive());
  // The login hides only after its fade, so the wait allows up to 5000 ms.
  ASSERT_TRUE(jx::test::waitFor([] { return !TDengLu->isVisible(); }, 5000));  // the fade, then closed
  // The last user who signed in is written back to the ini.
  EXPECT_EQ(jx::plugin::readIniValue("JX_xtpz.ini", "DengLuXinZi", "ZhangHao").value_or(""), "超级管理员");
  EXPECT_EQ(value("select JL_BeiZhu from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB"), "客户端：00C0FFEE");
}

// Enter moves from box to box; in the password box it signs in, once.
TEST_F(LoginWindowTest, EnterMovesThroughTheBoxesAndSignsInFromThePassword) {
  showLogin();
  QApplication::setActiveWindow(TDengLu);
  ASSERT_TRUE(QTest::qWaitForWindowActive(TDengLu));
  TDengLu->GongSiId->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_TRUE(TDengLu->YongHuMing->hasFocus());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  ASSERT_TRUE(TDengLu->Mima->hasFocus());

  fake_->shown.clear();
  fake_->answers = {Answer::No};  // the empty server offers the first run
  QTest::keyClick(TDengLu->Mima, Qt::Key_Return);
  ASSERT_TRUE(jx::test::waitFor([] { return !TDengLu->logic().running(); }));
  // Exactly one message shows that the Enter in the password box started a single sign-in.
  ASSERT_EQ(fake_->shown.size(), 1);
  EXPECT_EQ(fake_->lastText(), "欢迎使用玑星系列软件,是否初始管理账户");
  EXPECT_TRUE(TDengLu->isVisible());
}

TEST_F(LoginWindowTest, EscapeAndCloseDoNotDismissTheLoginButExitAsks) {
  showLogin();
  QTest::keyClick(TDengLu, Qt::Key_Escape);
  TDengLu->close();
  // Neither Escape nor close() hides the login; only the exit button SpeedButton2 can end things,
  // and only after a Yes.
  EXPECT_TRUE(TDengLu->isVisible());
  fake_->answers = {Answer::No};
  TDengLu->SpeedButton2->click();
  EXPECT_EQ(fake_->lastText(), "是否确定退出玑星会员管理系统系统");
  EXPECT_EQ(ended_, 0);
  fake_->answers = {Answer::Yes};
  TDengLu->SpeedButton2->click();
  EXPECT_EQ(ended_, 1);
}

TEST_F(LoginWindowTest, IdleLockAt600SecondsShowsTheLoginOnceWithAnEmptyPassword) {
  JX->MingCheng = "门店";
  JX->SQL_Go->start();
  // flag counts idle seconds and each fire adds one: 498 becomes 499 with no warning, then 500
  // shows "500" idle and 600 − 500 = 100 seconds left.
  JX->flag = 498;
  jx::test::fire(*JX->SQL_Go);
  EXPECT_EQ(JX->windowTitle(), "门店");  // 499
  jx::test::fire(*JX->SQL_Go);
  EXPECT_EQ(JX->windowTitle(),
            "门店     当前您有 500 秒钟没有操作本系统，为了保证操作安全，系统将在 100 秒钟后自动锁定。");
  // 598 becomes 599, so 1 second is left; the lock has not happened yet and the timer still runs.
  JX->flag = 598;
  jx::test::fire(*JX->SQL_Go);
  EXPECT_TRUE(JX->windowTitle().endsWith("599 秒钟没有操作本系统，为了保证操作安全，系统将在 1 秒钟后自动锁定。"));
  EXPECT_TRUE(JX->SQL_Go->isActive());
  EXPECT_FALSE(TDengLu->isVisible());

  bool sawLogin = false, nestedReturned = false;
  // This runs inside the modal loop that the 600th fire opens, checks that the password is empty,
  // fires the lock again and closes the window.
  QTimer::singleShot(50, [&] {
    sawLogin = TDengLu->isVisible() && TDengLu->Mima->text().isEmpty();
    // The lock again while the window is up: no second window, the timer returns at once.
    JX->flag = 599;
    JX->SQL_Go->start();
    jx::test::fire(*JX->SQL_Go);
    nestedReturned = true;
    TDengLu->done(0);
  });
  jx::test::fire(*JX->SQL_Go);  // 600: modal until the timer above closes it
  EXPECT_TRUE(sawLogin);
  EXPECT_TRUE(nestedReturned);
  // After the lock, flag ends at 1, the timer is stopped and the title loses its warning.
  EXPECT_EQ(JX->flag, 1);
  EXPECT_FALSE(JX->SQL_Go->isActive());
  EXPECT_EQ(JX->windowTitle(), "门店");
}

TEST_F(LoginWindowTest, LogOffClearsThePasswordTheStatusButtonKeepsIt) {
  // The menu's 用户注销 (ZhuXiao) empties the password box; the status bar's SpeedButton1 leaves the
  // typed text. The single shot reads the box while the login is modal, then closes it.
  for (bool viaMenu : {true, false}) {
    jx::test::retype(TDengLu->Mima, "typed");
    QString seen;
    QTimer::singleShot(50, [&] {
      seen = TDengLu->Mima->text();
      TDengLu->done(0);
    });
    if (viaMenu) JX->findChild<QAction*>("ZhuXiao")->trigger();
    else JX->SpeedButton1->click();
    EXPECT_EQ(seen, viaMenu ? "" : "typed");
  }
}

TEST_F(LoginWindowTest, IdleHookResetsTheCounterOnKeysAndMouseMoves) {
  installIdleHook();
  // The second install is there to check that it does not install the hook twice; a key press or a
  // mouse move then resets flag from 42 to 0.
  installIdleHook();  // once only
  JX->flag = 42;
  QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
  QCoreApplication::sendEvent(JX->Edit1, &key);
  EXPECT_EQ(JX->flag, 0);
  JX->flag = 42;
  QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(JX, &move);
  EXPECT_EQ(JX->flag, 0);
}

TEST_F(LoginWindowTest, ClosingTheMainWindowWhileASignInRunsDoesNotCrash) {
  showLogin();
  fake_->answers = {Answer::Yes};
  // No events are processed between the click and the reset, so the worker is still running when
  // the main window is destroyed.
  TDengLu->SpeedButton1->click();  // the worker is on its way; no events are processed
  ASSERT_TRUE(TDengLu->logic().running());
  window_.reset();  // the login window goes with it and stops its worker first
  // Destroying the login window clears the TDengLu global.
  EXPECT_EQ(TDengLu, nullptr);
}

// ---- Server settings dialog

class ServerSettingsTest : public LoginWindowTest {
 protected:
  void fill(const QString& user, const QString& password, const QString& ip, const QString& port) {
    // Edit1, Edit2, IP and Port hold the account, password, address and port, in that order.
    jx::test::retype(dialog_->Edit1, user);
    jx::test::retype(dialog_->Edit2, password);
    jx::test::retype(dialog_->IP->lineEdit(), ip);
    jx::test::retype(dialog_->Port, port);
  }
  void SetUp() override {
    LoginWindowTest::SetUp();
    dialog_ = std::make_unique<TFFuWuPeiZhi>(JX);
    // The dialog's exit is counted in ended_ like the login's.
    dialog_->endProgramHook = [this] { ++ended_; };
  }
  void TearDown() override {
    // The dialog goes before the main window it was made with.
    dialog_.reset();
    LoginWindowTest::TearDown();
  }
  std::unique_ptr<TFFuWuPeiZhi> dialog_;
};

TEST_F(ServerSettingsTest, ShowsTheRowAndRefusesWithoutChangingIt) {
  const QString before = serverRow();
  dialog_->show();
  EXPECT_EQ(dialog_->windowTitle(), "服务器配置");
  EXPECT_EQ(dialog_->Edit1->text() + "|" + dialog_->Edit2->text() + "|" + dialog_->IP->currentText() + "|" +
                dialog_->Port->text(),
            before);
  // Enter is neither a Tab nor a save here.
  QApplication::setActiveWindow(dialog_.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog_.get()));
  dialog_->Edit1->setFocus();
  // Enter in Edit1 keeps the focus and shows no message.
  QTest::keyClick(dialog_->Edit1, Qt::Key_Return);
  EXPECT_TRUE(dialog_->Edit1->hasFocus());
  EXPECT_TRUE(fake_->shown.empty());

  const QString port = QString::number(server_.port());
  // boxes hold account|password|ip|port; answers are fed to the questions in order; last is the
  // message expected at the end.
  struct Case {
    QStringList boxes;
    std::deque<Answer> answers;
    QString last;
  };
  // Each empty box is refused in turn (a password of one blank counts as empty); a wrong password
  // or port 1 fails the connection test; a passing test answered No, or Yes then No to the second
  // question, saves nothing.
  const Case cases[] = {
      {{"", "s3cret", "127.0.0.1", port}, {}, "请输入认证账号"},
      {{"JXServer", " ", "127.0.0.1", port}, {}, "请输入认证密码"},
      {{"JXServer", "s3cret", "", port}, {}, "请输入服务地址"},
      {{"JXServer", "s3cret", "127.0.0.1", ""}, {}, "请输入端口号"},
      {{"JXServer", "wrong", "127.0.0.1", port}, {}, "远程服务器连接失败，请确定服务器配置信息是否正确"},
      {{"JXServer", "s3cret", "127.0.0.1", "1"}, {}, "远程服务器连接失败，请确定服务器配置信息是否正确"},
      {{"JXServer", "s3cret", "127.0.0.1", port}, {Answer::No}, "服务器连接正常，是否保存当前信息"},
      {{"JXServer", "s3cret", "127.0.0.1", port}, {Answer::Yes, Answer::No}, "是否修改当前服务器认证信息"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.boxes.join('|').toStdString());
    fill(c.boxes[0], c.boxes[1], c.boxes[2], c.boxes[3]);
    fake_->answers = c.answers;
    dialog_->SpeedButton1->click();
    EXPECT_EQ(fake_->lastText(), c.last);
    // None of the cases changes the row or ends the program.
    EXPECT_EQ(serverRow(), before);
    EXPECT_EQ(ended_, 0);
  }
}

TEST_F(ServerSettingsTest, SavesAfterATestAndTwoYesesThenEndsTheProgram) {
  dialog_->show();
  // The address has surrounding blanks, which the stored row keeps.
  fill("JXServer", "s3cret", " 127.0.0.1 ", QString::number(server_.port()));
  fake_->answers = {Answer::Yes, Answer::Yes};
  dialog_->SpeedButton1->click();
  ASSERT_GE(fake_->shown.size(), 3);
  EXPECT_EQ(fake_->shown[0].text, "服务器连接正常，是否保存当前信息");
  EXPECT_EQ(fake_->shown[1].text, "是否修改当前服务器认证信息");
  EXPECT_EQ(fake_->shown[2].text, "服务器认证信息配置成功！，请从新起动客户端");
  EXPECT_EQ(serverRow(), "JXServer|s3cret| 127.0.0.1 |" + QString::number(server_.port()));  // as typed
  // The save closes the data module's connection before it ends the program.
  EXPECT_FALSE(TData->SQLConnection1.Connected());
  EXPECT_EQ(ended_, 1);
}

TEST_F(ServerSettingsTest, ConnectionTestOpensTheDialogAfterItsQuestion) {
  showLogin();
  fake_->answers = {Answer::No};
  // SpeedButton3 tests the connection; with the right settings it asks whether to change them, and
  // No stops there.
  TDengLu->SpeedButton3->click();
  EXPECT_EQ(fake_->lastText(), "远程服务器连接成功，是否修改服务器配置信息");

  // A wrong password makes the test fail. The settings dialog then opens modally, and the single
  // shot finds it among the top-level widgets and closes it with SpeedButton2.
  JX->MiMa = "wrong";
  bool dialogShown = false;
  QTimer::singleShot(50, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<TFFuWuPeiZhi*>(w); d && d->isVisible()) {
        dialogShown = true;
        d->SpeedButton2->click();
      }
  });
  TDengLu->SpeedButton3->click();
  EXPECT_EQ(fake_->lastText(), "远程服务器连接失败，请设置服务器配置信息");
  EXPECT_TRUE(dialogShown);
}

}  // namespace
