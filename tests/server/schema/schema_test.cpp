// The table list's invariants (the backends' DDL and the rewriter's typing rely on them) and
// the catalogue's case-insensitive look-ups.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "server/schema.h"

namespace jx::schema {
namespace {

// Each byte goes through unsigned char so the bytes of non-ASCII names, such as the UTF-8 table
// names below, never reach tolower as negative values; the checks below use it to compare names
// case-insensitively.
std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Every test below reads the process-wide catalogue; the last test checks that each call returns
// the same object.
const Catalog& catalog() { return Catalog::instance(); }

TEST(SchemaList, HoldsTheServerTablesAndOurOwnFiveOnce) {
  const auto& tables = catalog().tables();
  // Adding or removing a table must change this count, so the list cannot grow or shrink
  // unnoticed.
  EXPECT_EQ(tables.size(), 42u + 5u);
  std::set<std::string> names;
  for (const Table& t : tables) {
    // Keyed on the lowered name, so two tables differing only in case count as duplicates, as the
    // case-insensitive findTable would mix them up.
    EXPECT_TRUE(names.insert(lower(t.name)).second) << "duplicate table " << t.name;
  }
  const Table* version = catalog().findTable("JX_SchemaVersion");
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(version->identity, "SV_ID");
  ASSERT_NE(version->findColumn("SV_Version"), nullptr);
  EXPECT_EQ(version->findColumn("SV_Version")->type, ColumnType::Text);
  // The request log refuses a second row for one request id in the database itself, so two
  // servers can never both record (and post) one attempt.
  const Table* requests = catalog().findTable("JX_RequestLog");
  ASSERT_NE(requests, nullptr);
  // Asserted first so that an empty index list stops the test instead of reading indexes[0] out of
  // range.
  ASSERT_FALSE(requests->indexes.empty());
  EXPECT_EQ(requests->indexes[0].columns, std::vector<std::string>{"RQ_Key"});
  EXPECT_TRUE(requests->indexes[0].unique);

  // Client-local tables never live on the server.
  for (const char* local : {"FL_XiTongPeiZhi_SJB", "数据内容打印临时数据表", "数据详细打印临时数据表"}) {
    // These names, Chinese ones included, must resolve to nothing in any spelling the client
    // sends.
    EXPECT_EQ(catalog().findTable(local), nullptr) << local;
  }
}

TEST(SchemaList, EveryTableHasExactlyOneIdentityFirst) {
  for (const Table& t : catalog().tables()) {
    ASSERT_FALSE(t.columns.empty()) << t.name;
    // The identity is required to be the first column and, by the count below, the only
    // Identity-typed one.
    EXPECT_EQ(t.columns.front().name, t.identity) << t.name;
    EXPECT_EQ(t.columns.front().type, ColumnType::Identity) << t.name;
    auto identities = std::count_if(t.columns.begin(), t.columns.end(), [](const Column& c) {
      return c.type == ColumnType::Identity;
    });
    EXPECT_EQ(identities, 1) << t.name;
    std::set<std::string> seen;
    for (const Column& c : t.columns) {
      // Repeats are found case-insensitively, for the same reason as the table names.
      EXPECT_TRUE(seen.insert(lower(c.name)).second) << t.name << " repeats " << c.name;
    }
  }
}

// The rewriter types a column by its name alone: an identity name that is also a text
// column somewhere would make that text column compare as an integer.
TEST(SchemaList, NoIdentityNameIsAlsoANonIdentityColumn) {
  std::set<std::string> identities;
  // Identities of every table are gathered first, so a text column in one table is checked against
  // the identity names of all the others.
  for (const Table& t : catalog().tables()) identities.insert(lower(t.identity));
  for (const Table& t : catalog().tables()) {
    for (const Column& c : t.columns) {
      if (c.type != ColumnType::Identity) {
        EXPECT_EQ(identities.count(lower(c.name)), 0u) << t.name << "." << c.name;
        // isIntegerColumn sees only the name, so its answer must match the column's type in every
        // table.
        EXPECT_FALSE(catalog().isIntegerColumn(c.name)) << t.name << "." << c.name;
      } else {
        EXPECT_TRUE(catalog().isIntegerColumn(c.name)) << t.name << "." << c.name;
      }
    }
  }
}

// A column misfiled under a table of another module shows as a foreign prefix.
TEST(SchemaList, ColumnsCarryTheirTablesPrefixAndTheIdentityIsNamedAfterIt) {
  for (const Table& t : catalog().tables()) {
    // A table with a PID column is a tree table, whose identity must be plain ID.
    if (t.findColumn("PID") != nullptr) {
      EXPECT_EQ(t.identity, "ID") << t.name;
    }
    std::string prefix;
    for (const Column& c : t.columns) {
      if (c.name == "ID" || c.name == "PID") continue;
      // The prefix runs up to and including the first underscore, e.g. "KH_BianHao" gives "KH_";
      // with no underscore, npos + 1 wraps to 0 and the prefix is empty.
      std::string p = c.name.substr(0, c.name.find('_') + 1);
      // The first column other than ID or PID fixes the prefix; every later column must carry the
      // same one.
      if (prefix.empty()) prefix = p;
      EXPECT_EQ(p, prefix) << t.name << "." << c.name;
    }
    // `ID` is the identity of the tree tables and of the rights table.
    if (t.identity != "ID") {
      // E.g. prefix "KH_" requires the identity "KH_ID".
      EXPECT_EQ(t.identity, prefix + "ID") << t.name;
    }
  }
}

TEST(SchemaList, EveryIndexNamesColumnsOfItsTable) {
  for (const Table& t : catalog().tables()) {
    // Two indexes count as repeats only when columns, uniqueness and condition all match, so the
    // same columns may appear once plain and once unique.
    std::set<std::tuple<std::vector<std::string>, bool, std::string>> seen;
    for (const Index& ix : t.indexes) {
      EXPECT_FALSE(ix.columns.empty()) << t.name;
      EXPECT_TRUE(seen.insert({ix.columns, ix.unique, ix.where}).second) << t.name << " repeats an index";
      for (const std::string& c : ix.columns) {
        const Column* col = t.findColumn(c);
        ASSERT_NE(col, nullptr) << t.name << " indexes unknown " << c;
        // findColumn ignores case, so this catches an index whose column name differs from the
        // column's own spelling only in case.
        EXPECT_EQ(col->name, c) << t.name << " index spells " << c << " differently";
        EXPECT_NE(col->type, ColumnType::Blob) << t.name << "." << c;
      }
    }
  }
}

TEST(SchemaList, BlobsAreExactlyThePhotos) {
  std::set<std::string> blobs;
  for (const Table& t : catalog().tables()) {
    for (const Column& c : t.columns) {
      if (c.type == ColumnType::Blob) blobs.insert(t.name + "." + c.name);
    }
  }
  // Exactly the three photo columns are blobs; a new blob column, or one of these changing type,
  // fails here.
  EXPECT_EQ(blobs, (std::set<std::string>{"CZY_CaoZuoYuanGong_SJB.CZY_XiangPian",
                                          "KHZL_KeHuZiLiaoXiangXi_SJB.KH_XiangPian",
                                          "YGJBZL_YuanGongJibenXinXi_SJB.YG_XiangPian"}));
}

// canonicalName answers one spelling per name, so tables sharing a name must agree on it.
TEST(SchemaList, ASharedColumnNameIsSpelledTheSameEverywhere) {
  std::map<std::string, std::string> spelling;
  for (const Table& t : catalog().tables()) {
    for (const Column& c : t.columns) {
      // emplace keeps the first spelling met for a lowered name, and every later table must match
      // it.
      auto [it, inserted] = spelling.emplace(lower(c.name), c.name);
      EXPECT_EQ(it->second, c.name) << t.name;
    }
  }
}

TEST(SchemaCatalog, FindsTablesAndColumnsRegardlessOfCase) {
  const Table* members = catalog().findTable("KHZL_KeHuZiLiaoXiangXi_SJB");
  ASSERT_NE(members, nullptr);
  EXPECT_EQ(catalog().findTable("khzl_kehuziliaoxiangxi_sjb"), members);
  EXPECT_EQ(catalog().findTable("KHZL_KEHUZILIAOXIANGXI_SJB"), members);
  // Look-up is by whole name: a name missing its "_SJB" suffix, or the empty name, finds nothing.
  EXPECT_EQ(catalog().findTable("KHZL_KeHuZiLiaoXiangXi"), nullptr);
  EXPECT_EQ(catalog().findTable(""), nullptr);

  // Names as the client spells them, oddities included.
  for (const char* name : {"KHZL_KeHuQuYuXinangXi_SJB", "KHZL_KehuLianXiRenXiangXi_SJB",
                           "DXPT_KehuLaiDianXiangXi_SJB", "SJZL_ShangJiYeWuDuiZhangXiangXi_SJB",
                           "XSYW_ChanPinjiBenZiLiaoXiangXi_SJB", "YGJBZL_YuanGongJibenXinXi_SJB",
                           "CZY_CaoZuoYuanGongCaoZuoJiLu_SJB"}) {
    const Table* t = catalog().findTable(name);
    ASSERT_NE(t, nullptr) << name;
    // The catalogue keeps the client's irregular capitals rather than a normalised form.
    EXPECT_EQ(t->name, name);
  }

  const Column* photo = members->findColumn("kh_xiangpian");
  ASSERT_NE(photo, nullptr);
  EXPECT_EQ(photo->name, "KH_XiangPian");
  // A bare prefix matches no column; there is no partial matching.
  EXPECT_EQ(members->findColumn("KH_"), nullptr);

  const Table* contacts = catalog().findTable("KHZL_KehuLianXiRenXiangXi_SJB");
  ASSERT_NE(contacts, nullptr);
  const Column* sex = contacts->findColumn("LXR_Xingbie");  // the list query's spelling
  ASSERT_NE(sex, nullptr);
  EXPECT_EQ(sex->name, "LXR_XingBie");
}

TEST(SchemaCatalog, IntegerColumnsAreTheIdentitiesByNameAlone) {
  struct Case { const char* name; bool integer; };
  // PID and names that merely end in "ID" are not integers, and a trailing space defeats the
  // match.
  const Case cases[] = {
      {"KH_ID", true},  {"kh_id", true},       {"ID", true},          {"id", true},
      {"JF_ID", true},  {"GD_ID", true},       {"SV_ID", true},       {"PID", false},
      {"pid", false},   {"KH_BianHao", false}, {"KH_LeiBieID", false}, {"KH_XiangPian", false},
      {"count", false}, {"", false},           {"KH_ID ", false},
  };
  for (const Case& c : cases) EXPECT_EQ(catalog().isIntegerColumn(c.name), c.integer) << c.name;
}

TEST(SchemaCatalog, CanonicalNameRestoresTheSchemasSpelling) {
  struct Case { const char* label; const char* expected; };
  // Known names come back in the schema's spelling, odd capitals included (e.g. "QY_TongJI");
  // unknown names, the empty name and non-ASCII labels come back unchanged.
  const Case cases[] = {
      {"kh_bianhao", "KH_BianHao"},          {"KH_BIANHAO", "KH_BianHao"},
      {"KH_BianHao", "KH_BianHao"},          {"lxr_xingbie", "LXR_XingBie"},
      {"id", "ID"},                          {"pid", "PID"},
      {"gs_id", "GS_ID"},                    {"bd_hejishuliang", "BD_HeJiShuLiAng"},
      {"ls_zhichujine", "LS_ZhiChuJine"},    {"qy_tongji", "QY_TongJI"},
      {"czy_dizhi", "CZY_Dizhi"},            {"sv_version", "SV_Version"},
      {"count", "count"},                    {"编号", "编号"},
      {"", ""},                              {"kh_bianhao2", "kh_bianhao2"},
  };
  for (const Case& c : cases) EXPECT_EQ(catalog().canonicalName(c.label), c.expected) << c.label;
}

TEST(SchemaCatalog, IndexesAnyListItIsGiven) {
  Table a;
  a.name = "A_Table";
  a.identity = "A_ID";
  a.columns = {{"A_ID", ColumnType::Identity}, {"A_MingCheng", ColumnType::Text}};
  // A catalogue built from its own list answers only from that list: "KH_ID" is no integer there
  // and "kh_bianhao" comes back as given.
  const Catalog own({a});
  ASSERT_NE(own.findTable("a_table"), nullptr);
  EXPECT_TRUE(own.isIntegerColumn("a_id"));
  EXPECT_FALSE(own.isIntegerColumn("KH_ID"));
  EXPECT_EQ(own.canonicalName("a_mingcheng"), "A_MingCheng");
  EXPECT_EQ(own.canonicalName("kh_bianhao"), "kh_bianhao");
  // instance() hands back one shared object rather than building a new one per call.
  EXPECT_EQ(&Catalog::instance(), &Catalog::instance());
}

}  // namespace
}  // namespace jx::schema
