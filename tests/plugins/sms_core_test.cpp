/*
 * Tests the SMS core against a local HTTP server that answers both as the application server's SQL
 * provider endpoint and as an SMS gateway. Each test owns a FakeServer. Its handlers record every
 * request under a mutex and answer with a status and body that the test sets beforehand, and
 * access() points the core at that server's port. fetchPresets is checked for the request it sends
 * and for how rows and failures come back; sendMessage is checked for choosing the gateway,
 * failure or the outbox. The settings file is checked for a round trip that keeps other sections,
 * and parseNumbers for accepted and rejected number lists.
 */
#include "plugins/sms/sms_core.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <QFile>
#include <QTemporaryDir>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

namespace jx::sms {
namespace {

// Plays the application server's provider endpoint and an SMS gateway on 127.0.0.1.
class FakeServer {
 public:
  FakeServer() {
    // The provider handler records the Authorization header and the body joined by a newline,
    // which the tests split at the first newline.
    server_.Post("/datasnap/provider/SQL", [this](const httplib::Request& req, httplib::Response& res) {
      // Handlers run on the server's thread, so each one takes mutex_ before appending to
      // requests_.
      std::lock_guard lock(mutex_);
      requests_.push_back(req.get_header_value("Authorization") + "\n" + req.body);
      res.status = providerStatus_;
      res.set_content(providerBody_, "application/json");
    });
    server_.Post("/sms/send", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      requests_.push_back(req.body);
      res.status = gatewayStatus_;
    });
    // bind_to_any_port picks a free port before listening starts on its own thread. The
    // constructor then waits until the server runs, so no test request arrives before it can be
    // answered.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ~FakeServer() {
    // stop has to come before join, because listen_after_bind does not return until the server is
    // stopped.
    server_.stop();
    thread_.join();
  }
  httplib::Server server_;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::string> requests_;
  // Answer statuses that tests change between calls; both start at 200.
  int providerStatus_ = 200, gatewayStatus_ = 200;
  std::string providerBody_;
  int port_ = 0;
};

class SmsCoreTest : public ::testing::Test {
 protected:
  ServerAccess access() const {
    return {"127.0.0.1", QString::number(server_.port_), "admin", "secret", 2};
  }
  FakeServer server_;
  QTemporaryDir dir_;
};

TEST_F(SmsCoreTest, PresetsAreReadWithTheOperatorsCredentials) {
  server_.providerBody_ =
      R"({"columns":["ID","PID","DX_MingCheng"],"rows":[["1","0","节日"],["2","1","新年快乐"],["3","0",null]]})";
  QString error;
  const auto presets = fetchPresets(access(), &error);
  ASSERT_TRUE(presets) << error.toStdString();
  ASSERT_EQ(presets->size(), 3u);
  EXPECT_EQ((*presets)[1].id, "2");
  EXPECT_EQ((*presets)[1].pid, "1");
  EXPECT_EQ((*presets)[1].text, QStringLiteral("新年快乐"));
  EXPECT_EQ((*presets)[2].text, QString());

  // Exactly one request must have reached the provider: first the Authorization header, then the
  // JSON body with op and sql.
  ASSERT_EQ(server_.requests_.size(), 1u);
  const std::string& sent = server_.requests_[0];
  EXPECT_EQ(sent.substr(0, sent.find('\n')), "Basic YWRtaW46c2VjcmV0");
  const auto body = nlohmann::json::parse(sent.substr(sent.find('\n') + 1));
  EXPECT_EQ(body["op"], "open");
  EXPECT_EQ(body["sql"], "select ID,PID,DX_MingCheng from DXPT_DuanXinYuSheNeiRong_SJB order by ID");
}

TEST_F(SmsCoreTest, PresetFailuresComeBackAsErrors) {
  struct Case {
    int status;
    std::string body;
    QString error;
  } cases[] = {
      {401, R"({"error":"认证失败"})", QStringLiteral("HTTP 401: 认证失败")},
      {500, "not json", "HTTP 500"},
      {200, R"({"columns":[]})", "answer without rows"},
      {200, R"({"rows":[["1"]]})", "malformed row"},
  };
  // Every case reuses the same server, and each must fail with the exact error text: an HTTP
  // status followed by the JSON error message, a bare status for a body that is not JSON, a
  // missing rows array, and a row with a single field.
  for (const auto& c : cases) {
    server_.providerStatus_ = c.status;
    server_.providerBody_ = c.body;
    QString error;
    EXPECT_FALSE(fetchPresets(access(), &error));
    EXPECT_EQ(error, c.error);
  }
  // With no server address the call must also fail; its error text is not compared.
  ServerAccess none = access();
  none.ip.clear();
  QString error;
  EXPECT_FALSE(fetchPresets(none, &error));
}

TEST_F(SmsCoreTest, MessageGoesToTheGatewayOrTheOutbox) {
  SmsSettings settings;
  settings.gatewayUrl = QString("http://127.0.0.1:%1/sms/send").arg(server_.port_);
  settings.signature = QStringLiteral("【本店】");
  // The signature is appended after the text in the JSON that is posted to the gateway.
  EXPECT_EQ(sendMessage(settings, "13800138000", QStringLiteral("您好")).delivery, Delivery::Gateway);
  ASSERT_EQ(server_.requests_.size(), 1u);
  const auto posted = nlohmann::json::parse(server_.requests_[0]);
  EXPECT_EQ(posted["number"], "13800138000");
  EXPECT_EQ(posted["text"], "您好【本店】");

  // A 503 from the gateway must give Failed.
  server_.gatewayStatus_ = 503;
  EXPECT_EQ(sendMessage(settings, "13800138000", "x").delivery, Delivery::Failed);

  // Without a gateway URL the message goes to the outbox file as one JSON record per line. The
  // line break inside the first text must be escaped within its record, which is why splitting
  // gives exactly three pieces.
  settings.gatewayUrl.clear();
  settings.signature.clear();
  settings.outboxFile = dir_.filePath("DuanXin/outbox.txt");
  EXPECT_EQ(sendMessage(settings, "1", QStringLiteral("第一行\n第二行")).delivery, Delivery::Outbox);
  EXPECT_EQ(sendMessage(settings, "2", "b").delivery, Delivery::Outbox);
  QFile outbox(settings.outboxFile);
  ASSERT_TRUE(outbox.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = outbox.readAll().split('\n');
  ASSERT_EQ(lines.size(), 3);  // two records and the empty piece after the last line end
  const auto first = nlohmann::json::parse(lines[0].toStdString());
  EXPECT_EQ(first["number"], "1");
  EXPECT_EQ(first["text"], "第一行\n第二行");
}

TEST_F(SmsCoreTest, SettingsRoundTripCreatesTheFileAndKeepsOtherSections) {
  const QString path = dir_.filePath("DuanXin/DXPT.ini");
  // Loading a file that does not exist yet still gives the default outbox path.
  EXPECT_EQ(loadSettings(path).outboxFile, QStringLiteral("DuanXin/outbox.txt"));
  SmsSettings s;
  s.gatewayUrl = "http://gw.example/send";
  s.signature = QStringLiteral("【本店】");
  s.timeoutSeconds = 9;
  ASSERT_TRUE(saveSettings(s, path));
  {
    // A foreign section is appended by hand; the second save must keep it at the end of the file.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("[其他]\n键=值\n");
  }
  s.timeoutSeconds = 4;
  ASSERT_TRUE(saveSettings(s, path));
  const SmsSettings back = loadSettings(path);
  EXPECT_EQ(back.gatewayUrl, s.gatewayUrl);
  EXPECT_EQ(back.signature, s.signature);
  EXPECT_EQ(back.timeoutSeconds, 4);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().endsWith("[其他]\n键=值\n"));
}

TEST(SmsNumbers, ListsOfPhoneNumbers) {
  EXPECT_EQ(parseNumbers("13800138000"), QStringList{"13800138000"});
  EXPECT_EQ(parseNumbers(QStringLiteral(" 13800138000，020-88880000; +8613900000000 ")),
            QStringList({"13800138000", "020-88880000", "+8613900000000"}));
  // An empty text, letters, a 21-digit run, a two-digit number and a list with one bad member must
  // all give an empty list, so a single bad entry rejects the whole input.
  for (const char* bad : {"", "abc", "138001380001380013800", "12", "139;x"})
    EXPECT_TRUE(parseNumbers(bad).isEmpty()) << bad;
}

}  // namespace
}  // namespace jx::sms
