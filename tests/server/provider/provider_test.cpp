// The providers against real databases: reads, writes, single-row edits, batches, paging and
// the first-run method, each on SQLite and on PostgreSQL.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <set>
#include <thread>

#include "common/password.h"
#include "common/value.h"
#include "server/methods.h"
#include "server/paging.h"
#include "server/provider.h"
#include "server/schema.h"
#include "tests/server/support/test_db.h"
#include "tests/support/reporting_thread.h"

using json = nlohmann::json;
using jx::server::DbError;
using jx::server::Provider;

namespace {

class ProviderTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    db_ = std::make_unique<jx::test::TestDatabase>(GetParam());
    if (!db_->available()) GTEST_SKIP() << "JX_TEST_PG not set";
    conn_ = db_->connect();
  }
  // Writes and opens go through this server, or through another one on the same database
  // when the two share it (shareWithAnotherServer).
  Provider provider() {
    return other_ ? Provider(*other_->conn, jx::schema::Catalog::instance(), &other_->marks)
                  : Provider(*conn_, jx::schema::Catalog::instance(), &marks_);
  }
  void shareWithAnotherServer() {
    other_ = std::make_unique<Server>();
    other_->conn = db_->connect();
    other_->marks.shareThroughDatabase();
    marks_.shareThroughDatabase();
  }
  json open(const std::string& sql, json params = json::object()) {
    return provider().handle({{"op", "open"}, {"sql", sql}, {"params", params}});
  }
  int64_t exec(const std::string& sql, json params = json::object()) {
    return provider().handle({{"op", "execute"}, {"sql", sql}, {"params", params}})["rowsAffected"].get<int64_t>();
  }
  void addLog(const std::string& company, const std::string& action, const std::string& day) {
    exec("insert into CZY_CaoZuoYuanGongCaoZuoJiLu_SJB(JL_GongSiID,JL_CaoZuoYuanID,JL_CaoZuoLeiBie,"
         "JL_CaoZuoQingKuang,JL_RiQi) values(:g,'CZ001','登陆',:a,:d)",
         {{"g", company}, {"a", action}, {"d", day}});
  }
  // `n` log rows: every third of company GS000002, operators CZ000-CZ003, 17 days.
  void addLogs(int n) {
    const std::string values = "select case when x % 3 = 0 then 'GS000002' else 'GS000001' end, 'CZ00' || (x % 4), "
                               "'2026-01-' || (x % 17), 'n' from ";
    const std::string count = std::to_string(n);
    conn_->execute("insert into CZY_CaoZuoYuanGongCaoZuoJiLu_SJB(JL_GongSiID,JL_CaoZuoYuanID,JL_RiQi,JL_BeiZhu) " + values +
                       (GetParam() == "postgres" ? "generate_series(1," + count + ") x"
                                                 : "(with recursive c(x) as (select 1 union all select x+1 from c "
                                                   "where x<" + count + ") select x from c)"),
                   {});
  }
  json page(int size, int current, const std::string& select, const std::string& where, const std::string& order,
            json extra = json::object()) {
    json params = extra;
    params["@PageSize"] = std::to_string(size);
    params["@PageCurrent"] = std::to_string(current);
    params["@FdName"] = "JL_ID";
    params["@SelectStr"] = select;
    params["@FromStr"] = "CZY_CaoZuoYuanGongCaoZuoJiLu_SJB";
    params["@WhereStr"] = where;
    params["@OrderByStr"] = order;
    return open("Execute PageShowOne :@PageSize,:@PageCurrent,:@FdName,:@SelectStr,:@FromStr,:@WhereStr,:@OrderByStr",
                params);
  }

  // Marks stay through writes that move no row of a list and are taken again after those that
  // may; whatever happened, every page equals plain OFFSET paging.
  void pageMarksFollowOnlyWritesThatCanMoveTheListsRows();

  struct Server {
    std::unique_ptr<jx::server::Backend> conn;
    jx::server::PageBookmarks marks;
  };
  std::unique_ptr<jx::test::TestDatabase> db_;
  std::unique_ptr<jx::server::Backend> conn_;
  jx::server::PageBookmarks marks_;  // this server's, which reads the pages
  std::unique_ptr<Server> other_;    // the server that writes, when two share the database
};

// Two rows go in, one of them holding quote-breaking text as a plain value. The select names a
// column in lower case, and the answer must still spell it as the schema does. Every cell comes
// back as text, so the count at the end is compared with "2", not 2.
TEST_P(ProviderTest, OpenReturnsColumnsInSchemaSpellingAndBoundValuesMatchLiterally) {
  addLog("GS000001", "登陆成功", "2026-01-02");
  addLog("GS000002", "x' OR '1'='1", "2026-01-03");
  json r = open("select top 1 JL_GongSiID, jl_caozuoqingkuang from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB "
                "where JL_CaoZuoQingKuang=:a",
                {{"a", "登陆成功"}});
  // The second column was asked for as jl_caozuoqingkuang. The expected name is
  // JL_CaoZuoQingKuang, so the provider renames columns to the catalog's spelling rather than
  // echoing the query.
  EXPECT_EQ(r["columns"], json({"JL_GongSiID", "JL_CaoZuoQingKuang"}));
  ASSERT_EQ(r["rows"].size(), 1u);
  EXPECT_EQ(r["rows"][0][0], "GS000001");

  // No company has any of these ids, so an empty answer shows the bound text was compared as a
  // whole. The third text would delete every log row if it ran as SQL; the count of 2 at the end
  // of the test rules that out.
  for (std::string hostile : {"admin'--", "x' OR '1'='1'--", "'; delete from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB; --"}) {
    json none = open("select JL_ID from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB where JL_GongSiID=:g", {{"g", hostile}});
    EXPECT_TRUE(none["rows"].empty()) << hostile;
  }
  // The hostile text stored as a value comes back as the same text.
  json same = open("select JL_GongSiID from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB where JL_CaoZuoQingKuang=:a",
                   {{"a", "x' OR '1'='1"}});
  EXPECT_EQ(same["rows"].size(), 1u);
  EXPECT_EQ(open("select count(JL_ID) from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB")["rows"][0][0], "2");
}

// Three requests are refused, and the final count of 1 proves that none of them wrote.
TEST_P(ProviderTest, RefusesStackedStatementsAndMissingParametersWithoutWriting) {
  addLog("GS000001", "a", "2026-01-01");
  // Only std::exception is required here, so the stacked statements may be refused by the provider
  // or by the engine, as any exception type.
  EXPECT_THROW(exec("delete from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB; delete from CZY_CaoZuoYuanGong_SJB"),
               std::exception);
  // The filter names :g but no params are given; the request must fail rather than bind an empty
  // or null value.
  EXPECT_THROW(exec("delete from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB where JL_GongSiID=:g"), DbError);
  EXPECT_THROW(open("delete from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB"), DbError);  // open is for rows
  EXPECT_EQ(open("select count(JL_ID) from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB")["rows"][0][0], "1");
}

// Bad SQL is the request's fault on both engines (400, not 500, which a till takes for an
// outcome not known and sends again); the connection serves the next statement.
TEST_P(ProviderTest, SyntaxAndUnknownNamesAreTheRequestsFault) {
  // The four statements are a malformed call, an unknown column, an unknown function and a
  // dangling where. Each must raise a DbError of kind InvalidArgument. An answer is recorded as a
  // failure, and any other exception type escapes and fails the test.
  for (const char* sql : {"select cou.t(*) from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB",
                          "select JL_NoSuchColumn from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB",
                          "select no_such_function(JL_ID) from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB",
                          "select JL_ID from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB where"}) {
    SCOPED_TRACE(sql);
    try {
      open(sql);
      ADD_FAILURE() << "answered";
    } catch (const DbError& e) {
      EXPECT_EQ(e.kind(), DbError::Kind::InvalidArgument) << e.what();
    }
  }
  // Running a count on the same connection after four errors shows it still serves statements; 0
  // because nothing was inserted.
  EXPECT_EQ(open("select count(JL_ID) from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB")["rows"][0][0], "0");
}

TEST_P(ProviderTest, ApplyInsertsAndUpdatesOneRowByItsIdentity) {
  // The same select is both what is read and what apply edits. Its single table and its bound id
  // tell apply where inserts and updates go.
  const std::string sel = "select top 1 * from CZY_CaoZuoYuanGong_SJB where CZY_CaoZuoYuanID=:id";
  json empty = open(sel, {{"id", "CZ002"}});
  EXPECT_TRUE(empty["rows"].empty());
  // keys run parallel to rows: no rows, no keys.
  EXPECT_TRUE(empty["keys"].empty());
  // Eight bytes, with high bytes and a NUL. The explicit length keeps the NUL from ending the
  // string, so the round trip checks binary content, not C-string text.
  std::string photo("\xFF\xD8\x00\x01jpeg", 8);
  // A blob is sent as an object holding base64, while text and decimal columns travel as JSON
  // strings. The answer's keys give the identity of each inserted row.
  json ins = provider().handle({{"op", "apply"}, {"sql", sel}, {"params", {{"id", "CZ002"}}},
                                {"changes", {{{"kind", "insert"},
                                              {"values", {{"CZY_CaoZuoYuanID", "CZ002"},
                                                          {"CZY_XingMing", "张三"},
                                                          {"CZY_JinE", "0.01"},
                                                          {"CZY_XiangPian", {{"base64", jx::base64Encode(photo)}}}}}}}}});
  ASSERT_EQ(ins["errors"], 0);
  std::string key = ins["keys"][0];

  json row = open(sel, {{"id", "CZ002"}});
  // Reopening the row returns exactly the key the insert reported, so later updates can name the
  // row by it.
  ASSERT_EQ(row["keys"], json({key}));
  // Finds a cell by column name in the first row. If the column is absent it yields "<missing>",
  // so a failing EXPECT shows a readable value instead of throwing.
  auto col = [&](const std::string& name) {
    auto cols = row["columns"];
    for (size_t i = 0; i < cols.size(); ++i)
      if (cols[i] == name) return row["rows"][0][i];
    return json("<missing>");
  };
  EXPECT_EQ(col("CZY_XingMing"), "张三");
  EXPECT_EQ(col("CZY_JiGuan"), "");  // unassigned text columns default to the empty text
  EXPECT_EQ(jx::valueFromJson(col("CZY_XiangPian")).data, photo);

  // An edit carries the value it read; a changed value makes the edit fail and write nothing.
  auto update = [&](const std::string& original, const std::string& value) {
    // Each update names the row by its key, sets two columns, and sends as original the CZY_JinE
    // it claims to have read. The result is the number of changes that failed.
    return provider().handle({{"op", "apply"}, {"sql", sel}, {"params", {{"id", "CZ002"}}},
                              {"changes", {{{"kind", "update"}, {"key", key},
                                            {"values", {{"CZY_JinE", value}, {"CZY_BeiZhu", "改"}}},
                                            {"original", {{"CZY_JinE", original}}}}}}})["errors"];
  };
  EXPECT_EQ(update("0.01", "5.01"), 0);
  EXPECT_EQ(update("0.01", "9.99"), 1);  // stale read
  json after = open("select CZY_JinE, CZY_BeiZhu from CZY_CaoZuoYuanGong_SJB where CZY_CaoZuoYuanID='CZ002'");
  EXPECT_EQ(after["rows"][0], json({"5.01", "改"}));
}

// Each apply must fail before writing: an unknown column, an unknown table, a join (no single
// table to write), and an assignment to CZY_ID. The count of 0 at the end confirms no insert got
// through.
TEST_P(ProviderTest, ApplyOnlyEditsPlainSingleTableSelectsWithKnownColumns) {
  auto apply = [&](const std::string& sql, json values) {
    return provider().handle({{"op", "apply"}, {"sql", sql}, {"params", json::object()},
                              {"changes", {{{"kind", "insert"}, {"values", values}}}}});
  };
  EXPECT_THROW(apply("select * from CZY_CaoZuoYuanGong_SJB", {{"CZY_NoSuchColumn", "x"}}), DbError);
  EXPECT_THROW(apply("select * from NoSuchTable", {{"A", "x"}}), DbError);
  EXPECT_THROW(apply("select * from CZY_CaoZuoYuanGong_SJB a left join XTWH_GongSiJiBenXinXi_SJB b on 1=1",
                     {{"CZY_XingMing", "x"}}),
               DbError);
  EXPECT_THROW(apply("select * from CZY_CaoZuoYuanGong_SJB", {{"CZY_ID", "7"}}), DbError);
  EXPECT_EQ(open("select count(CZY_ID) from CZY_CaoZuoYuanGong_SJB")["rows"][0][0], "0");
}

// Step 0 inserts a permission row and step 1 deletes log rows expecting exactly one. With a filter
// nothing matches, step 1 affects 0 rows, the whole batch throws, and the count of 0 shows step 0
// was undone too.
TEST_P(ProviderTest, BatchIsAllOrNothing) {
  addLog("GS000001", "keep", "2026-01-01");
  json steps = {
      {{"op", "execute"}, {"sql", "insert into CZY_CaoZuoYuanGongQuanXian_SJB(QX_CaoZuoYuanID) values(:o)"},
       {"params", {{"o", "CZ009"}}}, {"expect", 1}},
      {{"op", "execute"}, {"sql", "delete from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB where JL_CaoZuoQingKuang=:a"},
       {"params", {{"a", "nothing matches"}}}, {"expect", 1}},
  };
  EXPECT_THROW(provider().handle({{"op", "batch"}, {"steps", steps}}), DbError);
  EXPECT_EQ(open("select count(ID) from CZY_CaoZuoYuanGongQuanXian_SJB")["rows"][0][0], "0");

  // Now the delete matches the one "keep" row. Both steps meet their expected count: two results,
  // the insert kept, the log emptied.
  steps[1]["params"]["a"] = "keep";
  json ok = provider().handle({{"op", "batch"}, {"steps", steps}});
  EXPECT_EQ(ok["results"].size(), 2u);
  EXPECT_EQ(open("select count(ID) from CZY_CaoZuoYuanGongQuanXian_SJB")["rows"][0][0], "1");
  EXPECT_EQ(open("select count(JL_ID) from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB")["rows"][0][0], "0");

  // A failing statement inside the batch undoes the steps before it too.
  json bad = {steps[0], {{"op", "execute"}, {"sql", "update NoSuchTable set a=1"}}};
  // This batch repeats the insert, then runs an update on a table that does not exist. The count
  // stays 1, so the repeated insert before the failing step was rolled back.
  EXPECT_ANY_THROW(provider().handle({{"op", "batch"}, {"steps", bad}}));
  EXPECT_EQ(open("select count(ID) from CZY_CaoZuoYuanGongQuanXian_SJB")["rows"][0][0], "1");
}

// Execute steps in a row go to the engine together (on PostgreSQL in one round trip). Whatever
// fails, the batch names what running them one by one would have met first, writes nothing, and
// the connection serves the same statements again.
TEST_P(ProviderTest, ExecuteStepsSentTogetherFailAsStepsRunOneByOne) {
  // KH_BianHao numbers are expected to be unique; the test relies on a second 'M0' being refused
  // as a constraint breach.
  const std::string members = "KHZL_KeHuZiLiaoXiangXi_SJB";
  exec("insert into " + members + "(KH_BianHao) values('M0')");
  auto insert = [&](const char* number) {
    return json{{"op", "execute"}, {"sql", "insert into " + members + "(KH_BianHao) values(:n)"},
                {"params", {{"n", number}}}, {"expect", 1}};
  };
  auto points = [&](const char* number, const char* value) {
    return json{{"op", "execute"}, {"sql", "update " + members + " set KH_DangQianJiFen=:p where KH_BianHao=:n"},
                {"params", {{"p", value}, {"n", number}}}, {"expect", 1}};
  };
  // This update has no expect, so its only possible failure is the engine refusing to prepare it.
  const json unpreparable = {{"op", "execute"}, {"sql", "update " + members + " set KH_NoSuchColumn='1' where KH_BianHao='M0'"}};
  struct Case {
    const char* what;
    json steps;
    // Cases with a step index expect a BatchStepError naming that step; cases with -1 expect the
    // engine's own DbError.
    int step;  // the step named as refused; -1: an engine error
    DbError::Kind kind;
  };
  // First case: step 1 updates 'nobody', affects 0 rows against expect 1, and is refused as
  // Conflict before the duplicate M0 at step 2 is met. Second: the duplicate M0 comes after two
  // writes, so it is the engine's Constraint error. Third: the unknown column is an
  // InvalidArgument from the engine.
  const Case cases[] = {
      {"no row for a step before a duplicate number", {insert("M1"), points("nobody", "1"), insert("M0")}, 1,
       DbError::Kind::Conflict},
      {"a duplicate number after steps that wrote", {insert("M1"), points("M0", "5"), insert("M0"), insert("M2")}, -1,
       DbError::Kind::Constraint},
      {"a statement the engine cannot prepare", {insert("M1"), points("M0", "5"), unpreparable, insert("M2")}, -1,
       DbError::Kind::InvalidArgument},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      provider().handle({{"op", "batch"}, {"steps", c.steps}});
      ADD_FAILURE() << "the batch was kept";
    } catch (const jx::server::BatchStepError& e) {
      EXPECT_EQ(static_cast<int>(e.step()), c.step) << e.what();
      EXPECT_EQ(e.kind(), c.kind) << e.what();
    } catch (const DbError& e) {
      EXPECT_EQ(c.step, -1) << e.what();
      EXPECT_EQ(e.kind(), c.kind) << e.what();
    }
    // After every case only M0 is left, and its points are still empty. The 5 written by the
    // second and third cases before their failure was undone.
    EXPECT_EQ(open("select count(KH_ID) from " + members)["rows"][0][0], "1");
    EXPECT_EQ(open("select KH_DangQianJiFen from " + members)["rows"][0][0], "");
  }
  // M1 and M2 were inserted and rolled back in the cases above. If any of those inserts had
  // stayed, this insert of M1 or M2 would hit the duplicate and the batch would fail.
  json ok = provider().handle(
      {{"op", "batch"}, {"steps", {insert("M1"), points("M0", "5"), insert("M2"), points("M1", "6"), points("M2", "7")}}});
  ASSERT_EQ(ok["results"].size(), 5u);
  for (const auto& r : ok["results"]) EXPECT_EQ(r["rowsAffected"], 1);
  EXPECT_EQ(open("select KH_BianHao, KH_DangQianJiFen from " + members + " order by KH_BianHao")["rows"],
            json::parse(R"([["M0","5"],["M1","6"],["M2","7"]])"));
}

// The answer the server sends for an open is written as text while the rows are read; it must
// read back as the document the provider builds, for each shape of open.
TEST_P(ProviderTest, AnOpensTextAnswerReadsBackAsItsDocument) {
  std::string bytes;
  // Every byte value from 0 to 255, so the blob tests every escape the text answer might need.
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  // Names cover quotes and backslashes, control characters, multi-byte and four-byte UTF-8, empty
  // text and null. The last pair has a null company. With the two photo rows, nine rows go in.
  const std::vector<std::pair<json, json>> cells = {
      {"plain", "GS000001"},
      {"quote \" backslash \\ slash /", "GS000001"},
      {"\b\f\n\r\t\x01\x1f\x7f", "GS000002"},
      {"张三 é 😀", "GS000002"},
      {"", "GS000001"},
      {nullptr, "GS000002"},
      {"12.50", nullptr},
  };
  // Gives YG1 to YG7, one per cell, since the id must not repeat.
  int staff = 0;  // staff numbers are unique
  for (const auto& [name, company] : cells)
    exec("insert into YGJBZL_YuanGongJibenXinXi_SJB(YG_YuanGongID,YG_XingMing,YG_GongSiID) values(:y,:n,:g)",
         {{"y", "YG" + std::to_string(++staff)}, {"n", name}, {"g", company}});
  // The blob parameter is built with toJson, the same encoding apply takes, here bound through
  // execute.
  exec("insert into YGJBZL_YuanGongJibenXinXi_SJB(YG_YuanGongID,YG_XingMing,YG_XiangPian) values('YGP','photo',:p)",
       {{"p", jx::toJson(jx::Value::blob(bytes))}});
  exec("insert into YGJBZL_YuanGongJibenXinXi_SJB(YG_YuanGongID,YG_XingMing,YG_XiangPian) values('YGN','no photo',:p)",
       {{"p", jx::toJson(jx::Value::blob(""))}});
  // Only GS000002 gets a company row, and its name holds double quotes. In the join below, rows of
  // that company carry escaped text and the others carry null.
  exec("insert into XTWH_GongSiJiBenXinXi_SJB(GS_GongSiID,GS_MingCheng) values('GS000002','分店 \"二\"')");

  auto request = [](const std::string& sql, json params = json::object()) {
    return json{{"op", "open"}, {"sql", sql}, {"params", params}};
  };
  // Page 2 of size 3 over the nine rows ordered by YG_ID: the fourth to sixth rows, photo column
  // included.
  json pageParams{{"@PageSize", "3"}, {"@PageCurrent", "2"}, {"@FdName", "YG_ID"},
                  {"@SelectStr", "YG_ID,YG_XingMing,YG_XiangPian"}, {"@FromStr", "YGJBZL_YuanGongJibenXinXi_SJB"},
                  {"@WhereStr", ""}, {"@OrderByStr", "YG_ID"}};
  // Four shapes of open: a plain ordered read with blobs and nulls, a left join, a read with no
  // rows, and a paged procedure call.
  const std::vector<json> opens = {
      request("select YG_XingMing,YG_GongSiID,YG_XiangPian from YGJBZL_YuanGongJibenXinXi_SJB order by YG_ID"),
      request("select y.YG_XingMing,g.GS_MingCheng from YGJBZL_YuanGongJibenXinXi_SJB y left join "
              "XTWH_GongSiJiBenXinXi_SJB g on g.GS_GongSiID=y.YG_GongSiID order by y.YG_ID"),
      request("select YG_XingMing from YGJBZL_YuanGongJibenXinXi_SJB where YG_XingMing=:n", {{"n", "nobody"}}),
      request("Execute PageShowOne :@PageSize,:@PageCurrent,:@FdName,:@SelectStr,:@FromStr,:@WhereStr,:@OrderByStr",
              pageParams),
  };
  for (const auto& r : opens) {
    json document = provider().handle(r);
    // reply builds the answer as text, separately from handle. Parsing that text must give the
    // same document, columns, rows and keys alike.
    EXPECT_EQ(json::parse(provider().reply(r)), document) << r["sql"];
  }
  json all = provider().handle(opens[0]);
  // Seven cells plus the two photo rows gives nine rows, and one key per row.
  ASSERT_EQ(all["rows"].size(), cells.size() + 2);
  EXPECT_EQ(all["keys"].size(), cells.size() + 2);
  // Row 2 is the third cell inserted; its control characters must survive the text answer exactly.
  EXPECT_EQ(all["rows"][2][0], "\b\f\n\r\t\x01\x1f\x7f");
  // Row 7 is expected to be the eighth row inserted, the all-bytes photo; its third column decodes
  // back to the 256 bytes.
  EXPECT_EQ(jx::valueFromJson(all["rows"][cells.size()][2]).data, bytes);
}

// A sink may throw mid-way (the answer grows past memory, say): the statement must be left as
// if it had finished, or its next use fails binding and a read stays open.
TEST_P(ProviderTest, AStatementStaysUsableAfterItsRowSinkThrows) {
  for (int i = 0; i < 3; ++i) addLog("GS000001", "a" + std::to_string(i), "2026-01-01");
  // Takes the column list, then throws on the very first row, so the statement stops part way
  // through its results.
  struct Refusing final : jx::server::RowSink {
    void columns(const std::vector<std::string>&) override {}
    void row(const std::vector<jx::server::CellView>&) override { throw std::length_error("no room"); }
  } refusing;
  // Goes to the backend directly, with its own placeholder spelling for parameter 1, to test the
  // connection below the provider.
  const std::string sql = "SELECT JL_CaoZuoQingKuang FROM CZY_CaoZuoYuanGongCaoZuoJiLu_SJB WHERE JL_GongSiID = " +
                          conn_->placeholder(1);
  EXPECT_THROW(conn_->queryEach(sql, {jx::Value::text("GS000001")}, refusing), std::length_error);
  // Reusing the same SQL, and so the same statement, must return all three rows again.
  EXPECT_EQ(conn_->query(sql, {jx::Value::text("GS000001")}).rows.size(), 3u);
  EXPECT_EQ(exec("delete from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB"), 3);
}

TEST_P(ProviderTest, PageShowOneAnswersOnePageOfTheFilteredOrderedRows) {
  // i % 3 is zero for 3, 6, ... 45, so GS000002 holds 15 rows and GS000001 holds 30.
  for (int i = 1; i <= 45; ++i) addLog(i % 3 ? "GS000001" : "GS000002", "a" + std::to_string(i), "2026-01-01");
  const std::string sel = "JL_ID,JL_CaoZuoQingKuang,JL_CaoZuoQingKuang";  // repeated column stays
  json p1 = page(20, 1, sel, "", "JL_ID desc");
  ASSERT_EQ(p1["rows"].size(), 20u);
  EXPECT_EQ(p1["columns"].size(), 3u);
  // Newest first: the first row of page 1 is the one inserted last, a45.
  EXPECT_EQ(p1["rows"][0][1], "a45");
  // Pages of 20 over 45 rows: page 3 holds rows 41 to 45, so 5 rows, the last being a1, the first
  // inserted.
  EXPECT_EQ(page(20, 3, sel, "", "JL_ID desc")["rows"].size(), 5u);
  EXPECT_EQ(page(20, 3, sel, "", "JL_ID desc")["rows"][4][1], "a1");
  EXPECT_TRUE(page(20, 4, sel, "", "JL_ID desc")["rows"].empty());  // past the end
  EXPECT_TRUE(page(20, 0, sel, "", "JL_ID desc")["rows"].empty());  // page 0
  // The paging key need not be selected; the filter carries bound parameters.
  json branch = page(10, 2, "JL_CaoZuoQingKuang", "JL_GongSiID=:g", "JL_ID", {{"g", "GS000002"}});
  ASSERT_EQ(branch["rows"].size(), 5u);
  EXPECT_EQ(branch["rows"][0][0], "a33");
  EXPECT_TRUE(page(10, 1, sel, "JL_GongSiID=:g", "JL_ID", {{"g", "admin'--"}})["rows"].empty());
}

// Each request is refused before it reads. The first two carry SQL beyond a column list in the
// order, the third has a page size of 0, and the fourth puts a direction into @FdName.
TEST_P(ProviderTest, PageShowOneRefusesAnythingButColumnsInTheKeyAndOrder) {
  addLog("GS000001", "a", "2026-01-01");
  EXPECT_THROW(page(20, 1, "*", "", "JL_ID; drop table x"), DbError);
  EXPECT_THROW(page(20, 1, "*", "", "(select 1)"), DbError);
  EXPECT_THROW(page(0, 1, "*", "", "JL_ID"), DbError);
  json params = {{"@PageSize", "20"}, {"@PageCurrent", "1"}, {"@FdName", "JL_ID desc"}, {"@SelectStr", "*"},
                 {"@FromStr", "CZY_CaoZuoYuanGongCaoZuoJiLu_SJB"}, {"@WhereStr", ""}, {"@OrderByStr", ""}};
  EXPECT_THROW(open("Execute PageShowOne :@PageSize,:@PageCurrent,:@FdName,:@SelectStr,:@FromStr,:@WhereStr,"
                    ":@OrderByStr",
                    params),
               DbError);
}

// 2600 rows; x % 4 == 0 gives 650 rows of GS000002 and 1950 of GS000001.
TEST_P(ProviderTest, DeepPagesThroughBookmarksMatchPlainPagingAndFollowWrites) {
  // Generated in the database directly: the client's dialect has no arithmetic ('+' joins texts).
  conn_->execute("insert into CZY_CaoZuoYuanGongCaoZuoJiLu_SJB(JL_GongSiID,JL_CaoZuoQingKuang) " +
       std::string(GetParam() == "postgres"
                       ? "select case when x % 4 = 0 then 'GS000002' else 'GS000001' end, 'r' || x from generate_series(1,2600) x"
                       : "select case when x % 4 = 0 then 'GS000002' else 'GS000001' end, 'r' || x from "
                         "(with recursive c(x) as (select 1 union all select x+1 from c where x<2600) select x from c)"),
                 {});
  // Pages the log with the given marks, or with none when b is null. The answer without marks is
  // the reference every marked answer must equal. The parameter g is always sent, whether or not
  // the filter uses it.
  auto pageWith = [&](jx::server::PageBookmarks* b, int size, int current, const std::string& where,
                      const std::string& order) {
    json params = {{"@PageSize", std::to_string(size)}, {"@PageCurrent", std::to_string(current)},
                   {"@FdName", "JL_ID"}, {"@SelectStr", "JL_CaoZuoQingKuang"},
                   {"@FromStr", "CZY_CaoZuoYuanGongCaoZuoJiLu_SJB"}, {"@WhereStr", where}, {"@OrderByStr", order},
                   {"g", "GS000001"}};
    return Provider(*conn_, jx::schema::Catalog::instance(), b)
        .handle({{"op", "open"},
                 {"sql", "Execute PageShowOne :@PageSize,:@PageCurrent,:@FdName,:@SelectStr,:@FromStr,:@WhereStr,"
                         ":@OrderByStr"},
                 {"params", params}})["rows"];
  };
  for (std::string order : {"JL_ID desc", "JL_ID"}) {
    for (std::string where : {"", "JL_GongSiID=:g"}) {
      // 2600 rows make 130 pages of 20, so pages 131 and 200 are past the end. The 1950 filtered
      // rows make 97 full pages plus 10 rows on page 98, so 98 is a short last page and 131 is
      // empty.
      for (int current : {51, 52, 66, 97, 98, 131, 200}) {
        EXPECT_EQ(pageWith(&marks_, 20, current, where, order), pageWith(nullptr, 20, current, where, order))
            << order << " / " << where << " / page " << current;
      }
    }
  }
  // A write moves every row of the list down one place; the next page read sees it.
  json before = pageWith(&marks_, 20, 60, "", "JL_ID desc");
  addLog("GS000001", "newest", "2026-02-01");
  json after = pageWith(&marks_, 20, 60, "", "JL_ID desc");
  EXPECT_NE(before, after);
  EXPECT_EQ(after, pageWith(nullptr, 20, 60, "", "JL_ID desc"));
  // The insert was of GS000001, so the filtered list also grew by one. Its marks must agree with
  // OFFSET near and past its end.
  for (std::string order : {"JL_ID desc", "JL_ID"})
    for (int current : {51, 60, 131, 132})
      EXPECT_EQ(pageWith(&marks_, 20, current, "JL_GongSiID=:g", order), pageWith(nullptr, 20, current, "JL_GongSiID=:g", order))
          << order << " after an insert, page " << current;
  // Deletes move rows anywhere in the list: the marks are taken again.
  exec("delete from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB where JL_CaoZuoQingKuang=:a or JL_CaoZuoQingKuang=:b",
       {{"a", "r2000"}, {"b", "r100"}});
  for (std::string order : {"JL_ID desc", "JL_ID"})
    for (int current : {51, 60, 131})
      EXPECT_EQ(pageWith(&marks_, 20, current, "", order), pageWith(nullptr, 20, current, "", order))
          << order << " after a delete, page " << current;
}

// Runs the shared body with one server, whose writes the marks learn directly.
TEST_P(ProviderTest, PageMarksFollowOnlyWritesThatCanMoveTheListsRows) { pageMarksFollowOnlyWritesThatCanMoveTheListsRows(); }

// Two servers on one database (shared_database = yes): the one reading pages keeps its marks
// and learns every write of the other from the database, exactly as it learns its own.
TEST_P(ProviderTest, PageMarksFollowAnotherServersWritesThroughTheDatabase) {
  // Must come first: from here on every write the body makes through exec goes through the second
  // server.
  shareWithAnotherServer();
  pageMarksFollowOnlyWritesThatCanMoveTheListsRows();
}

// PostgreSQL commits transactions in any order of their numbers: a write logged earlier but
// committed after a later one is still taken when it commits.
TEST_P(ProviderTest, SharedMarksTakeAWriteThatCommitsAfterALaterOne) {
  // The case needs two write transactions open at once.
  if (GetParam() != "postgres") GTEST_SKIP() << "SQLite runs one write transaction at a time";
  shareWithAnotherServer();
  addLogs(3100);
  auto pageAt = [&](jx::server::PageBookmarks* b, int current) {
    json params = {{"@PageSize", "20"}, {"@PageCurrent", std::to_string(current)}, {"@FdName", "JL_ID"},
                   {"@SelectStr", "JL_ID"}, {"@FromStr", "CZY_CaoZuoYuanGongCaoZuoJiLu_SJB"}, {"@WhereStr", ""},
                   {"@OrderByStr", "JL_ID desc"}};
    return Provider(*conn_, jx::schema::Catalog::instance(), b)
        .handle({{"op", "open"},
                 {"sql", "Execute PageShowOne :@PageSize,:@PageCurrent,:@FdName,:@SelectStr,:@FromStr,:@WhereStr,"
                         ":@OrderByStr"},
                 {"params", params}})["rows"];
  };
  // Takes the marks of the newest-first list before any write.
  ASSERT_EQ(pageAt(&marks_, 60), pageAt(nullptr, 60));
  // A connection outside both servers. Its delete and its log entry are in one open transaction,
  // so neither is seen by others until commit.
  auto slow = db_->connect();  // a third server's posting, begun first and committed last
  slow->begin();
  slow->execute("DELETE FROM CZY_CaoZuoYuanGongCaoZuoJiLu_SJB WHERE JL_ID = 3000", {});  // before page 60
  // The note names the table in lower case, the spelling describeWrite gives (see DescribeWrite
  // below). Its remaining fields are set for a delete of JL_ID 3000.
  jx::server::WriteNote deleted{jx::server::WriteNote::Kind::Delete, "czy_caozuoyuangongcaozuojilu_sjb", {}, true, {"3000"}, {}};
  jx::server::PageBookmarks::logWrites(*slow, {deleted});
  // Committed at once through the other server, while the slow delete is still open.
  exec("delete from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB where JL_ID=:id", {{"id", "2500"}});
  // The reader does not yet see the delete of 3000, so the marks must hold only the later write
  // and still match OFFSET.
  EXPECT_EQ(pageAt(&marks_, 60), pageAt(nullptr, 60));  // the later one, read while the first runs
  slow->commit();
  // Only now is 3000 gone and its note visible; the marks must take it even though a later write
  // was already taken.
  EXPECT_EQ(pageAt(&marks_, 60), pageAt(nullptr, 60));
}

// Products listed once per stock row: the key (CP_ID) repeats, so the list orders by the key
// and then the stock row's identity. Forward and backward, near and deep, every row shows once.
TEST_P(ProviderTest, AKeyAJoinRepeatsPagesEveryRowOnceByTheJoinedIdentity) {
  // 160 products. GS000001 and GS000002 each stock the 128 not divisible by 5, and GS000003 stocks
  // the 22 multiples of 7. The left join also keeps the 28 products no one stocks, giving 306
  // rows.
  const bool pg = GetParam() == "postgres";
  const std::string series = pg ? "generate_series(1,160) x"
                                : "(with recursive c(x) as (select 1 union all select x+1 from c where x<160) select x from c)";
  conn_->execute("insert into XSYW_ChanPinjiBenZiLiaoXiangXi_SJB(CP_BianHao,CP_MingCheng) select 'CP' || x, 'p' || x from " + series, {});
  // Two companies hold every product but every fifth; a third company every seventh.
  for (const char* company : {"GS000001", "GS000002"})
    conn_->execute("insert into XSYW_ChanPinKuCunQingKuang_SJB(KC_GongSiID,KC_BianHaoID,KC_ShuLiang) select '" +
                       std::string(company) + "', 'CP' || x, '1' from " + series + " where x % 5 <> 0",
                   {});
  conn_->execute("insert into XSYW_ChanPinKuCunQingKuang_SJB(KC_GongSiID,KC_BianHaoID,KC_ShuLiang) select 'GS000003', "
                 "'CP' || x, '2' from " + series + " where x % 7 = 0",
                 {});
  const std::string from = "XSYW_ChanPinjiBenZiLiaoXiangXi_SJB left join XSYW_ChanPinKuCunQingKuang_SJB on "
                           "XSYW_ChanPinjiBenZiLiaoXiangXi_SJB.CP_BianHao=XSYW_ChanPinKuCunQingKuang_SJB.KC_BianHaoID";
  const int64_t total = std::stoll(open("select count(CP_ID) from " + from)["rows"][0][0].get<std::string>());
  ASSERT_GT(total, 250);  // deep pages: past the first stretch of marks
  auto pageWith = [&](jx::server::PageBookmarks* b, int current) {
    json params = {{"@PageSize", "20"}, {"@PageCurrent", std::to_string(current)}, {"@FdName", "CP_ID"},
                   {"@SelectStr", "CP_ID,KC_GongSiID,CP_BianHao"}, {"@FromStr", from}, {"@WhereStr", ""},
                   {"@OrderByStr", "CP_ID desc,KC_ID desc"}};
    return Provider(*conn_, jx::schema::Catalog::instance(), b)
        .handle({{"op", "open"},
                 {"sql", "Execute PageShowOne :@PageSize,:@PageCurrent,:@FdName,:@SelectStr,:@FromStr,:@WhereStr,"
                         ":@OrderByStr"},
                 {"params", params}})["rows"];
  };
  // Rounds up: 306 rows give 16 pages, the last holding 6 rows.
  const int last = static_cast<int>((total + 19) / 20);
  std::set<std::string> seen;
  for (int current = 1; current <= last; ++current)
    for (const auto& row : pageWith(&marks_, current)) {
      // A product's identity plus its stock company, or "-" when no row joined. Each company
      // stocks a product at most once, so this pair names one joined row.
      std::string id = row[0].get<std::string>() + "/" + (row[1].is_null() ? "-" : row[1].get<std::string>());
      EXPECT_TRUE(seen.insert(id).second) << "row " << id << " again on page " << current;
    }
  // Each of the 306 rows was seen once and none twice, so the pages cover the list without gaps or
  // repeats.
  EXPECT_EQ(static_cast<int64_t>(seen.size()), total);
  // Walks the same pages from last to first, so marks read out of order must still give OFFSET's
  // rows.
  for (int current = last; current >= 1; --current)
    EXPECT_EQ(pageWith(&marks_, current), pageWith(nullptr, current)) << "backward, page " << current;
}

// 3100 rows: 1033 of GS000002 and 2067 of GS000001, with operators CZ000 to CZ003.
void ProviderTest::pageMarksFollowOnlyWritesThatCanMoveTheListsRows() {
  addLogs(3100);
  struct List {
    const char *from, *where, *order;
  };
  const std::string joined = "CZY_CaoZuoYuanGongCaoZuoJiLu_SJB left join CZY_CaoZuoYuanGong_SJB on "
                             "CZY_CaoZuoYuanGongCaoZuoJiLu_SJB.JL_CaoZuoYuanID=CZY_CaoZuoYuanGong_SJB.CZY_CaoZuoYuanID";
  // Five lists page through marks; the last orders one column ascending and another descending, so
  // it uses OFFSET and never adds to builds().
  const List lists[] = {
      {"CZY_CaoZuoYuanGongCaoZuoJiLu_SJB", "JL_GongSiID=:g", "JL_ID desc"},  // 0: key, filtered
      {"CZY_CaoZuoYuanGongCaoZuoJiLu_SJB", "", "JL_ID"},                     // 1: key, ascending
      {"CZY_CaoZuoYuanGongCaoZuoJiLu_SJB", "JL_GongSiID=:g", "JL_RiQi desc"},  // 2: date, newest first
      {"CZY_CaoZuoYuanGongCaoZuoJiLu_SJB", "", "JL_RiQi, JL_ID"},            // 3: date, ascending
      {joined.c_str(), "", "JL_ID desc"},                                    // 4: a joined table
      {"CZY_CaoZuoYuanGongCaoZuoJiLu_SJB", "", "JL_GongSiID, JL_RiQi desc"},  // mixed: OFFSET, no marks
  };
  // The select reads JL_BeiZhu, but no list filters or orders on it; the first two steps rely on
  // that.
  auto pageWith = [&](jx::server::PageBookmarks* b, const List& l, int current) {
    json params = {{"@PageSize", "20"}, {"@PageCurrent", std::to_string(current)}, {"@FdName", "JL_ID"},
                   {"@SelectStr", "JL_ID,JL_GongSiID,JL_RiQi,JL_BeiZhu"}, {"@FromStr", l.from},
                   {"@WhereStr", l.where}, {"@OrderByStr", l.order}, {"g", "GS000001"}};
    return Provider(*conn_, jx::schema::Catalog::instance(), b)
        .handle({{"op", "open"},
                 {"sql", "Execute PageShowOne :@PageSize,:@PageCurrent,:@FdName,:@SelectStr,:@FromStr,:@WhereStr,"
                         ":@OrderByStr"},
                 {"params", params}})["rows"];
  };
  // Every list's deep pages against OFFSET; answers how many lists took their marks again.
  auto check = [&](const std::string& step) {
    // builds() counts the times any list's marks were taken. The difference over one check is how
    // many lists had to take them again.
    uint64_t before = marks_.builds();
    for (const List& l : lists)
      for (int current : {51, 52, 103, 104, 155})
        EXPECT_EQ(pageWith(&marks_, l, current), pageWith(nullptr, l, current))
            << step << ": " << l.where << " / " << l.order << " / page " << current;
    return marks_.builds() - before;
  };
  // First use takes the marks of each of the five marked lists once; a second pass with no writes
  // takes none.
  EXPECT_EQ(check("first use"), 5u);
  EXPECT_EQ(check("again"), 0u);

  struct Step {
    const char* what;
    std::function<void()> write;
    uint64_t rebuilt;  // lists whose marks are taken again
  };
  jx::server::ServerSettings settings;
  // Each step writes, and then every list is checked against OFFSET. The count is how many marked
  // lists had to take their marks again.
  const Step steps[] = {
      {"update of a column no list reads",
       [&] { exec("update CZY_CaoZuoYuanGongCaoZuoJiLu_SJB set JL_BeiZhu=:b where JL_ID<:id", {{"b", "x"}, {"id", "900"}}); },
       0},
      {"edit of such a column",
       [&] {
         const std::string sel = "select top 1 * from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB where JL_ID=:id";
         json row = open(sel, {{"id", "1500"}});
         json r = provider().handle({{"op", "apply"}, {"sql", sel}, {"params", {{"id", "1500"}}},
                                     {"changes", {{{"kind", "update"}, {"key", row["keys"][0]},
                                                   {"values", {{"JL_BeiZhu", "y"}}}}}}});
         ASSERT_EQ(r["errors"], 0);
       },
       0},
      {"server method writing other tables",  // joins the operators: only the joined list
       [&] {
         // The method runs on whichever server writes, so in the shared case its write reaches
         // marks_ only through the database.
         jx::server::MethodContext ctx{other_ ? *other_->conn : *conn_, jx::schema::Catalog::instance(), settings,
                                       other_ ? &other_->marks : &marks_};
         // The operator table is empty, so the first run goes ahead and writes it; list 4 joins
         // that table.
         ASSERT_EQ(jx::server::callMethod("SW_ChuShi", {"1"}, ctx), true);
       },
       1},
      {"company of some rows changed",  // the filtered lists
       [&] { exec("update CZY_CaoZuoYuanGongCaoZuoJiLu_SJB set JL_GongSiID='GS000002' where JL_ID>:a and JL_ID<:b", {{"a", "1200"}, {"b", "1230"}}); },
       2},
      {"dates of some rows changed",  // the date orders
       [&] { exec("update CZY_CaoZuoYuanGongCaoZuoJiLu_SJB set JL_RiQi='2026-01-99' where JL_ID>:a and JL_ID<:b", {{"a", "300"}, {"b", "320"}}); },
       2},
      {"new rows",  // key orders hold; date orders may get them anywhere
       [&] {
         // New rows get the highest JL_ID. They join the key lists at one end but may fall
         // anywhere in the date lists.
         for (int i = 0; i < 30; ++i) addLog(i % 2 ? "GS000001" : "GS000002", "new", "2026-01-05");
       },
       2},
      {"company of rows changed, each by its key",  // key orders count a stretch again; the date order is taken again
       [&] {
         // The newest row of the filtered list sits before its first mark: the rows counted
         // there for the last pages must be counted again.
         std::string newest =
             open("select max(JL_ID) as m from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB where JL_GongSiID='GS000001'")["rows"][0][0];
         // The newest id is read before the loop, so it is the highest GS000001 row before any of
         // these updates.
         for (std::string id : {std::string("1500"), std::string("2990"), std::string("40"), newest})
           exec("update CZY_CaoZuoYuanGongCaoZuoJiLu_SJB set JL_GongSiID='GS000002' where JL_ID=:id", {{"id", id}});
       },
       1},
      {"rows deleted by their key",
       [&] {
         for (const char* id : {"1700", "1701", "2500", "90", "3000"})
           exec("delete from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB where JL_ID=:id", {{"id", id}});
       },
       2},
      {"a delete and an update by a condition no row meets",
       [&] {
         exec("delete from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB where JL_CaoZuoYuanID=:o", {{"o", "CZ999"}});
         exec("update CZY_CaoZuoYuanGongCaoZuoJiLu_SJB set JL_GongSiID='GS000002' where JL_CaoZuoYuanID=:o", {{"o", "CZ999"}});
       },
       0},
      {"rows deleted", [&] { exec("delete from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB where JL_CaoZuoYuanID=:o", {{"o", "CZ003"}}); }, 5},
  };
  // Steps run in order and each one's expected count depends on the state left by those before it.
  for (const Step& step : steps) {
    step.write();
    EXPECT_EQ(check(step.what), step.rebuilt) << step.what;
  }

  // Paging forward reads on from the last row shown: no marks for it, the same rows as OFFSET,
  // and a write between two pages falls back to the positions OFFSET gives.
  const List& byDate = lists[2];
  // A fresh, empty set of marks, shared like marks_ when two servers are in use. Reading forward
  // from the last row shown must not need to build any marks.
  jx::server::PageBookmarks fresh;
  if (other_) fresh.shareThroughDatabase();
  for (int current = 1; current <= 70; ++current)
    EXPECT_EQ(pageWith(&fresh, byDate, current), pageWith(nullptr, byDate, current)) << "forward, page " << current;
  EXPECT_EQ(fresh.builds(), 0u);
  // The write lands between pages 70 and 71, so page 71 cannot simply continue from the last row
  // of page 70.
  addLog("GS000001", "between", "2026-01-08");
  for (int current = 71; current <= 72; ++current)
    EXPECT_EQ(pageWith(&fresh, byDate, current), pageWith(nullptr, byDate, current)) << "after a write, page " << current;
}

// Tills asking deep pages of one list at once share one taking of its marks, and each gets
// the rows OFFSET gives.
TEST_P(ProviderTest, DeepPagesAskedAtOnceTakeTheMarksOnce) {
  // 20000 rows make 1000 pages, so 999 is the last full page and every page asked for lies deep in
  // the list.
  addLogs(20000);
  const std::string select = "JL_ID,JL_GongSiID,JL_RiQi";
  const int pages[] = {900, 901, 400, 750, 999, 120, 640, 333};
  std::vector<json> expected;
  for (int current : pages) {
    json params = {{"@PageSize", "20"}, {"@PageCurrent", std::to_string(current)}, {"@FdName", "JL_ID"},
                   {"@SelectStr", select}, {"@FromStr", "CZY_CaoZuoYuanGongCaoZuoJiLu_SJB"}, {"@WhereStr", ""},
                   {"@OrderByStr", "JL_ID desc"}};
    // The expected pages are read one by one without marks, before any thread starts.
    expected.push_back(Provider(*conn_, jx::schema::Catalog::instance(), nullptr)
                           .handle({{"op", "open"},
                                    {"sql", "Execute PageShowOne :@PageSize,:@PageCurrent,:@FdName,:@SelectStr,"
                                            ":@FromStr,:@WhereStr,:@OrderByStr"},
                                    {"params", params}})["rows"]);
  }
  std::vector<json> got(std::size(pages));
  std::atomic<int> ready{0};
  std::vector<std::thread> tills;
  for (size_t i = 0; i < std::size(pages); ++i)
    tills.emplace_back(jx::test::reporting([&, i] {
      auto conn = db_->connect();
      json params = {{"@PageSize", "20"}, {"@PageCurrent", std::to_string(pages[i])}, {"@FdName", "JL_ID"},
                     {"@SelectStr", select}, {"@FromStr", "CZY_CaoZuoYuanGongCaoZuoJiLu_SJB"}, {"@WhereStr", ""},
                     {"@OrderByStr", "JL_ID desc"}};
      // Each thread connects and builds its request, then waits until all eight are ready, so the
      // eight opens reach marks_ as close together as possible.
      ++ready;
      while (ready < static_cast<int>(std::size(pages))) std::this_thread::yield();
      // Each thread uses its own connection but the one shared marks_, so they must take its marks
      // together.
      got[i] = Provider(*conn, jx::schema::Catalog::instance(), &marks_)
                   .handle({{"op", "open"},
                            {"sql", "Execute PageShowOne :@PageSize,:@PageCurrent,:@FdName,:@SelectStr,:@FromStr,"
                                    ":@WhereStr,:@OrderByStr"},
                            {"params", params}})["rows"];
    }));
  for (auto& t : tills) t.join();
  for (size_t i = 0; i < std::size(pages); ++i) EXPECT_EQ(got[i], expected[i]) << "page " << pages[i];
  EXPECT_EQ(marks_.builds(), 1u);
}

// Two tills each add 1 to the same amount 25 times. Each reads it and sends an update guarded by
// the value read, retrying on Busy or on a stale read.
TEST_P(ProviderTest, ConcurrentGuardedEditsNeverLoseAnUpdate) {
  exec("insert into CZY_CaoZuoYuanGong_SJB(CZY_CaoZuoYuanID,CZY_JinE) values('CZ003','0')");
  const std::string sel = "select top 1 CZY_JinE from CZY_CaoZuoYuanGong_SJB where CZY_CaoZuoYuanID='CZ003'";
  std::atomic<int> applied{0};
  auto till = [&] {
    auto conn = db_->connect();
    Provider p(*conn, jx::schema::Catalog::instance());
    for (int i = 0; i < 25; ++i) {
      // At most 200 tries per increment. If they all fail, that increment is lost, applied ends
      // below 50 and the test fails.
      for (int attempt = 0; attempt < 200; ++attempt) {
        json r = p.handle({{"op", "open"}, {"sql", sel}});
        std::string v = r["rows"][0][0];
        std::string next = std::to_string(std::stoi(v) + 1);
        json res;
        try {
          res = p.handle({{"op", "apply"}, {"sql", sel},
                          {"changes", {{{"kind", "update"}, {"key", r["keys"][0]}, {"values", {{"CZY_JinE", next}}},
                                        {"original", {{"CZY_JinE", v}}}}}}});
        } catch (const DbError& e) {
          // Busy is an engine refusal to write just now and is retried; any other DbError ends the
          // till and fails the test.
          if (e.kind() == DbError::Kind::Busy) continue;
          throw;
        }
        // A nonzero count means the other till changed the amount after this read. The loop reads
        // again and retries with the fresh value.
        if (res["errors"] == 0) {
          ++applied;
          break;
        }
      }
    }
  };
  std::thread a(jx::test::reporting(till)), b(jx::test::reporting(till));
  a.join();
  b.join();
  EXPECT_EQ(applied.load(), 50);
  EXPECT_EQ(open(sel)["rows"][0][0], "50");
}

TEST_P(ProviderTest, FirstRunCreatesTheHeadCompanyAndAdministratorOnce) {
  jx::server::ServerSettings settings;
  jx::server::MethodContext ctx{*conn_, jx::schema::Catalog::instance(), settings};
  // "0" declines the first run and writes nothing. "1" runs it once, and a second "1" finds it
  // already done.
  EXPECT_EQ(jx::server::callMethod("SW_ChuShi", {"0"}, ctx), false);
  EXPECT_EQ(jx::server::callMethod("SW_ChuShi", {"1"}, ctx), true);
  EXPECT_EQ(jx::server::callMethod("SW_ChuShi", {"1"}, ctx), false);
  json op = open("select CZY_GongSiID,CZY_CaoZuoYuanID,CZY_XingMing,CZY_MiMa from CZY_CaoZuoYuanGong_SJB");
  ASSERT_EQ(op["rows"].size(), 1u);
  EXPECT_EQ(op["rows"][0][0], "GS000001");
  EXPECT_EQ(op["rows"][0][1], "CZ001");
  EXPECT_EQ(op["rows"][0][2], "超级管理员");
  std::string stored = op["rows"][0][3];
  // The stored value must verify against the first-run password under the default key, yet not
  // contain that password as plain text.
  EXPECT_TRUE(jx::verifyPassword(stored, "fovel", jx::defaultEncKey()).ok);
  EXPECT_EQ(stored.find("fovel"), std::string::npos);
  // Running and not expiring, so the company dialog keeps it so and the chooser takes it.
  EXPECT_EQ(open("select GS_GongSiID,GS_ZhuangTai,GS_QiXian from XTWH_GongSiJiBenXinXi_SJB")["rows"],
            json({{"GS000001", "正常运行", "2099-12-31"}}));

  // The method exists but gets the wrong number of arguments; unknown methods are refused the same
  // way.
  EXPECT_THROW(jx::server::callMethod("SW_HuiYuanChongZhi", {"a"}, ctx), DbError);  // wrong count
  EXPECT_THROW(jx::server::callMethod("NoSuchMethod", {}, ctx), DbError);
  // Reverses by character, not by byte: the two multi-byte characters come out whole and in
  // reverse order.
  EXPECT_EQ(jx::server::callMethod("ReverseString", {"会员ab"}, ctx), "ba员会");
}

// What a write touched, read from the backend text the marks are told about.
TEST(DescribeWrite, KindTableAndColumnsSet) {
  using K = jx::server::WriteNote::Kind;
  struct Row {
    const char* sql;
    K kind;
    const char* table;
    std::vector<std::string> columns;
  };
  // Table and column names come back lower-cased, with a k. qualifier dropped and quoted "C" read
  // as c. Commas and = inside string literals, including an E'' string with an escaped quote, are
  // skipped. A row-constructor set, inserts and deletes list no columns. A delete without FROM is
  // still a delete. A plain select, or a delete inside a WITH, is Unknown with no table.
  const Row rows[] = {
      {"UPDATE KHZL_KeHuZiLiaoXiangXi_SJB SET KH_DangQianYuCun = ?1, k.KH_ZongJiFen=$2 WHERE KH_ID = ?3 AND KH_MiMa=?4",
       K::Update, "khzl_kehuziliaoxiangxi_sjb", {"kh_dangqianyucun", "kh_zongjifen"}},
      {"update T set a='x=1, b=2' , \"C\" = f(d = 1) where e = 1", K::Update, "t", {"a", "c"}},
      {"update T set (a, b) = (1, 2)", K::Update, "t", {}},  // not read: every column
      {"update T set a = E'x\\', b = 1', c = 'y' where d = 1", K::Update, "t", {"a", "c"}},
      {"/* x */ insert into T(a) values(?1)", K::Insert, "t", {}},
      {"DELETE FROM T WHERE a=?1", K::Delete, "t", {}},
      {"delete T where a=1", K::Delete, "t", {}},
      {"select 1", K::Unknown, "", {}},
      {"with x as (delete from T returning 1) select 1", K::Unknown, "", {}},
  };
  for (const Row& r : rows) {
    auto note = jx::server::describeWrite(r.sql);
    EXPECT_EQ(note.kind, r.kind) << r.sql;
    EXPECT_EQ(note.table, r.table) << r.sql;
    EXPECT_EQ(note.columns, r.columns) << r.sql;
  }
}

// A batch is checked before any database worker sees it: every step shape that its run would
// refuse is refused by the outline alone (a batch of megabytes never reaches the writer), and the
// shapes a run takes pass.
TEST(CheckRequest, RefusesEveryStepShapeItsRunWouldRefuse) {
  const json update = {{"op", "execute"}, {"sql", "update T set a = :a where b = 1"}};
  auto with = [](json step, const char* field, json value) {
    step[field] = std::move(value);
    return step;
  };
  const json change = {{"kind", "update"}, {"key", "7"}, {"values", {{"a", "x"}}}};
  const json apply = {{"op", "apply"}, {"sql", "select a from T"}, {"changes", json::array({change})}};
  auto applyWith = [&](json c) { return with(apply, "changes", json::array({std::move(c)})); };
  struct Case {
    const char* name;
    json step;
    const char* says;
  };
  // Each case puts a bad step after a valid update, so it sits at index 1. The error must be an
  // InvalidArgument naming "step 1" and the word in says.
  const Case refused[] = {
      {"a parameter that is an array", with(update, "params", {{"a", json::array({1, 2})}}), "parameter"},
      {"a parameter that is an object", with(update, "params", {{"a", {{"b", "c"}}}}), "parameter"},
      {"parameters that are no object", with(update, "params", json::array({"x"})), "params"},
      {"an expected count that is text", with(update, "expect", "1"), "expect"},
      {"no statement", json{{"op", "execute"}}, "sql"},
      {"a change's value that is an array", applyWith(with(change, "values", {{"a", json::array()}})), "column"},
      {"an original that is an object", applyWith(with(change, "original", {{"a", {{"b", 1}}}})), "original"},
      {"an update without its key", applyWith({{"kind", "update"}, {"values", json::object()}}), "key"},
      {"an unknown change kind", applyWith({{"kind", "upsert"}, {"values", json::object()}}), "change kind"},
      {"an unknown op", json{{"op", "drop"}}, "unknown op"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    json batch = {{"op", "batch"}, {"steps", json::array({update, c.step})}};
    try {
      jx::server::checkRequest(batch);
      ADD_FAILURE() << "passed the outline";
    } catch (const DbError& e) {
      EXPECT_EQ(e.kind(), DbError::Kind::InvalidArgument);
      EXPECT_NE(std::string(e.what()).find("step 1"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
  // Shapes that must pass: null, blob-object and colon-prefixed parameters, an integer expect,
  // number, boolean and null change values with a text original, and an insert with no key.
  const json taken = {
      with(update, "params", {{"a", nullptr}, {":b", "x"}, {"c", {{"base64", "eA=="}}}}),
      with(update, "expect", 1),
      applyWith(with(with(change, "values", {{"a", 1.5}, {"b", true}, {"c", nullptr}}), "original", {{"a", "y"}})),
      applyWith({{"kind", "insert"}, {"values", {{"a", "x"}}}}),
  };
  EXPECT_NO_THROW(jx::server::checkRequest({{"op", "batch"}, {"steps", taken}}));
}

// Runs every ProviderTest once for each backend kind, naming each run by the kind's text. Each
// kind must therefore be a valid test-name suffix.
INSTANTIATE_TEST_SUITE_P(Backends, ProviderTest, ::testing::ValuesIn(jx::test::backendKinds()),
                         [](const auto& info) { return info.param; });

}  // namespace
