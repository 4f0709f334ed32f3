// Hostile request content against a real server: each request gets its JSON answer, and the
// server keeps serving. Also the statement time limit and cancel() on both engines.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <future>
#include <nlohmann/json.hpp>

#include "server/backend.h"
#include "tests/server/support/test_db.h"
#include "tests/support/in_process_server.h"

using json = nlohmann::json;
using jx::server::DbError;

namespace {

// The endpoint every post goes to unless a path is given.
const std::string kProvider = "/datasnap/provider/SQL";
// A paging call whose seven named parameters pageParams() fills; the cases below overfill one of
// them at a time.
const std::string kPaging =
    "Execute PageShowOne :@PageSize,:@PageCurrent,:@FdName,:@SelectStr,:@FromStr,:@WhereStr,:@OrderByStr";

// Returns n copies of s joined, and an empty string when n is 0. For example, repeat(",'x'", 7500)
// is 30,000 characters.
std::string repeat(const std::string& s, size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

// Asks for the first page of 20 rows with an empty where, and `key` fills @FdName. By default it
// pages the member table keyed and ordered by KH_ID, so each case changes only the argument under
// test.
json pageParams(const std::string& select, const std::string& from = "KHZL_KeHuZiLiaoXiangXi_SJB",
                const std::string& order = "KH_ID", const std::string& key = "KH_ID") {
  return {{"@PageSize", "20"}, {"@PageCurrent", "1"}, {"@FdName", key}, {"@SelectStr", select},
          {"@FromStr", from},  {"@WhereStr", ""},     {"@OrderByStr", order}};
}

// Runs each test once per backend kind, with a fresh test database made in SetUp.
class HostileInput : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    db_ = std::make_unique<jx::test::TestDatabase>(GetParam());
    // Without a reachable database the test is skipped, not failed.
    if (!db_->available()) GTEST_SKIP() << "JX_TEST_PG not set";
  }
  // Not called from SetUp, so a test can fill rows first and choose its time limit. The 30000 ms
  // default leaves every ordinary case room.
  void startServer(int statementTimeoutMs = 30000) {
    jx::test::InProcessServerOptions options;
    options.database = db_->database();
    options.adjust = [statementTimeoutMs](jx::server::ServerSettings& s) { s.statementTimeoutMs = statementTimeoutMs; };
    server_.start(options);
    // The client is made only after start(), when the server's port is known. Reads wait up to 60
    // seconds.
    client_ = std::make_unique<httplib::Client>("127.0.0.1", server_.port());
    client_->set_basic_auth(server_.user(), server_.password());
    client_->set_read_timeout(60);
  }
  void TearDown() override {
    client_.reset();  // a kept-alive connection would hold the stop
    server_.stop();
  }
  // Status and JSON body; a closed connection or a body that is not JSON fails the test.
  std::pair<int, json> post(const std::string& body, const std::string& path = kProvider) {
    auto res = client_->Post(path, body, "application/json");
    if (!res) {
      ADD_FAILURE() << "no answer: " << httplib::to_string(res.error());
      return {0, json()};
    }
    // Parsing without exceptions marks bad JSON as discarded, so a broken body fails the
    // expectation instead of throwing.
    json parsed = json::parse(res->body, nullptr, false);
    EXPECT_FALSE(parsed.is_discarded()) << "not JSON: " << res->body.substr(0, 200);
    return {res->status, parsed};
  }
  // A plain count must still answer 200 after a case, showing the server survived it.
  void expectServing() {
    auto [status, body] = post(R"({"op":"open","sql":"select count(*) from CZY_CaoZuoYuanGong_SJB"})");
    EXPECT_EQ(status, 200) << body.dump();
  }

  std::unique_ptr<jx::test::TestDatabase> db_;
  jx::test::InProcessServer server_;
  std::unique_ptr<httplib::Client> client_;
};

TEST_P(HostileInput, EachRequestIsAnsweredAndTheServerKeepsServing) {
  startServer();
  // 60,000 characters. Inside a quoted string it is accepted; as a bare word in a select list,
  // @FdName or @FromStr it is refused.
  const std::string longText = repeat("a", 60000);
  // 3 + 7500 × 4 = 30,003 characters.
  const std::string inList = "'x'" + repeat(",'x'", 7500);  // 30 KB
  const std::string member = "select KH_BianHao from KHZL_KeHuZiLiaoXiangXi_SJB";
  // 100,000 brackets open and then close, a nesting each case that uses it expects to be refused
  // with a 400.
  const std::string deep = repeat("[", 100000) + repeat("]", 100000);
  // One request, its expected status and, for a refusal, the kind its JSON answer must name.
  struct Case {
    const char* name;
    std::string body;
    int status;
    std::string kind;  // of the error; empty for 200
  };
  // Worked sizes: the 2 MB select is 35 × 60,000 = 2,100,000 characters. The long @OrderByStr is 5
  // + 10,000 × 7 = 70,005 characters, and the one just under its cap is 5 + 145 × 7 = 1,020.
  const Case cases[] = {
      {"long select", json{{"op", "open"}, {"sql", "select '" + longText + "'"}}.dump(), 200, ""},
      {"30 KB IN list", json{{"op", "open"}, {"sql", member + " where KH_BianHao in (" + inList + ")"}}.dump(), 200,
       ""},
      {"long select as an apply's dataset",
       json{{"op", "apply"}, {"sql", member + " where KH_BianHao in (" + inList + ")"}, {"changes", json::array()}}
           .dump(),
       200, ""},
      {"select of 2 MB", json{{"op", "open"}, {"sql", "select '" + repeat(longText, 35) + "'"}}.dump(), 400,
       "InvalidArgument"},
      {"long select list word", json{{"op", "open"}, {"sql", "select " + longText + " from CZY_CaoZuoYuanGong_SJB"}}.dump(),
       400, "InvalidArgument"},
      {"params nested 100,000 deep", R"({"op":"open","sql":"select 1","params":{"a":)" + deep + "}}", 400,
       "InvalidArgument"},
      {"body nested 100,000 deep", R"({"op":"batch","steps":)" + deep + "}", 400, "InvalidArgument"},
      {"number as a parameter", json{{"op", "open"}, {"sql", member + " where KH_BianHao=:b"}, {"params", {{"b", 5}}}}.dump(),
       400, "InvalidArgument"},
      {"object as a parameter",
       json{{"op", "open"}, {"sql", member + " where KH_BianHao=:b"}, {"params", {{"b", {{"x", "1"}}}}}}.dump(), 400,
       "InvalidArgument"},
      {"NUL inside a bound text",
       json{{"op", "open"}, {"sql", "select CZY_ID from CZY_CaoZuoYuanGong_SJB where CZY_CaoZuoYuanID=:n"},
            {"params", {{"n", std::string("CZ001\0zzz", 9)}}}}
           .dump(),
       400, "InvalidArgument"},
      {"NUL in an applied value",
       json{{"op", "apply"}, {"sql", member},
            {"changes", {{{"kind", "insert"}, {"values", {{"KH_BianHao", std::string("a\0b", 3)}}}}}}}
           .dump(),
       400, "InvalidArgument"},
      {"non-string original",
       json{{"op", "apply"}, {"sql", member},
            {"changes", {{{"kind", "update"}, {"key", "1"}, {"values", {{"KH_BianHao", "x"}}},
                          {"original", {{"KH_BianHao", json::array({1})}}}}}}}
           .dump(),
       400, "InvalidArgument"},
      {"select into", json{{"op", "open"}, {"sql", "select * into jx_stolen from KHZL_KeHuZiLiaoXiangXi_SJB"}}.dump(),
       400, "InvalidArgument"},
      {"select into through @SelectStr",
       json{{"op", "open"}, {"sql", kPaging}, {"params", pageParams("* into jx_stolen")}}.dump(), 400,
       "InvalidArgument"},
      {"E'' string hiding a second statement",
       json{{"op", "open"}, {"sql", R"(select E'\'';delete from KHZL_KeHuZiLiaoXiangXi_SJB;--')"}}.dump(), 400,
       "InvalidArgument"},
      {"dollar quote", json{{"op", "open"}, {"sql", "select $$;$$"}}.dump(), 400, "InvalidArgument"},
      {"nested comment hiding a second statement",
       json{{"op", "open"}, {"sql", "select 1 /* /* */ ' */ ; delete from KHZL_KeHuZiLiaoXiangXi_SJB; -- '"}}.dump(),
       400, "InvalidArgument"},
      {"carriage return ending a comment",
       json{{"op", "open"}, {"sql", "select 1 -- x\r; delete from KHZL_KeHuZiLiaoXiangXi_SJB"}}.dump(), 400,
       "InvalidArgument"},
      {"long @OrderByStr",
       json{{"op", "open"}, {"sql", kPaging},
            {"params", pageParams("KH_ID", "KHZL_KeHuZiLiaoXiangXi_SJB", "KH_ID" + repeat(", KH_ID", 10000))}}
           .dump(),
       400, "InvalidArgument"},
      {"@OrderByStr just under its cap",
       json{{"op", "open"}, {"sql", kPaging},
            {"params", pageParams("KH_ID", "KHZL_KeHuZiLiaoXiangXi_SJB", "KH_ID" + repeat(", KH_ID", 145))}}
           .dump(),
       200, ""},
      {"long @FdName", json{{"op", "open"}, {"sql", kPaging}, {"params", pageParams("KH_ID", "KHZL_KeHuZiLiaoXiangXi_SJB", "", longText)}}.dump(),
       400, "InvalidArgument"},
      {"long word in @FromStr", json{{"op", "open"}, {"sql", kPaging}, {"params", pageParams("KH_ID", longText)}}.dump(),
       400, "InvalidArgument"},
      // Past the engines' own limits: their words travel in the message.
      {"a sum of 50,000 terms", json{{"op", "open"}, {"sql", "select 1" + repeat("+1", 50000)}}.dump(), 400,
       "InvalidArgument"},
      {"3,000 result columns", json{{"op", "open"}, {"sql", "select 1" + repeat(",1", 3000)}}.dump(), 400,
       "InvalidArgument"},
  };
  // Each case runs and is followed by a serving check, and SCOPED_TRACE tags every failure with
  // the case's name.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto [status, body] = post(c.body);
    EXPECT_EQ(status, c.status) << body.dump().substr(0, 300);
    if (!c.kind.empty()) {
      // value() falls back to an empty string when the answer has no kind.
      EXPECT_EQ(body.value("kind", ""), c.kind);
    }
    expectServing();
  }
  // Nothing above wrote: the members are still there and no table was made.
  EXPECT_EQ(post(json{{"op", "open"}, {"sql", "select * from jx_stolen"}}.dump()).first, 400);
}

// Four copies of 300 rows joined: far longer than any limit below.
const char* kEndless =
    "select count(*) from CZY_CaoZuoYuanGong_SJB a, CZY_CaoZuoYuanGong_SJB b, CZY_CaoZuoYuanGong_SJB c, "
    "CZY_CaoZuoYuanGong_SJB d";

// Inserts 300 operator rows in one transaction, with $1 as the placeholder on Postgres and ?1
// otherwise. The four-way join over them counts 300⁴ = 8,100,000,000 rows.
void fillOperators(jx::server::Backend& db) {
  const bool pg = db.dialect() == jx::sql::Dialect::Postgres;
  jx::server::inTransaction(db, [&] {
    for (int i = 0; i < 300; ++i)
      db.execute(std::string("insert into CZY_CaoZuoYuanGong_SJB (CZY_CaoZuoYuanID) values (") + (pg ? "$1" : "?1") + ")",
                 {jx::Value::text("Z" + std::to_string(i))});
  });
}

TEST_P(HostileInput, AStatementPastItsTimeLimitIsStoppedAndAnswered) {
  // Rows go in through a direct connection before the server starts with a 200 ms limit.
  fillOperators(*db_->connect());
  startServer(200);
  auto start = std::chrono::steady_clock::now();
  // The endless count must come back as 503 with kind Timeout, well within the bound checked
  // below.
  auto [status, body] = post(json{{"op", "open"}, {"sql", kEndless}}.dump());
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(status, 503) << body.dump();
  EXPECT_EQ(body.value("kind", ""), "Timeout");
  EXPECT_LT(took, std::chrono::seconds(30));  // the join left running takes minutes
  // The stopped statement must not keep the server from answering the next request.
  expectServing();
}

// Runs on a direct connection, without the server.
TEST_P(HostileInput, CancelStopsTheRunningStatementFromAnotherThread) {
  auto db = db_->connect();
  fillOperators(*db);
  // The query runs on its own thread. The lambda returns the kind of the DbError thrown, or
  // IOError if the query ever finishes, which fails the check below.
  auto running = std::async(std::launch::async, [&] {
    try {
      db->query(kEndless, {});
    } catch (const DbError& e) {
      return e.kind();
    }
    return DbError::Kind::IOError;
  });
  // The 200 ms pause lets the statement start before cancel() is called from this thread.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  db->cancel();
  ASSERT_EQ(running.wait_for(std::chrono::seconds(30)), std::future_status::ready);  // minutes if not cancelled
  EXPECT_EQ(running.get(), DbError::Kind::Cancelled);
  // The connection is spent: the pool must not hand it out again.
  try {
    // After a cancel, even a trivial statement must throw with kind Cancelled.
    db->query("select 1", {});
    ADD_FAILURE() << "a cancelled connection ran another statement";
  } catch (const DbError& e) {
    EXPECT_EQ(e.kind(), DbError::Kind::Cancelled);
  }
}

// Each test's name is the backend kind string.
INSTANTIATE_TEST_SUITE_P(Backends, HostileInput, ::testing::ValuesIn(jx::test::backendKinds()),
                         [](const auto& info) { return info.param; });

}  // namespace
