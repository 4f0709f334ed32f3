// Postings against real databases: guarded updates refuse a stale value and write nothing; a
// request id makes a batch or a server method run once however often it is sent; the number
// generator answers a free number and only for the schema's tables.
#include <gtest/gtest.h>

#include <thread>

#include "server/methods.h"
#include "server/posting.h"
#include "server/provider.h"
#include "server/request_log.h"
#include "server/schema.h"
#include "tests/server/support/test_db.h"
#include "tests/support/reporting_thread.h"

using json = nlohmann::json;
using jx::Value;
using jx::server::DbError;
using jx::server::Posting;
using jx::server::Provider;

namespace {

constexpr const char* kMembers = "KHZL_KeHuZiLiaoXiangXi_SJB";

class PostingsTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    db_ = std::make_unique<jx::test::TestDatabase>(GetParam());
    if (!db_->available()) GTEST_SKIP() << "JX_TEST_PG not set";
    conn_ = db_->connect();
  }
  json handle(const json& request) { return Provider(*conn_, jx::schema::Catalog::instance()).handle(request); }
  json open(const std::string& sql, json params = json::object()) {
    return handle({{"op", "open"}, {"sql", sql}, {"params", params}});
  }
  std::string one(const std::string& sql, json params = json::object()) { return open(sql, params)["rows"][0][0]; }
  void addMember(const std::string& number, const std::string& balance) {
    handle({{"op", "execute"},
            {"sql", "insert into KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao,KH_DangQianYuCun) values(:b,:y)"},
            {"params", {{"b", number}, {"y", balance}}}});
  }
  std::string balance(const std::string& number) {
    return one("select top 1 KH_DangQianYuCun from KHZL_KeHuZiLiaoXiangXi_SJB where KH_BianHao=:b", {{"b", number}});
  }
  // A recharge as the client posts it: the guarded balance and a journal row under `danHao`.
  json recharge(const std::string& requestId, const std::string& member, const std::string& from,
                const std::string& to, const std::string& danHao) {
    json steps = json::array(
        {{{"op", "execute"},
          {"sql", "update KHZL_KeHuZiLiaoXiangXi_SJB set KH_DangQianYuCun=:now where KH_BianHao=:b and "
                  "KH_DangQianYuCun=:old"},
          {"params", {{"now", to}, {"b", member}, {"old", from}}},
          {"expect", 1}},
         {{"op", "execute"},
          {"sql", "insert into XTWH_GongSiLiuShuiXiangXi_SJB(LS_DanHao,LS_MingCheng) values(:d,:b)"},
          {"params", {{"d", danHao}, {"b", member}}},
          {"expect", 1}}});
    json request{{"op", "batch"}, {"steps", steps}};
    if (!requestId.empty()) request["requestId"] = requestId;
    return handle(request);
  }
  int64_t journalRows() { return std::stoll(one("select count(LS_ID) from XTWH_GongSiLiuShuiXiangXi_SJB")); }

  std::unique_ptr<jx::test::TestDatabase> db_;
  std::unique_ptr<jx::server::Backend> conn_;
};

TEST_P(PostingsTest, GuardedUpdateWritesOnlyOverTheValueReadAndARefusalWritesNothing) {
  addMember("JX000001", "10.00");
  auto transfer = [&](const std::string& oldBalance) {
    return jx::server::post(*conn_, [&](Posting& p) {
      p.insert("XTWH_GongSiLiuShuiXiangXi_SJB", {{"LS_DanHao", Value::text("CZ20260101120000")}});
      auto read = p.read(kMembers, "KH_BianHao", Value::text("JX000001"), "KH_DangQianYuCun");
      if (!read) return false;
      p.update(kMembers, "KH_BianHao", Value::text("JX000001"),
               {{"KH_DangQianYuCun", Value::text(oldBalance), Value::text("15.00")}});
      return true;
    });
  };
  EXPECT_FALSE(transfer("9.99"));  // read elsewhere before a change: the guard refuses
  EXPECT_EQ(balance("JX000001"), "10.00");
  EXPECT_EQ(journalRows(), 0) << "the insert before the refused update stayed";
  EXPECT_TRUE(transfer("10.00"));
  EXPECT_EQ(balance("JX000001"), "15.00");
  EXPECT_EQ(journalRows(), 1);

  // By the identity (cast on PostgreSQL), and a refusal of the body itself.
  std::string id = one("select KH_ID from KHZL_KeHuZiLiaoXiangXi_SJB");
  EXPECT_TRUE(jx::server::post(*conn_, [&](Posting& p) {
    p.update(kMembers, "KH_ID", Value::text(id), {{"KH_DangQianJiFen", Value::text(""), Value::text("7")}});
    return true;
  }));
  EXPECT_FALSE(jx::server::post(*conn_, [&](Posting& p) {
    p.update(kMembers, "KH_ID", Value::text(id), {{"KH_DangQianJiFen", Value::text("7"), Value::text("8")}});
    return false;
  }));
  EXPECT_EQ(one("select KH_DangQianJiFen from KHZL_KeHuZiLiaoXiangXi_SJB"), "7");
  EXPECT_THROW(jx::server::post(*conn_, [&](Posting& p) {
    p.update(kMembers, "KH_NoSuchColumn", Value::text(id), {{"KH_DangQianJiFen", Value::text("7"), Value::text("8")}});
    return true;
  }), std::logic_error);
}

TEST_P(PostingsTest, ABatchSentAgainWithItsRequestIdWritesOnceAndAnswersTheFirstResult) {
  addMember("JX000001", "10.00");
  json first = recharge("a1b2c3d4e5f60718293a4b5c6d7e8f90", "JX000001", "10.00", "60.00", "CZ20260101120000");
  // The answer was lost; the client sends the same attempt again. The guard alone would now
  // refuse it (the balance is no longer 10.00) and the client would report a failure.
  json again = recharge("a1b2c3d4e5f60718293a4b5c6d7e8f90", "JX000001", "10.00", "60.00", "CZ20260101120000");
  EXPECT_EQ(again, first);
  EXPECT_EQ(balance("JX000001"), "60.00");
  EXPECT_EQ(journalRows(), 1);

  // Another posting under the same id is refused, whatever it would write.
  try {
    recharge("a1b2c3d4e5f60718293a4b5c6d7e8f90", "JX000001", "60.00", "70.00", "CZ20260101120000");
    FAIL() << "other content under a used id was posted";
  } catch (const DbError& e) {
    EXPECT_EQ(e.kind(), DbError::Kind::Conflict);
    EXPECT_NE(std::string(e.what()).find("a1b2c3d4e5f60718293a4b5c6d7e8f90"), std::string::npos) << e.what();
  }
  EXPECT_EQ(balance("JX000001"), "60.00");

  // Two postings of one document number (a timestamp two tills can share) both land.
  addMember("JX000002", "0.00");
  recharge("0f1e2d3c4b5a69788796a5b4c3d2e1f0", "JX000002", "0.00", "5.00", "CZ20260101120000");
  EXPECT_EQ(balance("JX000002"), "5.00");
  EXPECT_EQ(journalRows(), 2);

  // A batch that fails records nothing: the corrected retry under the same id runs.
  EXPECT_THROW(recharge("1111222233334444", "JX000002", "4.00", "9.00", "CZ20260101120001"), DbError);
  recharge("1111222233334444", "JX000002", "5.00", "9.00", "CZ20260101120001");
  EXPECT_EQ(balance("JX000002"), "9.00");

  // Malformed ids are refused before anything runs.
  for (const char* bad : {"short", "has space in it 0123", "'; drop table x; --0123"})
    EXPECT_THROW(recharge(bad, "JX000002", "9.00", "1.00", "X"), DbError) << bad;
  EXPECT_EQ(balance("JX000002"), "9.00");
}

// Every provider operation that writes honours a request id (or refuses it): an execute or an
// apply sent twice writes once, and a batch step cannot carry an id of its own.
TEST_P(PostingsTest, ExecuteAndApplyWithARequestIdWriteOnce) {
  const json insert{{"op", "execute"},
                    {"requestId", "e0e1e2e3e4e5e6e7e8e9"},
                    {"sql", "insert into XTWH_GongSiLiuShuiXiangXi_SJB(LS_DanHao) values(:d)"},
                    {"params", {{"d", "X1"}}}};
  json first = handle(insert);
  EXPECT_EQ(first, json({{"rowsAffected", 1}}));
  EXPECT_EQ(handle(insert), first);
  EXPECT_EQ(journalRows(), 1);
  json other = insert;
  other["params"]["d"] = "X2";
  EXPECT_THROW(handle(other), DbError) << "other content under a used id";

  const std::string dataset = "select KH_BianHao, KH_DangQianYuCun from KHZL_KeHuZiLiaoXiangXi_SJB";
  json apply{{"op", "apply"},
             {"requestId", "a0a1a2a3a4a5a6a7a8a9"},
             {"sql", dataset},
             {"changes", {{{"kind", "insert"}, {"values", {{"KH_BianHao", "JX000009"}, {"KH_DangQianYuCun", "1.00"}}}}}}};
  json applied = handle(apply);
  EXPECT_EQ(applied["errors"], 0);
  EXPECT_EQ(handle(apply), applied);
  EXPECT_EQ(one("select count(KH_ID) from KHZL_KeHuZiLiaoXiangXi_SJB"), "1");
  // A refused apply (its row changed meanwhile) records nothing: the corrected retry runs.
  std::string key = applied["keys"][0];
  json stale{{"op", "apply"},
             {"requestId", "b0b1b2b3b4b5b6b7b8b9"},
             {"sql", dataset},
             {"changes", {{{"kind", "update"}, {"key", key}, {"values", {{"KH_DangQianYuCun", "2.00"}}},
                           {"original", {{"KH_DangQianYuCun", "9.99"}}}}}}};
  EXPECT_EQ(handle(stale)["errors"], 1);
  stale["changes"][0]["original"]["KH_DangQianYuCun"] = "1.00";
  EXPECT_EQ(handle(stale)["errors"], 0);
  EXPECT_EQ(balance("JX000009"), "2.00");

  json stepWithId{{"op", "batch"},
                  {"steps", {{{"op", "execute"},
                              {"requestId", "c0c1c2c3c4c5c6c7c8c9"},
                              {"sql", "insert into XTWH_GongSiLiuShuiXiangXi_SJB(LS_DanHao) values('X3')"}}}}};
  EXPECT_THROW(handle(stepWithId), DbError);
  EXPECT_EQ(journalRows(), 1);
}

TEST_P(PostingsTest, OneIdSentFromSeveralConnectionsAtOnceStillPostsOnce) {
  addMember("JX000001", "0.00");
  std::vector<json> answers(4);
  std::vector<std::thread> tills;
  for (size_t i = 0; i < answers.size(); ++i) {
    tills.emplace_back(jx::test::reporting([&, i] {
      auto conn = db_->connect();
      json request{{"op", "batch"},
                   {"requestId", "ffffeeeeddddccccbbbbaaaa99998888"},
                   {"steps", {{{"op", "execute"},
                               {"sql", "insert into XTWH_GongSiLiuShuiXiangXi_SJB(LS_DanHao) values('D1')"},
                               {"expect", 1}}}}};
      for (int attempt = 0; attempt < 50; ++attempt) {
        try {
          answers[i] = Provider(*conn, jx::schema::Catalog::instance()).handle(request);
          return;
        } catch (const DbError& e) {
          if (e.kind() != DbError::Kind::Busy) throw;
        }
      }
    }));
  }
  for (auto& t : tills) t.join();
  EXPECT_EQ(journalRows(), 1);
  for (const json& a : answers) EXPECT_EQ(a, answers[0]);
}

TEST_P(PostingsTest, AServerMethodCallWithARequestIdRunsOnceAndARefusalIsNotRecorded) {
  jx::server::ServerSettings settings;
  jx::server::MethodContext ctx{*conn_, jx::schema::Catalog::instance(), settings};
  const std::string id = "00112233445566778899aabbccddeeff";
  EXPECT_EQ(jx::server::callMethod("SW_ChuShi", {"0"}, ctx, id), false);  // refused: not recorded
  EXPECT_EQ(jx::server::callMethod("SW_ChuShi", {"1"}, ctx, id), true);
  // Without its id a second call answers false (an operator exists); with it, the first answer.
  EXPECT_EQ(jx::server::callMethod("SW_ChuShi", {"1"}, ctx, id), true);
  EXPECT_EQ(one("select count(CZY_ID) from CZY_CaoZuoYuanGong_SJB"), "1");
  EXPECT_THROW(jx::server::callMethod("SW_ChuShi", {"2"}, ctx, id), DbError);

  // A posting refused inside a recorded call rolls back what it wrote and records nothing.
  auto refusedPosting = [&] {
    return jx::server::post(*conn_, [&](Posting& p) -> bool {
      p.insert("XTWH_GongSiLiuShuiXiangXi_SJB", {{"LS_DanHao", Value::text("R1")}});
      p.refuse(jx::posting::Refusal{.reason = jx::posting::Reason::Shortfall, .detail = "stock short"});
    });
  };
  try {
    jx::server::runOnce(*conn_, "99998888777766665555", "d", [&]() -> json { return refusedPosting(); },
                        [](const json& r) { return r != json(false); });
    FAIL() << "a refused posting was answered";
  } catch (const jx::server::PostingRefused& e) {
    EXPECT_STREQ(e.what(), "stock short");  // the refusal travels on with its reason
  }
  EXPECT_EQ(journalRows(), 0);
  EXPECT_EQ(one("select count(RQ_ID) from JX_RequestLog where RQ_Key=:k", {{"k", "99998888777766665555"}}), "0");
}

// A client that lost its answer reads the attempt's outcome by its id: what landed answers its
// first answer; what did not is closed, so a copy of it that arrives later cannot land.
TEST_P(PostingsTest, AnOutcomeReadByRequestIdIsFinal) {
  addMember("JX000001", "10.00");
  json first = recharge("aaaabbbbccccdddd0000111122223333", "JX000001", "10.00", "60.00", "CZ20260101120000");
  auto outcome = [&](const std::string& id) { return Provider(*conn_, jx::schema::Catalog::instance()).handle({{"op", "outcome"}, {"requestId", id}}); };
  EXPECT_EQ(outcome("aaaabbbbccccdddd0000111122223333"), (json{{"state", "posted"}, {"answer", first}}));

  const std::string lost = "9999888877776666555544443333aaaa";
  const json none{{"state", "none"}};
  EXPECT_EQ(outcome(lost), none);
  EXPECT_EQ(outcome(lost), none) << "read twice, the same";
  try {
    recharge(lost, "JX000001", "60.00", "70.00", "CZ20260101120001");
    FAIL() << "an attempt settled as not posted landed afterwards";
  } catch (const DbError& e) {
    EXPECT_EQ(e.kind(), DbError::Kind::Conflict);
    EXPECT_NE(std::string(e.what()).find("settled as not posted"), std::string::npos) << e.what();
  }
  EXPECT_EQ(balance("JX000001"), "60.00");
  EXPECT_EQ(journalRows(), 1);
  EXPECT_THROW(outcome("short"), DbError);
}

// An id whose claim is refused at the retry too (attempts that keep claiming it first; a
// trigger stands in for them) is answered as still being posted, so the client retries later,
// and nothing of the posting is written.
TEST_P(PostingsTest, AnIdTakenAgainAtTheRetryIsAnsweredAsBeingPosted) {
  if (GetParam() == "sqlite") {
    conn_->execute("CREATE TRIGGER taken BEFORE INSERT ON JX_RequestLog "
                   "BEGIN SELECT RAISE(ABORT, 'UNIQUE constraint failed: JX_RequestLog.RQ_Key'); END",
                   {});
  } else {
    conn_->execute("CREATE FUNCTION jx_taken() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                   "RAISE EXCEPTION USING ERRCODE = 'unique_violation', MESSAGE = 'taken'; END $$",
                   {});
    conn_->execute("CREATE TRIGGER taken BEFORE INSERT ON JX_RequestLog FOR EACH ROW EXECUTE FUNCTION jx_taken()", {});
  }
  const std::string id = "0123456789abcdef0123456789abcdef";
  auto expectBusy = [&](const json& request) {
    try {
      handle(request);
      ADD_FAILURE() << request["op"] << " was answered";
    } catch (const DbError& e) {
      EXPECT_EQ(e.kind(), DbError::Kind::Busy) << e.what();
      EXPECT_EQ(std::string(e.what()), "request id " + id + " is being posted");
    }
  };
  expectBusy({{"op", "batch"},
              {"requestId", id},
              {"steps", {{{"op", "execute"},
                          {"sql", "insert into XTWH_GongSiLiuShuiXiangXi_SJB(LS_DanHao) values('D1')"},
                          {"expect", 1}}}}});
  expectBusy({{"op", "outcome"}, {"requestId", id}});
  EXPECT_EQ(journalRows(), 0);
}

struct NumberCase {
  const char* name;
  std::vector<std::string> args;  // LeiBie, ShuJuBiao, XuHao, BianHao
  const char* answer;             // nullptr: refused
};

TEST_P(PostingsTest, NumberGeneratorAnswersAFreeNumberForSchemaTablesOnly) {
  jx::server::ServerSettings settings;
  jx::server::MethodContext ctx{*conn_, jx::schema::Catalog::instance(), settings};
  auto generate = [&](const std::vector<std::string>& a) {
    return jx::server::callMethod("SW_BianHaoShengCheng", {a[0], a[1], a[2], a[3], "", "", ""}, ctx);
  };
  const std::vector<std::string> operators{"CZ", "CZY_CaoZuoYuanGong_SJB", "5", "CZY_CaoZuoYuanID"};
  EXPECT_EQ(generate(operators), "CZ00001");
  // After identity 1 comes CZ00002, but it was typed by hand, and so were 3 to 60.
  handle({{"op", "execute"}, {"sql", "insert into CZY_CaoZuoYuanGong_SJB(CZY_CaoZuoYuanID) values('CZ00010')"}});
  for (int n = 2; n <= 60; ++n) {
    char number[16];
    snprintf(number, sizeof number, "CZ%05d", n);
    if (n != 10)
      handle({{"op", "execute"}, {"sql", "insert into CZY_CaoZuoYuanGong_SJB(CZY_CaoZuoYuanID) values(:n)"},
              {"params", {{"n", number}}}});
  }
  EXPECT_EQ(generate(operators), "CZ00061");
  handle({{"op", "execute"}, {"sql", "insert into CZY_CaoZuoYuanGong_SJB(CZY_CaoZuoYuanID) values('CZ99999')"}});
  EXPECT_EQ(generate(operators), "CZ00061");
  EXPECT_EQ(generate({"CZ", "CZY_CaoZuoYuanGong_SJB", "2", "CZY_CaoZuoYuanID"}), "CZ61");
  // Past the width: the next after the highest of that shape, none when that is the last.
  EXPECT_EQ(generate({"Q", "CZY_CaoZuoYuanGong_SJB", "1", "CZY_CaoZuoYuanID"}), "Q1");
  handle({{"op", "execute"}, {"sql", "insert into CZY_CaoZuoYuanGong_SJB(CZY_CaoZuoYuanID) values('Q9')"}});
  EXPECT_EQ(generate({"Q", "CZY_CaoZuoYuanGong_SJB", "1", "CZY_CaoZuoYuanID"}), "");

  const std::vector<NumberCase> cases{
      {"member numbers, default width", {"JX", "khzl_kehuziliaoxiangxi_sjb", "", "KH_BianHao"}, "JX000001"},
      {"statement for a table", {"JX", "KHZL_KeHuZiLiaoXiangXi_SJB; delete from CZY_CaoZuoYuanGong_SJB", "6", "KH_BianHao"}, nullptr},
      {"table outside the schema", {"JX", "sqlite_master", "6", "name"}, nullptr},
      {"our own request log", {"JX", "JX_RequestLog", "6", "RQ_Key"}, nullptr},
      {"column of another table", {"JX", "KHZL_KeHuZiLiaoXiangXi_SJB", "6", "CZY_CaoZuoYuanID"}, nullptr},
      {"the identity", {"JX", "KHZL_KeHuZiLiaoXiangXi_SJB", "6", "KH_ID"}, nullptr},
      {"prefix with a quote", {"J'X", "KHZL_KeHuZiLiaoXiangXi_SJB", "6", "KH_BianHao"}, nullptr},
      {"width not a number", {"JX", "KHZL_KeHuZiLiaoXiangXi_SJB", "six", "KH_BianHao"}, nullptr},
      {"width too large", {"JX", "KHZL_KeHuZiLiaoXiangXi_SJB", "13", "KH_BianHao"}, nullptr},
  };
  for (const auto& c : cases) {
    if (c.answer) {
      EXPECT_EQ(generate(c.args), c.answer) << c.name;
    } else {
      try {
        generate(c.args);
        ADD_FAILURE() << c.name << ": not refused";
      } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::InvalidArgument) << c.name;
      }
    }
  }
  EXPECT_EQ(one("select count(CZY_ID) from CZY_CaoZuoYuanGong_SJB"), "61");
}

INSTANTIATE_TEST_SUITE_P(Backends, PostingsTest, ::testing::ValuesIn(jx::test::backendKinds()),
                         [](const auto& info) { return info.param; });

}  // namespace
