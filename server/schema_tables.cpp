// The server's tables, one entry each: name, identity, columns in the order the client
// writes them, and the indexes its look-ups and filters need. Kept apart from the look-up
// code so the list reads as the reference it is (docs/schema.md explains each table).
//
// Rules the list keeps (tests hold them): the identity is the first column and the only
// integer; photos are blobs; everything else is text. An identity name is never the name of
// a text column of any table, because the rewriter decides integer-ness by the name alone.
#include <initializer_list>
#include <string>
#include <string_view>

#include "common/checkout_kinds.h"
#include "server/schema.h"

namespace jx::schema {

namespace {

// The only binary columns: JPEG photos of operators, members and staff.
bool isPhoto(std::string_view column) {
  return column == "CZY_XiangPian" || column == "KH_XiangPian" || column == "YG_XiangPian";
}

Index ix(std::initializer_list<const char*> columns) {
  Index index;
  for (const char* c : columns) index.columns.emplace_back(c);
  return index;
}

Index unique(Index index) {
  index.unique = true;
  return index;
}

// The debts the checkout books for a sale or a quick sale put on credit (the types that may be
// put on credit), keyed by the sale's number; debts that other programs book for a staff member
// (keyed by the staff number, summed by the payroll) may be several.
Index creditDebt(Index index) {
  std::string types;
  for (const checkout::BusinessType& t : checkout::businessTypes())
    if (t.onCredit) types += (types.empty() ? "'" : ", '") + std::string(t.leiXing) + "'";
  index.where = "QK_LeiBie IN (" + types + ")";
  return index;
}

// `columns` starts with the identity.
Table table(const char* name, std::initializer_list<const char*> columns,
            std::initializer_list<Index> indexes = {}) {
  Table t;
  t.name = name;
  t.identity = *columns.begin();
  for (const char* c : columns) {
    ColumnType type = ColumnType::Text;
    if (t.columns.empty()) type = ColumnType::Identity;
    else if (isPhoto(c)) type = ColumnType::Blob;
    t.columns.push_back(Column{c, type});
  }
  t.indexes.assign(indexes.begin(), indexes.end());
  return t;
}

}  // namespace

std::vector<Table> serverTables() {
  std::vector<Table> t;

  // ---- CZY: operators, their rights, the operation log, the operators' cash book
  t.push_back(table("CZY_CaoZuoYuanGong_SJB",
      {"CZY_ID", "CZY_GongSiID", "CZY_CaoZuoYuanID", "CZY_XingMing", "CZY_JianMa", "CZY_MiMa",
       "CZY_XingBie", "CZY_JiGuan", "CZY_MinZu", "CZY_ShenFenZheng", "CZY_LianXiFangShi",
       "CZY_Dizhi", "CZY_BeiZhu", "CZY_RiQi", "CZY_JinE", "CZY_XiangPian", "CZY_QuanXian",
       "CZY_ShiJian"},
      {unique(ix({"CZY_CaoZuoYuanID"})),        // the operator number, with or without company
       ix({"CZY_GongSiID", "CZY_XingMing"})}));  // sign-in; the company's operator list
  t.back().retiredIndexes = {ix({"CZY_CaoZuoYuanID", "CZY_GongSiID"})};
  t.push_back(table("CZY_CaoZuoYuanGongQuanXian_SJB",
      {"ID", "QX_GongSiID", "QX_CaoZuoYuanID", "QX_CaoZuoMingCheng", "QX_QuanXianMingCheng",
       "QX_QuanXianID"},
      {ix({"QX_CaoZuoYuanID", "QX_CaoZuoMingCheng", "QX_QuanXianMingCheng"}),  // rights checks
       ix({"QX_GongSiID", "QX_CaoZuoYuanID"})}));                              // rights editor
  t.push_back(table("CZY_CaoZuoYuanGongCaoZuoJiLu_SJB",
      {"JL_ID", "JL_GongSiID", "JL_CaoZuoYuanID", "JL_CaoZuoLeiBie", "JL_CaoZuoQingKuang",
       "JL_ChuLiJieGuo", "JL_ShuoMing", "JL_ShiJian", "JL_RiQi", "JL_BeiZhu"},
      {ix({"JL_GongSiID", "JL_RiQi"}),  // log list by company and date range
       ix({"JL_GongSiID", "JL_ID"}),    // the company's log, newest first, page by page
       ix({"JL_CaoZuoYuanID"})}));      // an operator's last rows
  t.push_back(table("CZY_CaoZuoYuanGongShouZhi_SJB",
      {"SH_ID", "SH_CaoZuoYuanID", "SH_DanHao", "SH_MingCheng", "SH_ShouRuJinE", "SH_ZhiChuJinE",
       "SH_ShuoMing", "SH_JieSuanFangShi", "SH_ShiJian", "SH_RiQi"},
      {ix({"SH_CaoZuoYuanID"}), ix({"SH_DanHao"})}));

  // ---- KHZL: members, their levels, regions, contacts, consumption and points records
  t.push_back(table("KHZL_KeHuZiLiaoXiangXi_SJB",
      {"KH_ID", "KH_BianHao", "KH_KaHao", "KH_MingCheng", "KH_TuiJianRenID", "KH_XingBie",
       "KH_DianHua", "KH_ChuanZhen", "KH_ShouJi", "KH_QQ", "KH_WeiXin", "KH_Email",
       "KH_ShenFenZheng", "KH_QuYuID", "KH_YouZhengBianMa", "KH_LeiBieID", "KH_ChuShengRiQi",
       "KH_DiZhi", "KH_BeiZhu", "KH_GongSiID", "KH_GuanLiYuanID", "KH_ZhuangTai",
       "KH_YouXiaoQiXian", "KH_DangQianJiFen", "KH_ZongJiFen", "KH_DangQianYuCun",
       "KH_XiaoFeiZongE", "KH_ShengYuCiShu", "KH_CiShuZongShu", "KH_LaiYuan", "KH_MiMa",
       "KH_RiQi", "KH_XiangPian", "KH_ZuiJinLianXiRiQi", "KH_ZuiJinLianXiShiJian",
       "KH_ZuiJinYeWu", "KH_ShuoMing", "KH_LianXiRen"},
      {unique(ix({"KH_BianHao"})),       // member number: look-up box, joins, postings
       ix({"KH_MingCheng", "KH_ID"}),    // look-up box by name; the list by name
       ix({"KH_ShouJi"}),                // look-up box and caller id by mobile
       ix({"KH_DianHua"}),               // caller id
       ix({"KH_ChuanZhen"}),             // caller id
       ix({"KH_KaHao"}),                 // card number
       ix({"KH_GongSiID", "KH_RiQi", "KH_ID"}),  // the company's members by card date; growth
       ix({"KH_GongSiID", "KH_ID"}),     // the company's member list, page by page
       ix({"KH_GongSiID"}),  // its count: PostgreSQL folds the repeated key, a ninth of the size
       // The quick search's count over the searched columns of the company's rows alone: a text
       // in most rows (the character index cannot narrow it) reads this, not every wide row.
       ix({"KH_GongSiID", "KH_BianHao", "KH_MingCheng", "KH_ShouJi"}),
       ix({"KH_LeiBieID"}),              // level filter, in-use test, level chart
       ix({"KH_QuYuID"})}));             // region filter, in-use test, region chart
  t.back().retiredIndexes = {ix({"KH_MingCheng"}), ix({"KH_GongSiID", "KH_RiQi"})};  // now with KH_ID
  // The member list's fuzzy search and the look-ups over number, name and mobile together.
  t.back().searchColumns = {"KH_BianHao", "KH_MingCheng", "KH_ShouJi"};
  t.back().searchScope = "KH_GongSiID";
  t.push_back(table("KHZL_KeHuLeiBieXiangXi_SJB",
      {"ID", "PID", "LB_GongSiID", "LB_MingCheng", "LB_SheKou", "LB_JiFen", "LB_BeiZhu",
       "LB_RiQi"},
      {ix({"LB_GongSiID"}), ix({"PID"})}));
  t.push_back(table("KHZL_KeHuQuYuXinangXi_SJB",
      {"ID", "PID", "QY_GongSiID", "QY_MingCheng", "QY_TongJI", "QY_BeiZhu", "QY_RiQi"},
      {ix({"QY_GongSiID"}), ix({"PID"})}));
  t.push_back(table("KHZL_KehuLianXiRenXiangXi_SJB",
      {"LXR_ID", "LXR_KeHuID", "LXR_RiQi", "LXR_XingMing", "LXR_GuanXi", "LXR_XingBie",
       "LXR_DianHua", "LXR_ChuanZhen", "LXR_ShouJi", "LXR_QQ", "LXR_WeiXin", "LXR_Email",
       "LXR_DiZhi", "LXR_BeiZhu", "LXR_ChuShengRiQi"},
      {ix({"LXR_KeHuID"})}));
  t.push_back(table("KHZL_KeHuXiaoFeiJiLu_SJB",
      {"XF_ID", "XF_GongSiID", "XF_CaoZuoYuanID", "XF_KeHuID", "XF_DanHao", "XF_MingCheng",
       "XF_LeiXing", "XF_FangShi", "XF_YingFuJinE", "XF_ShiFuJinE", "XF_JiFen", "XF_ShuoMing",
       "XF_ShiJian", "XF_RiQi"},
      {ix({"XF_GongSiID", "XF_RiQi"}), ix({"XF_GongSiID", "XF_ID"}), ix({"XF_KeHuID"}), ix({"XF_DanHao"})}));
  t.push_back(table("KHZL_KeHuJiFenJiLu_SJB",
      {"JF_ID", "JF_KeHuID", "JF_DanHao", "JF_LeiXing", "JF_LeiBie", "JF_JiFen", "JF_ShuoMing",
       "JF_ShiJian", "JF_RiQi"},
      {ix({"JF_KeHuID", "JF_ID"}), ix({"JF_RiQi"}), ix({"JF_DanHao"})}));
  t.back().retiredIndexes = {ix({"JF_KeHuID"})};
  t.push_back(table("KHZL_KeHuYeWuDuiZhangXiangXi_SJB", {"DZ_ID", "DZ_KeHuID"},
                    {ix({"DZ_KeHuID"})}));
  t.push_back(table("KHZL_KeHuCaiWuDuiZhangXiangXi_SJB", {"DZ_ID", "DZ_KeHuID"},
                    {ix({"DZ_KeHuID"})}));

  // ---- DXPT: SMS preset texts (one tree for all companies) and call records
  t.push_back(table("DXPT_DuanXinYuSheNeiRong_SJB", {"ID", "PID", "DX_MingCheng"},
                    {ix({"PID"})}));
  t.push_back(table("DXPT_KehuLaiDianXiangXi_SJB",
      {"LD_ID", "LD_GongSiID", "LD_DianHuaLeiXing", "LD_LaiDianHaoMa", "LD_ShiJian",
       "LD_ZhongYaoDengJi", "LD_YeWuShiXiang", "LD_ZhaiYao", "LD_ChuLiShuoMing",
       "LD_ChuLiFangShi", "LD_LuYinDiZhi", "LD_RiQi"},
      {ix({"LD_GongSiID", "LD_RiQi"}), ix({"LD_GongSiID", "LD_ID"})}));

  // ---- XTWH: companies and the company cash journal
  t.push_back(table("XTWH_GongSiJiBenXinXi_SJB",
      {"GS_ID", "GS_GongSiID", "GS_MingCheng", "GS_JianCheng", "GS_DianHua", "GS_ChuanZhen",
       "GS_QQ", "GS_Email", "GS_DiZhi", "GS_LianXiRen", "GS_JianJie", "GS_ShuoMing", "GS_RiQi",
       "GS_QiXian", "GS_ZhuangTai", "GS_ShiJian", "GS_XianJin", "GS_YinLian", "GS_WeiXin",
       "GS_ZhiFuBao", "GS_QiTa"},
      {unique(ix({"GS_GongSiID"}))}));
  t.push_back(table("XTWH_GongSiLiuShuiXiangXi_SJB",
      {"LS_ID", "LS_GongSiID", "LS_YuanGongID", "LS_DanHao", "LS_LeiBie", "LS_MingCheng",
       "LS_JSMingCheng", "LS_ShouRuJinE", "LS_ZhiChuJine", "LS_ChengBenJinE", "LS_JSFangShi",
       "LS_ShuoMing", "LS_NianFen", "LS_YueDu", "LS_LRiQi", "LS_ShiJian", "LS_RiQi"},
      {ix({"LS_GongSiID", "LS_RiQi", "LS_ID"}),  // journal list and the daily analyses
       ix({"LS_GongSiID", "LS_ID"}),    // the company's journal, page by page
       ix({"LS_DanHao"})}));
  t.back().retiredIndexes = {ix({"LS_GongSiID", "LS_RiQi"})};

  // ---- GSCW: member debts and payroll
  t.push_back(table("GSCW_GongSiQianKuan_SJB",
      {"QK_ID", "QK_GongSiID", "QK_BianHao", "QK_LeiBie", "QK_QianKuanRenID",
       "QK_HaiKuanFangShi", "QK_HaiKuanQiXian", "QK_FaPiaoHaoMa", "QK_JingShouRen",
       "QK_QianKuanJinE", "QK_ShiYou", "QK_ShuoMing", "QK_ShiJian", "QK_RiQi"},
      {ix({"QK_BianHao"}),          // settlement deletes, the payroll's sums (staff debts share a number)
       creditDebt(unique(ix({"QK_BianHao"}))),  // one debt per sale put on credit
       ix({"QK_QianKuanRenID"})}));
  t.push_back(table("GSCW_YuanGongGongZiMoBan_SJB",
      {"MB_ID", "MB_BianHao", "MB_GongSiID", "MB_LeiBie", "MB_MingCheng", "MB_ShuoMing",
       "MB_JSFS1", "MB_ShiJian", "MB_RiQi"},
      {unique(ix({"MB_BianHao"})), ix({"MB_GongSiID"})}));
  t.push_back(table("GSCW_GongZiMoBanPeiZhi_SJB",
      {"PZ_ID", "PZ_BianHao", "PZ_LeiXing", "PZ_XiangMu", "PZ_JinE", "PZ_ShuoMing",
       "PZ_ShiJian", "PZ_RiQi"},
      {ix({"PZ_BianHao", "PZ_LeiXing"})}));  // a template's items by kind
  t.push_back(table("GSCW_YuanGongGongZiShengChengQingKuang_SJB",
      {"SC_ID", "SC_YueFen", "SC_QingKuang", "SC_ZongE", "SC_ShiJian", "SC_CaoZuoYuanID",
       "SC_RiQi", "SC_ShuoMing"},
      {ix({"SC_YueFen"})}));
  t.push_back(table("GSCW_YuanGongGongZiFaFangLinShi_SJB",
      {"LS_ID", "LS_FFQK", "LS_YuanGongID", "LS_XingMing", "LS_YueFen", "LS_GZZE", "LS_JTZE",
       "LS_BTZE", "LS_KCXE", "LS_KGZE", "LS_JKZE", "LS_JLZE", "LS_FKZE", "LS_YWTC1",
       "LS_YWTC2", "LS_YWTC3", "LS_YWTC4", "LS_YWTC5", "LS_YFGZ", "LS_SFGZ", "LS_QSRQ",
       "LS_RiQi", "LS_ShuoMing"},
      {ix({"LS_YueFen"}), ix({"LS_YuanGongID"})}));

  // ---- XSYW: products, categories, stock, movement vouchers, suspended orders, transfers
  t.push_back(table("XSYW_ChanPinjiBenZiLiaoXiangXi_SJB",
      {"CP_ID", "CP_GongSiID", "CP_BianHao", "CP_LeiBieID", "CP_LeiXing", "CP_MingCheng",
       "CP_JianMa", "CP_GuiGe", "CP_DanWei", "CP_XiaoShouJia", "CP_JinHuoJia", "CP_XiaXian",
       "CP_JiFen", "CP_ShuoMing", "CP_BeiZhu", "CP_RiQi", "CP_ShuLiang", "CP_ShangJiaID"},
      {unique(ix({"CP_BianHao"})),          // product code: joins with every line table
       ix({"CP_GongSiID", "CP_LeiBieID"}),  // the company's products, by category
       ix({"CP_GongSiID", "CP_ID"}),        // the company's products, page by page
       ix({"CP_LeiBieID", "CP_ID"})}));     // category lists of all companies, in-use test
  t.back().retiredIndexes = {ix({"CP_LeiBieID"})};
  // The product searches of the product list and the documents' product page.
  t.back().searchColumns = {"CP_BianHao", "CP_JianMa", "CP_MingCheng"};
  t.back().searchScope = "CP_GongSiID";
  t.push_back(table("XSYW_ChanPinLeiBieXiangXi_SJB",
      {"ID", "PID", "LB_GongSiID", "LB_MingCheng", "LB_BeiZhu"},
      {ix({"LB_GongSiID"}), ix({"PID"})}));
  t.push_back(table("XSYW_ChanPinKuCunQingKuang_SJB",
      {"KC_ID", "KC_GongSiID", "KC_BianHaoID", "KC_ShuLiang", "KC_ShuoMing", "KC_ShiJian",
       "KC_RiQi", "KC_SearchText"},
      {unique(ix({"KC_GongSiID", "KC_BianHaoID"})),  // the one stock row of a company and product
       // The company's stock list, page by page; the product search over it counts from this
       // index alone and tests each page row before reading it.
       ix({"KC_GongSiID", "KC_ID", "KC_SearchText"}),
       ix({"KC_BianHaoID"})}));              // a product's rows in every company
  t.back().columns.back().since = 7;
  t.back().retiredIndexes = {ix({"KC_GongSiID", "KC_ID"})};
  // The sale's and stock documents' product page searches its own stock rows joined with the
  // products: the product's search text kept on the stock row spares joining every row.
  t.back().searchCopy = {"KC_SearchText", "XSYW_ChanPinjiBenZiLiaoXiangXi_SJB", "KC_BianHaoID", "CP_BianHao"};
  t.push_back(table("XSYW_KuCunBianDing_SJB",
      {"BD_ID", "BD_GongSiID", "BD_DanHao", "BD_YeWuID", "BD_CaoZuoYuanID", "BD_ZhiFuFangShi",
       "BD_ZhaiYao", "BD_YouHuiLu", "BD_YouHuiJinE", "BD_FeiYong", "BD_ShuiShou",
       "BD_HeJiShuLiAng", "BD_HeJiJinE", "BD_YouHuiHouJinE", "BD_ShiShouJinE", "BD_LeiXing",
       "BD_ShiJian", "BD_RiQi"},
      {unique(ix({"BD_DanHao"})),  // one voucher per document: its lines reach it by the number
       ix({"BD_GongSiID", "BD_RiQi"}), ix({"BD_GongSiID", "BD_ID"})}));
  t.push_back(table("XSYW_ChanPinKuCunBianDingXiangXi_SJB",
      {"BD_ID", "BD_DanHao", "BD_BianHaoID", "BD_ShuLiang", "BD_DanJia", "BD_HeJi",
       "BD_ShuoMing"},
      {ix({"BD_DanHao"})}));
  t.push_back(table("XSYW_XiaoFeiGuaDan_SJB",
      {"GD_ID", "GD_DanHao", "GD_GongSiID", "GD_KeHuID", "GD_YouHuiLu", "GD_YouHuiJinE",
       "GD_FeiYong", "GD_ShuiShou", "GD_ShuLiang", "GD_JinE", "GD_YouHuiHouJine",
       "GD_YuanGongID", "GD_ShuoMing", "GD_ShiJian", "GD_RiQi"},
      {unique(ix({"GD_DanHao"})), ix({"GD_GongSiID", "GD_RiQi"}), ix({"GD_GongSiID", "GD_ID"})}));
  t.push_back(table("XSYW_XiaoFeiGuaDanXiangXi_SJB",
      {"GD_ID", "GD_DanHao", "GD_BianHaoID", "GD_ShuLiang", "GD_DanJia", "GD_HeJi",
       "GD_ShuoMing"},
      {ix({"GD_DanHao"})}));
  t.push_back(table("XSYW_ChanPinDiaoBo_SJB",
      {"DB_ID", "DB_GongSiID", "DB_DanHao", "DB_LeiXing", "DB_ZhuangTai", "DB_DiaoChu",
       "DB_DiaoRu", "DB_CaoZuoYuanID", "DB_ShuLiang", "DB_JinE", "DB_ShuoMing", "DB_ShiJian",
       "DB_RiQi"},
      {unique(ix({"DB_DanHao"})), ix({"DB_GongSiID", "DB_RiQi"}), ix({"DB_GongSiID", "DB_ID"})}));
  t.push_back(table("XSYW_ChanPinDiaoBoXiangXi_SJB",
      {"DB_ID", "DB_DanHao", "DB_BianHaoID", "DB_ShuLiang", "DB_DanJia", "DB_HeJi",
       "DB_ShuoMing"},
      {ix({"DB_DanHao"})}));
  t.push_back(table("XSYW_KuCunChanPinYuJing_SJB",
      {"YJ_ID", "YJ_GongSiID", "YJ_BianHaoID", "YJ_ShuLiang", "YJ_ShuoMing", "YJ_ShiJian"},
      {ix({"YJ_GongSiID", "YJ_BianHaoID"}),  // the company's warnings joined to products
       ix({"YJ_GongSiID", "YJ_ID"}),         // the company's warnings, page by page
       ix({"YJ_BianHaoID"})}));              // delete by product, every company

  // ---- SJZL: suppliers and their categories; the rest is only purged with a supplier
  t.push_back(table("SJZL_ShangJiaJiBenXianXi_SJB",
      {"SJ_ID", "SJ_GongSiID", "SJ_BianHao", "SJ_LeiBieID", "SJ_MingCheng", "SJ_DianHua",
       "SJ_ShouJi", "SJ_ChuanZhen", "SJ_QQ", "SJ_WangZhi", "SJ_Email", "SJ_YinHangZhangHao",
       "SJ_FaRen", "SJ_YouZhengBianMa", "SJ_DiZhi", "SJ_JiangYingFanWei", "SJ_BeiZhu",
       "SJ_RiQi", "SJ_ZuiJinLianXiShiJian", "SJ_ShuoMing"},
      {unique(ix({"SJ_BianHao"})),
       ix({"SJ_GongSiID", "SJ_RiQi"}),       // the company's suppliers, by date
       ix({"SJ_GongSiID", "SJ_ID"}),         // the company's suppliers, page by page
       ix({"SJ_GongSiID", "SJ_LeiBieID"})}));  // by category (a name), in-use test
  t.push_back(table("SJZL_ShangJiaLeiBieXiangXi_SJB",
      {"ID", "PID", "LB_GongSiID", "LB_MingCheng", "LB_ShuoMing", "LB_RiQi"},
      {ix({"LB_GongSiID"}), ix({"PID"})}));
  t.push_back(table("SJZL_ShangJiaXiangGuanlianXiRen_SJB", {"I_ID", "I_ShangJiaID"},
                    {ix({"I_ShangJiaID"})}));
  t.push_back(table("SJZL_ShangJiYeWuDuiZhangXiangXi_SJB", {"DZ_ID", "DZ_ShangJiaID"},
                    {ix({"DZ_ShangJiaID"})}));
  t.push_back(table("SJZL_ShangJiaCaiWuDuiZhangXiangXi_SJB", {"I_ID", "I_ShangJiaID"},
                    {ix({"I_ShangJiaID"})}));

  // ---- YGJBZL: staff, departments, commissions, rewards and fines
  t.push_back(table("YGJBZL_YuanGongJibenXinXi_SJB",
      {"YG_ID", "YG_YuanGongID", "YG_GongSiID", "YG_BuMenID", "YG_XingMing", "YG_JianMa",
       "YG_XingBie", "YG_JiGuan", "YG_MinZu", "YG_ShenFenZheng", "YG_DiZhi",
       "YG_ZaiZhiQingKuang", "YG_WeiXin", "YG_DianHua", "YG_ShouJi", "YG_QQ", "YG_Email",
       "YG_BeiZhu", "YG_GongZiMoKuai", "YG_RiQi", "YG_MiMa", "YG_XiangPian", "YG_YeWuJinE",
       "YG_DangQianJiFen", "YG_ZongJiFen"},
      {unique(ix({"YG_YuanGongID"})), ix({"YG_GongSiID"}), ix({"YG_BuMenID"})}));
  t.push_back(table("YGJBZL_GongSiBuMenXiangXi_SJB",
      {"ID", "PID", "BM_GongSiID", "BM_MingCheng", "BM_DianHua", "BM_ChuanZhen", "BM_Email",
       "BM_WangZhi", "BM_DiZhi", "BM_BeiZhu", "BM_RiQi"},
      {ix({"BM_GongSiID"}), ix({"PID"})}));
  t.push_back(table("YGJBZL_YuanGongYeWuDuiZhangXiangXi_SJB",
      {"DZ_ID", "DZ_GongSiID", "DZ_YuanGongID", "DZ_DanHao", "DZ_LeiBie", "DZ_MingCheng",
       "DZ_ZongE", "DZ_TiCheng", "DZ_ShuLiang", "DZ_JiShanFangShi", "DZ_ShuoMing",
       "DZ_CaoZuoYuanID", "DZ_ShiJian", "DZ_RiQi"},
      {ix({"DZ_GongSiID", "DZ_RiQi"}),    // commission list by date
       ix({"DZ_GongSiID", "DZ_ID"}),      // commission list, page by page
       ix({"DZ_YuanGongID", "DZ_RiQi"}),  // payroll: a staff member's month
       ix({"DZ_DanHao"})}));
  t.push_back(table("YGJBZL_YuanGongJiangFaXiangXi_SJB",
      {"JF_ID", "JF_GongSiID", "JF_BianHao", "JF_LeiBie", "JF_JinE", "JF_ShuoMing", "JF_BeiZhu",
       "JF_YuanGongID", "JF_CaoZuoYuanID", "JF_RiQi", "JF_ShiJian"},
      {ix({"JF_YuanGongID", "JF_RiQi"}),  // payroll: a staff member's month
       unique(ix({"JF_BianHao"}))}));  // one reward or fine per number
  t.back().retiredIndexes = {ix({"JF_GongSiID", "JF_BianHao"})};

  // ---- GG: custom fields and pictures of any record, keyed by that record's number
  t.push_back(table("GG_GongGongZiDingXinXi_SJB", {"ZD_ID", "ZD_LeiBieID"},
                    {ix({"ZD_LeiBieID"})}));
  t.push_back(table("GG_GongGongTuPian_SJB", {"TP_ID", "TP_LeiBieID"}, {ix({"TP_LeiBieID"})}));

  // ---- Our own: the version of this list, one row
  t.push_back(table("JX_SchemaVersion", {"SV_ID", "SV_Version"}));
  // ---- Our own: postings carried out, by the client's request id (server/request_log.h).
  // In the database, not in a server's memory, so any server behind the same database
  // recognises a retry.
  // ---- Our own: the journal's sums per company, day, kind and settlement method, kept by
  // triggers in the transaction of every journal write (server/journal_totals.h), so the
  // finance analyses add a few thousand totals instead of a year's journal rows.
  t.push_back(table("JX_JournalDayTotals",
      {"LS_ID", "LS_GongSiID", "LS_RiQi", "LS_NianFen", "LS_YueDu", "LS_LRiQi", "LS_LeiBie",
       "LS_JSFangShi", "LS_ShouRuJinE", "LS_ZhiChuJine", "LS_ChengBenJinE", "LS_RowCount",
       "LS_BadAmounts"},
      {unique(ix({"LS_GongSiID", "LS_RiQi", "LS_NianFen", "LS_YueDu", "LS_LRiQi", "LS_LeiBie",
                  "LS_JSFangShi"}))}));
  // ---- Our own: every document number handed out (server/document_numbers.h), so two
  // pages, tills or companies starting a document in one second never share its number.
  t.push_back(table("JX_DocumentNumbers", {"DN_ID", "DN_DanHao"}, {unique(ix({"DN_DanHao"}))}));
  t.push_back(table("JX_RequestLog", {"RQ_ID", "RQ_Key", "RQ_Digest", "RQ_Result", "RQ_ShiJian"},
                    {unique(ix({"RQ_Key"})), ix({"RQ_ShiJian"})}));
  // ---- Our own: what each committed write did to the lists' rows, written in its transaction
  // by servers that share the database (shared_database = yes), so every server's deep-page
  // marks follow the others' writes (server/paging.h). Kept a quarter of an hour.
  t.push_back(table("JX_PageLog", {"PL_ID", "PL_Tx", "PL_Table", "PL_Kind", "PL_Columns", "PL_Keys", "PL_ShiJian"},
                    {ix({"PL_Tx"}), ix({"PL_ShiJian"})}));

  return t;
}

}  // namespace jx::schema
