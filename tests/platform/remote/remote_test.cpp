// The client's remote layer against a real jx-server on loopback: credentials, datasets,
// single-row edits, batches and the server-method proxy.
#include <gtest/gtest.h>

#include <QProcess>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <filesystem>
#include <thread>

#include "platform/remote/batch.h"
#include "platform/remote/connection.h"
#include "platform/remote/dataset.h"
#include "platform/remote/server_methods.h"
#include "server/http_server.h"
#include "tests/support/in_process_server.h"
#include "tests/support/reporting_thread.h"

using namespace jx::remote;

namespace {

// Gives each test its own in-process server and a connection aimed at it but not yet open; each
// test opens it when it needs to.
class RemoteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    jx::test::InProcessServerOptions options;
    options.threads = 4;
    server_.start(options);
    // Points conn_ at the started server, including the password the tests below rely on.
    server_.configure(conn_);
  }
  // Closes the connection before stopping the server, so no request is still in flight when the
  // server goes away.
  void TearDown() override {
    conn_.Close();
    server_.stop();
  }

  jx::test::InProcessServer server_;
  TSQLConnection conn_;
};

// A wrong password must be refused with 401 and leave the connection closed; the right one must
// then connect on the same object.
TEST_F(RemoteTest, OpenChecksCredentialsAndReachability) {
  conn_.DSAuthenticationPassword = "wrong";
  try {
    conn_.Open();
    FAIL() << "a wrong password connected";
  } catch (const RemoteError& e) {
    EXPECT_EQ(e.status(), 401);
  }
  EXPECT_FALSE(conn_.Connected());
  conn_.DSAuthenticationPassword = "s3cret";
  conn_.Open();
  EXPECT_TRUE(conn_.Connected());

  TSQLConnection nowhere;
  nowhere.HostName = "127.0.0.1";
  nowhere.Port = 1;  // nothing listens there
  // The short timeout keeps this case quick if the connect attempt hangs instead of being refused.
  nowhere.TimeoutSeconds = 2;
  try {
    nowhere.Open();
    FAIL() << "connected to a closed port";
  } catch (const RemoteError& e) {
    // Status 0 means no HTTP answer came at all, unlike the 401 above.
    EXPECT_EQ(e.status(), 0);
  }
}

// A second server gets its own database file, so the only thing it can clash on is the port.
TEST_F(RemoteTest, ASecondServerCannotTakeTheSamePort) {
  jx::server::ServerSettings s;
  s.address = "127.0.0.1";
  s.port = server_.port();
  s.database = (server_.directory() / "second.sqlite").string();
  jx::server::JxServer second(s);
  try {
    second.bind();
    FAIL() << "two servers bound one port";
  } catch (const std::runtime_error& e) {
    // The bind failure must throw and name the busy port in its message.
    EXPECT_NE(std::string(e.what()).find(std::to_string(server_.port())), std::string::npos) << e.what();
  }
}

// Runs curl against the raw endpoint to show that authentication is checked on every request, not
// only on the client's first.
TEST_F(RemoteTest, CurlSeesAuthenticationOnEveryRequest) {
  auto curl = [&](const QStringList& extra) {
    QProcess p;
    // -o /dev/null discards the body and -w prints only the HTTP status, so the helper returns
    // just that code.
    QStringList args{"-s", "-o", "/dev/null", "-w", "%{http_code}", "-H", "Content-Type: application/json",
                     "-d", R"({"op":"open","sql":"select count(CZY_ID) from CZY_CaoZuoYuanGong_SJB"})"};
    args << extra << QStringLiteral("http://127.0.0.1:%1/datasnap/provider/SQL").arg(server_.port());
    p.start("curl", args);
    // If curl is missing or hangs, the output is empty and the checks below fail instead of the
    // test blocking.
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput());
  };
  // No credentials, then a wrong password, then the right one: only the last gets 200.
  EXPECT_EQ(curl({}), "401");
  EXPECT_EQ(curl({"-u", "JXServer:nope"}), "401");
  EXPECT_EQ(curl({"-u", "JXServer:s3cret"}), "200");
}

TEST_F(RemoteTest, DatasetReadsEditsAndAppliesRows) {
  conn_.Open();
  // The provider named here differs from "SQL"; the steps below rely on it accepting the ":id"
  // parameter name with its colon.
  TClientDataSet ds(conn_, "GOSQL");
  ds.CommandText = "select top 1 * from CZY_CaoZuoYuanGong_SJB where CZY_CaoZuoYuanID=:id";
  ds.Params.set(":id", "CZ007");
  ds.Open();
  // The operator does not exist yet, so the append below is an insert.
  EXPECT_TRUE(ds.IsEmpty());
  ds.Append();
  ds.FieldByName("CZY_CaoZuoYuanID").SetAsString("CZ007");
  ds.FieldByName("czy_xingming").SetAsString("李四");
  // The bytes include 0xFF and a NUL, so a blob that passes through text or stops at a zero would
  // come back different.
  ds.FieldByName("CZY_XiangPian").SetAsBytes(QByteArray("\xFF\xD8\x00jpeg", 7));
  ds.Post();
  // ApplyUpdates returns how many changes failed; 0 means the insert landed.
  EXPECT_EQ(ds.ApplyUpdates(0), 0);

  // Reopening reads the row back from the server instead of trusting the local copy.
  ds.Open();
  ASSERT_EQ(ds.RecordCount(), 1);
  // The field was set as czy_xingming and is read as CZY_XingMing, so field lookup must ignore
  // case.
  EXPECT_EQ(ds.FieldByName("CZY_XingMing").AsString(), "李四");
  EXPECT_EQ(ds.FieldByName("CZY_XiangPian").AsBytes(), QByteArray("\xFF\xD8\x00jpeg", 7));
  // A column never set reads back as an empty string.
  EXPECT_EQ(ds.FieldByName("CZY_JiGuan").AsString(), "");

  // Someone else changes the row between this dataset's read and its write: the write fails.
  TClientDataSet other(conn_, "SQL");
  other.CommandText = "update CZY_CaoZuoYuanGong_SJB set CZY_XingMing=:n where CZY_CaoZuoYuanID='CZ007'";
  other.Params.set("n", "王五");
  EXPECT_EQ(other.Execute(), 1);
  ds.Edit();
  ds.FieldByName("CZY_XingMing").SetAsString("赵六");
  // The edit is applied against the values this dataset read, which the other update has since
  // changed, so it fails and counts as 1.
  EXPECT_EQ(ds.ApplyUpdates(0), 1);

  // After a fresh read the dataset sees 王五, and the same edit now applies with no failures.
  ds.Open();
  EXPECT_EQ(ds.FieldByName("CZY_XingMing").AsString(), "王五");
  ds.Edit();
  ds.FieldByName("CZY_XingMing").SetAsString("赵六");
  EXPECT_EQ(ds.ApplyUpdates(0), 0);
  // An unknown field name throws rather than returning an empty field.
  EXPECT_THROW(ds.FieldByName("NoSuchField"), RemoteError);

  TClientDataSet bad(conn_, "SQL");
  // Two statements in one open are refused with 400 before anything runs.
  bad.CommandText = "select * from CZY_CaoZuoYuanGong_SJB; delete from CZY_CaoZuoYuanGong_SJB";
  try {
    bad.Open();
    FAIL();
  } catch (const RemoteError& e) {
    EXPECT_EQ(e.status(), 400);
  }
}

// An open's rows arrive as text read straight into the dataset; its refusals still arrive as
// errors with the server's kind and message.
TEST_F(RemoteTest, AnOpenIsReadStraightIntoRowsAndItsRefusalsKeepKindAndMessage) {
  conn_.Open();
  TClientDataSet ds(conn_, "SQL");
  ds.CommandText = "select YG_XingMing, YG_XiangPian from YGJBZL_YuanGongJibenXinXi_SJB where YG_GongSiID=:g";
  ds.Params.set("g", "GS000009");
  ds.Open();
  ds.Append();
  // A quote and a newline in the name check escaping in the reply that returns it below.
  ds.FieldByName("YG_XingMing").SetAsString("张\"三\"\n");
  ds.FieldByName("YG_XiangPian").SetAsBytes(QByteArray("\0\xFF", 2));
  ds.Post();
  EXPECT_EQ(ds.ApplyUpdates(0), 0);  // the key came with the rows: the select is updatable
  TClientDataSet all(conn_, "SQL");
  // YG_BeiZhu was never set, so it must read as an empty string, not fail.
  all.CommandText = "select YG_XingMing, YG_XiangPian, YG_BeiZhu from YGJBZL_YuanGongJibenXinXi_SJB";
  all.Open();
  ASSERT_EQ(all.RecordCount(), 1);
  EXPECT_EQ(all.FieldByName("YG_XingMing").AsString(), "张\"三\"\n");
  EXPECT_EQ(all.FieldByName("YG_XiangPian").AsBytes(), QByteArray("\0\xFF", 2));
  EXPECT_EQ(all.FieldByName("YG_BeiZhu").AsString(), "");

  TClientDataSet refused(conn_, "SQL");
  refused.CommandText = "delete from YGJBZL_YuanGongJibenXinXi_SJB";
  try {
    refused.Open();
    FAIL() << "a delete was opened";
  } catch (const RemoteError& e) {
    EXPECT_EQ(e.status(), 400);
    EXPECT_EQ(e.kind(), RemoteError::Kind::InvalidArgument);
    // The message carries the provider path, the error kind and the server's text.
    EXPECT_STREQ(e.what(), "/datasnap/provider/SQL InvalidArgument: open: only a select or PageShowOne returns rows");
  }
  // A refused open leaves the dataset inactive.
  EXPECT_FALSE(refused.Active());
}

TEST_F(RemoteTest, RequestLogNamesTheRequestButNeverItsValuesOrPassword) {
  conn_.Open();
  // The server logs to standard error: catch it in a file for the span of two requests.
  fflush(stderr);
  // Keeps a copy of the real standard error so it can be restored afterwards.
  int saved = dup(STDERR_FILENO);
  std::string logPath = (std::filesystem::temp_directory_path() / ("jxlog_" + std::to_string(getpid()))).string();
  int file = ::open(logPath.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
  // From here the in-process server's log lines go into the file.
  dup2(file, STDERR_FILENO);
  TClientDataSet ds(conn_, "SQL");
  ds.CommandText = "select count(CZY_ID) from CZY_CaoZuoYuanGong_SJB where CZY_XingMing=:n";
  ds.Params.set("n", "秘密值-4711");
  // A successful open, whose line must appear in the log with status 200.
  ds.Open();
  ds.CommandText = "select no_such_column from CZY_CaoZuoYuanGong_SJB where CZY_XingMing=:n";
  // A failing open, whose line must show status 400.
  EXPECT_THROW(ds.Open(), RemoteError);
  // Flushes before restoring, so nothing written during the two requests is lost or goes to the
  // terminal.
  fflush(stderr);
  dup2(saved, STDERR_FILENO);
  ::close(saved);
  ::close(file);
  std::ifstream in(logPath);
  std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(logPath);
  EXPECT_NE(log.find("POST /datasnap/provider/SQL SQL open 200"), std::string::npos) << log;
  EXPECT_NE(log.find(" 400 "), std::string::npos) << log;
  // Neither the parameter value nor the connection's password may appear anywhere in the log.
  EXPECT_EQ(log.find("秘密值-4711"), std::string::npos) << log;
  EXPECT_EQ(log.find(server_.password()), std::string::npos) << log;
}

TEST_F(RemoteTest, BatchWritesAllOrNothing) {
  conn_.Open();
  TClientDataSet rows(conn_, "SQL");
  rows.CommandText = "select top 1 * from CZY_CaoZuoYuanGongQuanXian_SJB where QX_CaoZuoYuanID=:o";
  rows.Params.set("o", "CZ002");
  rows.Open();
  rows.Append();
  rows.FieldByName("QX_CaoZuoYuanID").SetAsString("CZ002");
  TParams none;
  none.set("o", "CZ404");
  TBatch failing(conn_);
  // The last argument is the number of rows the statement must affect; no operator CZ404 exists,
  // so the delete touches none and the batch fails.
  failing.apply(rows).execute("delete from CZY_CaoZuoYuanGong_SJB where CZY_CaoZuoYuanID=:o", none, 1);
  try {
    failing.run();
    FAIL();
  } catch (const RemoteError& e) {
    // The count mismatch is reported as Conflict.
    EXPECT_EQ(e.kind(), RemoteError::Kind::Conflict);
  }
  TClientDataSet count(conn_, "SQL");
  count.CommandText = "select count(ID) from CZY_CaoZuoYuanGongQuanXian_SJB";
  count.Open();
  // The pending insert from rows was in the failed batch and must have been rolled back with it.
  EXPECT_EQ(count.Fields(0).AsInteger(), 0);

  TBatch ok(conn_);
  // Expecting 0 rows lets the same delete pass, so the whole batch commits.
  ok.apply(rows).execute("delete from CZY_CaoZuoYuanGong_SJB where CZY_CaoZuoYuanID=:o", none, 0);
  ok.run();
  count.Open();
  EXPECT_EQ(count.Fields(0).AsInteger(), 1);
  // A batch that commits clears the dataset's pending changes, so they are not sent again.
  EXPECT_FALSE(rows.hasPendingChanges());
}

TEST_F(RemoteTest, ProxyPreparesEachCommandOnceAndSurvivesAReconnect) {
  conn_.Open();
  TServerMethods1Client proxy(conn_, true);
  // Commands are prepared only when a method is first called.
  EXPECT_EQ(proxy.commandCount(), 0);
  EXPECT_TRUE(proxy.SW_ChuShi("1"));
  // A second call answers false, and the count stays 1 because the command was prepared only once.
  EXPECT_FALSE(proxy.SW_ChuShi("1"));
  EXPECT_EQ(proxy.commandCount(), 1);
  EXPECT_EQ(proxy.EchoString(""), "");
  EXPECT_EQ(proxy.ReverseString("玑星"), "星玑");

  conn_.Close();
  // A closed connection throws instead of answering.
  EXPECT_THROW(proxy.EchoString("x"), RemoteError);
  conn_.Open();
  EXPECT_EQ(proxy.EchoString("again"), "again");
  // SW_ChuShi, EchoString and ReverseString make 3; the reconnect did not prepare EchoString
  // again.
  EXPECT_EQ(proxy.commandCount(), 3);

  // A refused posting answers false (no member given); a method this server does not carry
  // out answers an error, not a made-up result.
  EXPECT_FALSE(proxy.SW_HuiYuanTiXian("00000000", "GS000001", "CZ001", "超级管理员", "TX1", "", "1.00", ""));
  // A method the server does not carry out throws, so a caller never sees a made-up value.
  EXPECT_THROW(proxy.QueryAllArticles(), RemoteError);
}

// The first request promises 500 body bytes and sends only a few; the second is complete but the
// client hangs up before reading the answer.
TEST_F(RemoteTest, ServerOutlivesAbandonedRequestsAndWaitsOutALockedDatabase) {
  // A client that sends half a request and hangs up, and one that hangs up before the answer.
  for (const char* partial : {"POST /datasnap/provider/SQL HTTP/1.1\r\nContent-Length: 500\r\n\r\n{\"op\":",
                              "POST /datasnap/provider/SQL HTTP/1.1\r\nContent-Length: 2\r\n\r\n{}"}) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(server_.port()));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_GT(::send(fd, partial, strlen(partial), 0), 0);
    ::close(fd);
  }
  // The server must still accept and serve a normal client after both.
  conn_.Open();
  // Another process holds the write lock for a while: the write waits for it, then runs.
  sqlite3* other = nullptr;
  // Opens the server's database file directly as a second SQLite connection.
  ASSERT_EQ(sqlite3_open(server_.databasePath().c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock at once, so the server's insert cannot start until it is
  // released.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  std::jthread release(jx::test::reporting([other] {  // joined however the test ends
    // Holds the lock for 700 ms before committing.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  }));
  TClientDataSet write(conn_, "SQL");
  write.CommandText = "insert into CZY_CaoZuoYuanGongQuanXian_SJB(QX_CaoZuoYuanID) values(:o)";
  write.Params.set("o", "CZ001");
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(write.Execute(), 1);
  // At least 500 ms shows that the insert waited for the lock and then ran; the margin under 700
  // ms allows for timing slack.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  release.join();
  // Closed only after the releasing thread is joined, since that thread still uses the handle.
  sqlite3_close(other);
}

TEST(RemoteTlsTest, HttpsServerAndClientWhenConfigured) {
  auto dir = std::filesystem::temp_directory_path() / ("jxtls_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  QProcess openssl;
  openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1",
                            "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", QString::fromStdString((dir / "key.pem").string()),
                            "-out", QString::fromStdString((dir / "cert.pem").string())});
  ASSERT_TRUE(openssl.waitForFinished(30000));
  // If openssl fails, its error output is shown and the test stops here.
  ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
  jx::test::InProcessServerOptions options;
  options.database = (dir / "jx.sqlite").string();
  options.password = "pw";
  options.tlsCert = (dir / "cert.pem").string();
  options.tlsKey = (dir / "key.pem").string();
  jx::test::InProcessServer server(options);
  TSQLConnection conn;
  server.configure(conn);  // HTTPS, trusting the certificate just made
  conn.Open();
  TServerMethods1Client proxy(conn);
  EXPECT_EQ(proxy.EchoString("安全"), "安全");
  conn.Close();
  TSQLConnection plain;  // plain HTTP to an HTTPS server is refused
  plain.HostName = "127.0.0.1";
  plain.Port = server.port();
  plain.TimeoutSeconds = 3;
  // A connection left with plain HTTP must fail to open against the HTTPS server.
  EXPECT_THROW(plain.Open(), RemoteError);
  server.stop();
  // Removes the certificate, key and database made for this test.
  std::filesystem::remove_all(dir);
}

}  // namespace
