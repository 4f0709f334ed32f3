// The sign-in logic against a real jx-server: the input checks and their order, the
// failed-attempt counter and the limit, the first-run set-up, the refusals the server's
// answers lead to, the login row, the last-user file and the legacy password upgrade.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

#include "common/password.h"
#include "login_fixture.h"
#include "platform/plugin/ini_file.h"
#include "tests/support/fake_services.h"
#include "shell/login/CL_DengLu.h"
#include "kit/operation_log.h"

using namespace jx::shell;
using jx::ui::Answer;

namespace {

// The host records what the sign-in asks of the window: each box it focuses, how often it ends the
// program or closes the window, and the last result it applies. Its refusal check always returns
// empty, and its yingPan value becomes the 客户端 text of the login row.
class FakeHost : public DengLuHost {
 public:
  ServerAddress address;
  QList<DengLuBox> focused;
  int ended = 0, closed = 0;
  std::optional<DengLuResult> result;
  QWidget* messageParent() override { return nullptr; }
  ServerAddress serverAddress() override { return address; }
  void focus(DengLuBox b) override { focused.push_back(b); }
  void endProgram() override { ++ended; }
  QString signInRefusal(const DengLuResult&) override { return {}; }
  void applySignIn(const DengLuResult& r) override { result = r; }
  QString yingPan() override { return "1A2B3C4D"; }
  QString caoZuoJiLuHead() override { return jx::kit::kCaoZuoJiLuHead; }
  void closeWindow() override { ++closed; }
};

class SignInTest : public jx::test::ServerFixture {
 protected:
  void SetUp() override {
    ServerFixture::SetUp();
    // The address fields are ZhangHao, MiMa, IP and Port in that order. Here they point at the
    // in-process server's user, password and port.
    host_.address = {"JXServer", "s3cret", "127.0.0.1", QString::number(server_.port())};
    // dir_ becomes the working folder, so the relative JX_xtpz.ini the tests look for lives in a
    // folder of this test's own.
    QDir::setCurrent(QString::fromStdString(dir_.string()));
    makeLogin();
  }
  void TearDown() override {
    // The login holds conn_, so it is destroyed before the connection closes.
    login_.reset();
    conn_.Close();  // a keep-alive connection left open holds the server's stop
    ServerFixture::TearDown();
  }
  // makeLogin rebuilds the sign-in with new settings and a fresh proxy on conn_. The proxy getter
  // reopens conn_ when it is closed, so a sign-in can follow a refusal that dropped the
  // connection.
  void makeLogin(DengLuSettings settings = {}) {
    login_.reset();
    proxy_ = std::make_unique<jx::remote::TServerMethods1Client>(conn_, false);
    login_ = std::make_unique<CL_DengLu>(DengLuData{conn_, SQL_, GOSQL_, CaoZuoJiLu_, [this]() -> auto& {
                                                      if (!conn_.Connected()) conn_.Open();
                                                      return *proxy_;
                                                    }},
                                         host_, settings);
    // The counter lives in the fixture, so it survives makeLogin and tests can read or reset it.
    login_->setFailureCounter(&failures_);
  }
  // One press of "登陆" and, when a worker started, its end.
  void press(const QString& company, const QString& user, const QString& password) {
    // run returns false when no worker started, because the refusal was already shown. Otherwise
    // the test waits for the worker to end, and processEvents runs whatever it left queued for
    // this thread.
    if (login_->run({company, user, password})) {
      ASSERT_TRUE(jx::test::waitFor([&] { return !login_->running(); }));
      QCoreApplication::processEvents();
    }
  }
  void firstRun() {
    // Answering Yes to the set-up question gives the empty database its default administrator, the
    // only operator row. The messages are then cleared, so each test starts with none.
    fake_->answers = {Answer::Yes};
    press("GS000001", "anyone", "anything");
    ASSERT_EQ(value("select count(CZY_ID) from CZY_CaoZuoYuanGong_SJB"), "1");
    fake_->shown.clear();
  }

  jx::ui::FakeServicesGuard fake_;
  FakeHost host_;
  jx::remote::TSQLConnection conn_;
  jx::remote::TClientDataSet SQL_{conn_, "SQL"}, GOSQL_{conn_, "GOSQL"}, CaoZuoJiLu_{conn_, "SQL"};
  std::unique_ptr<jx::remote::TServerMethods1Client> proxy_;
  std::unique_ptr<CL_DengLu> login_;
  int failures_ = 0;
};

// The table shows the checks running company first, then name, then password. Blank or space-only
// input gets a 您好 prompt and is not counted. An illegal character gets a 警告 and is counted. Quotes
// and a padded password pass this step.
TEST(DengLuInputTest, ChecksInOrderAndStopsAtTheFirstRefusal) {
  struct Case {
    DengLuInput in;
    const char* title;
    const char* text;  // nullptr: the input passes
    DengLuBox box;
    bool counted;
  };
  const Case cases[] = {
      {{"", "", ""}, "您好", "请输入公司编号", DengLuBox::GongSiId, false},
      {{"   ", "x", "y"}, "您好", "请输入公司编号", DengLuBox::GongSiId, false},
      {{"GS-1", "", ""}, "警告", "公司编号输入有非法字符", DengLuBox::GongSiId, true},
      {{"GS/1", "x", "y"}, "警告", "公司编号输入有非法字符", DengLuBox::GongSiId, true},
      {{"GS000001", " ", ""}, "您好", "请输入用户名", DengLuBox::YongHuMing, false},
      {{"GS000001", "user1", ""}, "警告", "用户名输入有非法字符", DengLuBox::YongHuMing, true},
      {{"GS000001", "a+b", "x"}, "警告", "用户名输入有非法字符", DengLuBox::YongHuMing, true},
      {{"GS000001", "a-b", "   "}, "您好", "请输入管理密码", DengLuBox::Mima, false},
      {{"GS000001", "admin", "a=b"}, "警告", "密码输入有非法字符", DengLuBox::Mima, true},
      {{"GS000001", "admin'--", "wrong"}, nullptr, nullptr, DengLuBox::Mima, false},
      {{"GS000001", "超级管理员", " fovel "}, nullptr, nullptr, DengLuBox::Mima, false},
  };
  for (const Case& c : cases) {
    // The trace joins the three inputs with "|" so a failing case can be told apart.
    SCOPED_TRACE((c.in.GongSiId + "|" + c.in.YongHuMing + "|" + c.in.Mima).toStdString());
    auto r = checkDengLuInput(c.in);
    // A null text marks input that must pass with no refusal at all.
    if (!c.text) {
      EXPECT_FALSE(r.has_value());
      continue;
    }
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->title, c.title);
    EXPECT_EQ(r->text, c.text);
    EXPECT_EQ(r->box, c.box);
    EXPECT_EQ(r->counted, c.counted);
  }
}

// scripts/run names its server in the environment; each variable that is set replaces its value
// of the settings row (an empty one too), the others keep the row's.
TEST(RunEnvironmentTest, SetVariablesReplaceTheRowsServerValues) {
  // Each case sets some variables, and each variable set replaces its field of the row. The third
  // case shows that an empty JX_SERVER_PASSWORD replaces the row's password with an empty one.
  const char* names[] = {"JX_SERVER_USER", "JX_SERVER_PASSWORD", "JX_SERVER_HOST", "JX_SERVER_PORT"};
  auto clear = [&] {
    for (const char* n : names) qunsetenv(n);
  };
  const ServerAddress row{"row-user", "row-pass", "10.0.0.9", "198"};
  const struct {
    std::vector<std::pair<const char*, const char*>> set;
    QString expected;  // ZhangHao|MiMa|IP|Port
  } cases[] = {
      {{}, "row-user|row-pass|10.0.0.9|198"},
      {{{"JX_SERVER_HOST", "127.0.0.1"}, {"JX_SERVER_PORT", "40123"}}, "row-user|row-pass|127.0.0.1|40123"},
      {{{"JX_SERVER_USER", "JXServer"}, {"JX_SERVER_PASSWORD", ""}}, "JXServer||10.0.0.9|198"},
  };
  for (const auto& c : cases) {
    // Clearing before each case stops one case's variables from reaching the next. The final clear
    // keeps them out of later tests.
    clear();
    for (const auto& [name, value] : c.set) qputenv(name, QByteArray(value));
    const ServerAddress a = withRunEnvironment(row);
    EXPECT_EQ(QStringList({a.ZhangHao, a.MiMa, a.IP, a.Port}).join('|'), c.expected);
  }
  clear();
}

// Enc XORs each byte with the key byte at the same position and writes it as two uppercase hex
// digits. So "abc" becomes six characters, and empty text stays empty.
TEST(EncTest, AbcAndEmptyText) {
  const jx::EncKey key = jx::defaultEncKey();
  const std::string abc = jx::Enc(std::string("abc"), key);
  ASSERT_EQ(abc.size(), 6u);
  char expect[7];
  std::snprintf(expect, sizeof expect, "%02X%02X%02X", 'a' ^ key[0], 'b' ^ key[1], 'c' ^ key[2]);
  EXPECT_EQ(abc, expect);
  EXPECT_EQ(jx::Enc(std::string(), key), "");
}

TEST_F(SignInTest, FirstRunOnAnEmptyDatabaseThenTheDefaultAdministratorSignsIn) {
  fake_->answers = {Answer::Yes};
  // With the database empty, any name and password lead to the set-up question. The sign-in that
  // follows uses the defaults the second message announces.
  press("GS000001", "whoever", "whatever");
  ASSERT_EQ(fake_->shown.size(), 2);
  EXPECT_EQ(fake_->shown[0].text, "欢迎使用玑星系列软件,是否初始管理账户");
  EXPECT_EQ(fake_->shown[0].buttons, jx::ui::Buttons::YesNo);
  EXPECT_EQ(fake_->shown[1].text, "欢迎使用玑星系列软件,系统默认\n管理员：超级管理员\n密码：fovel");
  EXPECT_EQ(fake_->shown[1].icon, jx::ui::Icon::Information);
  // The set-up press signs no one in and is not counted as a failure.
  EXPECT_FALSE(host_.result.has_value());
  EXPECT_EQ(failures_, 0);

  fake_->shown.clear();
  press("GS000001", "超级管理员", "fovel");
  EXPECT_TRUE(fake_->shown.isEmpty()) << fake_->lastText().toStdString();
  ASSERT_TRUE(host_.result.has_value());
  EXPECT_EQ(host_.result->CaoZuoYuanID, "CZ001");
  EXPECT_EQ(host_.result->GongSiID, "GS000001");
  EXPECT_EQ(host_.result->GS_MingCheng, "总公司");
  EXPECT_EQ(host_.result->CaoZuoYuan, "超级管理员");
  // A successful sign-in applies the result to the host and closes the login window once.
  EXPECT_EQ(host_.closed, 1);

  // The login row: nine values as the log keeps them.
  jx::remote::TClientDataSet log(admin_, "SQL");
  admin_.Open();
  log.CommandText =
      "select JL_GongSiID,JL_CaoZuoYuanID,JL_CaoZuoLeiBie,JL_CaoZuoQingKuang,JL_ChuLiJieGuo,JL_ShuoMing,"
      "JL_ShiJian,JL_RiQi,JL_BeiZhu from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB";
  log.Open();
  ASSERT_EQ(log.RecordCount(), 1);
  const QStringList expect{"GS000001", "CZ001", "系统登陆", "操作员工系统登陆", "登陆成功", "登陆名：超级管理员",
                           "2026-12-13 09:30:00", "2026-12-13", "客户端：1A2B3C4D"};
  // The fields are compared in the select's column order, and the index names a failing column.
  for (int i = 0; i < expect.size(); ++i) EXPECT_EQ(log.Fields(i).AsString(), expect[i]) << i;
  // No JX_xtpz.ini in the current folder: the program never makes one.
  EXPECT_FALSE(QFile::exists("JX_xtpz.ini"));
}

// Declining the set-up shows only the question and writes no operator or company row.
TEST_F(SignInTest, FirstRunDeclinedOrRefusedChangesNothing) {
  fake_->answers = {Answer::No};
  press("GS000001", "x", "y");
  EXPECT_EQ(fake_->shown.size(), 1);
  EXPECT_EQ(value("select count(CZY_ID) from CZY_CaoZuoYuanGong_SJB"), "0");
  EXPECT_EQ(value("select count(GS_ID) from XTWH_GongSiJiBenXinXi_SJB"), "0");
}

TEST_F(SignInTest, CounterLimitsAttemptsAndSurvivesASignIn) {
  firstRun();
  // The "=" in the company number is illegal and counted. The empty name on the next press only
  // moves focus to the name box.
  press("GS=1", "x", "y");                        // counted: illegal character
  press("GS000001", "", "y");                     // not counted: empty box
  EXPECT_EQ(failures_, 1);
  EXPECT_EQ(host_.focused.back(), DengLuBox::YongHuMing);
  press("GS000001", "超级管理员", "fovel");       // a sign-in does not reset the counter
  ASSERT_TRUE(host_.result.has_value());
  EXPECT_EQ(failures_, 1);
  fake_->shown.clear();
  // A wrong name or password is counted, moves focus to the password box, and leaves conn_ closed.
  press("GS000001", "admin'--", "wrong");         // counted: wrong name or password
  EXPECT_EQ(fake_->lastText(), "您输入的用户名或密码不正确!");
  EXPECT_EQ(host_.focused.back(), DengLuBox::Mima);
  EXPECT_FALSE(conn_.Connected());
  // The trailing "=" makes the password illegal, which is the third counted failure. Three
  // failures still do not end the program.
  press("GS000001", "超级管理员", "fovel=");      // counted: the third
  EXPECT_EQ(failures_, 3);
  EXPECT_EQ(host_.ended, 0);

  // The fourth press ends the program before any check, whatever was typed.
  fake_->shown.clear();
  // With the counter at 3, the next press shows one 对不起 message and ends the program, even with
  // all boxes empty.
  press("", "", "");
  ASSERT_EQ(fake_->shown.size(), 1);
  EXPECT_EQ(fake_->shown[0].title, "对不起");
  EXPECT_EQ(fake_->shown[0].text, "您输入的次数已超过三次，系统强制退出");
  EXPECT_EQ(host_.ended, 1);
}

TEST_F(SignInTest, InjectionTextIsAWrongNameAndTheLoginStaysUsable) {
  firstRun();
  // Each quote-bearing name comes back as a wrong name and is counted, so failures_ reaches 3
  // after the loop.
  for (const char* name : {"admin'--", "超级管理员'--", "x' or 'a'<>'b"}) {
    fake_->shown.clear();
    press("GS000001", QString::fromUtf8(name), "wrong");
    EXPECT_FALSE(host_.result.has_value()) << name;
    EXPECT_EQ(fake_->lastText(), "您输入的用户名或密码不正确!") << name;
  }
  EXPECT_EQ(failures_, 3);
  failures_ = 0;  // this test's own counter: the window must still sign in
  press("GS000001", "超级管理员", "fovel");
  EXPECT_TRUE(host_.result.has_value());
}

TEST_F(SignInTest, ServerDownAndWrongAuthenticationAreConnectionFailures) {
  // A wrong server password and a stopped server both give the connection-failure message. Neither
  // one is counted or signs anyone in.
  host_.address.MiMa = "not-the-password";
  press("GS000001", "超级管理员", "fovel");
  ASSERT_EQ(fake_->shown.size(), 1);
  EXPECT_TRUE(fake_->lastText().startsWith("服务器连接失败，请确定服务器是否开已开启\n")) << fake_->lastText().toStdString();
  EXPECT_TRUE(fake_->lastText().endsWith("请与系统供应商联系。"));

  host_.address.MiMa = "s3cret";
  stopServer();
  fake_->shown.clear();
  press("GS000001", "超级管理员", "fovel");
  ASSERT_EQ(fake_->shown.size(), 1);
  EXPECT_TRUE(fake_->lastText().startsWith("服务器连接失败，请确定服务器是否开已开启"));
  EXPECT_EQ(failures_, 0);
  EXPECT_FALSE(host_.result.has_value());
}

TEST_F(SignInTest, CompanyWithoutACompanyRowIsRefusedUncounted) {
  firstRun();
  // The operator row for GS000002 is written directly with a hashed password, while that company
  // has no company row yet.
  addOperator("GS000002", "CZ002", "店长", QString::fromStdString(jx::hashPassword("pw")));
  press("GS000002", "店长", "pw");
  EXPECT_EQ(fake_->lastText(), "当前公司信息不存在，请确定输入是否正确定!");
  EXPECT_EQ(failures_, 0);
  // A missing company is refused without counting and with the connection closed.
  EXPECT_FALSE(conn_.Connected());
  EXPECT_FALSE(host_.result.has_value());
  // Same name, another company's password: a wrong password, not a missing company.
  press("GS000001", "店长", "pw");
  EXPECT_EQ(fake_->lastText(), "您输入的用户名或密码不正确!");
}

// A branch gets its first operator from the server's command, the password read from standard
// input (a line typed on Windows as well) and stored as a hash, and signs in to the branch with
// it; an unknown company, a name the company has already, and a name or password the sign-in
// could never send are refused with a word and a failed exit.
TEST_F(SignInTest, TheServerCommandGivesABranchItsFirstOperator) {
  firstRun();
  exec("insert into XTWH_GongSiJiBenXinXi_SJB(GS_GongSiID,GS_MingCheng) values('GS000002','分店')");
  const QString config = QString::fromStdString((dir_ / "admin.conf").string());  // none: the defaults
  // run starts the server binary on the test's database, writes the given bytes as standard input
  // and closes it so the read ends. It returns the exit code, or -1 if the process did not exit
  // normally, together with everything written to standard error.
  auto run = [&](const QStringList& args, const QByteArray& input) {
    QProcess p;
    p.start(JX_SERVER_BIN, QStringList{"--config", config, "--database", QString::fromStdString(server_.databasePath())} + args);
    p.write(input);
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(60000));
    return std::pair{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardError())};
  };
  // The password line contains a space. The new operator gets the five-digit ID CZ00002, its
  // password is stored as an argon2id hash, and one 添加成功 row is logged for the branch.
  const auto [code, said] = run({"--add-operator", "GS000002", "店长"}, "pw 2\n");
  ASSERT_EQ(code, 0) << said.toStdString();
  EXPECT_TRUE(said.contains("CZ00002")) << said.toStdString();
  EXPECT_TRUE(value("select CZY_MiMa from CZY_CaoZuoYuanGong_SJB where CZY_GongSiID='GS000002'").startsWith("$argon2id$"));
  EXPECT_EQ(value("select JL_CaoZuoYuanID||'|'||JL_CaoZuoQingKuang||'|'||JL_ChuLiJieGuo from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB "
                  "where JL_GongSiID='GS000002'"),
            "CZ00002|添加操作员工信息|添加成功");
  press("GS000002", "店长", "pw 2");
  EXPECT_TRUE(fake_->shown.isEmpty()) << fake_->lastText().toStdString();
  ASSERT_TRUE(host_.result.has_value());
  EXPECT_EQ(host_.result->CaoZuoYuanID, "CZ00002");
  EXPECT_EQ(host_.result->GongSiID, "GS000002");
  EXPECT_EQ(host_.result->GS_MingCheng, "分店");

  // Each refusal must exit non-zero and name its reason. The limits are 32 characters for a name
  // and 128 for a password, and a digit or "=" is refused because the sign-in would refuse it.
  const struct {
    QStringList args;
    QByteArray input;
    const char* said;
  } refused[] = {
      {{"--add-operator", "GS000009", "新人"}, "pw\n", "no company \"GS000009\""},
      {{"--add-operator", "GS000002", "店长"}, "pw\n", "has an operator named \"店长\" already"},
      {{"--add-operator", "GS000002", "新人"}, "\n", "empty password"},
      {{"--add-operator", "GS000002"}, "pw\n", "needs a company number and an operator name"},
      {{"--add-operator", "GS000002", "新\t人"}, "pw\n", "holds a control character"},
      {{"--add-operator", "GS000002", QString(33, QChar(0x4EBA))}, "pw\n", "longer than 32 characters"},
      {{"--add-operator", "GS000002", "店长1"}, "pw\n", "holds \"1\", which the login refuses"},
      {{"--add-operator", "GS000002", "新人"}, QByteArray(129, 'p') + "\n", "longer than 128 characters"},
      {{"--add-operator", "GS000002", "新人"}, "p=w\n", "holds \"=\", which the login refuses"},
      {{"--set-credentials", "admin:x"}, "pw\n", "holds \":\""},
      {{"--set-credentials", "ad\x7fmin"}, "pw\n", "holds a control character"},
      {{"--set-credentials", "admin"}, "\r\n", "empty password"},
  };
  for (const auto& r : refused) {
    const auto [failed, told] = run(r.args, r.input);
    EXPECT_NE(failed, 0) << r.said;
    EXPECT_TRUE(told.contains(QString::fromUtf8(r.said))) << told.toStdString();
  }
  // The 2 operators are the default administrator and 店长. Only the one successful add wrote a
  // 操作员工管理 row.
  EXPECT_EQ(value("select count(CZY_ID) from CZY_CaoZuoYuanGong_SJB"), "2");
  EXPECT_EQ(value("select count(JL_ID) from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB where JL_CaoZuoLeiBie='操作员工管理'"), "1");

  // A password line ending "\r\n" stores the password without its "\r": the operator signs in
  // with what he typed, and the server's credentials take the same way.
  const auto [added, addedSaid] = run({"--add-operator", "GS000002", "收银员"}, "pw 3\r\n");
  // The operator is added from a "\r\n" line and signs in with the password typed without "\r".
  ASSERT_EQ(added, 0) << addedSaid.toStdString();
  press("GS000002", "收银员", "pw 3");
  ASSERT_TRUE(host_.result.has_value()) << fake_->lastText().toStdString();
  EXPECT_EQ(host_.result->CaoZuoYuan, "收银员");
  const QString credentials = QString::fromStdString((dir_ / "credentials.conf").string());
  QProcess p;
  p.start(JX_SERVER_BIN, {"--config", credentials, "--set-credentials", "admin"});
  p.write("s3cret\r\n");
  p.closeWriteChannel();
  ASSERT_TRUE(p.waitForFinished(60000));
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  QFile file(credentials);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  std::string saved;
  // The value is taken after the first "=" of the auth_password_hash line, with surrounding spaces
  // trimmed.
  for (const QByteArray& line : file.readAll().split('\n'))
    if (line.startsWith("auth_password_hash")) saved = line.mid(line.indexOf('=') + 1).trimmed().toStdString();
  EXPECT_TRUE(jx::verifyPassword(saved, "s3cret", jx::defaultEncKey()).ok) << saved;
  // A hash that included the "\r" would verify only this second call.
  EXPECT_FALSE(jx::verifyPassword(saved, "s3cret\r", jx::defaultEncKey()).ok);
}

TEST_F(SignInTest, LegacyEncodedPasswordSignsInOnceAndBecomesAHash) {
  DengLuSettings settings;
  // The legacy password is stored Enc-encoded with this key table, not hashed.
  settings.encKey = jx::encKeyFromHex("0123456789ABCDEF");
  makeLogin(settings);
  firstRun();
  const QString legacy = QString::fromStdString(jx::Enc(std::string("pw"), settings.encKey));
  addOperator("GS000001", "CZ002", "收银员", legacy);
  // Encoded with another key table it is a wrong password and stays as stored.
  makeLogin();
  press("GS000001", "收银员", "pw");
  EXPECT_EQ(fake_->lastText(), "您输入的用户名或密码不正确!");
  EXPECT_EQ(value("select CZY_MiMa from CZY_CaoZuoYuanGong_SJB where CZY_CaoZuoYuanID='CZ002'"), legacy);

  makeLogin(settings);
  // With the matching key table the sign-in succeeds, and the stored value is replaced by an
  // argon2id hash of the plain password.
  press("GS000001", "收银员", "pw");
  ASSERT_TRUE(host_.result.has_value()) << fake_->lastText().toStdString();
  const QString stored = value("select CZY_MiMa from CZY_CaoZuoYuanGong_SJB where CZY_CaoZuoYuanID='CZ002'");
  EXPECT_TRUE(stored.startsWith("$argon2id$")) << stored.toStdString();
  EXPECT_TRUE(jx::verifyPassword(stored.toStdString(), "pw", settings.encKey).ok);
  // The typed encoded form itself is no password.
  host_.result.reset();
  // Typing the stored encoded text as the password does not sign in.
  press("GS000001", "收银员", legacy);
  EXPECT_FALSE(host_.result.has_value());
}

TEST_F(SignInTest, RemembersTheUserOnlyInAnExistingIniFile) {
  firstRun();
  {
    QFile f("JX_xtpz.ini");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[DHJianShi]\nHaoMa=\n");
  }
  press("GS000001", "超级管理员", "fovel");
  ASSERT_TRUE(host_.result.has_value());
  EXPECT_EQ(jx::plugin::readIniValue("JX_xtpz.ini", "DengLuXinZi", "ZhangHao").value_or("<none>"), "超级管理员");
  EXPECT_EQ(jx::plugin::readIniValue("JX_xtpz.ini", "DHJianShi", "HaoMa").value_or("<none>"), "");
}

TEST_F(SignInTest, ShutdownWhileTheWorkerWaitsForTheWindowDoesNotHang) {
  // No events are processed: the worker blocks on its first window step.
  ASSERT_TRUE(login_->run({"GS000001", "x", "y"}));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  login_->shutdown();
  EXPECT_FALSE(login_->running());
  EXPECT_TRUE(fake_->shown.isEmpty());
  login_.reset();
}

TEST_F(SignInTest, ASecondPressWhileAWorkerRunsIsIgnored) {
  ASSERT_TRUE(login_->run({"GS000001", "x", "y"}));
  // While a worker runs, a second press starts nothing and returns false. The first worker then
  // ends on the No answer with one message shown.
  EXPECT_FALSE(login_->run({"GS000001", "x", "y"}));
  fake_->answers = {Answer::No};
  ASSERT_TRUE(jx::test::waitFor([&] { return !login_->running(); }));
  EXPECT_EQ(fake_->shown.size(), 1);
}

}  // namespace
