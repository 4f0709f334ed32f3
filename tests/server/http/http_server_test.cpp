// jx-server's HTTP endpoint under load and hostile input, spoken to over raw loopback sockets
// so every byte, timing and source address is the test's own: many clients at once, slow
// senders, password floods, requests off the contract, connections lost under the pool.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <future>
#include <fstream>
#include <libpq-fe.h>
#include <optional>
#include <regex>
#include <thread>

#include <nlohmann/json.hpp>

#include "common/password.h"
#include "common/value.h"
#include "server/document_shape.h"
#include "server/http_server.h"
#include "server/http_transport.h"
#include "server/worker_pool.h"
#include "tests/server/support/test_db.h"
#include "tests/support/reporting_thread.h"

using json = nlohmann::json;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

const std::string& passwordHash() {
  static const std::string hash = jx::hashPassword("s3cret");
  return hash;
}

std::string basic(const std::string& user, const std::string& password) {
  return "Basic " + jx::base64Encode(user + ":" + password);
}
const std::string kGood = basic("JXServer", "s3cret");

struct Reply {
  int status = 0;  // 0: no answer
  std::string head, body;
  json error() const { return json::parse(body, nullptr, false); }
};

// One client connection, optionally from another loopback address (127.0.0.x), so per-address
// rules can be told apart from the rest.
class RawConnection {
 public:
  explicit RawConnection(int port, const char* source = nullptr) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (source) {
      sockaddr_in from{};
      from.sin_family = AF_INET;
      inet_pton(AF_INET, source, &from.sin_addr);
      ::bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof from);
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
  }
  ~RawConnection() { ::close(fd_); }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool send(std::string_view bytes) {
    while (!bytes.empty()) {
      ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
  }

  // The next answer (header, then Content-Length bytes of body), or status 0 on a timeout or
  // a closed connection.
  Reply read(std::chrono::milliseconds timeout = 10s) {
    auto deadline = Clock::now() + timeout;
    Reply r;
    size_t end;
    while ((end = in_.find("\r\n\r\n")) == std::string::npos)
      if (!fill(deadline)) return {};
    r.head = in_.substr(0, end);
    in_.erase(0, end + 4);
    size_t length = 0;
    if (auto at = lower(r.head).find("content-length:"); at != std::string::npos)
      length = std::stoul(r.head.substr(at + 15));
    while (in_.size() < length)
      if (!fill(deadline)) return {};
    r.body = in_.substr(0, length);
    in_.erase(0, length);
    r.status = std::stoi(r.head.substr(9, 3));
    if (r.status == 100) return read(timeout);
    return r;
  }

  // True when the server closes the connection within `timeout`.
  bool closedWithin(std::chrono::milliseconds timeout) {
    auto deadline = Clock::now() + timeout;
    while (fill(deadline)) in_.clear();
    return Clock::now() < deadline;
  }

  bool connected() const { return connected_; }
  void hangUp() { ::shutdown(fd_, SHUT_RDWR); }

  // True when something of an answer has arrived (or the server closed the connection).
  bool answerArrived() {
    if (!in_.empty()) return true;
    pollfd p{fd_, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
  }

 private:
  static std::string lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return s;
  }
  bool fill(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left)) <= 0) return false;
    char buf[65536];
    ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
    if (n <= 0) return false;
    in_.append(buf, static_cast<size_t>(n));
    return true;
  }

  int fd_ = -1;
  bool connected_ = false;
  std::string in_;
};

std::string request(const std::string& method, const std::string& path, const std::string& body,
                    const std::string& authorization = kGood, const std::string& extra = {}) {
  std::string r = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  if (!authorization.empty()) r += "Authorization: " + authorization + "\r\n";
  r += extra;
  r += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  return r;
}

const std::string kSqlPath = "/datasnap/provider/SQL";
const std::string kCount = R"({"op":"open","sql":"select count(CZY_ID) from CZY_CaoZuoYuanGong_SJB"})";

// A jx-server on its own thread, on loopback and a free port.
class TestServer {
 public:
  TestServer(const std::string& database, std::function<void(jx::server::ServerSettings&)> adjust = {}) {
    jx::server::ServerSettings s;
    s.address = "127.0.0.1";
    s.port = 0;
    s.database = database;
    s.authPasswordHash = passwordHash();
    s.threads = 2;
    if (adjust) adjust(s);
    server_ = std::make_unique<jx::server::JxServer>(s);
    server_->bind();
    thread_ = std::thread(jx::test::reporting([this] { server_->run(); }));
  }
  ~TestServer() {
    server_->stop();
    thread_.join();
  }
  int port() const { return server_->port(); }

  // One request on a connection of its own.
  Reply ask(const std::string& raw, const char* source = nullptr) {
    RawConnection c(port(), source);
    if (!c.send(raw)) return {};
    return c.read();
  }

 private:
  std::unique_ptr<jx::server::JxServer> server_;
  std::thread thread_;
};

// Standard error, caught in a file for the span of a test.
class StderrCapture {
 public:
  StderrCapture() : path_(std::filesystem::temp_directory_path() / ("jxhttplog_" + std::to_string(getpid()))) {
    fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    int file = ::open(path_.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
    dup2(file, STDERR_FILENO);
    ::close(file);
  }
  // What was written so far; the capture goes on.
  std::string text() const {
    fflush(stderr);
    std::ifstream in(path_);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::string finish() {
    fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    std::ifstream in(path_);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path_);
    return text;
  }

 private:
  std::filesystem::path path_;
  int saved_;
};

class HttpServerTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    db_ = std::make_unique<jx::test::TestDatabase>(GetParam());
    if (!db_->available()) GTEST_SKIP() << "JX_TEST_PG not set";
  }
  std::unique_ptr<jx::test::TestDatabase> db_;
};

TEST_P(HttpServerTest, EveryRequestOffTheContractIsRefusedWithJsonAndTheServerServesOn) {
  TestServer server(db_->database(), [](auto& s) { s.threads = 1; });
  std::string deep(200, '[');
  struct Case {
    const char* what;
    std::string raw;
    int status;
    const char* kind;
  } cases[] = {
      {"invalid UTF-8", request("POST", kSqlPath, "{\"op\":\"open\",\"sql\":\"select '\xC3\x28'\"}"), 400,
       "InvalidArgument"},
      {"overlong UTF-8 in a value", request("POST", kSqlPath, "{\"op\":\"open\",\"sql\":\"x\",\"params\":{\"a\":\"\xC0\xAF\"}}"),
       400, "InvalidArgument"},
      {"not JSON", request("POST", kSqlPath, "{\"op\":"), 400, "InvalidArgument"},
      {"nested past any request", request("POST", kSqlPath, R"({"op":"open","sql":"select 1","params":{"a":)" + deep),
       400, "InvalidArgument"},
      {"an array as an update's original",
       request("POST", kSqlPath,
               R"({"op":"apply","sql":"select * from CZY_CaoZuoYuanGong_SJB","changes":[{"kind":"update","key":"1",)"
               R"("values":{"CZY_XingMing":"a"},"original":{"CZY_XingMing":["a"]}}]})"),
       400, "InvalidArgument"},
      {"an SQL error quoting a line break",
       request("POST", kSqlPath, R"({"op":"open","sql":"select 'no\nend from CZY_CaoZuoYuanGong_SJB"})"), 400,
       "InvalidArgument"},
      {"arguments not an array", request("POST", "/datasnap/rest/TServerMethods1/EchoString", R"({"args":"x"})"), 400,
       "InvalidArgument"},
      {"GET on a provider", request("GET", kSqlPath, ""), 405, "InvalidArgument"},
      {"PUT on a provider", request("PUT", "/datasnap/provider/GOSQL", kCount), 405, "InvalidArgument"},
      {"GET on a server method", request("GET", "/datasnap/rest/TServerMethods1/EchoString", ""), 405,
       "InvalidArgument"},
      {"unknown provider", request("POST", "/datasnap/provider/NOSQL", kCount), 404, "NotFound"},
      {"unknown path", request("POST", "/admin", kCount), 404, "NotFound"},
      {"unknown server method", request("POST", "/datasnap/rest/TServerMethods1/NoSuchMethod", "{}"), 404, "NotFound"},
      {"a body past the limit", "POST " + kSqlPath + " HTTP/1.1\r\nContent-Length: 900000000\r\n\r\n{", 413,
       "InvalidArgument"},
      {"a header past the limit", request("POST", kSqlPath, kCount, kGood, "X-Pad: " + std::string(40000, 'x') + "\r\n"),
       413, "InvalidArgument"},
      {"not HTTP", "HELLO\x01\x02 there\r\n\r\n", 400, "InvalidArgument"},
      {"no credentials", request("POST", kSqlPath, kCount, ""), 401, "Unauthorized"},
  };
  StderrCapture log;
  for (const auto& c : cases) {
    Reply r = server.ask(c.raw);
    EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.head << "\n" << r.body;
    json e = r.error();
    ASSERT_TRUE(e.is_object()) << c.what << ": " << r.body;
    EXPECT_EQ(e.value("kind", ""), c.kind) << c.what << ": " << r.body;
    EXPECT_FALSE(e.value("error", "").empty()) << c.what;
    EXPECT_EQ(server.ask(request("POST", kSqlPath, kCount)).status, 200) << "after " << c.what;
  }
  // Each request is one log line that starts with its method (or "-" when none was read).
  std::string text = log.finish();
  size_t lines = 0;
  for (size_t at = 0; at < text.size(); at = text.find('\n', at) + 1, ++lines) {
    std::string line = text.substr(at, text.find('\n', at) - at);
    EXPECT_TRUE(line.rfind("POST ", 0) == 0 || line.rfind("GET ", 0) == 0 || line.rfind("PUT ", 0) == 0 ||
                line.rfind("- ", 0) == 0)
        << line;
  }
  EXPECT_EQ(lines, 2 * std::size(cases)) << text;
}

TEST_P(HttpServerTest, ManyKeepAliveClientsAreAllServedByTwoWorkers) {
  TestServer server(db_->database(), [](auto& s) { s.threads = 2; });
  // Idle keep-alive connections first: with a worker per connection they would hold them all.
  // Their first requests go at once, as tills opening together do: one password check for all.
  std::vector<std::unique_ptr<RawConnection>> idle;
  for (int i = 0; i < 40; ++i) {
    idle.push_back(std::make_unique<RawConnection>(server.port()));
    ASSERT_TRUE(idle.back()->send(request("POST", kSqlPath, kCount)));
  }
  for (auto& c : idle) ASSERT_EQ(c->read().status, 200);
  constexpr int kClients = 48, kRequests = 15;
  std::atomic<int> ok{0};
  std::vector<int> served(kClients, 0);
  std::vector<std::thread> clients;
  auto start = Clock::now();
  for (int i = 0; i < kClients; ++i) {
    clients.emplace_back(jx::test::reporting([&, i] {
      RawConnection c(server.port());
      for (int n = 0; n < kRequests; ++n) {
        std::string body = n % 3 == 2 ? R"({"op":"execute","sql":"update CZY_CaoZuoYuanGong_SJB set CZY_XingMing='x' where CZY_ID=-1"})"
                                      : kCount;
        if (!c.send(request("POST", kSqlPath, body))) return;
        Reply r = c.read(20s);
        if (r.status != 200) return;
        ++served[i];
        ++ok;
      }
    }));
  }
  for (auto& t : clients) t.join();
  for (int i = 0; i < kClients; ++i) EXPECT_EQ(served[i], kRequests) << "client " << i << " starved";
  EXPECT_LT(Clock::now() - start, 20s);
  // The idle ones are still there and still served.
  for (auto& c : idle) {
    ASSERT_TRUE(c->send(request("POST", kSqlPath, kCount)));
    EXPECT_EQ(c->read().status, 200);
  }
}

// 300 operators: a join of four copies of their table is minutes of work.
void addOperators(jx::test::TestDatabase& database) {
  auto db = database.connect();
  const bool pg = db->dialect() == jx::sql::Dialect::Postgres;
  jx::server::inTransaction(*db, [&] {
    for (int i = 0; i < 300; ++i)
      db->execute(std::string("insert into CZY_CaoZuoYuanGong_SJB (CZY_CaoZuoYuanID) values (") + (pg ? "$1" : "?1") + ")",
                  {jx::Value::text("Z" + std::to_string(i))});
  });
}

TEST_P(HttpServerTest, AClientThatHangsUpHasItsStatementCancelled) {
  addOperators(*db_);
  TestServer server(db_->database(), [](auto& s) { s.threads = 1; });
  ASSERT_EQ(server.ask(request("POST", kSqlPath, kCount)).status, 200);
  {
    // 300^4 rows to count: minutes of work for the only worker, unless it is cancelled.
    RawConnection impatient(server.port());
    ASSERT_TRUE(impatient.send(request(
        "POST", kSqlPath,
        R"({"op":"open","sql":"select count(*) from CZY_CaoZuoYuanGong_SJB a, CZY_CaoZuoYuanGong_SJB b, )"
        R"(CZY_CaoZuoYuanGong_SJB c, CZY_CaoZuoYuanGong_SJB d"})")));
    std::this_thread::sleep_for(300ms);
  }
  // A count left running holds the only worker for minutes; a loaded machine is slow by seconds.
  auto t0 = Clock::now();
  EXPECT_EQ(server.ask(request("POST", kSqlPath, kCount)).status, 200);
  EXPECT_LT(Clock::now() - t0, 30s) << "the worker kept counting for a client that was gone";
}

// A read that ran fast runs on the I/O thread that received it; when the same text turns out
// slow, the other I/O thread still serves everyone, and the text goes back to the workers,
// where a hang-up cancels it.
TEST_P(HttpServerTest, AFastReadTurnedSlowStallsNobody) {
  addOperators(*db_);
  TestServer server(db_->database(), [](auto& s) {
    s.threads = 2;
    s.ioThreads = 2;
    s.statementTimeoutMs = 5000;
  });
  auto join = [](const char* below) {
    return std::string(R"({"op":"open","sql":"select count(*) from CZY_CaoZuoYuanGong_SJB a, CZY_CaoZuoYuanGong_SJB b, )"
                       R"(CZY_CaoZuoYuanGong_SJB c, CZY_CaoZuoYuanGong_SJB d where a.CZY_ID < :n","params":{"n":")") +
           below + "\"}}";
  };
  // Known fast once a run took under the server's budget; a round trip under 1.5 ms shows one.
  RawConnection fast(server.port());
  bool known = false;
  for (int i = 0; i < 50 && !known; ++i) {
    auto t0 = Clock::now();
    ASSERT_TRUE(fast.send(request("POST", kSqlPath, join("0"))));
    ASSERT_EQ(fast.read().status, 200);
    known = Clock::now() - t0 < 1500us;
  }
  if (!known) GTEST_SKIP() << "the machine is too busy for a read under 1.5 ms";
  // Two slow runs of the known-fast text: one on an I/O thread, the other on a worker. The
  // worker that answered last may still be finishing (while one is busy, reads go to the workers):
  // the pauses let each run start where it should.
  RawConnection slow1(server.port()), slow2(server.port());
  std::this_thread::sleep_for(100ms);
  ASSERT_TRUE(slow1.send(request("POST", kSqlPath, join("1000000"))));
  std::this_thread::sleep_for(100ms);
  ASSERT_TRUE(slow2.send(request("POST", kSqlPath, join("1000000"))));
  std::this_thread::sleep_for(300ms);
  // Answered while both slow runs still run: a request stalled behind one would be answered
  // only once that run met its time limit, after it. (Ordered, not timed: a loaded machine
  // slows the answers but not the order.)
  for (const std::string& body : {kCount, join("0")}) {
    EXPECT_EQ(server.ask(request("POST", kSqlPath, body)).status, 200);
    EXPECT_FALSE(slow1.answerArrived() || slow2.answerArrived()) << "answered only after a slow run ended: " << body;
  }
  EXPECT_EQ(slow1.read().error().value("kind", ""), "Timeout");
  EXPECT_EQ(slow2.read().error().value("kind", ""), "Timeout");

  // Known slow now: a worker runs it and stops when its client hangs up (the log line shows
  // how long it ran; one the hang-up did not stop runs its 5 s).
  StderrCapture log;
  {
    RawConnection impatient(server.port());
    ASSERT_TRUE(impatient.send(request("POST", kSqlPath, join("1000000"))));
    std::this_thread::sleep_for(300ms);
  }
  const std::regex stopped(R"(SQL open 5\d\d ([0-9.]+)ms)");
  const auto until = Clock::now() + 60s;
  while (!std::regex_search(log.text(), stopped) && Clock::now() < until) std::this_thread::sleep_for(50ms);
  const std::string lines = log.finish();
  std::smatch ran;
  ASSERT_TRUE(std::regex_search(lines, ran, stopped)) << lines;
  EXPECT_LT(std::stod(ran[1]), 4000) << lines;  // before its time limit
}

// A body of megabytes is parsed off the database workers (on SQLite the one writer every posting
// waits for): postings sent while it is parsed are answered while it is parsed.
// Bodies of tens of megabytes while a till posts on another connection: each is parsed aside,
// refused before any database worker sees it when a step would refuse it, and freed aside once
// answered. The lane's one writer (SQLite) keeps serving the till throughout.
TEST_P(HttpServerTest, AHugeBodyIsParsedAsideWhilePostingsKeepTheirPace) {
  TestServer server(db_->database(), [](auto& s) {
    s.threads = 2;  // PostgreSQL: one writer
    s.ioThreads = 1;  // no standby I/O thread serves the till while the one is busy
    s.bodyLimitMb = 64;
  });
  RawConnection till(server.port());
  const std::string posting = request(
      "POST", kSqlPath, R"({"op":"execute","sql":"update CZY_CaoZuoYuanGong_SJB set CZY_XingMing='x' where CZY_ID=-1"})");
  auto post = [&] {
    EXPECT_TRUE(till.send(posting));
    EXPECT_EQ(till.read(60s).status, 200);
  };
  for (int i = 0; i < 20; ++i) post();  // the connection and the statement warmed up

  const std::string step =
      R"({"op":"execute","sql":"update CZY_CaoZuoYuanGong_SJB set CZY_XingMing=:n where CZY_ID=-1","params":{"n":"x"}},)";
  struct Case {
    const char* name;
    std::string body;
    int status;
  };
  std::vector<Case> cases;
  {
    // Refused by the outline of the batch alone.
    std::string numbers = R"({"op":"batch","steps":[)";
    numbers.reserve(50'000'100);
    while (numbers.size() < 50'000'000) numbers += "1234567,";
    cases.push_back({"steps that are numbers", numbers + "1]}", 400});
  }
  {
    // Good steps, the last with a parameter that is an array: refused only by running it, were
    // it not checked first (the writer would run every step before it, then free the body).
    std::string steps = R"({"op":"batch","steps":[)";
    steps.reserve(40'000'200);
    while (steps.size() < 40'000'000) steps += step;
    cases.push_back({"a step's parameter is an array", steps + R"({"op":"execute","sql":"update CZY_CaoZuoYuanGong_SJB set CZY_XingMing=:n where CZY_ID=-1","params":{"n":[1]}}]})", 400});
  }
  {
    // A good batch of one step carrying millions of values it does not use: run at once, and
    // its values freed aside.
    std::string memo = "{\"op\":\"batch\",\"steps\":[" + step.substr(0, step.size() - 1) + "],\"memo\":[";
    memo.reserve(30'000'100);
    while (memo.size() < 30'000'000) memo += R"({"a":"b"},)";
    cases.push_back({"a good batch of millions of values", memo + "1]}", 200});
  }
  struct Run {
    int status = -1;
    Clock::duration span{}, longestPause{};  // from the body's last byte to its answer
    size_t postings = 0;
  };
  auto run = [&](const Case& c) {
    RawConnection big(server.port());
    std::atomic<int> bigStatus{-1};
    std::atomic<Clock::rep> sentAt{0}, answeredAt{0};
    std::thread sender(jx::test::reporting([&] {
      big.send(request("POST", kSqlPath, c.body));
      sentAt = Clock::now().time_since_epoch().count();
      bigStatus = big.read(120s).status;
      answeredAt = Clock::now().time_since_epoch().count();
    }));
    // Postings keep coming back from the body's last byte until after its answer, while the
    // server parses, refuses or runs, and frees it. One that waited for the parse pauses for
    // all of that span, 98-99% here; on SQLite, whose lane is one writer, one that waited for
    // the writer to run the steps before the bad one pauses about half, one that waited for it
    // to free the values a quarter. Aside, postings paused for 7% at most on a loaded machine
    // (measured against the same run, not a time: load slows the parse and the postings alike).
    // PostgreSQL's lane runs the till's postings on other connections meanwhile; its postings
    // leave a process for the engine and pause longer on a loaded machine, so only a wait for
    // the parse is told there. They go on after the answer for half the span again: a body
    // freed after its answer is freed then.
    std::vector<Clock::time_point> answered;
    const auto until = Clock::now() + 120s;
    for (; bigStatus < 0 && Clock::now() < until;) {
      post();
      answered.push_back(Clock::now());
    }
    sender.join();
    const Clock::time_point sent{Clock::duration{sentAt.load()}}, done{Clock::duration{answeredAt.load()}};
    const Clock::time_point tailEnd = done + (done - sent) / 2;
    while (Clock::now() < tailEnd) {
      post();
      answered.push_back(Clock::now());
    }
    Run r{bigStatus, done - sent, {}, answered.size()};
    Clock::time_point previous = sent;
    for (Clock::time_point t : answered) {
      if (t <= sent) continue;
      r.longestPause = std::max(r.longestPause, t - previous);
      previous = t;
    }
    return r;
  };
  auto bound = [&](const Run& r) { return GetParam() == "sqlite" ? r.span / 8 : r.span * 9 / 10; };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Run r = run(c);
    // A pause that waits for the body comes back every run; a thread of a busy machine (a build
    // beside the tests) put aside for a second seldom twice.
    if (r.longestPause >= bound(r)) r = run(c);
    EXPECT_EQ(r.status, c.status);
    using Seconds = std::chrono::duration<double>;
    EXPECT_LT(r.longestPause, bound(r))
        << r.postings << " postings in all; the body took " << Seconds(r.span).count()
        << " s to its answer; postings paused for " << Seconds(r.longestPause).count() << " s";
  }
}

// A document whose shape its method refuses (megabytes of text, more lines than a document
// holds, nesting past the depth) is answered by the thread that read the body, never in the
// write lane, so no other till's posting waits behind it while it is read. On SQLite, whose
// lane is one writer, each is answered while another connection holds the database's write
// lock (were it queued in the lane it would wait for the lock, and be answered 503 at best);
// a till's posting sent meanwhile is booked once the lock is let go. Nothing of a refused
// document is written.
TEST_P(HttpServerTest, ADocumentRefusedForItsShapeNeverWaitsInTheWriteLane) {
  {
    auto db = db_->connect();
    const bool pg = db->dialect() == jx::sql::Dialect::Postgres;
    db->execute(std::string("insert into XTWH_GongSiJiBenXinXi_SJB (GS_GongSiID, GS_MingCheng) values (") + (pg ? "$1" : "?1") +
                    ", 'x')",
                {jx::Value::text("GS000001")});
    db->execute(std::string("insert into CZY_CaoZuoYuanGong_SJB (CZY_GongSiID, CZY_CaoZuoYuanID, CZY_JinE) values ('GS000001', ") +
                    (pg ? "$1" : "?1") + ", '0.00')",
                {jx::Value::text("CZ001")});
  }
  TestServer server(db_->database(), [](auto& s) { s.bodyLimitMb = 32; });
  auto method = [](const std::string& name, const json& args, const std::string& id) {
    return request("POST", "/datasnap/rest/TServerMethods1/" + name, json{{"args", args}, {"requestId", id}}.dump());
  };
  auto stockIn = [&](const std::string& danJu, const std::string& id) {
    return method("SW_KuCunDanJu", {"YP000001", "GS000001", "CZ001", "a", "2026-12-13 09:30:00", "RK1", "产品入库", danJu}, id);
  };
  auto lines = [](int n) {
    std::string d = R"({"quantity": "1", "total": "1", "supplier": "", "payment": "", "summary": "", "rate": "", "discount": "",
                        "fees": "", "tax": "", "afterDiscount": "", "paid": "", "date": "2026-12-13", "lines": [)";
    const std::string line =
        R"({"code": "CP000001", "quantity": "1", "price": "2.50", "amount": "2.50", "remark": "入库备注入库备注入库备注入库"})";
    d.reserve(d.size() + n * (line.size() + 1) + 2);
    for (int i = 0; i < n; ++i) d += (i ? "," : "") + line;
    return d + "]}";
  };
  const struct {
    const char* name;
    std::string danJu;
    const char* fault;
  } cases[] = {
      {"86,000 lines, 11 MB", lines(86000), "TooLong"},
      {"12,000 lines", lines(12000), "TooMany"},
      {"nested 40 deep", std::string(40, '[') + std::string(40, ']'), "Malformed"},
  };
  ASSERT_GT(cases[0].danJu.size(), 11'000'000u);
  ASSERT_LT(cases[1].danJu.size(), jx::server::kMaxDocumentBytes);

  const bool oneWriter = GetParam() == "sqlite";
  auto holder = db_->connect();
  if (oneWriter) holder->begin();  // the write lock: the lane can run nothing until it is let go
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RawConnection big(server.port());
    ASSERT_TRUE(big.send(stockIn(c.danJu, "shape-refused-document-" + std::to_string(++n))));
    const Reply r = big.read(60s);
    ASSERT_EQ(r.status, 200) << r.body.substr(0, 300);
    const json answer = json::parse(r.body);
    EXPECT_EQ(answer["result"], false);
    EXPECT_EQ(answer["refusal"].value("field", ""), "DanJu") << r.body;
    EXPECT_EQ(answer["refusal"].value("fault", ""), c.fault) << r.body;
  }
  RawConnection till(server.port());
  ASSERT_TRUE(till.send(method("SW_XianJinShouZhi", {"YP000001", "GS000001", "CZ001", "a", "XJ1", "收入", "房租", "", "1.00"},
                               "till-posting-after-documents")));
  if (oneWriter) {
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(till.answerArrived()) << "the till's posting did not wait for the write lock";
    holder->rollback();
  }
  const Reply posted = till.read(60s);
  ASSERT_EQ(posted.status, 200) << posted.body;
  EXPECT_EQ(json::parse(posted.body)["result"], true);
  EXPECT_EQ(holder->query("select count(*) from XSYW_KuCunBianDing_SJB", {}).rows.at(0).at(0).data, "0");
  EXPECT_EQ(holder->query("select count(*) from XSYW_ChanPinKuCunQingKuang_SJB", {}).rows.at(0).at(0).data, "0");
  EXPECT_EQ(holder->query("select CZY_JinE from CZY_CaoZuoYuanGong_SJB", {}).rows.at(0).at(0).data, "1.00");
}

// A bad value of megabytes is quoted back, in the answer and in the log, by a short prefix.
TEST_P(HttpServerTest, ABadValueIsQuotedByAShortPrefix) {
  TestServer server(db_->database());
  const std::string huge(1 << 20, 'x');
  const std::string bodies[] = {
      json{{"op", huge}}.dump(),
      json{{"op", "open"}, {"sql", "select 1"}, {"params", {{huge, json::array()}}}}.dump(),
      json{{"op", "apply"}, {"sql", "select CZY_XingMing from CZY_CaoZuoYuanGong_SJB"},
           {"changes", {{{"kind", huge}, {"values", json::object()}}}}}.dump(),
      json{{"args", {huge, "CZY_CaoZuoYuanGong_SJB", "", "CZY_CaoZuoYuanID", "", "", ""}}}.dump(),
  };
  StderrCapture log;
  for (const std::string& body : bodies) {
    bool method = body.find("\"args\"") != std::string::npos;
    Reply r = server.ask(request("POST", method ? "/datasnap/rest/TServerMethods1/SW_BianHaoShengCheng" : kSqlPath, body));
    EXPECT_NE(r.status, 200);
    EXPECT_LT(r.body.size(), 300u) << r.body.substr(0, 300);
    EXPECT_NE(r.body.find("xxxx"), std::string::npos) << r.body;  // the prefix is there
  }
  std::string lines = log.finish();
  for (size_t at = 0; at < lines.size(); at = lines.find('\n', at) + 1)
    EXPECT_LT(lines.find('\n', at) - at, 400u) << lines.substr(at, 400);
}

// The scheme of Basic authentication is a name compared without case (RFC 7235).
TEST_P(HttpServerTest, TheAuthSchemeIsReadWithoutCase) {
  TestServer server(db_->database());
  const std::string token = jx::base64Encode("JXServer:s3cret");
  for (const std::string scheme : {"Basic ", "basic ", "BASIC ", "bAsIc   "})
    EXPECT_EQ(server.ask(request("POST", kSqlPath, kCount, scheme + token)).status, 200) << scheme;
  for (const std::string scheme : {"Basic", "Basicx ", "Bearer ", "Basi "})
    EXPECT_EQ(server.ask(request("POST", kSqlPath, kCount, scheme + token)).status, 401) << scheme;
}

// More database workers than help (two per core) are not made; the start says so.
TEST_P(HttpServerTest, AThreadCountPastWhatHelpsIsCapped) {
  StderrCapture log;
  {
    TestServer server(db_->database(), [](auto& s) { s.threads = 100000; });
    EXPECT_EQ(server.ask(request("POST", kSqlPath, kCount)).status, 200);
  }
  std::string lines = log.finish();
  const int cap = 2 * static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  EXPECT_NE(lines.find("threads = 100000 capped at " + std::to_string(cap)), std::string::npos) << lines;
}

INSTANTIATE_TEST_SUITE_P(Backends, HttpServerTest, ::testing::ValuesIn(jx::test::backendKinds()));

// Transport and authentication rules need no second database.
class HttpLimitsTest : public ::testing::Test {
 protected:
  jx::test::TestDatabase db_{"sqlite"};
};

// The limits are seconds long, so that a good request stalled behind the slow senders (until
// they are cut off) is told from one a loaded machine slowed down.
TEST_F(HttpLimitsTest, SlowSendersAreCutOffAndStallNobody) {
  TestServer server(db_.database(), [](auto& s) {
    s.threads = 1;
    s.headerTimeoutMs = 8000;
    s.bodyTimeoutMs = 8000;
    s.idleTimeoutMs = 600'000;  // only the two limits above end the slow senders
  });
  ASSERT_EQ(server.ask(request("POST", kSqlPath, kCount)).status, 200);  // the password check, out of the timing
  // One header line every 200 ms for a minute, more senders than workers; and one that stops
  // mid-body.
  std::vector<std::unique_ptr<RawConnection>> slow;
  for (int i = 0; i < 12; ++i) {
    slow.push_back(std::make_unique<RawConnection>(server.port()));
    ASSERT_TRUE(slow.back()->send("POST " + kSqlPath + " HTTP/1.1\r\n"));
  }
  RawConnection halfBody(server.port());
  ASSERT_TRUE(halfBody.send("POST " + kSqlPath + " HTTP/1.1\r\nAuthorization: " + kGood +
                            "\r\nContent-Length: 100\r\n\r\n{\"op\":"));
  std::atomic<bool> trickling{true};
  std::thread trickle(jx::test::reporting([&] {
    for (int n = 0; trickling && n < 300; ++n) {
      for (auto& c : slow) c->send("X-Slow-" + std::to_string(n) + ": 1\r\n");
      std::this_thread::sleep_for(200ms);
    }
  }));
  for (int i = 0; i < 5; ++i) {
    auto t0 = Clock::now();
    EXPECT_EQ(server.ask(request("POST", kSqlPath, kCount)).status, 200);
    EXPECT_LT(Clock::now() - t0, 4s);
  }
  // Cut off after 8 s; the trickle would keep them for a minute.
  const auto cutBy = Clock::now() + 30s;
  const auto left = [&] { return std::chrono::duration_cast<std::chrono::milliseconds>(cutBy - Clock::now()); };
  for (auto& c : slow) EXPECT_TRUE(c->closedWithin(left())) << "a slow header was allowed past its time";
  EXPECT_TRUE(halfBody.closedWithin(left())) << "a stalled body was allowed past its time";
  trickling = false;
  trickle.join();
}

TEST_F(HttpLimitsTest, ConnectionsPerAddressAreCappedAndOtherAddressesServed) {
  TestServer server(db_.database(), [](auto& s) { s.maxConnectionsPerAddress = 4; });
  std::vector<std::unique_ptr<RawConnection>> held;
  for (int i = 0; i < 4; ++i) {
    held.push_back(std::make_unique<RawConnection>(server.port(), "127.0.0.3"));
    ASSERT_TRUE(held.back()->send(request("POST", kSqlPath, kCount)));
    ASSERT_EQ(held.back()->read().status, 200);
  }
  Reply over = server.ask(request("POST", kSqlPath, kCount), "127.0.0.3");
  EXPECT_EQ(over.status, 503);
  EXPECT_EQ(over.error().value("kind", ""), "Busy");
  EXPECT_NE(over.head.find("Retry-After:"), std::string::npos) << over.head;
  EXPECT_EQ(server.ask(request("POST", kSqlPath, kCount), "127.0.0.4").status, 200);
  held.pop_back();
  // Served once the server saw the closed connection go, however late a loaded machine lets it.
  int status = 0;
  for (const auto until = Clock::now() + 60s; status != 200 && Clock::now() < until;) {
    std::this_thread::sleep_for(50ms);
    status = server.ask(request("POST", kSqlPath, kCount), "127.0.0.3").status;
  }
  EXPECT_EQ(status, 200);
}

TEST_F(HttpLimitsTest, AWrongPasswordFloodLeavesGoodRequestsFastAndIsSlowedDown) {
  TestServer server(db_.database(), [](auto& s) { s.threads = 2; });
  RawConnection good(server.port());
  ASSERT_TRUE(good.send(request("POST", kSqlPath, kCount)));
  ASSERT_EQ(good.read().status, 200);  // its credential is verified from now on

  // What one wrong password's check costs on this machine now, from an address of its own.
  std::vector<Clock::duration> checks;
  for (int i = 0; i < 3; ++i) {
    auto t0 = Clock::now();
    EXPECT_EQ(server.ask(request("POST", kSqlPath, kCount, basic("JXServer", "wrong")), "127.0.0.6").status, 401);
    checks.push_back(Clock::now() - t0);
  }
  std::sort(checks.begin(), checks.end());
  const Clock::duration oneCheck = checks[1];

  // Sixteen senders from `source`, each sending again as soon as it is answered, with `auth`:
  // the good requests' worst time while they send; `refused` counts their 401s.
  std::atomic<int> refused{0};
  auto flooded = [&](const char* source, const std::function<std::string(int)>& auth, double& seconds) {
    std::atomic<bool> flooding{true};
    std::vector<std::thread> flood;
    for (int i = 0; i < 16; ++i) {
      flood.emplace_back(jx::test::reporting([&, i] {
        while (flooding) {
          RawConnection c(server.port(), source);
          if (!c.send(request("POST", kSqlPath, kCount, auth(i)))) continue;
          if (c.read(3s).status == 401) ++refused;
        }
      }));
    }
    std::this_thread::sleep_for(300ms);
    Clock::duration worst{0};
    auto floodStart = Clock::now();
    for (int i = 0; i < 20; ++i) {
      auto t0 = Clock::now();
      EXPECT_TRUE(good.send(request("POST", kSqlPath, kCount)));
      EXPECT_EQ(good.read().status, 200);
      worst = std::max(worst, Clock::now() - t0);
      std::this_thread::sleep_for(100ms);
    }
    seconds = std::chrono::duration<double>(Clock::now() - floodStart + 300ms).count();
    flooding = false;
    for (auto& t : flood) t.join();
    return worst;
  };
  // The same senders first with a header refused before any check: what so many connections
  // alone cost the good requests here and now (from the usual address, whose closed ports the
  // system may take again at once).
  double seconds = 0;
  const Clock::duration churn = flooded(nullptr, [](int) { return std::string("Basic !"); }, seconds);
  refused = 0;
  const Clock::duration worst =
      flooded("127.0.0.5", [](int i) { return basic("JXServer", "guess" + std::to_string(i)); }, seconds);
  const int refusedInTime = refused.load();
  // A good request that waited behind the wrong passwords would wait a check on top.
  EXPECT_LT(worst, churn + oneCheck) << "a good request waited behind the wrong passwords: "
                                     << std::chrono::duration<double>(worst).count() << " s with them, "
                                     << std::chrono::duration<double>(churn).count() << " s without, a check "
                                     << std::chrono::duration<double>(oneCheck).count() << " s";
  // Unthrottled, two hash threads check 5-30 passwords a second; throttled, the gaps of one
  // address add up to a few seconds after three free checks.
  EXPECT_LT(refusedInTime, 4 + 2 * seconds) << "the flood was not slowed down";
}

// Counted in the processor time the check takes, not the time it is answered in (which a loaded
// machine stretches at random): an Argon2id either way.
TEST_F(HttpLimitsTest, AWrongUserNameCostsWhatAWrongPasswordCosts) {
  TestServer server(db_.database());
  auto workOf = [&](const std::string& auth, const char* source) {
    timespec t0{}, t1{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t0);
    EXPECT_EQ(server.ask(request("POST", kSqlPath, kCount, auth), source).status, 401);
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t1);
    return static_cast<double>(t1.tv_sec - t0.tv_sec) + (t1.tv_nsec - t0.tv_nsec) / 1e9;
  };
  double wrongPassword = 0, wrongUser = 0;
  for (int i = 0; i < 3; ++i) {  // separate addresses: none of them is slowed down
    wrongPassword += workOf(basic("JXServer", "nope"), ("127.0.1." + std::to_string(i + 1)).c_str());
    wrongUser += workOf(basic("nobody", "nope"), ("127.0.2." + std::to_string(i + 1)).c_str());
  }
  EXPECT_GT(wrongUser, wrongPassword / 3) << "wrong user " << wrongUser << " s, wrong password " << wrongPassword
                                          << " s of processor time";
}

// PostgreSQL connections terminated while they sit in the pool: the next requests still succeed.
TEST(HttpPoolTest, ConnectionsKilledUnderThePoolAreReplacedUnnoticed) {
  jx::test::TestDatabase db("postgres");
  if (!db.available()) GTEST_SKIP() << "JX_TEST_PG not set";
  std::string app = "jx_pool_test_" + std::to_string(getpid());
  TestServer server(db.database() + " application_name=" + app, [](auto& s) { s.threads = 3; });
  std::vector<std::unique_ptr<RawConnection>> clients;
  for (int i = 0; i < 3; ++i) clients.push_back(std::make_unique<RawConnection>(server.port()));
  auto all = [&](const std::string& body) {
    std::vector<int> statuses;
    for (auto& c : clients)
      if (!c->send(request("POST", kSqlPath, body))) return statuses;
    for (auto& c : clients) statuses.push_back(c->read().status);
    return statuses;
  };
  ASSERT_EQ(all(kCount), std::vector<int>(3, 200));

  PGconn* admin = PQconnectdb(std::getenv("JX_TEST_PG"));
  ASSERT_EQ(PQstatus(admin), CONNECTION_OK);
  std::string kill = "SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE application_name = '" + app + "'";
  PGresult* r = PQexec(admin, kill.c_str());
  ASSERT_EQ(PQresultStatus(r), PGRES_TUPLES_OK) << PQerrorMessage(admin);
  EXPECT_GE(std::stoi(PQgetvalue(r, 0, 0)), 1);
  PQclear(r);
  std::string left = "SELECT count(*) FROM pg_stat_activity WHERE application_name = '" + app + "'";
  for (int i = 0; i < 1500; ++i) {  // 30 s at most
    r = PQexec(admin, left.c_str());
    bool gone = std::string(PQgetvalue(r, 0, 0)) == "0";
    PQclear(r);
    if (gone) break;
    std::this_thread::sleep_for(20ms);
  }
  PQfinish(admin);

  EXPECT_EQ(all(kCount), std::vector<int>(3, 200));
  EXPECT_EQ(all(R"({"op":"batch","steps":[{"op":"execute","sql":"delete from CZY_CaoZuoYuanGong_SJB where CZY_ID=-1","expect":0}]})"),
            std::vector<int>(3, 200));
}

}  // namespace

// The standby I/O thread serves only while it is needed. A body it was reading when it left
// must go on being read by the main one, not wait for the client to give up and hang up: each
// round holds an I/O thread a moment (the standby joins) while a large body streams in.
TEST(HttpTransportTest, BodiesReadWhileTheStandbyThreadComesAndGoesAreAnswered) {
  using namespace jx::server;
  HttpTransport transport(
      TransportLimits{},  // two I/O threads
      [](HttpRequest&& req, std::shared_ptr<Exchange> exchange) {
        if (req.path == "/hold") std::this_thread::sleep_for(5ms);
        HttpResponse r;
        r.body = std::to_string(req.body.size());
        exchange->respond(std::move(r));
      },
      [](const std::string&, const std::string&, const TransportRefusal& why) {
        HttpResponse r;
        r.status = why.status;
        return r;
      },
      "", "");
  transport.bind("127.0.0.1", 0);
  std::thread io(jx::test::reporting([&] { transport.run(); }));
  const std::string body(8 << 20, 'x');  // more than loopback buffers hold: the client waits on the reads
  for (int round = 0; round < 100 && !HasFailure(); ++round) {
    RawConnection hold(transport.port());
    if (!hold.send(request("POST", "/hold", "{}"))) {
      ADD_FAILURE() << "round " << round << ": the held request could not be sent";  // the I/O thread is joined below
      break;
    }
    RawConnection big(transport.port());
    std::thread sender(jx::test::reporting([&] { big.send(request("POST", "/big", body)); }));
    Reply r = big.read(60s);
    if (r.status == 0) big.hangUp();  // frees the sender
    sender.join();
    EXPECT_EQ(r.body, std::to_string(body.size())) << "round " << round << ": the body was left unread";
    EXPECT_EQ(hold.read().status, 200);
  }
  transport.stop();
  io.join();
}

// A lone client's requests, one after another, go to the worker that went idle last: handed to
// each worker in turn, each waited for a core at its wake-up on a machine whose cores were
// taken and ran on a cold one (a two-character search through the server at twice the engine's
// time). Jobs that come together still spread over every worker.
TEST(WorkerPoolTest, OneJobAtATimeKeepsToTheLastIdleWorkerAndManyUseThemAll) {
  jx::server::WorkerPool pool(8, 100, "jx-pool-test");
  // The pool's threads of this process that sleep (among the idle workers), by their state.
  auto sleeping = [] {
    std::vector<pid_t> out;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
      std::ifstream comm(task.path() / "comm"), stat(task.path() / "stat");
      std::string name, line;
      std::getline(comm, name);
      std::getline(stat, line);
      const size_t close = line.rfind(')');
      if (name == "jx-pool-test" && close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'S')
        out.push_back(static_cast<pid_t>(std::stoi(task.path().filename().string())));
    }
    return out;
  };
  auto waitAllAsleep = [&] {
    const auto until = Clock::now() + 60s;
    while ((!pool.idle() || sleeping().size() < 8) && Clock::now() < until) std::this_thread::sleep_for(1ms);
  };

  // Eight jobs that each wait for all eight to run: only every worker at once ends them.
  std::mutex m;
  std::condition_variable cv;
  int running = 0;
  std::vector<std::future<bool>> met;
  for (int i = 0; i < 8; ++i) {
    auto task = std::make_shared<std::packaged_task<bool()>>([&] {
      std::unique_lock lock(m);
      ++running;
      cv.notify_all();
      return cv.wait_for(lock, 30s, [&] { return running == 8; });
    });
    met.push_back(task->get_future());
    ASSERT_TRUE(pool.trySubmit([task] { (*task)(); }));
  }
  for (auto& f : met) EXPECT_TRUE(f.get()) << "the jobs did not run side by side";

  // One at a time, each submitted once the last is done and its worker asleep again.
  waitAllAsleep();
  std::vector<pid_t> ran;
  for (int i = 0; i < 40; ++i) {
    std::promise<pid_t> done;
    ASSERT_TRUE(pool.trySubmit([&done] { done.set_value(gettid()); }));
    ran.push_back(done.get_future().get());
    waitAllAsleep();
  }
  EXPECT_EQ(std::count(ran.begin(), ran.end(), ran.front()), 40) << "the jobs went to other workers";
}
