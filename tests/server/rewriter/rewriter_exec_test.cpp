// Rewritten client statements run on real engines: SQLite always, PostgreSQL when JX_TEST_PG
// holds a libpq connection string. Both must answer the same rows, and the rows the client
// expects from the original database.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>

#include "server/schema.h"
#include "server/sql_rewriter.h"
#include "server/sqlite/functions.h"
#include "tests/server/rewriter/test_catalog.h"

namespace jx::sql {
namespace {

using Param = std::optional<std::string>;  // nullopt binds NULL
using Params = std::map<std::string, Param>;
using Rows = std::vector<std::vector<std::string>>;
// Both engines turn a SQL NULL cell into this text, so expected rows can name NULL as kNull next
// to ordinary text values.
const std::string kNull = "<null>";

// Every cell arrives as text. affected holds the change count the engine reports for the statement
// just run.
struct Result {
  Rows rows;
  long affected = 0;
};

// The two engines behind the least the test needs: run backend SQL with text parameters.
class Engine {
 public:
  virtual ~Engine() = default;
  // Picks the rewriter's target in client() and the column spelling in createTables().
  virtual Dialect dialect() const = 0;
  virtual void ddl(const std::string& sql) = 0;
  // Throws std::runtime_error with the engine's message.
  virtual Result run(const std::string& sql, const std::vector<Param>& params) = 0;

  // The client's statement: rewritten, then run with its named values.
  Result client(const std::string& sql, const Params& values = {}) {
    // The rewriter is given this engine's dialect and the test catalogue. rw.params names the
    // placeholders of rw.text in order, so bound[i] becomes parameter i+1.
    Rewritten rw = rewrite(sql, dialect(), test::testCatalog());
    std::vector<Param> bound;
    for (const std::string& name : rw.params) {
      auto it = values.find(name);
      // A placeholder with no value fails before anything reaches the engine. Values the statement
      // never names are ignored.
      if (it == values.end()) throw std::runtime_error("test binds no value for :" + name);
      bound.push_back(it->second);
    }
    return run(rw.text, bound);
  }
};

class SqliteEngine final : public Engine {
 public:
  SqliteEngine() {
    // An in-memory database, so each SqliteEngine starts with no tables and loses everything when
    // closed.
    if (sqlite3_open(":memory:", &db_) != SQLITE_OK) throw std::runtime_error("sqlite open");
    // The project's SQLite functions are registered on this connection before any statement is
    // prepared.
    jx::sqlite::registerFunctions(db_);
  }
  ~SqliteEngine() override { sqlite3_close(db_); }
  Dialect dialect() const override { return Dialect::SQLite; }
  void ddl(const std::string& sql) override {
    char* err = nullptr;
    // sqlite3_exec may run several statements. Its error text is allocated by SQLite and must go
    // back through sqlite3_free; "?" covers a failure with no message.
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
      std::string msg = err ? err : "?";
      sqlite3_free(err);
      throw std::runtime_error(msg + " in " + sql);
    }
  }
  Result run(const std::string& sql, const std::vector<Param>& params) override {
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    // Only the first statement is prepared; tail points just past it.
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, &tail) != SQLITE_OK)
      throw std::runtime_error(std::string(sqlite3_errmsg(db_)) + " in " + sql);
    // Finalizes the statement on every exit, including the throws below.
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guard(st, sqlite3_finalize);
    // Anything after the first statement would be silently skipped, so leftover text is an error.
    if (tail && *tail) throw std::runtime_error("tail left: " + std::string(tail));
    for (size_t i = 0; i < params.size(); ++i) {
      // A nullopt value is left unbound, which SQLite treats as NULL. Indexes are 1-based, and
      // SQLITE_TRANSIENT makes SQLite copy the bytes.
      if (params[i]) sqlite3_bind_text(st, int(i + 1), params[i]->data(), int(params[i]->size()), SQLITE_TRANSIENT);
    }
    Result r;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      auto& row = r.rows.emplace_back();
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        // column_text gives numbers in SQLite's own text form. A NULL cell yields a null pointer
        // and becomes kNull.
        const unsigned char* v = sqlite3_column_text(st, c);
        row.push_back(v ? reinterpret_cast<const char*>(v) : kNull);
      }
    }
    // The loop stops on SQLITE_DONE or on any error; only DONE is success.
    if (rc != SQLITE_DONE) throw std::runtime_error(std::string(sqlite3_errmsg(db_)) + " in " + sql);
    // sqlite3_changes counts rows touched by the latest INSERT, UPDATE or DELETE on the
    // connection. After a SELECT it still holds the last write's count, so tests only check
    // affected after writes.
    r.affected = sqlite3_changes(db_);
    return r;
  }

 private:
  sqlite3* db_ = nullptr;
};

class PgEngine final : public Engine {
 public:
  explicit PgEngine(const char* conninfo) : conn_(PQconnectdb(conninfo)) {
    // PQconnectdb returns a connection object even when it fails, so success is judged by its
    // status.
    if (PQstatus(conn_) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(conn_));
    // A fresh schema per run, so reruns start from nothing.
    ddl("SET client_min_messages TO warning");
    ddl("DROP SCHEMA IF EXISTS jx_rewriter_test CASCADE");
    ddl("CREATE SCHEMA jx_rewriter_test");
    // Unqualified table names in later DDL and queries resolve into the test schema.
    ddl("SET search_path TO jx_rewriter_test");
  }
  ~PgEngine() override {
    // Drops the schema on teardown. The result is cleared and any error is ignored.
    PQclear(PQexec(conn_, "DROP SCHEMA IF EXISTS jx_rewriter_test CASCADE"));
    PQfinish(conn_);
  }
  Dialect dialect() const override { return Dialect::Postgres; }
  // DDL goes through run(), so it fails with the same message shape as queries.
  void ddl(const std::string& sql) override { run(sql, {}); }
  Result run(const std::string& sql, const std::vector<Param>& params) override {
    std::vector<const char*> values;
    // A null pointer in paramValues is how libpq sends NULL. The c_str pointers stay valid because
    // params outlives the call.
    for (const Param& p : params) values.push_back(p ? p->c_str() : nullptr);
    std::unique_ptr<PGresult, void (*)(PGresult*)> res(
        PQexecParams(conn_, sql.c_str(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0), PQclear);
    auto status = PQresultStatus(res.get());
    // COMMAND_OK covers DDL and writes, TUPLES_OK covers row results; any other status is a
    // failure.
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
      throw std::runtime_error(std::string(PQerrorMessage(conn_)) + " in " + sql);
    Result r;
    for (int i = 0; i < PQntuples(res.get()); ++i) {
      auto& row = r.rows.emplace_back();
      for (int c = 0; c < PQnfields(res.get()); ++c)
        row.push_back(PQgetisnull(res.get(), i, c) ? kNull : PQgetvalue(res.get(), i, c));
    }
    const char* n = PQcmdTuples(res.get());
    // PQcmdTuples gives the count as text, for example "1" after "UPDATE 1". It gives an empty
    // string for commands without a count, which maps to 0.
    r.affected = (n && *n) ? std::atol(n) : 0;
    return r;
  }

 private:
  PGconn* conn_;
};

// The fixture tables from the catalogue: identities that only grow, text that defaults to ''.
void createTables(Engine& db) {
  // Builds one CREATE TABLE per catalogue table, with columns in catalogue order; that order is
  // what select * returns. For a table with ID and LB_GongSiID on SQLite: "CREATE TABLE t (ID
  // INTEGER PRIMARY KEY AUTOINCREMENT, LB_GongSiID TEXT DEFAULT '')".
  for (const schema::Table& t : test::testCatalog().tables()) {
    std::string sql = "CREATE TABLE " + t.name + " (";
    for (const schema::Column& c : t.columns) {
      // Comparing addresses with the first column puts a comma before every column but the first.
      if (&c != &t.columns.front()) sql += ", ";
      sql += c.name;
      if (c.type == schema::ColumnType::Identity)
        sql += db.dialect() == Dialect::SQLite ? " INTEGER PRIMARY KEY AUTOINCREMENT"
                                               : " BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY";
      else
        sql += " TEXT DEFAULT ''";
    }
    db.ddl(sql + ")");
  }
}

// Rows written the way the client writes them: INSERTs with named values, through the rewriter.
void fill(Engine& db) {
  // Fresh tables give these two categories identities 1 and 2. The members' KH_LeiBieID values "1"
  // and "2" join to them, while "" joins to nothing.
  for (auto [name, cat] : {std::pair{"普通", "1"}, {"VIP", "2"}})
    db.client("insert into KHZL_KeHuLeiBieXiangXi_SJB(PID,LB_GongSiID,LB_MingCheng) values(:p,:g,:n)",
              {{"p", "0"}, {"g", "GS000001"}, {"n", name}});
  struct Member { const char *no, *name, *phone, *company, *level, *spent, *day; Param recent; };
  // Members get KH_ID 1 to 3. The lowercase "jx000003", the padded "  7.5" and the NULL recent
  // date feed the case, LIKE and NULL queries.
  for (const Member& m : {Member{"JX000001", "张三", "13800000001", "GS000001", "1", "100.00", "2024-05-01", "2024-05-03"},
                          Member{"JX000002", "李四", "13800000002", "GS000001", "2", "50", "2024-05-10", std::nullopt},
                          Member{"jx000003", "张伟", "13800000003", "GS000002", "", "  7.5", "2024-06-01", "2024-05-01"}})
    db.client("insert into KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao,KH_MingCheng,KH_ShouJi,KH_GongSiID,KH_LeiBieID,"
              "KH_XiaoFeiZongE,KH_RiQi,KH_ZuiJinLianXiRiQi) values(:b,:n,:s,:g,:l,:x,:r,:z)",
              {{"b", m.no}, {"n", m.name}, {"s", m.phone}, {"g", m.company}, {"l", m.level}, {"x", m.spent},
               {"r", m.day}, {"z", m.recent}});
  struct Entry { const char *company, *kind, *income, *year, *month, *day; };
  // With these rows, GS000001 income sums to 12.50+1.25+2.5+0.10 = 16.35, and the blank amount
  // adds nothing. Five rows have month "05" or "5", which the integer month query counts.
  for (const Entry& e : {Entry{"GS000001", "收入", "12.50", "2024", "05", "01"},
                         Entry{"GS000001", "收入", "    1.25", "2024", "5", "1"},
                         Entry{"GS000001", "支出", "", "2024", "05", "01"},
                         Entry{"GS000001", "收入", "2.5", "2024", "05", "02"},
                         Entry{"GS000001", "收入", "0.10", "", "", ""},  // blank date parts must not break a query
                         Entry{"GS000002", "收入", "0.20", "2024", "05", "01"}})
    db.client("insert into XTWH_GongSiLiuShuiXiangXi_SJB(LS_GongSiID,LS_LeiBie,LS_ShouRuJinE,LS_NianFen,LS_YueDu,LS_LRiQi)"
              " values(:g,:k,:a,:y,:m,:d)",
              {{"g", e.company}, {"k", e.kind}, {"a", e.income}, {"y", e.year}, {"m", e.month}, {"d", e.day}});
  // No stock product code equals a category name, so the right join keeps stock rows unmatched.
  // For GS000001 it counts 2.
  for (auto [company, product, qty] : {std::tuple{"GS000001", "CP000001", "10"}, {"GS000002", "CP000001", "5"},
                                       {"GS000001", "CP000002", "3"}})
    db.client("insert into XSYW_ChanPinKuCunQingKuang_SJB(KC_GongSiID,KC_BianHaoID,KC_ShuLiang) values(:g,:p,:q)",
              {{"g", company}, {"p", product}, {"q", qty}});
  // Contacts get LXR_ID 1 and 2, so id 2 finds 赵六.
  for (const char* name : {"王五", "赵六"})
    db.client("insert into KHZL_KehuLianXiRenXiangXi_SJB(LXR_KeHuID,LXR_XingMing) values('JX000001',:n)", {{"n", name}});
}

// expected is compared as a whole, so row order and column order must match exactly, with kNull
// for NULL cells.
struct Query {
  const char* name;
  const char* sql;
  Params values;
  Rows expected;
};

// The starting set of client statements (sql-cases), with values as parameters.
const std::vector<Query>& queries() {
  // Built once on first call. The expectations assume fill() ran on fresh tables and nothing else
  // has written yet.
  static const std::vector<Query> q = {
      {"top 1 by business key", "select top 1 KH_MingCheng from KHZL_KeHuZiLiaoXiangXi_SJB where KH_BianHao=:b",
       {{"b", "JX000001"}}, {{"张三"}}},
      {"next number from top 1 desc", "SELECT TOP 1 KH_ID FROM KHZL_KeHuZiLiaoXiangXi_SJB ORDER BY KH_ID DESC", {}, {{"3"}}},
      {"top 10 order desc", "select top 10  KH_BianHao from KHZL_KeHuZiLiaoXiangXi_SJB where KH_GongSiID=:g order by KH_ID desc",
       {{"g", "GS000001"}}, {{"JX000002"}, {"JX000001"}}},
      {"plus concatenation with like",
       "select count(KH_ID) from KHZL_KeHuZiLiaoXiangXi_SJB where KH_GongSiID=:g and KH_BianHao+KH_MingCheng+KH_ShouJi like:p",
       {{"g", "GS000001"}, {"p", "%张%"}}, {{"1"}}},
      {"plus concatenation across columns",
       "select KH_BianHao+'/'+KH_MingCheng from KHZL_KeHuZiLiaoXiangXi_SJB where KH_BianHao+KH_ShouJi=:k",
       {{"k", "JX00000213800000002"}}, {{"JX000002/李四"}}},
      {"sum of text money", "SELECT SUM(LS_ShouRuJinE) AS LS_ShouRuJinE FROM XTWH_GongSiLiuShuiXiangXi_SJB where LS_GongSiID=:g",
       {{"g", "GS000001"}}, {{"16.35"}}},
      {"sum with unquoted year, month, day glued to and",
       "SELECT SUM(LS_ShouRuJinE) AS LS_ShouRuJinE FROM XTWH_GongSiLiuShuiXiangXi_SJB where LS_GongSiID=:g and "
       "LS_NianFen=2024and LS_YueDu=05and LS_LRiQi=1 and LS_LeiBie=:k",
       {{"g", "GS000001"}, {"k", "收入"}}, {{"13.75"}}},
      {"text month against integer", "select count(LS_ID) from XTWH_GongSiLiuShuiXiangXi_SJB where LS_YueDu=5", {}, {{"5"}}},
      {"comparisons in parentheses", "select count(LS_ID) from XTWH_GongSiLiuShuiXiangXi_SJB where (LS_YueDu=5) and (LS_ID=:id or LS_ID='2')",
       {{"id", "1"}}, {{"2"}}},
      {"sum of no rows is null", "SELECT SUM(LS_ShouRuJinE) AS LS_ShouRuJinE FROM XTWH_GongSiLiuShuiXiangXi_SJB where LS_GongSiID=:g",
       {{"g", "none"}}, {{kNull}}},
      {"left join text = identity",
       "select KH_BianHao,LB_MingCheng from KHZL_KeHuZiLiaoXiangXi_SJB left join KHZL_KeHuLeiBieXiangXi_SJB on "
       "KHZL_KeHuZiLiaoXiangXi_SJB.KH_LeiBieID=KHZL_KeHuLeiBieXiangXi_SJB.ID order by KH_ID",
       {}, {{"JX000001", "普通"}, {"JX000002", "VIP"}, {"jx000003", kNull}}},
      {"comma join text = identity",
       "select KH_BianHao,LB_MingCheng from KHZL_KeHuZiLiaoXiangXi_SJB,KHZL_KeHuLeiBieXiangXi_SJB where "
       "KHZL_KeHuZiLiaoXiangXi_SJB.KH_LeiBieID=KHZL_KeHuLeiBieXiangXi_SJB.ID and KH_GongSiID=:g order by KH_BianHao",
       {{"g", "GS000001"}}, {{"JX000001", "普通"}, {"JX000002", "VIP"}}},
      {"top 1 over a join orders by the first table's identity",
       "select top 1 KH_BianHao from KHZL_KeHuZiLiaoXiangXi_SJB left join KHZL_KeHuLeiBieXiangXi_SJB on KH_LeiBieID=ID "
       "where LB_GongSiID=:g", {{"g", "GS000001"}}, {{"JX000001"}}},
      {"identity = quoted digits", "select LB_MingCheng from KHZL_KeHuLeiBieXiangXi_SJB where ID='2'", {}, {{"VIP"}}},
      {"identity = empty quotes", "select LB_MingCheng from KHZL_KeHuLeiBieXiangXi_SJB where ID=''", {}, {}},
      {"identity = parameter", "select top 1 LXR_XingMing from KHZL_KehuLianXiRenXiangXi_SJB where LXR_ID=:id",
       {{"id", "2"}}, {{"赵六"}}},
      {"identity = empty parameter", "select top 1 * from KHZL_KehuLianXiRenXiangXi_SJB where LXR_ID=:id", {{"id", ""}}, {}},
      {"identity = injected parameter", "select LXR_XingMing from KHZL_KehuLianXiRenXiangXi_SJB where LXR_ID=:id",
       {{"id", "1 OR 1=1"}}, {}},
      {"quote glued to and",
       "select KC_ShuLiang from XSYW_ChanPinKuCunQingKuang_SJB where KC_GongSiID='GS000001'and KC_BianHaoID='CP000001'", {},
       {{"10"}}},
      {"right join", "select count(KC_ID) from KHZL_KeHuLeiBieXiangXi_SJB right join XSYW_ChanPinKuCunQingKuang_SJB on "
       "KHZL_KeHuLeiBieXiangXi_SJB.LB_MingCheng=XSYW_ChanPinKuCunQingKuang_SJB.KC_BianHaoID where KC_GongSiID=:g",
       {{"g", "GS000001"}}, {{"2"}}},
      {"date text range", "select count(KH_ID) from KHZL_KeHuZiLiaoXiangXi_SJB where KH_RiQi>=:a and KH_RiQi<=:b",
       {{"a", "2024-05-01"}, {"b", "2024-05-10"}}, {{"2"}}},
      {"like ignores case", "select count(KH_ID) from KHZL_KeHuZiLiaoXiangXi_SJB where KH_BianHao like :p", {{"p", "%jx%"}}, {{"3"}}},
      {"where 1=1", "select count(LS_ID) from XTWH_GongSiLiuShuiXiangXi_SJB where 1=1  and LS_GongSiID=:g",
       {{"g", "GS000001"}}, {{"5"}}},
      {"tree by id", "select LB_MingCheng from KHZL_KeHuLeiBieXiangXi_SJB where LB_GongSiID=:g order by id",
       {{"g", "GS000001"}}, {{"普通"}, {"VIP"}}},
      {"nulls last on desc where a join leaves NULLs",
       "select KH_BianHao from KHZL_KeHuZiLiaoXiangXi_SJB left join KHZL_KeHuLeiBieXiangXi_SJB on KH_LeiBieID=ID "
       "order by LB_MingCheng desc", {}, {{"JX000001"}, {"JX000002"}, {"jx000003"}}},
      {"right join as the left join turned round, star in the written order",
       "select * from KHZL_KeHuLeiBieXiangXi_SJB right join KHZL_KeHuZiLiaoXiangXi_SJB on KH_LeiBieID=ID "
       "where KH_GongSiID=:g order by KH_ID desc", {{"g", "GS000001"}},
       {{"2", "0", "GS000001", "VIP", "2", "JX000002", "李四", "13800000002", "GS000001", "2", "50", "2024-05-10", kNull},
        {"1", "0", "GS000001", "普通", "1", "JX000001", "张三", "13800000001", "GS000001", "1", "100.00", "2024-05-01",
         "2024-05-03"}}},
      {"typed login name with a comment", "select count(KH_ID) from KHZL_KeHuZiLiaoXiangXi_SJB where KH_BianHao=:u and KH_ShouJi=:p",
       {{"u", "JX000001'--"}, {"p", "x"}}, {{"0"}}},
      {"typed OR injection", "select count(KH_ID) from KHZL_KeHuZiLiaoXiangXi_SJB where KH_BianHao=:u",
       {{"u", "x' OR '1'='1"}}, {{"0"}}},
  };
  return q;
}

void checkQueries(Engine& db) {
  // Each query is checked alone. A thrown engine or rewriter error is recorded under the query's
  // name and the loop goes on to the next.
  for (const Query& q : queries()) {
    try {
      EXPECT_EQ(db.client(q.sql, q.values).rows, q.expected) << q.name;
    } catch (const std::exception& e) {
      ADD_FAILURE() << q.name << ": " << e.what();
    }
  }
}

// Writes with hostile values change nothing; a quote in a value is stored as typed.
void checkWrites(Engine& db) {
  const char* update = "update KHZL_KeHuZiLiaoXiangXi_SJB set KH_MingCheng=:n where KH_BianHao=:b";
  // The hostile business keys are bound as plain values, match no member and change no row.
  EXPECT_EQ(db.client(update, {{"n", "x"}, {"b", "x' OR '1'='1"}}).affected, 0);
  EXPECT_EQ(db.client(update, {{"n", "x"}, {"b", "admin'--"}}).affected, 0);
  // "0 or 1=1" as an identity value deletes nothing; the count of 2 contacts below confirms it.
  EXPECT_EQ(db.client("delete from KHZL_KehuLianXiRenXiangXi_SJB where LXR_ID=:id", {{"id", "0 or 1=1"}}).affected, 0);
  // A quote and comment marks in a value are stored as typed, replacing 李四 for JX000002.
  EXPECT_EQ(db.client(update, {{"n", "O'Brien'--"}, {"b", "JX000002"}}).affected, 1);
  EXPECT_EQ(db.client("select KH_MingCheng from KHZL_KeHuZiLiaoXiangXi_SJB order by KH_ID").rows,
            (Rows{{"张三"}, {"O'Brien'--"}, {"张伟"}}));
  EXPECT_EQ(db.client("select count(LXR_ID) from KHZL_KehuLianXiRenXiangXi_SJB").rows, (Rows{{"2"}}));
  // The first row stays the first after an update moved it (PostgreSQL heap order).
  db.client(update, {{"n", "张三"}, {"b", "JX000001"}});
  EXPECT_EQ(db.client("select top 1 KH_BianHao from KHZL_KeHuZiLiaoXiangXi_SJB").rows, (Rows{{"JX000001"}}));
}

// Exact sums: same text on both engines, the largest scale of the values.
void checkSums(Engine& db) {
  // Each group inserts under its own company key so its sum never mixes with fill()'s rows. Only
  // company and quantity are given.
  struct Group { const char* key; std::vector<Param> amounts; const char* sum; };
  // Blank, space-only and NULL amounts add nothing, so group D's sum is NULL. The result takes the
  // largest scale among the values: "-1.5"+"1.50" gives "0.00", and 1e2 plus 2.50E-1 (0.250, scale
  // 3) gives "100.250".
  const Group groups[] = {
      {"A", {"12.50", "1.25"}, "13.75"},  {"B", {"1", "2.5"}, "3.5"},       {"C", {"0.10", "0.20"}, "0.30"},
      {"D", {"", "   ", std::nullopt}, nullptr}, {"E", {"-1.5", "1.50"}, "0.00"}, {"F", {" 7 ", std::nullopt, "+.5"}, "7.5"},
      {"G", {"99999999999999.99", "0.01"}, "100000000000000.00"}, {"H", {"1e2", "2.50E-1"}, "100.250"},
  };
  const char* insert = "insert into XSYW_ChanPinKuCunQingKuang_SJB(KC_GongSiID,KC_ShuLiang) values(:g,:q)";
  const char* sum = "select sum(KC_ShuLiang) from XSYW_ChanPinKuCunQingKuang_SJB where KC_GongSiID=:g";
  for (const Group& g : groups) {
    // A group's amounts are all inserted before its sum is read.
    for (const Param& a : g.amounts) db.client(insert, {{"g", g.key}, {"q", a}});
    EXPECT_EQ(db.client(sum, {{"g", g.key}}).rows, (Rows{{g.sum ? g.sum : kNull}})) << g.key;
  }
  // The insert succeeds because the column is TEXT. The sum over a non-numeric amount must then
  // fail on either engine.
  db.client(insert, {{"g", "bad"}, {"q", "12元"}});
  EXPECT_THROW(db.client(sum, {{"g", "bad"}}), std::runtime_error);
}

// Order matters: queries expect fill()'s rows untouched, checkWrites renames a member after the
// queries have run, and checkSums adds stock rows under separate keys.
void runAll(Engine& db) {
  createTables(db);
  fill(db);
  checkQueries(db);
  checkWrites(db);
  checkSums(db);
}

// Runs unconditionally, against a fresh in-memory database.
TEST(RewriteExec, Sqlite) {
  SqliteEngine db;
  runAll(db);
}

TEST(RewriteExec, Postgres) {
  const char* conninfo = std::getenv("JX_TEST_PG");
  // An unset or empty variable skips the test rather than failing it.
  if (!conninfo || !*conninfo) GTEST_SKIP() << "JX_TEST_PG not set";
  PgEngine db(conninfo);
  runAll(db);
}

}  // namespace
}  // namespace jx::sql
