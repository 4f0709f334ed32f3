// Rewriter output text per dialect, one row per rule and per error. The statements are the
// client's, with values replaced by parameters as the client sends them.
#include <gtest/gtest.h>

#include "server/schema.h"
#include "server/sql_rewriter.h"
#include "server/sql_select_of_one_table.h"
#include "server/text_search.h"
#include "tests/server/rewriter/test_catalog.h"

namespace jx::sql {
namespace {

// One row of the rewrite table: a client statement and the exact text rewrite must give for each
// dialect. Comparison is whole-string equality, so blanks, letter case and the newline written
// before ORDER BY or LIMIT in the expected texts all count.
struct Case {
  // Turned into the gtest parameter name by caseName, which maps every non-alphanumeric byte to
  // '_'. Two names that differ only in such bytes would collide, and gtest rejects duplicate
  // parameter names.
  const char* name;
  // Passed unchanged to rewrite once per dialect; it may hold several lines, comments, quoted text
  // and non-ASCII identifiers.
  const char* in;
  const char* sqlite;  // expected text on SQLite
  const char* pg;      // expected text on PostgreSQL
};

// Parameter slots are numbered by first appearance in the input, not by where they land in the
// output. In the TOP row with :n and :g, :n comes first and becomes ?1 or $1 even though LIMIT
// moves to the end, so the later :g is slot 2. In the params row :t is used twice and both uses
// keep slot 1, while :@n takes slot 2. In the lone-carriage-return row a newline is written after
// the comment, so the comment also ends there for SQLite.
const Case kCases[] = {
    // Rule 3: parameters numbered by first appearance, a repeated name keeps its slot.
    {"params", "select KH_MingCheng from KHZL_KeHuZiLiaoXiangXi_SJB where KH_BianHao=:t OR KH_ShouJi=:t or KH_MingCheng=:@n",
     "select KH_MingCheng from KHZL_KeHuZiLiaoXiangXi_SJB where KH_BianHao=?1 OR KH_ShouJi=?1 or KH_MingCheng=?2",
     "select KH_MingCheng from KHZL_KeHuZiLiaoXiangXi_SJB where KH_BianHao=$1 OR KH_ShouJi=$1 or KH_MingCheng=$2"},
    {"cast operator is not a parameter", "select KH_ID::text from KHZL_KeHuZiLiaoXiangXi_SJB",
     "select KH_ID::text from KHZL_KeHuZiLiaoXiangXi_SJB", "select KH_ID::text from KHZL_KeHuZiLiaoXiangXi_SJB"},
    {"quotes and comments untouched",
     "select 'a+b' + \"KH_MingCheng\" from [KHZL_KeHuZiLiaoXiangXi_SJB] -- top 1 + x\nwhere KH_BianHao='it''s'/* like */",
     "select 'a+b' || KH_MingCheng from KHZL_KeHuZiLiaoXiangXi_SJB -- top 1 + x\nwhere KH_BianHao='it''s'/* like */",
     "select 'a+b' || KH_MingCheng from KHZL_KeHuZiLiaoXiangXi_SJB -- top 1 + x\nwhere KH_BianHao='it''s'/* like */"},
    {"quoted identifier that needs its quotes", "select [a b]]c], \"x\"\"y\" from T",
     "select \"a b]c\", \"x\"\"y\" from T", "select \"a b]c\", \"x\"\"y\" from T"},
    {"trailing semicolon dropped", "delete from KHZL_KeHuLeiBieXiangXi_SJB where LB_GongSiID=:g ; -- done\n",
     "delete from KHZL_KeHuLeiBieXiangXi_SJB where LB_GongSiID=?1 ", "delete from KHZL_KeHuLeiBieXiangXi_SJB where LB_GongSiID=$1 "},
    {"comment ended by a lone carriage return ends for SQLite too", "select LB_ID -- c\rfrom KHZL_KeHuLeiBieXiangXi_SJB",
     "select LB_ID -- c\n\rfrom KHZL_KeHuLeiBieXiangXi_SJB", "select LB_ID -- c\n\rfrom KHZL_KeHuLeiBieXiangXi_SJB"},

    // Rule 4: TOP n → LIMIT n, ORDER BY identity when none is given.
    {"top 1 adds identity order", "select top 1 * from KHZL_KeHuZiLiaoXiangXi_SJB where KH_BianHao=:b",
     "select * from KHZL_KeHuZiLiaoXiangXi_SJB where KH_BianHao=?1\nORDER BY KH_ID\nLIMIT 1",
     "select * from KHZL_KeHuZiLiaoXiangXi_SJB where KH_BianHao=$1\nORDER BY KH_ID\nLIMIT 1"},
    {"top with order by keeps it", "SELECT TOP 1 KH_ID FROM KHZL_KeHuZiLiaoXiangXi_SJB ORDER BY KH_ID DESC",
     "SELECT KH_ID FROM KHZL_KeHuZiLiaoXiangXi_SJB ORDER BY KH_ID DESC\nLIMIT 1",
     "SELECT KH_ID FROM KHZL_KeHuZiLiaoXiangXi_SJB ORDER BY KH_ID DESC\nLIMIT 1"},  // identities are never NULL
    {"top(n), double blank, trailing comment",
     "select top(10)  KH_BianHao from KHZL_KeHuZiLiaoXiangXi_SJB where KH_GongSiID=:g order by KH_ID desc -- newest",
     "select KH_BianHao from KHZL_KeHuZiLiaoXiangXi_SJB where KH_GongSiID=?1 order by KH_ID desc\nLIMIT 10 -- newest",
     "select KH_BianHao from KHZL_KeHuZiLiaoXiangXi_SJB where KH_GongSiID=$1 order by KH_ID desc\nLIMIT 10 -- newest"},
    {"top with a join qualifies the identity",
     "select top 1 KH_BianHao,LB_MingCheng from KHZL_KeHuZiLiaoXiangXi_SJB left join KHZL_KeHuLeiBieXiangXi_SJB on KH_LeiBieID=ID",
     "select KH_BianHao,LB_MingCheng from KHZL_KeHuZiLiaoXiangXi_SJB left join KHZL_KeHuLeiBieXiangXi_SJB on KH_LeiBieID=ID\nORDER BY KHZL_KeHuZiLiaoXiangXi_SJB.KH_ID\nLIMIT 1",
     "select KH_BianHao,LB_MingCheng from KHZL_KeHuZiLiaoXiangXi_SJB left join KHZL_KeHuLeiBieXiangXi_SJB on KH_LeiBieID=CAST(ID AS VARCHAR(20))\nORDER BY KHZL_KeHuZiLiaoXiangXi_SJB.KH_ID\nLIMIT 1"},
    {"top with comma join and alias", "select top 1 k.KH_BianHao from KHZL_KeHuZiLiaoXiangXi_SJB k,XTWH_X t;",
     "select k.KH_BianHao from KHZL_KeHuZiLiaoXiangXi_SJB k,XTWH_X t\nORDER BY k.KH_ID\nLIMIT 1",
     "select k.KH_BianHao from KHZL_KeHuZiLiaoXiangXi_SJB k,XTWH_X t\nORDER BY k.KH_ID\nLIMIT 1"},
    {"top on an unknown table gets no order", "select top 1 * from Unknown_T",
     "select * from Unknown_T\nLIMIT 1", "select * from Unknown_T\nLIMIT 1"},
    {"top with a parameter keeps its slot", "select top :n KH_ID from KHZL_KeHuZiLiaoXiangXi_SJB where KH_GongSiID=:g",
     "select KH_ID from KHZL_KeHuZiLiaoXiangXi_SJB where KH_GongSiID=?2\nORDER BY KH_ID\nLIMIT ?1",
     "select KH_ID from KHZL_KeHuZiLiaoXiangXi_SJB where KH_GongSiID=$2\nORDER BY KH_ID\nLIMIT $1"},

    // Rule 5: + joins texts.
    {"plus concatenates",
     "select count(KH_ID) from KHZL_KeHuZiLiaoXiangXi_SJB where KH_GongSiID=:g and KH_BianHao+KH_MingCheng+KH_ShouJi like:p",
     "select count(KH_ID) from KHZL_KeHuZiLiaoXiangXi_SJB where KH_GongSiID=?1 and KH_BianHao||KH_MingCheng||KH_ShouJi like?2",
     "select count(KH_ID) from KHZL_KeHuZiLiaoXiangXi_SJB where KH_GongSiID=$1 and KH_BianHao||KH_MingCheng||KH_ShouJi ilike $2"},
    {"plus between numbers and unary plus stay", "select +1, 1 + 2, 1+KH_ID, (1)+2, -1 * +3 from T where a= +4 or +5=a",
     "select +1, 1 + 2, 1||KH_ID, (1)||2, -1 * +3 from T where a= +4 or +5=a",
     "select +1, 1 + 2, 1||KH_ID, (1)||2, -1 * +3 from T where a= +4 or +5=a"},
    {"pipes stay", "select KH_BianHao||KH_MingCheng from KHZL_KeHuZiLiaoXiangXi_SJB",
     "select KH_BianHao||KH_MingCheng from KHZL_KeHuZiLiaoXiangXi_SJB",
     "select KH_BianHao||KH_MingCheng from KHZL_KeHuZiLiaoXiangXi_SJB"},

    // Rule 6: SUM over text amounts; the label stays.
    {"sum", "SELECT SUM(LS_ShouRuJinE) AS LS_ShouRuJinE FROM XTWH_GongSiLiuShuiXiangXi_SJB where LS_GongSiID=:g",
     "SELECT jx_sum(LS_ShouRuJinE) AS LS_ShouRuJinE FROM XTWH_GongSiLiuShuiXiangXi_SJB where LS_GongSiID=?1",
     "SELECT SUM(CAST(NULLIF(TRIM(LS_ShouRuJinE),'') AS NUMERIC)) AS LS_ShouRuJinE FROM XTWH_GongSiLiuShuiXiangXi_SJB where LS_GongSiID=$1"},
    {"two sums, nested parentheses", "select sum ( a ),Sum((b)) from T",
     "select jx_sum ( a ),jx_sum((b)) from T",
     "select sum (CAST(NULLIF(TRIM( a ),'') AS NUMERIC)),Sum(CAST(NULLIF(TRIM((b)),'') AS NUMERIC)) from T"},
    {"sum of an integer column stays", "select SUM(KC_ID), sum(T.KC_ID + 1) from XSYW_ChanPinKuCunQingKuang_SJB T",
     "select SUM(KC_ID), jx_sum(T.KC_ID || 1) from XSYW_ChanPinKuCunQingKuang_SJB T",
     "select SUM(KC_ID), sum(CAST(NULLIF(TRIM(T.KC_ID || 1),'') AS NUMERIC)) from XSYW_ChanPinKuCunQingKuang_SJB T"},
    {"sum of a cast is the portable form",
     "SELECT SUM(CAST(NULLIF(TRIM(LS_ShouRuJinE),'') AS NUMERIC)) AS x FROM XTWH_GongSiLiuShuiXiangXi_SJB",
     "SELECT SUM(CAST(NULLIF(TRIM(LS_ShouRuJinE),'') AS NUMERIC)) AS x FROM XTWH_GongSiLiuShuiXiangXi_SJB",
     "SELECT SUM(CAST(NULLIF(TRIM(LS_ShouRuJinE),'') AS NUMERIC)) AS x FROM XTWH_GongSiLiuShuiXiangXi_SJB"},

    // Rule 7: text column against an integer literal; "2024and" split.
    {"text column = integer, glued keyword",
     "select count(LS_ID) from XTWH_GongSiLiuShuiXiangXi_SJB where LS_NianFen=2024and LS_YueDu=05and 1=LS_LRiQi and LS_LeiBie=:k",
     "select count(LS_ID) from XTWH_GongSiLiuShuiXiangXi_SJB where CAST(NULLIF(TRIM(LS_NianFen),'') AS INTEGER)=2024 and CAST(NULLIF(TRIM(LS_YueDu),'') AS INTEGER)=05 and 1=CAST(NULLIF(TRIM(LS_LRiQi),'') AS INTEGER) and LS_LeiBie=?1",
     "select count(LS_ID) from XTWH_GongSiLiuShuiXiangXi_SJB where CAST(NULLIF(TRIM(LS_NianFen),'') AS BIGINT)=2024 and CAST(NULLIF(TRIM(LS_YueDu),'') AS BIGINT)=05 and 1=CAST(NULLIF(TRIM(LS_LRiQi),'') AS BIGINT) and LS_LeiBie=$1"},
    {"integer column = integer, 1=1, portable cast, decimal literal",
     "select count(LS_ID) from XTWH_GongSiLiuShuiXiangXi_SJB where 1=1  and LS_ID>=3 and CAST(LS_YueDu AS INTEGER)=5 and LS_ShouRuJinE<1.5",
     "select count(LS_ID) from XTWH_GongSiLiuShuiXiangXi_SJB where 1=1  and LS_ID>=3 and CAST(LS_YueDu AS INTEGER)=5 and LS_ShouRuJinE<1.5",
     "select count(LS_ID) from XTWH_GongSiLiuShuiXiangXi_SJB where 1=1  and LS_ID>=3 and CAST(LS_YueDu AS INTEGER)=5 and LS_ShouRuJinE<1.5"},
    {"assignments in SET are not comparisons",
     "update XSYW_ChanPinKuCunQingKuang_SJB set KC_ShuLiang=5,KC_GongSiID=:g where KC_BianHaoID=7 and KC_ID=:id",
     "update XSYW_ChanPinKuCunQingKuang_SJB set KC_ShuLiang=5,KC_GongSiID=?1 where CAST(NULLIF(TRIM(KC_BianHaoID),'') AS INTEGER)=7 and KC_ID=?2",
     "update XSYW_ChanPinKuCunQingKuang_SJB set KC_ShuLiang=5,KC_GongSiID=$1 where CAST(NULLIF(TRIM(KC_BianHaoID),'') AS BIGINT)=7 and KC_ID=CAST(CASE WHEN $2 ~ '^[0-9]{1,18}$' THEN $2 END AS BIGINT)"},
    {"part of a larger expression is left alone", "select a from T where KH_BianHao+KH_MingCheng=5 and 5=KH_BianHao+1",
     "select a from T where KH_BianHao||KH_MingCheng=5 and 5=KH_BianHao||1",
     "select a from T where KH_BianHao||KH_MingCheng=5 and 5=KH_BianHao||1"},

    // Rule 8 (PostgreSQL): integer column against text.
    {"text = integer column in a join",
     "select KH_BianHao,LB_MingCheng from KHZL_KeHuZiLiaoXiangXi_SJB,KHZL_KeHuLeiBieXiangXi_SJB where KHZL_KeHuZiLiaoXiangXi_SJB.KH_LeiBieID=KHZL_KeHuLeiBieXiangXi_SJB.ID",
     "select KH_BianHao,LB_MingCheng from KHZL_KeHuZiLiaoXiangXi_SJB,KHZL_KeHuLeiBieXiangXi_SJB where KHZL_KeHuZiLiaoXiangXi_SJB.KH_LeiBieID=KHZL_KeHuLeiBieXiangXi_SJB.ID",
     "select KH_BianHao,LB_MingCheng from KHZL_KeHuZiLiaoXiangXi_SJB,KHZL_KeHuLeiBieXiangXi_SJB where KHZL_KeHuZiLiaoXiangXi_SJB.KH_LeiBieID=CAST(KHZL_KeHuLeiBieXiangXi_SJB.ID AS VARCHAR(20))"},
    {"integer column = string literal",
     "select LB_MingCheng from KHZL_KeHuLeiBieXiangXi_SJB where ID='12' or ID = '' or '7'=[ID] or ID<>'x'",
     "select LB_MingCheng from KHZL_KeHuLeiBieXiangXi_SJB where ID='12' or ID = '' or '7'=ID or ID<>'x'",
     "select LB_MingCheng from KHZL_KeHuLeiBieXiangXi_SJB where ID=12 or ID = NULL or 7=ID or ID<>NULL"},
    {"integer column = parameter", "select top 1 * from KHZL_KehuLianXiRenXiangXi_SJB where LXR_ID=:id",
     "select * from KHZL_KehuLianXiRenXiangXi_SJB where LXR_ID=?1\nORDER BY LXR_ID\nLIMIT 1",
     "select * from KHZL_KehuLianXiRenXiangXi_SJB where LXR_ID=CAST(CASE WHEN $1 ~ '^[0-9]{1,18}$' THEN $1 END AS BIGINT)\nORDER BY LXR_ID\nLIMIT 1"},

    // Rule 9 (PostgreSQL): ILIKE, NULLs last.
    {"like and desc", "select KH_BianHao from KHZL_KeHuZiLiaoXiangXi_SJB where KH_BianHao LIKE :p and KH_MingCheng not like'%x%' order by KH_RiQi Desc, KH_ID desc nulls first",
     "select KH_BianHao from KHZL_KeHuZiLiaoXiangXi_SJB where KH_BianHao LIKE ?1 and KH_MingCheng not like'%x%' order by KH_RiQi Desc, KH_ID desc nulls first",
     "select KH_BianHao from KHZL_KeHuZiLiaoXiangXi_SJB where KH_BianHao ILIKE $1 and KH_MingCheng not ilike'%x%' order by KH_RiQi Desc, KH_ID desc nulls first"},
    // NULLS LAST stays where a NULL can come: the outer side of a join, a select alias, an
    // expression, a column no table of the statement has.
    {"desc where NULL can come",
     "select KH_ID, sum(KH_XiaoFeiZongE) as KH_RiQi from KHZL_KeHuZiLiaoXiangXi_SJB k left join KHZL_KeHuLeiBieXiangXi_SJB l "
     "on k.KH_LeiBieID=l.ID order by LB_MingCheng desc, l.ID desc, k.KH_ID desc, KH_RiQi desc, KH_BianHao||KH_MingCheng desc, x desc",
     "select KH_ID, jx_sum(KH_XiaoFeiZongE) as KH_RiQi from KHZL_KeHuZiLiaoXiangXi_SJB k left join KHZL_KeHuLeiBieXiangXi_SJB l "
     "on k.KH_LeiBieID=l.ID order by LB_MingCheng desc, l.ID desc, k.KH_ID desc, KH_RiQi desc, KH_BianHao||KH_MingCheng desc, x desc",
     "select KH_ID, sum(CAST(NULLIF(TRIM(KH_XiaoFeiZongE),'') AS NUMERIC)) as KH_RiQi from KHZL_KeHuZiLiaoXiangXi_SJB k left join KHZL_KeHuLeiBieXiangXi_SJB l "
     "on k.KH_LeiBieID=CAST(l.ID AS VARCHAR(20)) order by LB_MingCheng desc NULLS LAST, l.ID desc NULLS LAST, k.KH_ID desc, KH_RiQi desc NULLS LAST, "
     "KH_BianHao||KH_MingCheng desc NULLS LAST, x desc NULLS LAST"},

    // Rule 10: the rest passes as written.
    {"glued quote and keyword",
     "select count(KC_ID) from XSYW_ChanPinKuCunQingKuang_SJB where KC_GongSiID='GS1'and KC_BianHaoID=:p",
     "select count(KC_ID) from XSYW_ChanPinKuCunQingKuang_SJB where KC_GongSiID='GS1'and KC_BianHaoID=?1",
     "select count(KC_ID) from XSYW_ChanPinKuCunQingKuang_SJB where KC_GongSiID='GS1'and KC_BianHaoID=$1"},

    // Rule 11: a right join turned round into a left join; "*" keeps the written column order.
    {"right join turned round",
     "select count(KC_ID) from KHZL_KeHuLeiBieXiangXi_SJB right join XSYW_ChanPinKuCunQingKuang_SJB on LB_MingCheng=KC_BianHaoID where KC_GongSiID=:g",
     "select count(KC_ID) from XSYW_ChanPinKuCunQingKuang_SJB LEFT JOIN KHZL_KeHuLeiBieXiangXi_SJB on LB_MingCheng=KC_BianHaoID where KC_GongSiID=?1",
     "select count(KC_ID) from XSYW_ChanPinKuCunQingKuang_SJB LEFT JOIN KHZL_KeHuLeiBieXiangXi_SJB on LB_MingCheng=KC_BianHaoID where KC_GongSiID=$1"},
    {"right join with star, alias and a left join after it",
     "select * from A a right outer join B on a.x=B.y left join C c on c.z=B.y order by B.y",
     "select a.*, B.*, c.* from B LEFT OUTER JOIN A a on a.x=B.y left join C c on c.z=B.y order by B.y",
     "select a.*, B.*, c.* from B LEFT OUTER JOIN A a on a.x=B.y left join C c on c.z=B.y order by B.y"},
    {"right join after a join, in a second from item",
     "select count(*), B.* from T, A left join B on A.x=B.x RIGHT JOIN C on C.y=A.y",
     "select count(*), B.* from T, C LEFT JOIN (A left join B on A.x=B.x) on C.y=A.y",
     "select count(*), B.* from T, C LEFT JOIN (A left join B on A.x=B.x) on C.y=A.y"},
    {"right join inside a subquery stays", "select a from T where a in (select b from U right join V on U.k=V.k)",
     "select a from T where a in (select b from U right join V on U.k=V.k)",
     "select a from T where a in (select b from U right join V on U.k=V.k)"},
    {"insert", "insert into XTWH_GongSiLiuShuiXiangXi_SJB(LS_GongSiID,LS_ShouRuJinE) values(:g,'  12.50')",
     "insert into XTWH_GongSiLiuShuiXiangXi_SJB(LS_GongSiID,LS_ShouRuJinE) values(?1,'  12.50')",
     "insert into XTWH_GongSiLiuShuiXiangXi_SJB(LS_GongSiID,LS_ShouRuJinE) values($1,'  12.50')"},
    {"chinese identifiers", "DELETE from 数据详细打印临时数据表 where 内容1=:a",
     "DELETE from 数据详细打印临时数据表 where 内容1=?1", "DELETE from 数据详细打印临时数据表 where 内容1=$1"},
};

// gtest finds this overload by argument-dependent lookup in the namespace of Case and uses it to
// print a failing parameter. A failure therefore shows the input statement instead of a dump of
// the struct's bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.in; }

// Carries no state or setup; it only binds the Case parameter type so that TEST_P can read each
// row through GetParam.
class RewriteText : public ::testing::TestWithParam<Case> {};

// Each row is checked against both dialects. EXPECT_EQ keeps going after a mismatch, so a SQLite
// failure still reports the PostgreSQL result as well.
TEST_P(RewriteText, BothDialects) {
  // The strings of the row are literals with static storage, so the pointers in the returned row
  // stay valid for the whole test body.
  const Case& c = GetParam();
  // Both calls take the same catalog object from testCatalog, so the dialect argument is the only
  // thing that differs between the two checks.
  EXPECT_EQ(rewrite(c.in, Dialect::SQLite, test::testCatalog()).text, c.sqlite);
  EXPECT_EQ(rewrite(c.in, Dialect::Postgres, test::testCatalog()).text, c.pg);
}

// Builds the per-row suffix of the test name. For example, "top(n), double blank, trailing
// comment" becomes "top_n___double_blank__trailing_comment", with one '_' for each bracket, comma
// and blank. Bytes are cast to unsigned char before std::isalnum because a negative char value,
// which a non-ASCII byte can be where char is signed, is undefined input for it.
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  std::string n;
  for (const char* p = info.param.name; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return n;
}

// Registers one BothDialects test per kCases row under the prefix Rules, named
// Rules/RewriteText.BothDialects/ followed by the result of caseName.
INSTANTIATE_TEST_SUITE_P(Rules, RewriteText, ::testing::ValuesIn(kCases), caseName);

// Checks what rewrite reports beside its text. Parameter names drop the colon but keep '@'. A
// repeated name is listed once even in another letter case: :b then :B gives only "b". firstTable
// loses its brackets and skips leading blanks and comments. DELETE without FROM still finds its
// table. A PageShowOne call has no table and lists its seven names in order.
TEST(Rewrite, ParamsAndKindAndFirstTable) {
  struct Row {
    const char* in;
    // The rows spell keywords in mixed case, such as "Insert Into", "Delete" and "exec
    // pageshowone", and each still maps to its kind.
    StatementKind kind;
    // Empty for PageShowOne, which executes PageShowOne rather than naming a table.
    const char* table;
    // Names in slot order, without the leading colon. The whole vector is compared, so order and
    // count must both match.
    std::vector<std::string> params;
  };
  const Row rows[] = {
      {"select top 1 * from KHZL_KeHuZiLiaoXiangXi_SJB k where KH_BianHao=:b or KH_ShouJi=:B",
       StatementKind::Select, "KHZL_KeHuZiLiaoXiangXi_SJB", {"b"}},
      {"  /* probe */ SELECT count(x) FROM [My T] join U on a=b", StatementKind::Select, "My T", {}},
      {"Insert Into XTWH_GongSiLiuShuiXiangXi_SJB(LS_GongSiID) values(:@g)", StatementKind::Insert,
       "XTWH_GongSiLiuShuiXiangXi_SJB", {"@g"}},
      {"update XSYW_ChanPinKuCunQingKuang_SJB set KC_ShuLiang=:q where KC_ID=:id", StatementKind::Update,
       "XSYW_ChanPinKuCunQingKuang_SJB", {"q", "id"}},
      {"Delete from KHZL_KeHuLeiBieXiangXi_SJB where ID=:i", StatementKind::Delete, "KHZL_KeHuLeiBieXiangXi_SJB", {"i"}},
      {"delete KHZL_KeHuLeiBieXiangXi_SJB where ID=1", StatementKind::Delete, "KHZL_KeHuLeiBieXiangXi_SJB", {}},
      {"Execute PageShowOne :@PageSize,:@PageCurrent,:@FdName,:@SelectStr,:@FromStr,:@WhereStr,:@OrderByStr",
       StatementKind::PageShowOne, "",
       {"@PageSize", "@PageCurrent", "@FdName", "@SelectStr", "@FromStr", "@WhereStr", "@OrderByStr"}},
      {"exec pageshowone :a , :b,:c,:d,:e,:f,:g;", StatementKind::PageShowOne, "", {"a", "b", "c", "d", "e", "f", "g"}},
  };
  for (const Row& r : rows) {
    // Kind, table and names must come out the same for both dialects, since each row holds a
    // single expectation for all of them.
    for (Dialect d : {Dialect::SQLite, Dialect::Postgres}) {
      Rewritten out = rewrite(r.in, d, test::testCatalog());
      // Streaming r.in into the expectation adds the statement to the failure message, because
      // these rows carry no name of their own.
      EXPECT_EQ(out.kind, r.kind) << r.in;
      EXPECT_EQ(out.firstTable, r.table) << r.in;
      EXPECT_EQ(out.params, r.params) << r.in;
    }
  }
}

// Each bad input must throw SqlError. Its position is a byte offset into the input, its token is
// the offending text, and its message reads reason: "token" at byte position. For "select a from T
// where b=@x" the 24 bytes before '@' give position 24. The message quotes at most 40 bytes of the
// token and then "...". The long unterminated string keeps its full 44-byte token in token(), but
// the message shows only the quote and 39 digits.
TEST(Rewrite, ErrorsQuoteTokenAndPosition) {
  struct Row {
    const char* in;
    // A byte offset, not a character offset. An input made only of a comment reports its length:
    // 13 for two blanks, a ten-byte comment and a newline, with an empty token.
    size_t position;
    const char* token;
    const char* message;
  };
  const Row rows[] = {
      {"select # from T", 7, "#", "unrecognized token: \"#\" at byte 7"},
      {"select a from T where b=@x", 24, "@", "unrecognized token: \"@\" at byte 24"},
      {"select a from T where b=: x", 24, ":", "unrecognized token: \":\" at byte 24"},
      {"select a from T where b!x", 23, "!", "unrecognized token: \"!\" at byte 23"},
      {"select a from T where b='it''s", 24, "'it''s", "unterminated string: \"'it''s\" at byte 24"},
      {"select a from T where b='0123456789012345678901234567890123456789xyz", 24,
       "'0123456789012345678901234567890123456789xyz",
       "unterminated string: \"'012345678901234567890123456789012345678...\" at byte 24"},
      {"select [a from T", 7, "[a from T", "unterminated identifier: \"[a from T\" at byte 7"},
      {"select a from T /* x", 16, "/* x", "unterminated comment: \"/* x\" at byte 16"},
      {"select a from T where b=:x; delete from T", 28, "delete", "more than one statement: \"delete\" at byte 28"},
      {"select a from T;;", 16, ";", "more than one statement: \";\" at byte 16"},
      {"drop table T", 0, "drop", "statement not allowed: \"drop\" at byte 0"},
      {"  -- nothing\n", 13, "", "incomplete input: \"\" at byte 13"},
      {"execute sp_who", 8, "sp_who", "statement not allowed: \"sp_who\" at byte 8"},
      {"exec PageShowOne :a,:b,'x'", 23, "'x'", "PageShowOne takes named parameters: \"'x'\" at byte 23"},
      {"exec PageShowOne :a,:b", 5, "PageShowOne", "PageShowOne takes seven parameters: \"PageShowOne\" at byte 5"},
      {"select top x from T", 11, "x", "TOP needs a number: \"x\" at byte 11"},
      {"select a from T where (b=1))", 27, ")", "unbalanced parenthesis: \")\" at byte 27"},
      // Where the engines lex apart, nothing is guessed: E'' and dollar quotes, nested comments.
      {"select E'\\'';delete from T;--'", 7, "E'", "escape strings are not supported: \"E'\" at byte 7"},
      {"select $$;$$", 7, "$", "unrecognized token: \"$\" at byte 7"},
      {"select 1 /* /* */ ' */ ; delete from T; -- '", 12, "/*", "nested comment: \"/*\" at byte 12"},
      {"select 1 -- x\r; delete from T", 16, "delete", "more than one statement: \"delete\" at byte 16"},
      {"select * into T2 from T", 9, "into", "a select may not write (INTO): \"into\" at byte 9"},
      {"select pg_catalog.set_config('statement_timeout','0',false)", 18, "set_config",
       "function not allowed: \"set_config\" at byte 18"},
      {"select * from (select 1) right join T on 1=1", 7, "*",
       "select * over a right join needs every table named: \"*\" at byte 7"},
  };
  for (const Row& r : rows) {
    for (Dialect d : {Dialect::SQLite, Dialect::Postgres}) {
      // If rewrite returns, ADD_FAILURE records a non-fatal failure and the loop goes on to the
      // next dialect and row. An exception of another type is not caught here and ends the test as
      // a failure.
      try {
        rewrite(r.in, d, test::testCatalog());
        ADD_FAILURE() << "no error for " << r.in;
      } catch (const SqlError& e) {
        // EXPECT_STREQ compares what() by content, so the full message wording is fixed by the
        // test, not just the reason.
        EXPECT_EQ(e.position(), r.position) << r.in;
        EXPECT_EQ(e.token(), r.token) << r.in;
        EXPECT_STREQ(e.what(), r.message) << r.in;
      }
    }
  }
}

TEST(Rewrite, SelectOfOneTableFindsTheTableAndWhereTheListStarts) {
  struct Row {
    const char* in;
    const char* table;  // nullptr: not a select of one table's rows
    // Checked only for rows that name a table.
    size_t listOffset;
  };
  const Row rows[] = {
      {"select a, b from T where a=:a order by b", "T", 7},
      {"/* x */ SELECT TOP(1) * from [T]", "T", 22},
      {"select top 20 a from T where a in (select b from U);", "T", 14},
      {"select a from T x", nullptr, 0},
      {"select a from T, U", nullptr, 0},
      {"select a from T join U on 1=1", nullptr, 0},
      {"select count(a) from T", nullptr, 0},
      {"select distinct a from T", nullptr, 0},
      {"select a from T where b=1 group by a", nullptr, 0},
      {"select a from T where b='unterminated", nullptr, 0},
      {"delete from T", nullptr, 0},
  };
  for (const Row& r : rows) {
    auto found = selectOfOneTable(r.in);
    if (!r.table) {
      EXPECT_FALSE(found) << r.in;
      continue;
    }
    // ASSERT_TRUE ends this test at the first row that finds nothing, so found is never
    // dereferenced when it is empty.
    ASSERT_TRUE(found) << r.in;
    EXPECT_EQ(found->table, r.table) << r.in;
    EXPECT_EQ(found->listOffset, r.listOffset) << r.in;
  }
  // Linear, not recursive: a select list of 200,000 bytes.
  EXPECT_TRUE(selectOfOneTable("select '" + std::string(200000, 'a') + "' from T"));
}

// Rule 12: typed text over a table's search columns gets the prefilters in front of the test,
// which itself stays as written but for its marked ILIKE on PostgreSQL; "@" in an expected text
// stands for the prefilters.
TEST(Rewrite, TextSearchOverTheSearchColumnsGetsThePrefilter) {
  // The table whose search columns the prefilter is built from. The result of findTable is
  // dereferenced without a check, so the name must match a table in testCatalog.
  const schema::Table& members = *test::testCatalog().findTable("KHZL_KeHuZiLiaoXiangXi_SJB");
  // qualifier is the alias when the statement gives one, k in the second row, and otherwise the
  // table name. slot is the parameter number of the LIKE pattern: in the first row :g takes slot
  // 1, so :p is 2; in the second row the repeated :t keeps slot 1.
  struct Row {
    const char* in;
    const char* qualifier;
    size_t slot;
    const char* sqlite;
    const char* pg;
  } rows[] = {
      {"select KH_ID from KHZL_KeHuZiLiaoXiangXi_SJB where KH_GongSiID=:g and KH_BianHao+KH_MingCheng+KH_ShouJi like :p escape '\\'",
       "KHZL_KeHuZiLiaoXiangXi_SJB", 2,
       "select KH_ID from KHZL_KeHuZiLiaoXiangXi_SJB where KH_GongSiID=?1 and (@KH_BianHao||KH_MingCheng||KH_ShouJi like ?2 escape '\\')",
       "select KH_ID from KHZL_KeHuZiLiaoXiangXi_SJB where KH_GongSiID=$1 and (@KH_BianHao||KH_MingCheng||KH_ShouJi ilike $2 escape '\\')"},
      {"select k.KH_ID from KHZL_KeHuZiLiaoXiangXi_SJB k left join KHZL_KeHuLeiBieXiangXi_SJB on k.KH_LeiBieID=ID "
       "where (k.KH_BianHao like :t escape '\\' or KH_ShouJi like :t escape '\\') order by k.KH_ID desc",
       "k", 1,
       "select k.KH_ID from KHZL_KeHuZiLiaoXiangXi_SJB k left join KHZL_KeHuLeiBieXiangXi_SJB on k.KH_LeiBieID=ID "
       "where (@(k.KH_BianHao like ?1 escape '\\' or KH_ShouJi like ?1 escape '\\')) order by k.KH_ID desc",
       "select k.KH_ID from KHZL_KeHuZiLiaoXiangXi_SJB k left join KHZL_KeHuLeiBieXiangXi_SJB on k.KH_LeiBieID=CAST(ID AS VARCHAR(20)) "
       "where (@(k.KH_BianHao ilike $1 escape '\\' or KH_ShouJi ilike $1 escape '\\')) order by k.KH_ID desc"},
      {"select KH_ID from KHZL_KeHuZiLiaoXiangXi_SJB where KH_MingCheng like :t escape '\\' and KH_GongSiID=:g",
       "KHZL_KeHuZiLiaoXiangXi_SJB", 1,
       "select KH_ID from KHZL_KeHuZiLiaoXiangXi_SJB where (@KH_MingCheng like ?1 escape '\\') and KH_GongSiID=?2",
       "select KH_ID from KHZL_KeHuZiLiaoXiangXi_SJB where (@KH_MingCheng ilike $1 escape '\\') and KH_GongSiID=$2"},
  };
  for (const auto& r : rows) {
    for (Dialect d : {Dialect::SQLite, Dialect::Postgres}) {
      // Expected texts are built from prefilter and likeOperator themselves, so this test fixes
      // where their output lands, not what it says. Each expected text needs exactly one '@':
      // replace swaps only the first, and with none find yields npos and replace throws
      // std::out_of_range.
      std::string want = d == Dialect::SQLite ? r.sqlite : r.pg;
      want.replace(want.find('@'), 1, jx::server::search::prefilter(members, rulesOf(d), r.qualifier, r.slot));
      // Each " ilike " in the expected text is swapped for the output of likeOperator. Replacing 5
      // bytes from at + 1 keeps the blanks on both sides. The SQLite texts as written contain no "
      // ilike ".
      for (size_t at; (at = want.find(" ilike ")) != std::string::npos;)
        want.replace(at + 1, 5, jx::server::search::likeOperator(rulesOf(d), "like", r.slot));
      EXPECT_EQ(rewrite(r.in, d, test::testCatalog()).text, want);
    }
  }

  // Tests the joined text cannot stand in for are left alone.
  const char* untouched[] = {
      "select KH_ID from KHZL_KeHuZiLiaoXiangXi_SJB where KH_BianHao+KH_MingCheng like :p escape '\\'",        // not all
      "select KH_ID from KHZL_KeHuZiLiaoXiangXi_SJB where KH_MingCheng+KH_BianHao+KH_ShouJi like :p escape '\\'",  // order
      "select KH_ID from KHZL_KeHuZiLiaoXiangXi_SJB where KH_BianHao+KH_MingCheng+KH_ShouJi not like :p escape '\\'",
      "select KH_ID from KHZL_KeHuZiLiaoXiangXi_SJB where KH_BianHao+KH_MingCheng+KH_ShouJi like :p",  // pattern not literal
      "select KH_ID from KHZL_KeHuZiLiaoXiangXi_SJB where 'x'+KH_BianHao+KH_MingCheng+KH_ShouJi like :p escape '\\'",
      "select KH_ID from KHZL_KeHuZiLiaoXiangXi_SJB where (KH_BianHao like '%12%' escape '\\')",
      "select KH_ID from KHZL_KeHuZiLiaoXiangXi_SJB where KH_GongSiID like :t escape '\\'",  // no search column
      "delete from KHZL_KeHuZiLiaoXiangXi_SJB where KH_MingCheng like :t escape '\\'",       // writes keep their WHERE
      "select KH_ID from KHZL_KeHuZiLiaoXiangXi_SJB where (KH_BianHao like upper(:t) escape '\\')",
      // the subquery's own table, not the statement's
      "select KH_ID from KHZL_KeHuZiLiaoXiangXi_SJB where exists (select 1 from KHZL_KeHuZiLiaoXiangXi_SJB k2 "
      "where KH_BianHao+KH_MingCheng+KH_ShouJi like :p escape '\\')",
  };
  for (const char* in : untouched)
    for (Dialect d : {Dialect::SQLite, Dialect::Postgres})
      EXPECT_EQ(rewrite(in, d, test::testCatalog()).text.find("/*jx:search:"), std::string::npos) << in;
}

// Parentheses 100 deep must raise SqlError rather than exhaust the stack, while 60 deep must pass.
// The depth at which refusal starts therefore lies above 60 and at or below 100.
TEST(Rewrite, DeepNestingIsRefusedNotOverflowed) {
  std::string sql = "select " + std::string(100, '(') + "1" + std::string(100, ')') + " from T";
  EXPECT_THROW(rewrite(sql, Dialect::Postgres, test::testCatalog()), SqlError);
  std::string fine = "select " + std::string(60, '(') + "1" + std::string(60, ')') + " from T";
  // No rule matches a bare number inside parentheses, so the PostgreSQL text must equal the input
  // byte for byte.
  EXPECT_EQ(rewrite(fine, Dialect::Postgres, test::testCatalog()).text, fine);
}

}  // namespace
}  // namespace jx::sql
