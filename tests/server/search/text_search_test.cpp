// Text searches through the trigram index: which typed patterns the index may answer, the
// backends' cut of a prefilter that cannot help, and searches on both engines that answer
// exactly the rows a plain scan answers while the index follows inserts, updates and deletes.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "server/ddl.h"
#include "server/postgres/pg_search.h"
#include "server/provider.h"
#include "server/schema.h"
#include "server/sqlite/sqlite_search.h"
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

// Characters found together in few rows are looked up though each is common alone; the line at
// a number of rows is the caller's.
TEST(SearchRoute, CharactersAreCommonTogetherByTheProductOfTheirShares) {
  const double members = 1'000'000, wang = 71'000, ming = 25'000;
  struct Case {
    std::vector<double> rows;
    int64_t share, rowsLine;
    bool common;
  } cases[] = {
      {{wang, ming}, search::kCommonSharePage, 0, false},  // 1,775 members: looked up for a page
      {{ming}, search::kCommonSharePage, 0, true},         // 25,000: a page walks its order
      {{ming}, search::kCommonShare, 0, false},            // but a count looks them up
      {{wang}, search::kCommonShare, 0, false},
      {{wang}, search::kCommonShare, search::kCommonCharacterRows, true},
      {{members, 900'000}, search::kCommonShare, 0, true},  // "12" in most numbers and mobiles
      {{200'000, 200'000, 200'000}, search::kCommonShare, 0, true},  // "会员七": three go together
      {{}, search::kCommonShare, 0, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(search::commonTogether(c.rows, members, c.share, c.rowsLine), c.common)
        << c.rows.size() << " characters, share " << c.share << ", line " << c.rowsLine;
  // In one company of 200,000 members: 王 in 14,200 of them is looked up for a count, and a page
  // walks its order; a digit in most of them is scanned.
  const double company = 200'000;
  struct ScopedCase {
    std::vector<double> rows;
    int64_t share;
    bool common;
  } scoped[] = {
      {{wang}, search::kCommonShare, false},
      {{wang}, search::kCommonSharePage, true},
      {{wang, ming}, search::kCommonSharePage, false},
      {{900'000}, search::kCommonShare, true},
  };
  for (const auto& c : scoped)
    EXPECT_EQ(search::commonTogether(c.rows, members, c.share, search::kCommonCharacterRows, company), c.common)
        << c.rows.front() << ", share " << c.share;
  // The company's 200,000 entries are worth reading where they spare thousands of other
  // companies' rows, never where the company is the whole table.
  const std::pair<std::vector<double>, bool> pays[] = {{{ming}, true}, {{wang}, true}, {{360}, false}, {{wang, ming}, false}};
  for (const auto& [rows, pay] : pays) EXPECT_EQ(search::scopePays(rows, members, company), pay) << rows.front();
  EXPECT_FALSE(search::scopePays({ming}, members, members));
}

// SQLite looks a text's characters up in the company's rows only where every row the statement
// answers is of that company: a top-level "company = :p" of its WHERE.
TEST(SearchRoute, TheCharacterLookUpIsScopedByATopLevelCompanyTerm) {
  const std::string search = "KH_MingCheng like :t escape '\\'";
  const std::pair<std::string, bool> cases[] = {
      {"KH_GongSiID=:g and " + search, true},
      {search + " and m.KH_GongSiID = :g", true},
      {"KH_ZhuangTai='1' and (KH_GongSiID=:g) and " + search, false},  // in parentheses: not looked into
      {"KH_GongSiID=:g or " + search, false},
      {search + " or KH_ZhuangTai='1' and KH_GongSiID=:g", false},  // AND binds first
      {"(KH_GongSiID=:g and KH_ZhuangTai='1') or " + search, false},
      {"not KH_GongSiID=:g and " + search, false},
      {"KH_GongSiID<>:g and " + search, false},
      {"KH_GongSiID=:g||'' and " + search, false},
      {"KH_DangQianJiFen between 1 and KH_GongSiID=:g and " + search, false},
      {"x.GS_GongSiID=:g and " + search, false},  // another table's company
  };
  for (const auto& [where, scoped] : cases) {
    auto rw = sql::rewrite("select KH_ID from KHZL_KeHuZiLiaoXiangXi_SJB m left join XTWH_GongSiJiBenXinXi_SJB x on "
                           "m.KH_GongSiID=x.GS_GongSiID where " + where,
                           sql::Dialect::SQLite, schema::Catalog::instance());
    size_t g = 0, t = 0;
    for (size_t i = 0; i < rw.params.size(); ++i) (rw.params[i] == "g" ? g : t) = i + 1;
    const std::string scopedMatch = "jx_chars_match(?" + std::to_string(t) + ", ?" + std::to_string(g) + ")";
    EXPECT_EQ(rw.text.find(scopedMatch) != std::string::npos, scoped) << where << "\n" << rw.text;
    EXPECT_NE(rw.text.find("jx_chars_match(?" + std::to_string(t) + ")"), std::string::npos) << rw.text;
    if (!scoped) continue;
    // One of the two character look-ups stays: with the company where it pays, else without.
    // Without a company bound, the scoped one goes.
    std::vector<Value> values(rw.params.size(), Value::text("%王%"));
    values[g - 1] = Value::text("GS1");
    for (const bool pays : {true, false}) {
      search::Routing routing{{}, [&](const std::string&, const std::set<std::string>& grams, int64_t) {
                                return !pays && std::any_of(grams.begin(), grams.end(), search::isScopeToken);
                              }};
      std::string scratch;
      const std::string out = search::route(rw.text, values, routing, scratch);
      EXPECT_EQ(out.find(scopedMatch) != std::string::npos, pays) << out;
      EXPECT_EQ(out.find("jx_chars_match(?" + std::to_string(t) + ")") != std::string::npos, !pays) << out;
      values[g - 1] = Value::null();
      EXPECT_EQ(search::route(rw.text, values, routing, scratch).find(scopedMatch), std::string::npos);
      values[g - 1] = Value::text("GS1");
    }
  }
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
                              [&](const std::string&, const std::set<std::string>&, int64_t) { return c.commonCharacters; }};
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

  // The prefilters of a copy (through the copying rows' key) ask with their own share of the
  // index, and ask about the index's own name; a page, which reads the first rows of its order
  // only, asks with the page's share, the copy's or the table's own alike.
  for (const auto* rules : {&sql::sqliteRules(), &sql::postgresRules()}) {
    const std::string chars = rules == &sql::sqliteRules() ? search::charsTableName(members) : search::charsIndexName(members);
    const std::string through = "SELECT 1 FROM S s WHERE (" + search::prefilterThrough(members, *rules, "s.k", "KH_BianHao", 1) +
                                "s.c LIKE " + rules->paramSigil + "1)";
    const std::string own = "SELECT 1 FROM T m WHERE (" + search::prefilter(members, *rules, "m", 1) + "m.b LIKE " +
                            rules->paramSigil + "1)";
    const std::string page = "\n" + search::pageHint() + " LIMIT 20";
    const std::pair<std::string, int64_t> cases[] = {{through, search::kCommonShareThroughCopy},
                                                     {own, search::kCommonShare},
                                                     {through + page, search::kCommonSharePage},
                                                     {own + page, search::kCommonSharePage}};
    for (const auto& [sql, share] : cases) {
      std::set<std::pair<std::string, int64_t>> asked;
      search::Routing asking{{}, [&](const std::string& index, const std::set<std::string>&, int64_t s) {
                               asked.insert({index, s});
                               return false;
                             }};
      std::string scratch;
      search::route(sql, {Value::text("%王明%")}, asking, scratch);
      EXPECT_EQ(asked, (std::set<std::pair<std::string, int64_t>>{{chars, share}})) << sql;
    }
    // A longer text's trigrams are judged in a page as in a count.
    const std::string trigrams = rules == &sql::sqliteRules() ? search::textTableName(members) : search::indexName(members);
    std::set<std::pair<std::string, int64_t>> asked;
    search::Routing asking{{}, [&](const std::string& index, const std::set<std::string>&, int64_t s) {
                             asked.insert({index, s});
                             return false;
                           }};
    std::string scratch;
    search::route(own + page, {Value::text("%0123457%")}, asking, scratch);
    EXPECT_EQ(asked, (std::set<std::pair<std::string, int64_t>>{{trigrams, search::kCommonShare}}));
  }

  // Text without a marker of this process is never touched, even one that looks like it.
  const std::string forged = "DELETE FROM T WHERE a='/*jx:search:0000000000000000:1:x*/' AND id=?1 AND b='/*jx:end:0000000000000000*/'";
  std::string scratch;
  EXPECT_EQ(&search::route(forged, {Value::text("%a%")}, {}, scratch), &forged);
}

const std::string kEachColumn =
    "(KH_BianHao like :t escape '\\' or KH_MingCheng like :t escape '\\' or KH_ShouJi like :t escape '\\')";

// SQLite counts one or two characters typed into the member search from its character table
// alone: only a count whose WHERE is the company and a LIKE of each search column gets that
// alternative, and route() takes it only for a text of one or two characters (escaped or not) in
// a company named.
TEST(SearchCount, OnlyACountOfEachColumnsCharacterIsAnsweredFromTheCharacterTable) {
  const std::string& each = kEachColumn;
  const std::string from = " from KHZL_KeHuZiLiaoXiangXi_SJB m where ";
  struct Shape {
    std::string sql;
    bool offered;
  } shapes[] = {
      {"select count(*)" + from + "m.KH_GongSiID=:g and " + each, true},
      {"select count(KH_ID) as n" + from + each + " and KH_GongSiID=:g", true},
      {"select count(m.KH_ID)" + from + each, true},  // every company's rows
      {"select count(*)" + from + "KH_GongSiID=:g and (KH_MingCheng like :t escape '\\' or KH_ShouJi like :t escape '\\')",
       false},  // not every search column
      {"select count(*)" + from + "KH_GongSiID=:g and KH_BianHao+KH_MingCheng+KH_ShouJi like :t escape '\\'",
       false},  // the joined text runs across columns and is NULL with one of them
      {"select count(*)" + from + "KH_GongSiID=:g and KH_LeiBieID=:l and " + each, false},
      {"select count(*)" + from + "KH_GongSiID=:g and not " + each, false},
      {"select count(*)" + from + "(KH_GongSiID=:g or KH_GongSiID=:h) and " + each, false},
      {"select count(KH_MingCheng)" + from + "KH_GongSiID=:g and " + each, false},
      {"select count(*) from KHZL_KeHuZiLiaoXiangXi_SJB m left join KHZL_KeHuLeiBieXiangXi_SJB l on m.KH_LeiBieID=l.ID "
       "where KH_GongSiID=:g and " + each, false},
      {"select KH_BianHao" + from + "KH_GongSiID=:g and " + each, false},
      {"select count(*)" + from + "KH_GongSiID=:g and " + each + " group by KH_LeiBieID", false},
  };
  const std::string marker = "/*jx:count:";
  for (const auto& shape : shapes) {
    EXPECT_EQ(sql::rewrite(shape.sql, sql::Dialect::SQLite, schema::Catalog::instance()).text.rfind(marker, 0) == 0,
              shape.offered) << shape.sql;
    // PostgreSQL keeps counts per company only.
    EXPECT_EQ(sql::rewrite(shape.sql, sql::Dialect::Postgres, schema::Catalog::instance()).text.rfind(marker, 0) == 0,
              shape.offered && shape.sql.find("KH_GongSiID=:g") != std::string::npos) << shape.sql;
  }

  const auto& members = *schema::Catalog::instance().findTable(kMembers);
  struct Typed {
    Value company, text;
    bool counted;
  } cases[] = {
      {Value::text("GS1"), Value::text(typed("王")), true},  {Value::text("GS1"), Value::text(typed("A")), true},
      {Value::text("GS1"), Value::text(typed("%")), true},   {Value::text("GS1"), Value::text(typed("\\")), true},
      {Value::text("GS1"), Value::text(typed("王明")), true},  {Value::text("GS1"), Value::text(typed("1%")), true},
      {Value::text("GS1"), Value::text(typed("王小明")), false}, {Value::text("GS1"), Value::text("%_%"), false},
      {Value::text("GS1"), Value::text("%1_%"), false},      {Value::text("GS1"), Value::text("%\x01G%"), false},
      {Value::text("GS1"), Value::text("王"), false},         {Value::text("GS1"), Value::text("%王"), false},
      {Value::text("GS1"), Value::text("%\\%"), false},      // the closing '%' escaped
      {Value::text("GS1"), Value::null(), false},
      {Value::text(""), Value::text(typed("王")), false},    // the empty company holds the NULL one's rows too
      {Value::null(), Value::text(typed("王")), false},
  };
  const std::pair<sql::Dialect, std::string> counts[] = {
      {sql::Dialect::SQLite, "SELECT count(*) AS \"count(*)\" FROM " + search::charsTableName(members) + " WHERE"},
      {sql::Dialect::Postgres, "SELECT coalesce((SELECT holders FROM " + search::countsTableName(members) + " WHERE"}};
  for (const auto& [dialect, counting] : counts)
    for (const auto& c : cases) {
      const auto rw = sql::rewrite(shapes[0].sql, dialect, schema::Catalog::instance());
      std::vector<Value> params(rw.params.size());
      for (size_t k = 0; k < rw.params.size(); ++k) params[k] = rw.params[k] == "g" ? c.company : c.text;
      std::string scratch;
      const std::string out = search::route(rw.text, params, {}, scratch);
      EXPECT_EQ(out.rfind(counting, 0) == 0, c.counted) << c.text.data << "\n" << out;
      EXPECT_EQ(out.find("/*jx:count:"), std::string::npos) << out;
      if (!c.counted) {
        EXPECT_NE(out.find(" from KHZL_KeHuZiLiaoXiangXi_SJB m where "), std::string::npos) << out;
      }
    }
  const auto rw = sql::rewrite(shapes[0].sql, sql::Dialect::SQLite, schema::Catalog::instance());
  // Two characters in few rows: their holders looked up through the statement's prefilter cost
  // less than reading the company's entries in the table. One character reads its holders in the
  // company alone, however few.
  const std::tuple<const char*, double, bool> weighed[] = {
      {"%王明%", 360, false}, {"%王明%", 25000, true}, {"%璇%", 360, true}, {"%璇%", 25000, true}};
  for (const auto& [pattern, holders, counted] : weighed) {
    search::Routing known{{}, {}, true, [&, holders = holders](const std::string&, const std::string& gram) {
                            return gram.empty() ? 1000000.0 : search::isScopeToken(gram) ? 200000.0 : holders;
                          }};
    std::string scratch;
    const std::string out = search::route(rw.text, {Value::text("GS1"), Value::text(pattern)}, known, scratch);
    EXPECT_EQ(out.rfind("SELECT count(*) AS", 0) == 0, counted) << pattern << " in " << holders << "\n" << out;
  }
  std::string scratch;  // a table not ready: the statement
  EXPECT_EQ(search::route(rw.text, {Value::text("GS1"), Value::text("%王%")}, {[](const std::string&) { return false; }, {}},
                          scratch).find("SELECT count(*) AS"),
            std::string::npos);

  const std::pair<std::string, std::string> tokens[] = {
      {typed("王"), "王"},     {typed("A"), "a"},      {typed("%"), "%"},   {typed("_"), "_"},     {typed("\\"), "\\"},
      {typed("王明"), "王明"}, {typed("Ab"), "ab"},    {typed("0%"), "0%"}, {typed("王小明"), ""}, {"%_%", ""},
      {"%%%", ""},             {"%\\%", ""},         {"%\xE7%", ""},     {"%a\x02%", ""},      {"%%", ""},
      {typed("１"), "１"},     {typed("É"), ""},       {typed("1é"), ""},  // lower-casing a letter beyond ASCII may change its length
  };
  for (const auto& [pattern, token] : tokens) EXPECT_EQ(search::countedToken(pattern), token) << pattern;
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

  void addMember(const std::string& number, const char* name, const std::string& mobile,
                 const std::string& company = "GS1") {
    exec("insert into KHZL_KeHuZiLiaoXiangXi_SJB (KH_BianHao, KH_MingCheng, KH_ShouJi, KH_GongSiID) "
         "values (:b, :m, :s, :g)",
         {{"b", number}, {"m", name ? json(name) : json(nullptr)}, {"s", mobile}, {"g", company}});
  }

  // Members of GS1 whose texts try a search's edges: wildcards and brackets as characters, a
  // NULL name, letters of either case, and "23" across two columns (AB12, 34XY) that no column holds.
  void addEdgeMembers() {
    addMember("HY001", "张三丰", "13800001111");
    addMember("HY002", "Li 10% off", "13900002222");
    addMember("HY003", "a_b[c]", "");
    addMember("AB12", "34XY", "");
    addMember("HY005", nullptr, "15000005555");
    addMember("hy006", "Mixed Case", "");
    addMember("HY007", "王明", "0571-8888");
    addMember("HY008", "ÉCOLE", "");
  }

  // Member numbers of `company` found by the client's statement with `where`, bound to the typed text.
  std::set<std::string> found(const std::string& where, const std::string& text, const std::string& company = "GS1") {
    auto rw = sql::rewrite("select KH_BianHao from KHZL_KeHuZiLiaoXiangXi_SJB m where m.KH_GongSiID=:g and " + where,
                           db_->dialect(), schema::Catalog::instance());
    EXPECT_NE(rw.text.find("/*jx:search:"), std::string::npos) << rw.text;
    auto rs = db_->query(rw.text, bindByName(rw.params, {{"g", company}, {"t", typed(text)}}));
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

  // The engine's plan of the client's statement for the typed text.
  std::string plan(const std::string& clientSql, const std::string& text) {
    auto rw = sql::rewrite(clientSql, db_->dialect(), schema::Catalog::instance());
    auto rs = db_->query((db_->dialect() == sql::Dialect::Postgres ? "EXPLAIN " : "EXPLAIN QUERY PLAN ") + rw.text,
                         bindByName(rw.params, {{"g", "GS1"}, {"t", typed(text)}}));
    std::string out;
    for (const auto& row : rs.rows) out += row.back().data + "\n";
    return out;
  }

  // The member search's count of `company`'s members holding the typed text, as the list asks it.
  std::string counted(const std::string& text, const std::string& company) {
    auto rw = sql::rewrite("select count(*) from KHZL_KeHuZiLiaoXiangXi_SJB where KH_GongSiID=:g and " + kEachColumn,
                           db_->dialect(), schema::Catalog::instance());
    return db_->query(rw.text, bindByName(rw.params, {{"g", company}, {"t", typed(text)}})).rows.at(0).at(0).data;
  }

  // The numbers from..to as the rows of a SELECT of one column x.
  std::string series(int from, int to) const {
    const std::string a = std::to_string(from), b = std::to_string(to);
    return db_->dialect() == sql::Dialect::Postgres
               ? "SELECT x FROM generate_series(" + a + ", " + b + ") AS g(x)"
               : "WITH RECURSIVE c(x) AS (SELECT " + a + " UNION ALL SELECT x + 1 FROM c WHERE x < " + b + ") SELECT x FROM c";
  }

  std::unique_ptr<jx::test::TestDatabase> database_;
  std::unique_ptr<Backend> db_;
};

const std::string kJoined = "KH_BianHao+KH_MingCheng+KH_ShouJi like :t escape '\\'";

TEST_P(TextSearch, AnswersWhatThePlainLikeAnswersForAnyTypedText) {
  addEdgeMembers();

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
      {"HY00", {"HY001", "HY002", "HY003", "HY005", "hy006", "HY007", "HY008"},
       {"HY001", "HY002", "HY003", "hy006", "HY007", "HY008"}},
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
  addEdgeMembers();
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

// The character index looks up the searched company's rows only (SQLite: the company is a token
// of each row's text), and follows a member to another company.
TEST_P(TextSearch, TheCharacterIndexFindsAMemberInTheCompanyItIsIn) {
  // 王 in a twentieth of the rows, all in another company: SQLite asks with the company.
  db_->execute("INSERT INTO " + kMembers + " (KH_BianHao, KH_MingCheng, KH_ShouJi, KH_GongSiID) SELECT 'HY' || x, '会员', '', "
               "CASE WHEN x % 2 = 1 THEN 'GS1' ELSE 'gs1' END FROM (" + series(0, 199) + ") s",
               {});
  db_->execute("INSERT INTO " + kMembers + " (KH_BianHao, KH_MingCheng, KH_ShouJi, KH_GongSiID) SELECT 'HZ' || x, "
               "CASE WHEN x < 19 THEN '王某' ELSE '会员' END, '', 'GS3' FROM (" + series(0, 199) + ") s",
               {});
  addMember("HY900", "王五", "13800001111", "GS2");
  if (db_->dialect() == sql::Dialect::SQLite) {
    const std::string p = plan("select KH_BianHao from KHZL_KeHuZiLiaoXiangXi_SJB where KH_GongSiID=:g and " + kEachColumn, "王");
    EXPECT_NE(p.find(search::charsTableName(*schema::Catalog::instance().findTable(kMembers))), std::string::npos) << p;
  }
  EXPECT_TRUE(found(kEachColumn, "王").empty());
  EXPECT_EQ(found(kEachColumn, "王五", "GS2"), std::set<std::string>{"HY900"});
  exec("update KHZL_KeHuZiLiaoXiangXi_SJB set KH_GongSiID='GS1' where KH_BianHao='HY900'");
  EXPECT_EQ(found(kEachColumn, "王"), std::set<std::string>{"HY900"});
  EXPECT_EQ(found(kEachColumn, "五"), std::set<std::string>{"HY900"});
  EXPECT_TRUE(found(kEachColumn, "王", "GS2").empty());
  EXPECT_TRUE(found(kEachColumn, "王", "gs1").empty());  // a company's number is compared as written
  exec("update KHZL_KeHuZiLiaoXiangXi_SJB set KH_MingCheng='王明' where KH_BianHao='HY3'");
  EXPECT_EQ(found(kJoined, "王"), (std::set<std::string>{"HY3", "HY900"}));
}

// The member search's count of one or two characters (SQLite: from the character table alone) is
// the plain LIKE's count, whatever the company's case, NULL columns, escaped characters, texts
// across columns or moves.
TEST_P(TextSearch, ACountOfOneOrTwoCharactersIsThePlainCount) {
  addEdgeMembers();
  addMember("HY009", "back\\slash", "");
  addMember("HZ001", "王五", "", "gs1");
  addMember("HZ002", "abc", "", "gs1");
  addMember("HX001", "王六", "", "GS2");
  addMember("HW001", "王", "", "");
  addMember("HQ001", "王八", "", "G\"1");  // a '"' in the company's number, quoted in the index's query
  db_->execute("INSERT INTO " + kMembers + " (KH_BianHao, KH_MingCheng, KH_ShouJi, KH_GongSiID) VALUES ('HV001', '王七', '', NULL)", {});
  auto count = [&](const std::string& text, const std::string& company) { return counted(text, company); };
  auto plainCount = [&](const std::string& text, const std::string& company) {
    std::string test = kEachColumn;
    for (size_t at; (at = test.find(":t")) != std::string::npos;) test.replace(at, 2, db_->placeholder(2));
    for (size_t at = 0; (at = test.find(" like ", at)) != std::string::npos; at += 2) test.replace(at + 1, 4, db_->rules().caseInsensitiveLike);
    return db_->query("select count(*) from " + kMembers + " where KH_GongSiID=" + db_->placeholder(1) + " and " + test,
                      {Value::text(company), Value::text(typed(text))})
        .rows.at(0).at(0).data;
  };
  const char* texts[] = {"王", "1", "a", "A", "c", "%", "_", "[", "\\", "É", "é", "-", "明", "会", "12", "23",
                         "王明", "三丰", "0%", "hy", "Ec", "1-", "e C", "王小明"};
  int found = 0;
  auto compare = [&](const char* when) {
    for (const char* company : {"GS1", "gs1", "GS2", "", "G\"1"})
      for (const char* t : texts) {
        const std::string want = plainCount(t, company);
        EXPECT_EQ(count(t, company), want) << t << " in '" << company << "' " << when;
        found += want != "0";
      }
  };
  compare("as inserted");
  // Many rows in one statement each way (PostgreSQL counts a statement's rows at once).
  db_->execute("INSERT INTO " + kMembers + " (KH_BianHao, KH_MingCheng, KH_ShouJi, KH_GongSiID) SELECT 'HB' || x, "
               "CASE WHEN x % 3 = 0 THEN '明王' ELSE 'Ab' END, '1' || x, CASE WHEN x % 2 = 0 THEN 'GS1' ELSE 'GS2' END "
               "FROM (" + series(1, 40) + ") s",
               {});
  db_->execute("DELETE FROM " + kMembers + " WHERE KH_BianHao LIKE 'HB1%'", {});
  exec("update KHZL_KeHuZiLiaoXiangXi_SJB set KH_GongSiID='GS1' where KH_BianHao='HZ001'");
  exec("update KHZL_KeHuZiLiaoXiangXi_SJB set KH_MingCheng=NULL, KH_ShouJi='13' where KH_BianHao='HY001'");
  exec("delete from KHZL_KeHuZiLiaoXiangXi_SJB where KH_BianHao='HY007'");
  compare("after a move, a change and a delete");
  EXPECT_GT(found, 30);  // the table counts rows, not only none
  EXPECT_EQ(count("王", "GS1"), "5");  // HZ001 moved in; HY007 gone; HB6, HB24, HB30, HB36
  EXPECT_EQ(count("王", "gs1"), "0");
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
  const std::string series = this->series(1, 100000);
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
  // PostgreSQL plans from a random sample of 30,000 rows, which now and then holds enough of the
  // searched rows to turn a plan: the whole table is read instead, and no automatic analyse
  // takes another sample afterwards.
  if (pg) db_->execute("SET default_statistics_target = 1000", {});
  for (const char* t : {"KHZL_KeHuZiLiaoXiangXi_SJB", "XSYW_ChanPinjiBenZiLiaoXiangXi_SJB", "XSYW_ChanPinKuCunQingKuang_SJB"}) {
    if (pg) db_->execute(std::string("ALTER TABLE ") + t + " SET (autovacuum_enabled = false)", {});
    db_->execute(std::string("ANALYZE ") + t, {});
  }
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
  if (pg) { EXPECT_EQ(p.find("COALESCE"), std::string::npos) << p; }
  // One or two characters few rows hold go through the character index; one that every row
  // holds ("name1", "name2", ...) is left to the plain scan.
  auto chars = [&](const std::string& table) {
    const schema::Table& t = *schema::Catalog::instance().findTable(table);
    return pg ? search::foldAscii(search::charsIndexName(t)) : search::charsTableName(t);
  };
  exec("update KHZL_KeHuZiLiaoXiangXi_SJB set KH_MingCheng='王明' where KH_BianHao in ('HY10', 'HY20')");
  p = plan(members, "王");
  EXPECT_NE(p.find(chars(kMembers)), std::string::npos) << p;
  // PostgreSQL's index holds the company beside the characters: the other companies' holders
  // are not read.
  if (pg) { EXPECT_NE(p.find("Index Cond: ((kh_gongsiid = "), std::string::npos) << p; }
  p = plan(members, "王明");
  EXPECT_NE(p.find(chars(kMembers)), std::string::npos) << p;
  // PostgreSQL may still read the company's rows through that index's company entries: the
  // characters are what must not be looked up.
  p = plan(members, "e");
  EXPECT_EQ(p.find(pg ? "jx_chars(" : chars(kMembers)), std::string::npos) << p;
  p = plan(salePage, "产品7777");
  EXPECT_NE(p.find(index("XSYW_ChanPinjiBenZiLiaoXiangXi_SJB")), std::string::npos) << p;
  // The stock rows are reached through their (company, product) index with the products the
  // index found, not scanned.
  EXPECT_EQ(p.find(pg ? "Seq Scan on xsyw_chanpinkucunqingkuang_sjb" : "SCAN XSYW_ChanPinKuCunQingKuang_SJB"),
            std::string::npos)
      << p;
  if (!pg) { EXPECT_NE(p.find("(KC_GongSiID=? AND KC_BianHaoID=?)"), std::string::npos) << p; }
  // A character in a few products: those products lead, as run, not the test of the copy on
  // every stock row of the company (PostgreSQL's planner weighed that cheaper now and then).
  if (pg) {
    db_->execute("UPDATE XSYW_ChanPinjiBenZiLiaoXiangXi_SJB SET CP_MingCheng = '燕窝' || CP_ID WHERE CP_ID % 5000 = 0", {});
    auto rw = sql::rewrite(salePage, db_->dialect(), schema::Catalog::instance());
    auto rs = db_->query("EXPLAIN ANALYZE " + rw.text, bindByName(rw.params, {{"g", "GS1"}, {"t", typed("燕")}}));
    std::string run;
    for (const auto& row : rs.rows) run += row.back().data + "\n";
    for (size_t at = run.find("Rows Removed by Filter: "); at != std::string::npos;
         at = run.find("Rows Removed by Filter: ", at + 1))
      EXPECT_LT(std::stoll(run.substr(at + 24)), 1000) << run;
    EXPECT_EQ(run.find("Seq Scan"), std::string::npos) << run;
  }
}

// Member numbers in step with the steps of PostgreSQL's histogram of the indexed text (2,001
// texts, 101 bounds: every 20th): a fifth of the members are named "会员七", none of them at a
// bound; every 100th is "丙甲乙", each at a bound (a fifth of the bounds for a hundredth of the
// rows; its characters are in every other name). The text in a fifth of the rows is scanned all
// the same, the rare ones are looked up, on both engines.
TEST_P(TextSearch, ATextInStepWithTheEnginesSampleIsStillJudgedByItsRows) {
  const bool pg = db_->dialect() == sql::Dialect::Postgres;
  const schema::Table& members = *schema::Catalog::instance().findTable(kMembers);
  const std::string series = this->series(0, 2000);
  const std::string number = pg ? "'HY' || lpad(CAST(x AS TEXT), 5, '0')" : "printf('HY%05d', x)";
  db_->execute("INSERT INTO " + kMembers + " (KH_BianHao, KH_MingCheng, KH_ShouJi, KH_GongSiID) SELECT " + number +
                   ", CASE WHEN x = 7 THEN '王小明' WHEN x % 5 = 3 THEN '会员七' WHEN x % 100 = 0 THEN '丙甲乙' ELSE '甲乙丙' END, "
                   "'', 'GS1' FROM (" +
                   series + ") s",
               {});
  if (pg) {
    db_->execute("ALTER INDEX " + search::indexName(members) + " ALTER COLUMN 1 SET STATISTICS 100", {});
    db_->execute("ANALYZE " + kMembers, {});
    auto bounds = db_->query(
        "SELECT histogram_bounds::text FROM pg_stats WHERE schemaname = current_schema() AND tablename = lower($1)",
        {Value::text(search::indexName(members))});
    ASSERT_EQ(bounds.rows.size(), 1u);
    ASSERT_EQ(bounds.rows[0][0].data.find("会员七"), std::string::npos) << "the sample holds the text";
    ASSERT_NE(bounds.rows[0][0].data.find("丙甲乙"), std::string::npos) << "the sample misses the text";
  }
  auto lookedUp = [&](const std::string& text) {
    std::string p = plan("select KH_ID from " + kMembers + " where KH_GongSiID=:g and " + kEachColumn, text);
    // PostgreSQL writes each prefilter over the joined text with its NULLs as empty.
    return pg ? p.find("COALESCE") != std::string::npos
              : p.find(search::textTableName(members)) != std::string::npos ||
                    p.find(search::charsTableName(members)) != std::string::npos;
  };
  EXPECT_FALSE(lookedUp("会员七"));
  EXPECT_TRUE(lookedUp("王小明"));
  EXPECT_TRUE(lookedUp("丙甲乙"));
  EXPECT_EQ(found(kEachColumn, "会员七").size(), 400u);
  EXPECT_EQ(found(kEachColumn, "王小明"), std::set<std::string>{"HY00007"});
}

// The stock documents' and the sale's product page: the company's stock rows right-joined with
// the products, searched over the product's code, short code and name. The server tests each
// stock row's copy of its product's text (and counts without the join): every count and page
// is the plain join's, for any typed text and whatever was written to either table since.
class SalePageSearch : public TextSearch {
 protected:
  void product(const std::string& code, const char* name, const std::string& company = "GS1") {
    exec("insert into XSYW_ChanPinjiBenZiLiaoXiangXi_SJB (CP_BianHao, CP_JianMa, CP_MingCheng, CP_GongSiID) "
         "values (:b, :j, :m, :g)",
         {{"b", code}, {"j", "JM"}, {"m", name ? json(name) : json(nullptr)}, {"g", company}});
  }
  void stock(const std::string& company, const std::string& code) {
    exec("insert into XSYW_ChanPinKuCunQingKuang_SJB (KC_GongSiID, KC_BianHaoID, KC_ShuLiang) values (:g, :b, '1')",
         {{"g", company}, {"b", code}});
  }

  // The page's rows (stock row, code, name) then its count, as the client's statements answer.
  std::vector<std::string> client(const std::string& text) {
    const std::string from =
        " from XSYW_ChanPinjiBenZiLiaoXiangXi_SJB right join XSYW_ChanPinKuCunQingKuang_SJB on "
        "XSYW_ChanPinjiBenZiLiaoXiangXi_SJB.CP_BianHao=XSYW_ChanPinKuCunQingKuang_SJB.KC_BianHaoID "
        "where KC_GongSiID=:g and CP_BianHao+CP_JianMa+CP_MingCheng like :t escape '\\'";
    auto page = sql::rewrite("select KC_ID,KC_BianHaoID,CP_MingCheng" + from + " order by KC_ID desc", db_->dialect(),
                             schema::Catalog::instance());
    auto count = sql::rewrite("select count(KC_ID)" + from, db_->dialect(), schema::Catalog::instance());
    EXPECT_EQ(count.text.find("JOIN"), std::string::npos) << count.text;  // counted without the products
    const json values = {{"g", "GS1"}, {"t", typed(text)}};
    return rows(db_->query(page.text, bindByName(page.params, values)), db_->query(count.text, bindByName(count.params, values)));
  }
  // The same from the join itself, the LIKE as the rewriter writes it without the copy.
  std::vector<std::string> joined(const std::string& text) {
    const std::string from =
        " FROM XSYW_ChanPinKuCunQingKuang_SJB LEFT JOIN XSYW_ChanPinjiBenZiLiaoXiangXi_SJB ON CP_BianHao = KC_BianHaoID "
        "WHERE KC_GongSiID = " + db_->placeholder(1) + " AND CP_BianHao||CP_JianMa||CP_MingCheng " +
        db_->rules().caseInsensitiveLike + " " + db_->placeholder(2) + " ESCAPE '\\'";
    const std::vector<Value> values{Value::text("GS1"), Value::text(typed(text))};
    return rows(db_->query("SELECT KC_ID, KC_BianHaoID, CP_MingCheng" + from + " ORDER BY KC_ID DESC", values),
                db_->query("SELECT COUNT(KC_ID)" + from, values));
  }
  static std::vector<std::string> rows(const ResultSet& page, const ResultSet& count) {
    std::vector<std::string> out;
    for (const auto& r : page.rows) out.push_back(r[0].data + " " + r[1].data + " " + (r[2].isNull() ? "NULL" : r[2].data));
    out.push_back("count " + count.rows.at(0).at(0).data);
    return out;
  }
};

TEST_P(SalePageSearch, AnswersWhatTheJoinAnswers) {
  // Other companies' products fill the indexes, so a rare text goes through them.
  const bool pg = db_->dialect() == sql::Dialect::Postgres;
  db_->execute("INSERT INTO XSYW_ChanPinjiBenZiLiaoXiangXi_SJB (CP_BianHao, CP_JianMa, CP_MingCheng, CP_GongSiID) "
               "SELECT 'QT' || x, 'QT', '其他' || x, 'GS2' FROM " +
                   std::string(pg ? "generate_series(1, 60) AS g(x)"
                                  : "(WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 60) "
                                    "SELECT x FROM c)"),
               {});
  stock("GS1", "CP006");  // its product comes later
  product("CP001", "产品1号");
  product("CP002", "产品22号");
  product("CP003", "10%折扣");
  product("CP004", "a_b Mixed");
  product("CP005", nullptr);  // a NULL name empties the joined text, as the join has it
  product("CP007", "要删的产品");
  product("CP008", "改号的产品");
  for (const char* code : {"CP001", "CP002", "CP003", "CP004", "CP005", "CP007", "CP008", "CP018", "CP099"})
    stock("GS1", code);  // CP099 has no product
  stock("GS2", "CP001");
  product("CP006", "后来的产品6");
  exec("update XSYW_ChanPinjiBenZiLiaoXiangXi_SJB set CP_MingCheng='新品名22' where CP_BianHao='CP002'");
  exec("delete from XSYW_ChanPinjiBenZiLiaoXiangXi_SJB where CP_BianHao='CP007'");
  exec("update XSYW_ChanPinjiBenZiLiaoXiangXi_SJB set CP_BianHao='CP018' where CP_BianHao='CP008'");
  // A client writing the copy itself changes nothing.
  exec("update XSYW_ChanPinKuCunQingKuang_SJB set KC_SearchText='产品伪造' where KC_BianHaoID='CP099'");

  const char* texts[] = {"产", "产品", "产品1", "产品1号", "后来的产品6", "新品", "新品名22", "22", "2", "002", "CP0", "CP0018",
                         "1", "要删", "改号", "其他", "不存在", "伪造", "%", "_", "10%", "0%折", "a_b", "a_", "_b", "mixed",
                         "JM", "CP099", "\\"};
  int finding = 0;
  for (const char* t : texts) {
    auto want = joined(t);
    EXPECT_EQ(client(t), want) << t;
    finding += want.size() > 1 ? 1 : 0;
  }
  EXPECT_GT(finding, 15);  // the table finds rows, not only nothing

  // The copy on each row is its product's text, NULL where the product is missing.
  auto rs = db_->query("SELECT KC_BianHaoID, KC_SearchText FROM XSYW_ChanPinKuCunQingKuang_SJB WHERE KC_GongSiID = 'GS1' "
                       "ORDER BY KC_BianHaoID",
                       {});
  std::vector<std::string> copies;
  for (const auto& r : rs.rows) copies.push_back(r[0].data + "=" + (r[1].isNull() ? "NULL" : r[1].data));
  EXPECT_EQ(copies, (std::vector<std::string>{"CP001=CP001JM产品1号", "CP002=CP002JM新品名22", "CP003=CP003JM10%折扣",
                                               "CP004=CP004JMa_b Mixed", "CP005=NULL", "CP006=CP006JM后来的产品6",
                                               "CP007=NULL", "CP008=NULL", "CP018=CP018JM改号的产品", "CP099=NULL"}));
}

// A statement that reads anything else of the products keeps the join; one that joins the
// products otherwise tests their own text.
TEST_P(SalePageSearch, OnlyTheCopysOwnJoinIsLeftOut) {
  const std::string join =
      " from XSYW_ChanPinjiBenZiLiaoXiangXi_SJB p right join XSYW_ChanPinKuCunQingKuang_SJB s on ";
  const std::string test = " where KC_GongSiID=:g and CP_BianHao+CP_JianMa+CP_MingCheng like :t escape '\\'";
  struct Case {
    std::string sql;
    bool copy, joins;
  } cases[] = {
      {"select count(KC_ID)" + join + "p.CP_BianHao=s.KC_BianHaoID" + test, true, false},
      {"select count(*)" + join + "s.KC_BianHaoID=p.CP_BianHao" + test, true, false},
      {"select count(KC_ID)" + join + "p.CP_BianHao=s.KC_BianHaoID" + test + " and CP_LeiXing='x'", true, true},
      {"select count(KC_ID)" + join + "p.CP_BianHao=s.KC_BianHaoID" + test + " and p.CP_ID>0", true, true},
      {"select *" + join + "p.CP_BianHao=s.KC_BianHaoID" + test, true, true},
      {"select KC_ID, CP_MingCheng" + join + "p.CP_BianHao=s.KC_BianHaoID" + test, true, true},
      {"select count(KC_ID)" + join + "p.CP_MingCheng=s.KC_BianHaoID" + test, false, true},  // not the product's key
      {"select count(KC_ID)" + join + "p.CP_BianHao=s.KC_BianHaoID and p.CP_LeiXing='x'" + test, false, true},
      {"select count(KC_ID) from XSYW_ChanPinjiBenZiLiaoXiangXi_SJB p left join XSYW_ChanPinKuCunQingKuang_SJB s on "
       "p.CP_BianHao=s.KC_BianHaoID" + test, false, true},  // the products' own rows
  };
  for (const auto& c : cases) {
    auto rw = sql::rewrite(c.sql, db_->dialect(), schema::Catalog::instance());
    std::string lower = rw.text;
    for (auto& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_EQ(rw.text.find("KC_SearchText") != std::string::npos, c.copy) << c.sql << "\n" << rw.text;
    EXPECT_EQ(lower.find(" join ") != std::string::npos, c.joins) << c.sql << "\n" << rw.text;
    EXPECT_NO_THROW(db_->query(rw.text, bindByName(rw.params, {{"g", "GS1"}, {"t", "%产%"}}))) << rw.text;
  }
}

// A database of version 6 gets the copy made and filled at its next start.
TEST_P(SalePageSearch, AVersion6DatabaseGetsTheCopyAtItsNextStart) {
  product("CP001", "产品1号");
  stock("GS1", "CP001");
  stock("GS1", "CP002");
  const bool pg = db_->dialect() == sql::Dialect::Postgres;
  // What a version 6 server left: no copy, its triggers or its index; the company's index as it was.
  for (const auto& s : search::copyTriggers(schema::Catalog::instance(), db_->dialect())) {
    const std::string drop = s.substr(0, s.find(';'));
    if (drop.rfind("DROP TRIGGER", 0) == 0) db_->execute(drop, {});
  }
  // The schema's own indexes first (OFFSET 0 keeps the filter inside): pg_get_indexdef on another
  // test's index that is being dropped fails.
  auto index = db_->query(pg ? "SELECT relname FROM (SELECT oid, relname FROM pg_class WHERE relkind = 'i' AND "
                                  "relnamespace = current_schema()::regnamespace OFFSET 0) c "
                                  "WHERE pg_get_indexdef(c.oid) LIKE '%kc_searchtext%'"
                             : "SELECT name FROM sqlite_master WHERE type = 'index' AND sql LIKE '%KC_SearchText%'",
                          {});
  ASSERT_EQ(index.rows.size(), 1u);
  db_->execute("DROP INDEX " + index.rows[0][0].data, {});
  db_->execute("ALTER TABLE XSYW_ChanPinKuCunQingKuang_SJB DROP COLUMN KC_SearchText", {});
  db_->execute("CREATE INDEX ix_XSYW_ChanPinKuCunQingKuang_SJB_KC_GongSiID_KC_ID ON XSYW_ChanPinKuCunQingKuang_SJB "
               "(KC_GongSiID, KC_ID)",
               {});
  db_->execute("UPDATE JX_SchemaVersion SET SV_Version = '6'", {});
  product("CP002", "产品2号");  // written by the old server: no trigger

  database_->connect()->createSchema(schema::Catalog::instance());
  EXPECT_EQ(storedSchemaVersion(*db_), schema::kSchemaVersion);
  if (pg) {
    auto target = db_->query("SELECT attstattarget FROM pg_attribute WHERE attrelid = to_regclass($1) AND attname = $2",
                             {Value::text("XSYW_ChanPinKuCunQingKuang_SJB"), Value::text("kc_searchtext")});
    ASSERT_EQ(target.rows.size(), 1u);
    EXPECT_EQ(target.rows[0][0].data, std::to_string(search::kCopyStatistics));  // the planner's larger sample
  }
  for (const char* t : {"产品", "2号", "CP001"}) EXPECT_EQ(client(t), joined(t)) << t;
  EXPECT_EQ(client("产品").back(), "count 2");
  product("CP003", "产品3号");  // the triggers are back
  stock("GS1", "CP003");
  EXPECT_EQ(client("产品3").back(), "count 1");
}

INSTANTIATE_TEST_SUITE_P(Engines, SalePageSearch, ::testing::ValuesIn(jx::test::backendKinds()),
                         [](const auto& info) { return info.param; });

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

// A SQLite database whose character table holds the characters alone (version 8) gets the
// company's table, filled, at the next start, and the old one goes.
TEST_P(TextSearch, AnOlderCharacterTableGetsTheCompanyAtTheNextStart) {
  if (db_->dialect() != sql::Dialect::SQLite) GTEST_SKIP() << "PostgreSQL's is an index (below)";
  const schema::Table& members = *schema::Catalog::instance().findTable(kMembers);
  const std::string scoped = search::charsTableName(members), old = kMembers + "_chars";
  db_->execute("INSERT INTO " + kMembers + " (KH_BianHao, KH_MingCheng, KH_ShouJi, KH_GongSiID) SELECT 'HY' || x, '会员', '', "
               "'GS1' FROM (" + series(0, 199) + ") s",
               {});
  addMember("HY900", "王五", "", "GS2");
  for (const std::string& drop : {"DROP TRIGGER " + scoped + "_insert", "DROP TRIGGER " + scoped + "_update",
                                  "DROP TRIGGER " + scoped + "_delete", "DROP TABLE " + scoped + "_vocab",
                                  "DROP TABLE " + scoped})
    db_->execute(drop, {});
  db_->execute("CREATE VIRTUAL TABLE " + old + " USING fts5(t, tokenize='jx_chars', detail=none)", {});
  db_->execute("CREATE TRIGGER " + old + "_insert AFTER INSERT ON " + kMembers + " BEGIN INSERT INTO " + old +
                   "(rowid,t) VALUES (new.KH_ID, new.KH_MingCheng); END",
               {});
  db_->execute("UPDATE JX_SchemaVersion SET SV_Version = '8'", {});
  db_->createSchema(schema::Catalog::instance());
  auto present = [&](const std::string& name) {
    return db_->query("SELECT count(*) FROM sqlite_master WHERE name = ?1", {Value::text(name)}).rows.at(0).at(0).data != "0";
  };
  EXPECT_TRUE(present(scoped));
  EXPECT_FALSE(present(old));
  EXPECT_FALSE(present(old + "_insert"));
  addMember("HY901", "王六", "", "GS2");  // the old trigger would fail on its dropped table
  const std::string p = plan("select KH_BianHao from KHZL_KeHuZiLiaoXiangXi_SJB where KH_GongSiID=:g and " + kEachColumn, "王");
  EXPECT_NE(p.find(scoped), std::string::npos) << p;
  EXPECT_EQ(found(kEachColumn, "王", "GS2"), (std::set<std::string>{"HY900", "HY901"}));
}

// A SQLite database of an older version, whose character tables lack tokens a count reads (or
// hold the company folded as characters are), gets them made and filled anew at the next start.
TEST_P(TextSearch, AnOlderVersionsCharacterTableIsFilledAnew) {
  if (db_->dialect() != sql::Dialect::SQLite) GTEST_SKIP() << "PostgreSQL's index holds the company's column";
  const std::string chars = search::charsTableName(*schema::Catalog::instance().findTable(kMembers));
  addMember("HY001", "王五", "");
  db_->execute("INSERT INTO " + chars + "(rowid, t) VALUES (999999, char(1) || 'gs1' || char(1) || '王')", {});
  EXPECT_EQ(counted("王", "gs1"), "1");  // the planted row, which the refill must drop
  db_->execute("UPDATE JX_SchemaVersion SET SV_Version = '10'", {});
  db_->createSchema(schema::Catalog::instance());
  EXPECT_EQ(counted("王", "gs1"), "0");
  EXPECT_EQ(counted("王", "GS1"), "1");
  addMember("HY002", "王六", "");  // the triggers are there again
  EXPECT_EQ(counted("王", "GS1"), "2");
}

// A PostgreSQL database of a version before the counts gets them at the next start, counted from
// the rows there, and kept from then on.
TEST_P(TextSearch, AnOlderDatabaseGetsItsCountsAtTheNextStart) {
  if (db_->dialect() != sql::Dialect::Postgres) GTEST_SKIP() << "SQLite counts from its character table";
  const std::string counts = search::countsTableName(*schema::Catalog::instance().findTable(kMembers));
  for (const char* change : {"_insert", "_delete", "_update", "_truncate"})
    db_->execute("DROP TRIGGER " + counts + change + " ON " + kMembers, {});
  db_->execute("DROP TABLE " + counts, {});
  addEdgeMembers();
  addMember("HZ001", "王五", "", "GS2");
  db_->execute("UPDATE JX_SchemaVersion SET SV_Version = '11'", {});
  db_->createSchema(schema::Catalog::instance());
  EXPECT_EQ(counted("王", "GS1"), "1");
  EXPECT_EQ(counted("1", "GS1"), "5");  // HY001, HY002, AB12, HY005, HY007
  EXPECT_EQ(counted("王", "GS2"), "1");
  addMember("HY010", "王明", "");  // the triggers are there
  EXPECT_EQ(counted("王明", "GS1"), "2");
  db_->createSchema(schema::Catalog::instance());  // a current database is not counted again
  EXPECT_EQ(counted("王明", "GS1"), "2");
}

// A PostgreSQL database whose character index holds the characters alone (made before the
// company joined them) gets the company's at the next start, and the old one goes.
TEST_P(TextSearch, AnOlderCharacterIndexGetsTheCompanyAtTheNextStart) {
  if (db_->dialect() != sql::Dialect::Postgres) GTEST_SKIP() << "SQLite's character index is a text table";
  const schema::Table& members = *schema::Catalog::instance().findTable(kMembers);
  const std::string old = "ix_" + kMembers + "_chars";
  db_->execute("DROP INDEX " + search::charsIndexName(members), {});
  db_->execute("CREATE INDEX " + old + " ON " + kMembers + " USING gin (jx_chars(" + search::joinedText(members) + "))", {});
  db_->createSchema(schema::Catalog::instance());
  auto present = [&](const std::string& index) {
    return db_->query("SELECT to_regclass($1) IS NOT NULL", {Value::text(index)}).rows.at(0).at(0).data == "t";
  };
  EXPECT_TRUE(present(search::charsIndexName(members)));
  EXPECT_FALSE(present(old));
  addMember("HY001", "王小明", "");
  EXPECT_EQ(found(kEachColumn, "王"), std::set<std::string>{"HY001"});
}

INSTANTIATE_TEST_SUITE_P(Engines, TextSearch, ::testing::ValuesIn(jx::test::backendKinds()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace jx::server
