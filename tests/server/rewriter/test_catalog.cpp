/*
 * Builds the single catalog the rewriter tests read: five tables, each with its identity column
 * first, typed Identity, and the rest typed Text. Only the first table gets search columns. These
 * types decide where rewrite casts text against integers.
 */
#include "tests/server/rewriter/test_catalog.h"

namespace jx::sql::test {

namespace {

schema::Table table(std::string name, std::string identity, std::initializer_list<const char*> text) {
  schema::Table t;
  t.name = std::move(name);
  t.identity = identity;
  t.columns.push_back({identity, schema::ColumnType::Identity});
  for (const char* c : text) t.columns.push_back({c, schema::ColumnType::Text});
  return t;
}

schema::Table searched(schema::Table t, std::vector<std::string> columns) {
  t.searchColumns = std::move(columns);
  return t;
}

}  // namespace

const schema::Catalog& testCatalog() {
  // A function-local static, built once on first call and then shared, so every rewrite call in
  // the tests sees the same tables.
  static const schema::Catalog catalog({
      searched(table("KHZL_KeHuZiLiaoXiangXi_SJB", "KH_ID",
                     {"KH_BianHao", "KH_MingCheng", "KH_ShouJi", "KH_GongSiID", "KH_LeiBieID", "KH_XiaoFeiZongE",
                      "KH_RiQi", "KH_ZuiJinLianXiRiQi"}),
               {"KH_BianHao", "KH_MingCheng", "KH_ShouJi"}),
      table("KHZL_KeHuLeiBieXiangXi_SJB", "ID", {"PID", "LB_GongSiID", "LB_MingCheng"}),
      table("XTWH_GongSiLiuShuiXiangXi_SJB", "LS_ID",
            {"LS_GongSiID", "LS_LeiBie", "LS_ShouRuJinE", "LS_ZhiChuJine", "LS_NianFen", "LS_YueDu",
             "LS_LRiQi"}),
      table("XSYW_ChanPinKuCunQingKuang_SJB", "KC_ID", {"KC_GongSiID", "KC_BianHaoID", "KC_ShuLiang"}),
      table("KHZL_KehuLianXiRenXiangXi_SJB", "LXR_ID", {"LXR_KeHuID", "LXR_XingMing"}),
  });
  return catalog;
}

}  // namespace jx::sql::test
