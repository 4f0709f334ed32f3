// Text searches through the trigram index: which typed patterns the index may answer, the
// backends' cut of a prefilter that cannot help, and searches on both engines that answer
// exactly the rows a plain scan answers while the index follows inserts, updates and deletes.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "server/provider.h"
#include "server/schema.h"
#include "server/sql_rewriter.h"
#include "server/text_search.h"
#include "tests/server/support/test_db.h"

namespace jx::server {
namespace {

using json = nlohmann::json;
namespace search = jx::server::search;

const std::string kMembers = "KHZL_KeHuZiLiaoXiangXi_SJB";

// "%" + the text with %, _, [ and \ escaped + "%", as the client writes typed text.
std::string typed(const std::string& text) {
  std::string out = "%";
  for (char c : text) {
    if (c == '%' || c == '_' || c == '[' || c == '\\') out += '\\';
    out += c;
  }
  return out + "%";
}

TEST(TrigramPattern, OnlyAPatternOpenAtBothEndsWithThreeLiteralCharactersUsesTheIndex) {
  struct Case {
    std::string pattern;
    bool indexed;
  } cases[] = {
      {"%abc%", true},
      {"%ab%", false},                  // two characters give no trigram
      {"%a_c%", false},                 // a wildcard breaks the run
      {typed("a%c"), false},            // so does an escaped one (the index pattern has '_' there)
      {typed("a[c"), true},             // an escaped '[' is an ordinary character
      {typed("张三丰"), true},          // characters, not bytes
      {typed("张三"), false},
      {"abc%", false},                  // a prefix: the joined text cannot stand in for column two
      {"%abc", false},
      {"%abc\\%", false},               // the last '%' is literal
      {"%abc\\\\%", true},              // an escaped backslash, then the wildcard
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(search::hasTrigramRun(c.pattern), c.indexed) << c.pattern;

  EXPECT_EQ(search::unescapedSuperset(typed("10%")), "%10_%");
  EXPECT_EQ(search::unescapedSuperset(typed("a_b")), "%a_b%");
  EXPECT_EQ(search::unescapedSuperset(typed("a[b\\c")), "%a[b\\c%");
}

TEST(SearchPattern, TheCharacterIndexLooksUpEveryLiteralCharacterAndCaselessTextIsTold) {
  EXPECT_EQ(search::likeCharacters(typed("王明")), (std::set<std::string>{"王", "明"}));
  EXPECT_EQ(search::likeCharacters(typed("Ab")), (std::set<std::string>{"a", "b"}));  // folded as the index holds them
  EXPECT_EQ(search::likeCharacters(typed("1%")), (std::set<std::string>{"1", "%"}));  // an escaped '%' is a character
  EXPECT_EQ(search::likeCharacters("%a_b%"), (std::set<std::string>{"a", "b"}));      // wildcards are not
  EXPECT_TRUE(search::likeCharacters("%%").empty());
  EXPECT_EQ(search::likeTrigrams(typed("王小明")), (std::set<std::string>{"王小明"}));
  EXPECT_EQ(search::likeTrigrams("%Abcd_xyz%"), (std::set<std::string>{"abc", "bcd", "xyz"}));
  EXPECT_TRUE(search::likeTrigrams(typed("ab")).empty());

  struct Case {
    std::string pattern;
    bool caseless;
  } cases[] = {
      {typed("0571-12"), true}, {typed("会员"), true},   {typed("王明 (3号)"), true}, {typed("１２"), true},
      {typed("a"), false},      {typed("会员A"), false}, {typed("Ａ"), false},         {typed("é"), false},
  };
  for (const auto& c : cases) EXPECT_EQ(search::caseless(c.pattern), c.caseless) << c.pattern;
}

TEST(SearchRoute, KeepsThePrefilterThatHelpsAndWritesLikeForCaselessText) {
  const schema::Table& members = *schema::Catalog::instance().findTable(kMembers);
  auto statement = [&](const sql::DialectRules& rules) {
    const std::string p1 = std::string(1, rules.paramSigil) + "1", p2 = std::string(1, rules.paramSigil) + "2";
    return "SELECT 1 FROM T m WHERE m.a=" + p1 + " AND (" + search::prefilter(members, rules, "m", 2) + "(m.b " +
           search::likeOperator(rules, "LIKE", 2) + " " + p2 + " ESCAPE '\\'))";
  };
  const bool ready = true, missing = false, common = true, rare = false;
  struct Case {
    Value value;
    bool indexReady, commonCharacters;
    const char* through;  // "trigrams", "characters" or "" (the plain test)
  } cases[] = {
      {Value::text("%abc%"), ready, rare, "trigrams"},
      {Value::text("%王明%"), ready, rare, "characters"},
      {Value::text("%1%"), ready, rare, "characters"},
      {Value::text("%1%"), ready, common, ""},         // in most rows: the plain scan is cheaper
      {Value::text("%abc%"), ready, common, ""},       // so for a trigram in most rows
      {Value::text("%%"), ready, rare, ""},            // no character to look up
      {Value::null(), ready, rare, ""},
      {Value::text("%abc%"), missing, rare, ""},       // PostgreSQL without the index
  };
  for (const auto* rules : {&sql::sqliteRules(), &sql::postgresRules()}) {
    const std::string sql = statement(*rules);
    for (const auto& c : cases) {
      search::Routing routing{[&](const std::string&) { return c.indexReady; },
                              [&](const std::string&, const std::set<std::string>&) { return c.commonCharacters; }};
      std::string scratch;
      const std::string out = search::route(sql, {Value::text("GS1"), c.value}, routing, scratch);
      const bool trigrams = out.find(rules == &sql::sqliteRules() ? search::textTableName(members) + " "
                                                                 : search::indexName(members)) != std::string::npos;
      const bool characters = out.find(rules == &sql::sqliteRules() ? search::charsTableName(members) + " "
                                                                   : search::charsIndexName(members)) != std::string::npos;
      EXPECT_EQ(trigrams, std::string(c.through) == "trigrams") << c.value.data << "\n" << out;
      EXPECT_EQ(characters, std::string(c.through) == "characters") << c.value.data << "\n" << out;
      EXPECT_NE(out.find("(m.b "), std::string::npos) << out;  // the test itself always stays
    }
  }
  // PostgreSQL's ILIKE becomes LIKE for a text without letters only.
  const std::string pg = statement(sql::postgresRules());
  for (const auto& [text, like] : std::vector<std::pair<std::string, bool>>{{"%12%", true}, {"%王明%", true}, {"%ab%", false}}) {
    std::string scratch;
    const std::string out = search::route(pg, {Value::text("GS1"), Value::text(text)}, {}, scratch);
    EXPECT_EQ(out.find(" LIKE $2") != std::string::npos, like) << out;
    EXPECT_EQ(out.find("ILIKE $2 ESCAPE") != std::string::npos, !like) << out;
  }

  // Text without a marker of this process is never touched, even one that looks like it.
  const std::string forged = "DELETE FROM T WHERE a='/*jx:search:0000000000000000:1:x*/' AND id=?1 AND b='/*jx:end:0000000000000000*/'";
  std::string scratch;
  EXPECT_EQ(&search::route(forged, {Value::text("%a%")}, {}, scratch), &forged);
}

class TextSearch : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    database_ = std::make_unique<jx::test::TestDatabase>(GetParam());
    if (!database_->available()) GTEST_SKIP() << "JX_TEST_PG not set";
    db_ = database_->connect();
  }

  void exec(const std::string& clientSql, const json& values = json::object()) {
    auto rw = sql::rewrite(clientSql, db_->dialect(), schema::Catalog::instance());
    db_->execute(rw.text, bindByName(rw.params, values));
  }

  void addMember(const std::string& number, const char* name, const std::string& mobile) {
    exec("insert into KHZL_KeHuZiLiaoXiangXi_SJB (KH_BianHao, KH_MingCheng, KH_ShouJi, KH_GongSiID) "
         "values (:b, :m, :s, 'GS1')",
         {{"b", number}, {"m", name ? json(name) : json(nullptr)}, {"s", mobile}});
  }

  // Member numbers found by the client's statement with `where`, bound to the typed text.
  std::set<std::string> found(const std::string& where, const std::string& text) {
    auto rw = sql::rewrite("select KH_BianHao from KHZL_KeHuZiLiaoXiangXi_SJB m where m.KH_GongSiID=:g and " + where,
                           db_->dialect(), schema::Catalog::instance());
    EXPECT_NE(rw.text.find("/*jx:search:"), std::string::npos) << rw.text;
    auto rs = db_->query(rw.text, bindByName(rw.params, {{"g", "GS1"}, {"t", typed(text)}}));
    std::set<std::string> out;
    for (const auto& row : rs.rows) out.insert(row[0].data);
    return out;
  }

  // The same, through the statement the rewriter wrote before the indexes: the plain LIKE
  // (ILIKE on PostgreSQL) over the company's rows.
  std::set<std::string> plain(const std::string& where, const std::string& text) {
    const auto& rules = db_->rules();
    std::string test = where;
    for (size_t at; (at = test.find(":t")) != std::string::npos;) test.replace(at, 2, db_->placeholder(2));
    for (size_t at = 0; (at = test.find(" like ", at)) != std::string::npos; at += 2)
      test.replace(at + 1, 4, rules.caseInsensitiveLike);
    for (size_t at; (at = test.find('+')) != std::string::npos;) test.replace(at, 1, "||");
    auto rs = db_->query("select KH_BianHao from KHZL_KeHuZiLiaoXiangXi_SJB m where m.KH_GongSiID=" + db_->placeholder(1) +
                             " and " + test,
                         {Value::text("GS1"), Value::text(typed(text))});
    std::set<std::string> out;
    for (const auto& row : rs.rows) out.insert(row[0].data);
    return out;
  }

  std::unique_ptr<jx::test::TestDatabase> database_;
  std::unique_ptr<Backend> db_;
};

const std::string kEachColumn =
    "(KH_BianHao like :t escape '\\' or KH_MingCheng like :t escape '\\' or KH_ShouJi like :t escape '\\')";
const std::string kJoined = "KH_BianHao+KH_MingCheng+KH_ShouJi like :t escape '\\'";

TEST_P(TextSearch, AnswersWhatThePlainLikeAnswersForAnyTypedText) {
  addMember("HY001", "张三丰", "13800001111");
  addMember("HY002", "Li 10% off", "13900002222");
  addMember("HY003", "a_b[c]", "");
  addMember("AB12", "34XY", "");
  addMember("HY005", nullptr, "15000005555");
  addMember("hy006", "Mixed Case", "");

  struct Case {
    std::string text;
    std::set<std::string> eachColumn, joined;
  } cases[] = {
      {"张三丰", {"HY001"}, {"HY001"}},
      {"10% o", {"HY002"}, {"HY002"}},               // '%' is a character
      {"0%", {"HY002"}, {"HY002"}},                  // too short for the index: the plain scan
      {"_b[", {"HY003"}, {"HY003"}},                 // '_' and '[' are characters
      {"a_c", {}, {}},
      {"1234", {}, {"AB12"}},                        // only the joined text runs across columns
      {"HY00", {"HY001", "HY002", "HY003", "HY005", "hy006"}, {"HY001", "HY002", "HY003", "hy006"}},
      {"15000005555", {"HY005"}, {}},                // a NULL name empties the joined text, as before
      {"mixed CASE", {"hy006"}, {"hy006"}},          // case as the plain LIKE has it
      {"3800001", {"HY001"}, {"HY001"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(found(kEachColumn, c.text), c.eachColumn) << c.text;
    EXPECT_EQ(found(kJoined, c.text), c.joined) << c.text;
  }
}

// One or two characters go through the character index (or, where its characters are common,
// the plain scan), and PostgreSQL tests a text without letters with LIKE: every answer is the
// plain LIKE's, whatever the text's case, wildcards or the columns it runs across.
TEST_P(TextSearch, ShortTextsAnswerWhatThePlainLikeAnswers) {
  addMember("HY001", "张三丰", "13800001111");
  addMember("HY002", "Li 10% off", "13900002222");
  addMember("HY003", "a_b[c]", "");
  addMember("AB12", "34XY", "");
  addMember("HY005", nullptr, "15000005555");
  addMember("hy006", "Mixed Case", "");
  addMember("HY007", "王明", "0571-8888");
  addMember("HY008", "ÉCOLE", "");
  const char* texts[] = {"张", "三丰", "王", "王明", "明王", "1", "12", "23", "0%", "%", "_", "[", "\\", "-8",
                         "a", "A", "y", "Ec", "é", "É", "hy", "HY0", "0571-8888", "王明0", "会员", "X"};
  int nonEmpty = 0;
  for (const char* t : texts) {
    for (const auto& where : {kEachColumn, kJoined}) {
      std::set<std::string> want = plain(where, t);
      EXPECT_EQ(found(where, t), want) << t << " in " << where;
      nonEmpty += want.empty() ? 0 : 1;
    }
  }
  EXPECT_GT(nonEmpty, 30);  // the table finds rows, not only nothing
}

TEST_P(TextSearch, TheIndexFollowsInsertsUpdatesAndDeletes) {
  addMember("HY001", "张三丰", "13800001111");
  addMember("HY002", "Li Si", "13900002222");
  EXPECT_EQ(found(kEachColumn, "张三丰"), std::set<std::string>{"HY001"});

  exec("update KHZL_KeHuZiLiaoXiangXi_SJB set KH_MingCheng='王五六' where KH_BianHao='HY001'");
  EXPECT_TRUE(found(kEachColumn, "张三丰").empty());
  EXPECT_EQ(found(kEachColumn, "王五六"), std::set<std::string>{"HY001"});

  // A posting's update of other columns leaves the text as it is.
  exec("update KHZL_KeHuZiLiaoXiangXi_SJB set KH_DangQianYuCun='10.00' where KH_BianHao='HY001'");
  EXPECT_EQ(found(kJoined, "HY001王五六"), std::set<std::string>{"HY001"});

  exec("delete from KHZL_KeHuZiLiaoXiangXi_SJB where KH_BianHao='HY002'");
  EXPECT_TRUE(found(kEachColumn, "Li Si").empty());
  addMember("HY003", "Li Si", "");
  EXPECT_EQ(found(kEachColumn, "Li Si"), std::set<std::string>{"HY003"});
}

// 100,000 rows: a search with a trigram goes through the index, a shorter one does not. The
// sale's product page (products right-joined with the company's stock rows) starts from the
// index too, not from every stock row of the company.
TEST_P(TextSearch, ALongEnoughTextGoesThroughTheIndex) {
  const bool pg = db_->dialect() == sql::Dialect::Postgres;
  const std::string series = pg ? "SELECT x FROM generate_series(1, 100000) AS g(x)"
                                : "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 100000) "
                                  "SELECT x FROM c";
  db_->execute("INSERT INTO " + kMembers +
                   " (KH_BianHao, KH_MingCheng, KH_ShouJi, KH_GongSiID) SELECT 'HY' || x, 'name' || x, '138' || x, "
                   "'GS' || (x % 5) FROM (" + series + ") s",
               {});
  db_->execute("INSERT INTO XSYW_ChanPinjiBenZiLiaoXiangXi_SJB (CP_BianHao, CP_JianMa, CP_MingCheng, CP_GongSiID) "
               "SELECT 'CP' || x, 'JM' || x, '产品' || x, 'GS1' FROM (" + series + ") s",
               {});
  db_->execute("INSERT INTO XSYW_ChanPinKuCunQingKuang_SJB (KC_GongSiID, KC_BianHaoID, KC_ShuLiang) "
               "SELECT 'GS1', 'CP' || x, '1' FROM (" + series + ") s",
               {});
  for (const char* t : {"KHZL_KeHuZiLiaoXiangXi_SJB", "XSYW_ChanPinjiBenZiLiaoXiangXi_SJB", "XSYW_ChanPinKuCunQingKuang_SJB"})
    db_->execute(std::string("ANALYZE ") + t, {});
  auto plan = [&](const std::string& clientSql, const std::string& text) {
    auto rw = sql::rewrite(clientSql, db_->dialect(), schema::Catalog::instance());
    auto rs = db_->query((pg ? "EXPLAIN " : "EXPLAIN QUERY PLAN ") + rw.text,
                         bindByName(rw.params, {{"g", "GS1"}, {"t", typed(text)}}));
    std::string out;
    for (const auto& row : rs.rows) out += row.back().data + "\n";
    return out;
  };
  const std::string members =
      "select KH_ID from KHZL_KeHuZiLiaoXiangXi_SJB where KH_GongSiID=:g and " + kEachColumn + " order by KH_ID";
  const std::string salePage =
      "select count(KC_ID) from XSYW_ChanPinjiBenZiLiaoXiangXi_SJB right join XSYW_ChanPinKuCunQingKuang_SJB on "
      "XSYW_ChanPinjiBenZiLiaoXiangXi_SJB.CP_BianHao=XSYW_ChanPinKuCunQingKuang_SJB.KC_BianHaoID "
      "where KC_GongSiID=:g and CP_BianHao+CP_JianMa+CP_MingCheng like :t escape '\\'";
  auto index = [&](const std::string& table) {
    return pg ? "ix_" + std::string(table == kMembers ? "khzl_kehuziliaoxiangxi_sjb" : "xsyw_chanpinjibenziliaoxiangxi_sjb") +
                    "_search"
              : table + "_search";
  };
  std::string p = plan(members, "e77777");
  EXPECT_NE(p.find(index(kMembers)), std::string::npos) << p;
  p = plan(members, "77");
  EXPECT_EQ(p.find(index(kMembers)), std::string::npos) << p;
  // Every row's name holds the trigrams of "name": looking them up costs more than the plain
  // scan of the company's rows, and so does testing the joined text of every row on top (PostgreSQL
  // learns it from its sample of the indexed text).
  p = plan(members, "name");
  EXPECT_EQ(p.find(index(kMembers)), std::string::npos) << p;
  if (pg) EXPECT_EQ(p.find("COALESCE"), std::string::npos) << p;
  // One or two characters few rows hold go through the character index; one that every row
  // holds ("name1", "name2", ...) is left to the plain scan.
  auto chars = [&](const std::string& table) {
    return pg ? "ix_" + std::string(table == kMembers ? "khzl_kehuziliaoxiangxi_sjb" : "xsyw_chanpinjibenziliaoxiangxi_sjb") +
                    "_chars"
              : table + "_chars";
  };
  exec("update KHZL_KeHuZiLiaoXiangXi_SJB set KH_MingCheng='王明' where KH_BianHao in ('HY10', 'HY20')");
  p = plan(members, "王");
  EXPECT_NE(p.find(chars(kMembers)), std::string::npos) << p;
  p = plan(members, "王明");
  EXPECT_NE(p.find(chars(kMembers)), std::string::npos) << p;
  p = plan(members, "e");
  EXPECT_EQ(p.find(chars(kMembers)), std::string::npos) << p;
  p = plan(salePage, "产品7777");
  EXPECT_NE(p.find(index("XSYW_ChanPinjiBenZiLiaoXiangXi_SJB")), std::string::npos) << p;
  // The stock rows are reached through their (company, product) index, not scanned.
  EXPECT_EQ(p.find(pg ? "Seq Scan on xsyw_chanpinkucunqingkuang_sjb" : "SCAN XSYW_ChanPinKuCunQingKuang_SJB"),
            std::string::npos)
      << p;
  if (!pg) EXPECT_LT(p.find("_search VIRTUAL TABLE"), p.find("XSYW_ChanPinKuCunQingKuang_SJB")) << p;
}

// A database made before the text table existed gets it filled at the next start.
TEST_P(TextSearch, AnOlderDatabaseIsIndexedAtTheNextStart) {
  if (db_->dialect() != sql::Dialect::SQLite) GTEST_SKIP() << "PostgreSQL builds its index from the rows itself";
  addMember("HY001", "张三丰", "13800001111");
  for (const char* drop : {"DROP TRIGGER KHZL_KeHuZiLiaoXiangXi_SJB_search_insert",
                           "DROP TRIGGER KHZL_KeHuZiLiaoXiangXi_SJB_search_update",
                           "DROP TRIGGER KHZL_KeHuZiLiaoXiangXi_SJB_search_delete",
                           "DROP TABLE KHZL_KeHuZiLiaoXiangXi_SJB_search"})
    db_->execute(drop, {});
  addMember("HY002", "Li Si", "");
  db_->execute("UPDATE JX_SchemaVersion SET SV_Version = '2'", {});  // such databases were version 2
  db_->createSchema(schema::Catalog::instance());
  EXPECT_EQ(found(kEachColumn, "张三丰"), std::set<std::string>{"HY001"});
  EXPECT_EQ(found(kEachColumn, "Li Si"), std::set<std::string>{"HY002"});
}

INSTANTIATE_TEST_SUITE_P(Engines, TextSearch, ::testing::ValuesIn(jx::test::backendKinds()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace jx::server
