// The business server methods against real databases. Each case starts from the same small
// shop: a refused call must leave every balance and record table as it was; an accepted one
// moves exactly the balances and writes exactly the rows docs/server-methods.md lists; a
// repeated request id changes nothing more; a document's lines sent as one batch stand or fall
// together; concurrent withdrawals never overdraw.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "server/methods.h"
#include "server/provider.h"
#include "server/schema.h"
#include "tests/server/support/test_db.h"
#include "tests/support/reporting_thread.h"

using json = nlohmann::json;
using jx::server::DbError;
using jx::server::Provider;

namespace {

using Args = std::vector<std::string>;

// The shop every case starts from.
const char* const kSeed[] = {
    "insert into XTWH_GongSiJiBenXinXi_SJB(GS_GongSiID,GS_MingCheng,GS_XianJin,GS_WeiXin,GS_ZhiFuBao,GS_YinLian) "
    "values('GS000001','总店','100.00','0.00','0.00','0.00')",
    "insert into XTWH_GongSiJiBenXinXi_SJB(GS_GongSiID,GS_MingCheng,GS_XianJin) values('GS000002','分店','50.00')",
    "insert into CZY_CaoZuoYuanGong_SJB(CZY_GongSiID,CZY_CaoZuoYuanID,CZY_XingMing,CZY_JinE) "
    "values('GS000001','CZ001','甲','100.00')",
    "insert into CZY_CaoZuoYuanGong_SJB(CZY_GongSiID,CZY_CaoZuoYuanID,CZY_XingMing,CZY_JinE) "
    "values('GS000001','CZ002','乙','')",
    "insert into CZY_CaoZuoYuanGong_SJB(CZY_GongSiID,CZY_CaoZuoYuanID,CZY_XingMing,CZY_JinE) "
    "values('GS000002','CZ003','丙','5.00')",
    "insert into KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao,KH_MingCheng,KH_DangQianYuCun,KH_DangQianJiFen,KH_ZongJiFen,"
    "KH_YouXiaoQiXian) values('HY000001','张三','50.00','200','500','2099-12-31')",
    "insert into KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao,KH_MingCheng,KH_DangQianYuCun,KH_DangQianJiFen,KH_ZongJiFen,"
    "KH_YouXiaoQiXian) values('HY000002','李四','50.00','100',NULL,'2000-01-01')",
    "insert into SJZL_ShangJiaJiBenXianXi_SJB(SJ_BianHao,SJ_MingCheng) values('SJ000001','供货商')",
    "insert into XSYW_ChanPinjiBenZiLiaoXiangXi_SJB(CP_BianHao,CP_MingCheng,CP_JinHuoJia,CP_XiaXian,CP_JiFen) "
    "values('CP000001','茶杯','2.50','10','50')",
    "insert into XSYW_ChanPinjiBenZiLiaoXiangXi_SJB(CP_BianHao,CP_MingCheng,CP_JinHuoJia,CP_XiaXian,CP_JiFen) "
    "values('CP000002','茶壶','8.00','5','25')",
    "insert into XSYW_ChanPinjiBenZiLiaoXiangXi_SJB(CP_BianHao,CP_MingCheng,CP_JinHuoJia,CP_XiaXian) "
    "values('CP000003','茶盘','9.00','')",
    "insert into XSYW_ChanPinKuCunQingKuang_SJB(KC_GongSiID,KC_BianHaoID,KC_ShuLiang) values('GS000001','CP000001','20')",
    "insert into XSYW_ChanPinKuCunQingKuang_SJB(KC_GongSiID,KC_BianHaoID,KC_ShuLiang) values('GS000001','CP000002','3')",
    "insert into XSYW_ChanPinKuCunQingKuang_SJB(KC_GongSiID,KC_BianHaoID,KC_ShuLiang) values('GS000002','CP000002','1')",
    // 张三's level charges gifts at 6.25 tenths of their points.
    "insert into KHZL_KeHuLeiBieXiangXi_SJB(PID,LB_GongSiID,LB_MingCheng,LB_SheKou) "
    "values('0','GS000001','金卡','6.25')",
    "update KHZL_KeHuZiLiaoXiangXi_SJB set KH_LeiBieID="
    "(select cast(ID as varchar(20)) from KHZL_KeHuLeiBieXiangXi_SJB) where KH_BianHao='HY000001'",
};

// Every table a case may touch, emptied by reset() before the seed runs again, so each case starts
// from the same shop. The request log is cleared too, so an id remembered by one case cannot
// answer for the next. The member level table is cleared as well, because the seed's last update
// reads the level's ID with no filter and needs exactly one row there.
const char* const kTables[] = {
    "XTWH_GongSiJiBenXinXi_SJB",  "CZY_CaoZuoYuanGong_SJB",        "KHZL_KeHuZiLiaoXiangXi_SJB",
    "SJZL_ShangJiaJiBenXianXi_SJB", "XSYW_ChanPinjiBenZiLiaoXiangXi_SJB", "XSYW_ChanPinKuCunQingKuang_SJB",
    "XTWH_GongSiLiuShuiXiangXi_SJB", "CZY_CaoZuoYuanGongShouZhi_SJB", "KHZL_KeHuXiaoFeiJiLu_SJB",
    "KHZL_KeHuJiFenJiLu_SJB",     "CZY_CaoZuoYuanGongCaoZuoJiLu_SJB", "XSYW_KuCunBianDing_SJB",
    "XSYW_ChanPinKuCunBianDingXiangXi_SJB", "XSYW_KuCunChanPinYuJing_SJB", "JX_RequestLog", "GSCW_GongSiQianKuan_SJB",
    "KHZL_KeHuLeiBieXiangXi_SJB",
};

// Everything a posting may change, as one text: balances, stock and the record tables' sizes.
const char* const kState[] = {
    "select KH_BianHao, KH_DangQianYuCun, KH_DangQianJiFen, KH_ZongJiFen from KHZL_KeHuZiLiaoXiangXi_SJB order by KH_ID",
    "select CZY_CaoZuoYuanID, CZY_JinE from CZY_CaoZuoYuanGong_SJB order by CZY_ID",
    "select GS_GongSiID, GS_XianJin, GS_WeiXin, GS_ZhiFuBao, GS_YinLian from XTWH_GongSiJiBenXinXi_SJB order by GS_ID",
    "select KC_GongSiID, KC_BianHaoID, KC_ShuLiang from XSYW_ChanPinKuCunQingKuang_SJB order by KC_ID",
    "select count(LS_ID) from XTWH_GongSiLiuShuiXiangXi_SJB",
    "select count(SH_ID) from CZY_CaoZuoYuanGongShouZhi_SJB",
    "select count(XF_ID) from KHZL_KeHuXiaoFeiJiLu_SJB",
    "select count(JF_ID) from KHZL_KeHuJiFenJiLu_SJB",
    "select count(JL_ID) from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB",
    "select count(BD_ID) from XSYW_KuCunBianDing_SJB",
    "select count(BD_ID) from XSYW_ChanPinKuCunBianDingXiangXi_SJB",
    "select count(YJ_ID) from XSYW_KuCunChanPinYuJing_SJB",
};

// A case: the method, its arguments after the four leading ones, the answer, and for an
// accepted call what must then hold (a one-value query and its value).
struct Case {
  // Shown by SCOPED_TRACE, so a failed expectation names the case it came from.
  const char* name;
  // The server method's name, passed unchanged to callMethod through call().
  const char* method;
  // Only the method's own arguments; call() puts the four leading caller arguments in front of
  // them.
  Args args;
  // Whether the first call must answer json(true); false means it must answer json(false) and
  // leave state() unchanged.
  bool accepted;
  // Checked only for accepted cases. Each expected value is compared as text, so "170.00" and
  // "170" differ. The format an accepted posting writes (two decimals for money) is part of what
  // is tested.
  std::vector<std::pair<std::string, std::string>> holds;
};

// Builds a one-value query for a column of the member row with the given number. The number is
// spliced in as text; callers pass only fixed literals.
std::string member(const char* column, const char* number = "HY000001") {
  return std::string("select ") + column + " from KHZL_KeHuZiLiaoXiangXi_SJB where KH_BianHao='" + number + "'";
}
// The till of an operator, found by operator id alone and not by company. This works because the
// seed's operator ids are unique across both companies.
std::string cashOf(const char* op) {
  return std::string("select CZY_JinE from CZY_CaoZuoYuanGong_SJB where CZY_CaoZuoYuanID='") + op + "'";
}
// One column of a company row. Without an id it reads the head company GS000001, the one the
// default caller belongs to.
std::string company(const char* column, const char* id = "GS000001") {
  return std::string("select ") + column + " from XTWH_GongSiJiBenXinXi_SJB where GS_GongSiID='" + id + "'";
}
// A stock row is keyed by company and product together. GS000001 and GS000002 both hold CP000002,
// so the company narrows it to one row.
std::string stockOf(const char* code, const char* id = "GS000001") {
  return std::string("select KC_ShuLiang from XSYW_ChanPinKuCunQingKuang_SJB where KC_GongSiID='") + id +
         "' and KC_BianHaoID='" + code + "'";
}
// Counts the rows of a table that match a condition. Cases pass "1=1" to count the whole table.
std::string count(const char* table, const std::string& where) {
  return std::string("select count(*) from ") + table + " where " + where;
}

// The table is built once, on the first call, and returned by reference. Worked example for
// RechargeCash: paid 100 plus bonus 20 makes total 120.00, so the balance goes from 50.00 to
// 170.00. Points go from 200 to 320 and total points from 500 to 620. Only the 100 paid in cash
// reaches the till, which goes from 100.00 to 200.00. For WithdrawAll, the full 50.00 leaves both
// the balance and the till. For ReturnWithMember, 200 − 90 points leaves 110, and the till goes
// from 100 to 9.60 after the 90.40 refund.
const std::vector<Case>& cases() {
  static const std::vector<Case> all{
      // ---- recharge: DanHao, HuiYuanID, FangShi, paid, bonus, total, points, remark
      {"RechargeCash", "SW_HuiYuanChongZhi", {"CZ1", "HY000001", "现金结算", "100", "20", "120.00", "120", "r"}, true,
       {{member("KH_DangQianYuCun"), "170.00"},
        {member("KH_DangQianJiFen"), "320"},
        {member("KH_ZongJiFen"), "620"},
        {cashOf("CZ001"), "200.00"},
        {count("XTWH_GongSiLiuShuiXiangXi_SJB", "LS_DanHao='CZ1' and LS_LeiBie='收入' and LS_ShouRuJinE='100.00' and "
                                                "LS_JSFangShi='现金结算' and LS_JSMingCheng='会员充值'"), "1"},
        {count("KHZL_KeHuXiaoFeiJiLu_SJB", "XF_DanHao='CZ1' and XF_LeiXing='会员充值' and XF_YingFuJinE='120.00'"), "1"},
        {count("KHZL_KeHuJiFenJiLu_SJB", "JF_DanHao='CZ1' and JF_LeiBie='收入积分' and JF_JiFen='120'"), "1"},
        {count("CZY_CaoZuoYuanGongShouZhi_SJB", "SH_DanHao='CZ1' and SH_ShouRuJinE='100.00'"), "1"}}},
      {"RechargeWeChatHalfPointRoundsUp", "SW_HuiYuanChongZhi",
       {"CZ1", "HY000001", "微信结算", "100.5", "0", "100.50", "101", ""}, true,
       {{member("KH_DangQianYuCun"), "150.50"},
        {company("GS_WeiXin"), "100.50"},
        {cashOf("CZ001"), "100.00"},
        {count("CZY_CaoZuoYuanGongShouZhi_SJB", "1=1"), "0"}}},
      {"RechargeBonusAloneOfAnExpiredMember", "SW_HuiYuanChongZhi",
       {"CZ1", "HY000002", "现金结算", "0", "20", "20.00", "20", ""}, true,
       {{member("KH_DangQianYuCun", "HY000002"), "70.00"},
        {member("KH_ZongJiFen", "HY000002"), "20"},  // was NULL: counts as 0, and its guard still holds
        {count("XTWH_GongSiLiuShuiXiangXi_SJB", "1=1"), "0"}}},
      {"RechargeStaleTotal", "SW_HuiYuanChongZhi", {"CZ1", "HY000001", "现金结算", "100", "20", "100.00", "100", ""},
       false, {}},
      {"RechargeWrongPoints", "SW_HuiYuanChongZhi", {"CZ1", "HY000001", "现金结算", "100", "0", "100.00", "99", ""},
       false, {}},
      {"RechargeZero", "SW_HuiYuanChongZhi", {"CZ1", "HY000001", "现金结算", "0", "0", "0.00", "0", ""}, false, {}},
      {"RechargeNegative", "SW_HuiYuanChongZhi", {"CZ1", "HY000001", "现金结算", "-5", "0", "-5.00", "0", ""}, false,
       {}},
      {"RechargeUnknownKind", "SW_HuiYuanChongZhi", {"CZ1", "HY000001", "账户结算", "5", "0", "5.00", "5", ""}, false,
       {}},
      {"RechargeUnknownMember", "SW_HuiYuanChongZhi", {"CZ1", "HY999999", "现金结算", "5", "0", "5.00", "5", ""}, false,
       {}},
      // ---- withdrawal: DanHao, HuiYuanID, JinE, remark
      {"WithdrawAll", "SW_HuiYuanTiXian", {"CZ2", "HY000001", "50", "w"}, true,
       {{member("KH_DangQianYuCun"), "0.00"},
        {cashOf("CZ001"), "50.00"},
        {count("XTWH_GongSiLiuShuiXiangXi_SJB", "LS_LeiBie='支出' and LS_ZhiChuJine='50.00' and LS_JSMingCheng='会员提现'"),
         "1"}}},
      {"WithdrawOneCentTooMuch", "SW_HuiYuanTiXian", {"CZ2", "HY000001", "50.01", ""}, false, {}},
      {"WithdrawExpired", "SW_HuiYuanTiXian", {"CZ2", "HY000002", "1", ""}, false, {}},
      {"WithdrawZero", "SW_HuiYuanTiXian", {"CZ2", "HY000001", "0.00", ""}, false, {}},
      {"WithdrawNotANumber", "SW_HuiYuanTiXian", {"CZ2", "HY000001", "1e2", ""}, false, {}},
      // ---- return, money side: DanHao, HuiYuanID, JiFen, ShuLiang, HeJiJinE, ZhiFuJinE, remark
      // The refund's points leave with it (90.40 earned 90), whatever the total was.
      {"ReturnWithMember", "SW_ShangPinTuiHuoJinE", {"TH1", "HY000001", "90", "2", "200.00", "90.40", ""}, true,
       {{member("KH_DangQianJiFen"), "110"},
        {member("KH_ZongJiFen"), "500"},
        {cashOf("CZ001"), "9.60"},
        {count("KHZL_KeHuJiFenJiLu_SJB", "JF_DanHao='TH1' and JF_LeiBie='支出积分' and JF_JiFen='90'"), "1"},
        {count("XTWH_GongSiLiuShuiXiangXi_SJB", "LS_DanHao='TH1' and LS_ZhiChuJine='90.40'"), "1"}}},
      {"ReturnWalkIn", "SW_ShangPinTuiHuoJinE", {"TH1", "", "0", "1", "10", "10", ""}, true,
       {{cashOf("CZ001"), "90.00"}, {count("KHZL_KeHuXiaoFeiJiLu_SJB", "1=1"), "0"}}},
      {"ReturnMorePointsThanHeld", "SW_ShangPinTuiHuoJinE", {"TH1", "HY000001", "201", "1", "300", "201", ""}, false,
       {}},
      {"ReturnPointsOtherThanTheRefunds", "SW_ShangPinTuiHuoJinE", {"TH1", "HY000001", "5", "1", "10", "10", ""}, false,
       {}},
      {"ReturnRefundAboveTotal", "SW_ShangPinTuiHuoJinE", {"TH1", "HY000001", "0", "1", "10", "10.01", ""}, false, {}},
      {"ReturnRefundAboveTill", "SW_ShangPinTuiHuoJinE", {"TH1", "", "0", "1", "200", "100.01", ""}, false, {}},
      // ---- stock line: LeiXing, CangKu, DanHao, BianHao, ShuLiang, DanJia, HeJi, remark
      {"StockBackFromAReturn", "SW_KuCunXiuGai", {"1", "", "TH1", "CP000001", "2", "10", "20", "l"}, true,
       {{stockOf("CP000001"), "22.00"},
        {count("XSYW_KuCunBianDing_SJB", "BD_DanHao='TH1' and BD_LeiXing='商品退货' and BD_HeJiJinE='20.00'"), "1"},
        {count("XSYW_ChanPinKuCunBianDingXiangXi_SJB", "BD_DanHao='TH1' and BD_BianHaoID='CP000001'"), "1"}}},
      {"StockBackCreatesAMissingRow", "SW_KuCunXiuGai", {"1", "", "TH1", "CP000003", "4", "9", "36", ""}, true,
       {{stockOf("CP000003"), "4"}}},  // a created row holds the quantity as typed
      {"GiftOutAllHeld", "SW_KuCunXiuGai", {"0", "", "DH1", "CP000002", "3", "50", "150", ""}, true,
       {{stockOf("CP000002"), "0.00"}, {stockOf("CP000002", "GS000002"), "1"}}},
      {"GiftOutShort", "SW_KuCunXiuGai", {"0", "", "DH1", "CP000002", "4", "50", "200", ""}, false, {}},
      {"GiftOutWithoutRow", "SW_KuCunXiuGai", {"0", "", "DH1", "CP000003", "1", "50", "50", ""}, false, {}},
      {"StockOfAnotherCompany", "SW_KuCunXiuGai", {"1", "GS000002", "TH1", "CP000002", "1", "1", "1", ""}, false, {}},
      {"StockUnknownProduct", "SW_KuCunXiuGai", {"1", "", "TH1", "CP999999", "1", "1", "1", ""}, false, {}},
      {"StockUnknownKind", "SW_KuCunXiuGai", {"2", "", "TH1", "CP000001", "1", "1", "1", ""}, false, {}},
      // ---- cash: DanHao, LeiBie, MingCheng, remark, JinE
      {"CashIn", "SW_XianJinShouZhi", {"XJ1", "收入", "房租", "", "12.5"}, true,
       {{cashOf("CZ001"), "112.50"},
        {count("XTWH_GongSiLiuShuiXiangXi_SJB", "LS_LeiBie='收入' and LS_JSMingCheng='现金收入' and LS_ShouRuJinE='12.50'"),
         "1"}}},
      {"CashOutAll", "SW_XianJinShouZhi", {"XJ1", "支出", "水费", "", "100"}, true,
       {{cashOf("CZ001"), "0.00"},
        {count("XTWH_GongSiLiuShuiXiangXi_SJB", "LS_LeiBie='支出' and LS_ZhiChuJine='100.00'"), "1"}}},
      {"CashOutAboveTill", "SW_XianJinShouZhi", {"XJ1", "支出", "水费", "", "100.01"}, false, {}},
      {"CashWithoutName", "SW_XianJinShouZhi", {"XJ1", "收入", " ", "", "1"}, false, {}},
      {"CashUnknownKind", "SW_XianJinShouZhi", {"XJ1", "其它", "x", "", "1"}, false, {}},
      // ---- handover: BianHao, JinE, JieBanID, remark
      {"HandOverAll", "SW_YuanGongJiaoBan", {"JB1", "100", "CZ002", ""}, true,
       {{cashOf("CZ001"), "0.00"},
        {cashOf("CZ002"), "100.00"},
        {count("CZY_CaoZuoYuanGongShouZhi_SJB", "SH_DanHao='JB1'"), "2"}}},
      {"HandOverNothing", "SW_YuanGongJiaoBan", {"JB1", "0", "CZ002", ""}, true, {{cashOf("CZ002"), "0.00"}}},
      {"HandOverAboveTill", "SW_YuanGongJiaoBan", {"JB1", "100.01", "CZ002", ""}, false, {}},
      {"HandOverToAnotherCompany", "SW_YuanGongJiaoBan", {"JB1", "1", "CZ003", ""}, false, {}},
      {"HandOverToOneself", "SW_YuanGongJiaoBan", {"JB1", "1", "CZ001", ""}, false, {}},
      // ---- transfer: DanHao, LeiBie, from, to, JinE, remark
      {"TransferCompanyToCompany", "SW_YeWuZhuanZhang", {"ZZ1", "1", "GS000001", "GS000002", "100", ""}, true,
       {{company("GS_XianJin"), "0.00"},
        {company("GS_XianJin", "GS000002"), "150.00"},
        {count("XTWH_GongSiLiuShuiXiangXi_SJB", "LS_DanHao='ZZ1' and LS_LeiBie='转账'"), "2"}}},
      {"TransferCompanyToOperator", "SW_YeWuZhuanZhang", {"ZZ1", "2", "GS000001", "CZ002", "30", ""}, true,
       {{company("GS_XianJin"), "70.00"}, {cashOf("CZ002"), "30.00"}}},
      {"TransferOperatorToOperator", "SW_YeWuZhuanZhang", {"ZZ1", "3", "CZ001", "CZ003", "60", ""}, true,
       {{cashOf("CZ001"), "40.00"}, {cashOf("CZ003"), "65.00"}}},
      {"TransferOperatorToCompany", "SW_YeWuZhuanZhang", {"ZZ1", "4", "CZ003", "GS000001", "5", ""}, true,
       {{cashOf("CZ003"), "0.00"}, {company("GS_XianJin"), "105.00"}}},
      {"TransferToSupplierIsAnExpense", "SW_YeWuZhuanZhang", {"ZZ1", "5", "GS000001", "SJ000001", "40", ""}, true,
       {{company("GS_XianJin"), "60.00"},
        {count("XTWH_GongSiLiuShuiXiangXi_SJB", "LS_LeiBie='支出' and LS_ZhiChuJine='40.00'"), "1"}}},
      {"TransferFromSupplierIsAnIncome", "SW_YeWuZhuanZhang", {"ZZ1", "6", "SJ000001", "GS000002", "40", ""}, true,
       {{company("GS_XianJin", "GS000002"), "90.00"},
        {count("XTWH_GongSiLiuShuiXiangXi_SJB", "LS_GongSiID='GS000002' and LS_LeiBie='收入'"), "1"}}},
      {"TransferAboveSource", "SW_YeWuZhuanZhang", {"ZZ1", "1", "GS000002", "GS000001", "50.01", ""}, false, {}},
      {"TransferToItself", "SW_YeWuZhuanZhang", {"ZZ1", "3", "CZ001", "CZ001", "1", ""}, false, {}},
      {"TransferToUnknownSupplier", "SW_YeWuZhuanZhang", {"ZZ1", "5", "GS000001", "SJ999999", "1", ""}, false, {}},
      {"TransferToUnknownOperator", "SW_YeWuZhuanZhang", {"ZZ1", "2", "GS000001", "CZ999", "1", ""}, false, {}},
      {"TransferUnknownKind", "SW_YeWuZhuanZhang", {"ZZ1", "7", "GS000001", "GS000002", "1", ""}, false, {}},
      // ---- points: DanHao, LeiBie, HuiYuanID, JiFen, remark
      {"PointsAdded", "SW_JiFenBianDong", {"JF1", "增加", "HY000001", "30", "活动"}, true,
       {{member("KH_DangQianJiFen"), "230"},
        {member("KH_ZongJiFen"), "530"},
        {count("KHZL_KeHuJiFenJiLu_SJB", "JF_LeiBie='收入积分' and JF_JiFen='30'"), "1"}}},
      {"PointsTakenToZero", "SW_JiFenBianDong", {"JF1", "减小", "HY000001", "200", ""}, true,
       {{member("KH_DangQianJiFen"), "0"}, {member("KH_ZongJiFen"), "500"}}},
      {"PointsBelowZero", "SW_JiFenBianDong", {"JF1", "减小", "HY000001", "201", ""}, false, {}},
      {"PointsOfAnExpiredMember", "SW_JiFenBianDong", {"JF1", "增加", "HY000002", "1", ""}, false, {}},
      {"PointsNotWhole", "SW_JiFenBianDong", {"JF1", "增加", "HY000001", "1.5", ""}, false, {}},
      // ---- points for cash: DanHao, HuiYuanID, JiFen, JinE, remark
      {"PointsForCash", "SW_JiFenXianJinDuiHuan", {"JF1", "HY000001", "195", "0.20", ""}, true,
       {{member("KH_DangQianJiFen"), "5"}, {cashOf("CZ001"), "99.80"}}},
      {"PointsForCashWrongRate", "SW_JiFenXianJinDuiHuan", {"JF1", "HY000001", "195", "0.19", ""}, false, {}},
      {"PointsForCashAboveHeld", "SW_JiFenXianJinDuiHuan", {"JF1", "HY000001", "205", "0.21", ""}, false, {}},
      // ---- points for gifts: DanHao, HuiYuanID, JiFen, ShuLiang, remark
      {"PointsForGifts", "SW_JiFenDuiHuan", {"DH1", "HY000001", "200", "2", ""}, true,
       {{member("KH_DangQianJiFen"), "0"}, {count("KHZL_KeHuJiFenJiLu_SJB", "JF_LeiXing='积分礼品兑换'"), "1"}}},
      {"PointsForGiftsAboveHeld", "SW_JiFenDuiHuan", {"DH1", "HY000001", "201", "2", ""}, false, {}},
      // ---- warnings: CangKu
      {"WarningsRebuilt", "SW_YuJingFenXi", {""}, true,
       {{count("XSYW_KuCunChanPinYuJing_SJB", "YJ_GongSiID='GS000001'"), "1"},
        {count("XSYW_KuCunChanPinYuJing_SJB", "YJ_BianHaoID='CP000002' and YJ_ShuLiang='3'"), "1"}}},
      {"WarningsOfAnotherCompany", "SW_YuJingFenXi", {"GS000002"}, false, {}},
  };
  // The same static vector is returned on every call, so the references stay valid for the whole
  // run.
  return all;
}

// Run once for each kind of backend that jx::test::backendKinds() lists. All database work goes
// through conn_, except in the tests that give each thread its own connection.
class BusinessMethodsTest : public ::testing::TestWithParam<std::string> {
 protected:
  // The database is created per test from the backend kind. When it is not available, the test is
  // skipped before anything connects.
  void SetUp() override {
    db_ = std::make_unique<jx::test::TestDatabase>(GetParam());
    if (!db_->available()) GTEST_SKIP() << "JX_TEST_PG not set";
    // One connection serves reset(), handle(), call() and refusal() for the whole test.
    conn_ = db_->connect();
    // Seeds the shop once here; the case-driven tests call reset() again before each case.
    reset();
  }
  // Deletes go straight through the connection, but the seed rows go through the provider's
  // "execute" operation, the same path a client's SQL takes. The deletes must come first because
  // the seed inserts fixed numbers.
  void reset() {
    for (const char* t : kTables) conn_->execute(std::string("DELETE FROM ") + t, {});
    for (const char* sql : kSeed) handle({{"op", "execute"}, {"sql", sql}});
  }
  // A Provider is built for each request over the chosen backend, or over conn_ when none is
  // given, with the shared schema catalog. No provider state carries from one request to the next.
  json handle(const json& request, jx::server::Backend* on = nullptr) {
    return Provider(on ? *on : *conn_, jx::schema::Catalog::instance()).handle(request);
  }
  // Gives the first column of the first row as text. It returns "<no row>" when nothing matches
  // and "<null>" for an SQL NULL, so a missing row and a NULL never compare equal to a real value.
  std::string one(const std::string& sql) {
    json rows = handle({{"op", "open"}, {"sql", sql}})["rows"];
    return rows.empty() ? "<no row>" : rows[0][0].is_null() ? "<null>" : rows[0][0].get<std::string>();
  }
  // Concatenates the JSON dump of each kState query, one per line. Comparing two results catches
  // any change to a balance, a stock or the size of a record table. The debt table is not in
  // kState, so tests that need it append its count themselves.
  std::string state() {
    std::string s;
    for (const char* sql : kState) s += handle({{"op", "open"}, {"sql", sql}})["rows"].dump() + "\n";
    return s;
  }
  // The call as the signed-in operator CZ001 of GS000001 makes it.
  json call(const std::string& method, const Args& own, const std::string& requestId = {},
            jx::server::Backend* on = nullptr) {
    // A copy, so the case's own argument list stays as declared for the retry that follows.
    Args args = own;
    // SW_KuCunPanDian takes company, product and quantity directly, with no caller arguments.
    // Every other method gets the shop code, company GS000001, operator CZ001 and the role in
    // front.
    if (method != "SW_KuCunPanDian") args.insert(args.begin(), {"YP000001", "GS000001", "CZ001", "admin"});
    // Default settings are used for each call; none of these tests change them.
    jx::server::ServerSettings settings;
    // The context runs on the given connection when a thread passes one, and on conn_ otherwise.
    jx::server::MethodContext ctx{on ? *on : *conn_, jx::schema::Catalog::instance(), settings};
    // An empty request id is passed when none is given. Callers that test replay give an explicit
    // id.
    return jx::server::callMethod(method, args, ctx, requestId);
  }
  // The same call, which must be refused: why.
  jx::posting::Refusal refusal(const std::string& method, const Args& own) {
    // Unlike call(), this always adds the four leading arguments, so it is used only for methods
    // that take them.
    Args args = own;
    args.insert(args.begin(), {"YP000001", "GS000001", "CZ001", "admin"});
    jx::server::ServerSettings settings;
    jx::server::MethodContext ctx{*conn_, jx::schema::Catalog::instance(), settings};
    // Filled by callMethod through the pointer; the tests read its reason, subject, key, field and
    // detail.
    jx::posting::Refusal r;
    // Every refusal here uses the same request id. This is possible because a refused call records
    // no request; the refusal test below checks that JX_RequestLog stays empty. The expectation is
    // checked inside the helper, so a caller that only reads the refusal still fails when the call
    // was accepted.
    EXPECT_EQ(jx::server::callMethod(method, args, ctx, "refused-request", &r), json(false)) << method;
    // Returned by value, so a caller can read its fields after the context is gone.
    return r;
  }

  // Owns the test database for the whole test; connections for threads are opened from it.
  std::unique_ptr<jx::test::TestDatabase> db_;
  // The connection shared by the fixture's helpers. Threads never use it; each opens its own.
  std::unique_ptr<jx::server::Backend> conn_;
};

// Each case is run from a fresh shop and checked three ways. Its answer must match. A refused call
// must leave state() as it was, and an accepted one must meet its holds. The same call with the
// same request id must then answer true and change nothing.
TEST_P(BusinessMethodsTest, EachCaseMovesWhatItShouldOrNothingAndARepeatedIdChangesNothingMore) {
  int n = 0;
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    // Without this reset, one case's postings and request record would become the next case's
    // starting point.
    reset();
    std::string before = state();
    // Each case gets its own id. reset() also clears the request log, so the ids could not clash
    // anyway.
    std::string id = "case-request-id-" + std::to_string(++n);
    EXPECT_EQ(call(c.method, c.args, id), json(c.accepted));
    // A refused case is checked only for writing nothing; it has no holds and is not retried.
    if (!c.accepted) {
      EXPECT_EQ(state(), before) << "a refused call wrote something";
      continue;
    }
    // Each hold is a one-value query and its expected text, compared as text through one().
    for (const auto& [query, value] : c.holds) EXPECT_EQ(one(query), value) << query;
    // Money and points postings leave an operation-log row; stock lines and the warning
    // rebuild leave their voucher or warning rows instead.
    bool logs = std::string(c.method) != "SW_KuCunXiuGai" && std::string(c.method) != "SW_YuJingFenXi";
    // Exactly one row: a second row would mean the posting logged twice.
    EXPECT_EQ(one(count("CZY_CaoZuoYuanGongCaoZuoJiLu_SJB", "JL_CaoZuoYuanID='CZ001'")), logs ? "1" : "0");
    // Taken after the checks, so the retry is compared against the state the first call left.
    std::string after = state();
    // Same method, arguments and id: the answer is true without posting again. This holds even for
    // methods such as SW_YuJingFenXi that rebuild rows.
    EXPECT_EQ(call(c.method, c.args, id), json(true));  // the retry after a lost answer
    EXPECT_EQ(state(), after) << "a repeated request id posted again";
  }
}

// Caller checks run before any posting. The state after all the refused calls must equal the state
// before them.
TEST_P(BusinessMethodsTest, CallerMustBeAnOperatorOfTheCompanyAndArgumentsMustCount) {
  jx::server::ServerSettings settings;
  jx::server::MethodContext ctx{*conn_, jx::schema::Catalog::instance(), settings};
  std::string before = state();
  Args recharge{"CZ1", "HY000001", "现金结算", "5", "0", "5.00", "5", ""};
  // Three caller lead-ins: CZ001 as if it worked at GS000002, an unknown company, and all fields
  // blank. Each is followed by a recharge that would otherwise be accepted.
  for (Args lead : {Args{"YP", "GS000002", "CZ001", "a"}, Args{"YP", "GS999999", "CZ001", "a"}, Args{"YP", "", "", ""}}) {
    // Added after the lead-in, so the method's own arguments sit where the method expects them.
    lead.insert(lead.end(), recharge.begin(), recharge.end());
    // Called without a request id; a refusal should not need one.
    EXPECT_EQ(jx::server::callMethod("SW_HuiYuanChongZhi", lead, ctx), false) << lead[1] << " " << lead[2];
  }
  // The fields are identical to an accepted recharge except the blank document number, so only
  // that field can be the reason for the refusal.
  EXPECT_EQ(call("SW_HuiYuanChongZhi", {"", "HY000001", "现金结算", "5", "0", "5.00", "5", ""}), false);  // no DanHao
  // A withdrawal takes four of its own arguments; with three it fails as a DbError, not as a
  // refusal answering false.
  EXPECT_THROW(call("SW_HuiYuanTiXian", {"CZ1", "HY000001", "5"}), DbError);
  // Neither the refusals nor the thrown call wrote anything.
  EXPECT_EQ(state(), before);
}

// A refusal says which check refused, on which row, with what was held and needed, whether
// the method was called alone or as a step of a document's batch.
TEST_P(BusinessMethodsTest, ARefusalCarriesItsReason) {
  // One refusal to reproduce: the method, its own arguments, and the expected refusal written as
  // one line of text.
  struct Refused {
    const char* method;
    Args args;
    const char* reason;  // reason subject key have need
  };
  // Each expected line is reason, subject, key, have and need, joined by single spaces. An empty
  // part leaves two spaces side by side: "NotFound Member HY999999  " has no have and no need.
  // Example: a withdrawal of 50.01 from the seeded 50.00 gives have 50.00 and need 50.01. The
  // stock case asks for 4 of CP000002 where GS000001 holds 3.
  const Refused cases[] = {
      {"SW_HuiYuanTiXian", {"TX1", "HY000001", "50.01", ""}, "Shortfall Balance HY000001 50.00 50.01"},
      {"SW_XianJinShouZhi", {"XJ1", "支出", "水费", "", "100.01"}, "Shortfall Till CZ001 100.00 100.01"},
      {"SW_YeWuZhuanZhang", {"ZZ1", "1", "GS000002", "GS000001", "50.01", ""}, "Shortfall CompanyAccount GS000002 50.00 50.01"},
      {"SW_JiFenBianDong", {"JF1", "减小", "HY000001", "201", ""}, "Shortfall Points HY000001 200 201"},
      {"SW_JiFenBianDong", {"JF1", "增加", "HY000002", "1", ""}, "Expired Member HY000002 2000-01-01 "},
      {"SW_HuiYuanTiXian", {"TX1", "HY999999", "1", ""}, "NotFound Member HY999999  "},
      {"SW_YeWuZhuanZhang", {"ZZ1", "5", "GS000001", "SJ999999", "1", ""}, "NotFound Supplier SJ999999  "},
      {"SW_YuanGongJiaoBan", {"JB1", "1", "CZ003", ""}, "NotFound Operator CZ003  "},
      {"SW_KuCunXiuGai", {"0", "", "DH1", "CP000002", "4", "8", "32", ""}, "Shortfall Stock CP000002 3.00 4.00"},
      {"SW_HuiYuanTiXian", {"TX1", "HY000001", "-1", ""}, "Invalid   -1 "},
  };
  // One settings object serves every case; the context is rebuilt each time around it.
  jx::server::ServerSettings settings;
  for (const Refused& c : cases) {
    // The trace carries the expected line, so a failure shows which refusal was being reproduced.
    SCOPED_TRACE(std::string(c.method) + " " + c.reason);
    // Reset for each case, so a refusal that did write something could not carry into the next
    // case.
    reset();
    Args args = c.args;
    // The default caller: operator CZ001 of GS000001.
    args.insert(args.begin(), {"YP000001", "GS000001", "CZ001", "admin"});
    jx::server::MethodContext ctx{*conn_, jx::schema::Catalog::instance(), settings};
    jx::posting::Refusal r;
    // Every case passes the same request id; an unrecorded refusal leaves it free for the next
    // case.
    EXPECT_EQ(jx::server::callMethod(c.method, args, ctx, "refusal-case-request", &r), json(false));
    // Turns the subject into its name for the comparison line; the reason is turned into its name
    // the same way below.
    const std::string subject = jx::posting::subjectName(r.subject);
    // have and need carry the stored and the asked amounts as formatted texts, for example "50.00"
    // against "50.01".
    EXPECT_EQ(std::string(jx::posting::reasonName(r.reason)) + " " + subject + " " + r.key + " " + r.have + " " + r.need,
              c.reason);
    // Beyond the coded fields, each refusal must also carry a readable explanation.
    EXPECT_FALSE(r.detail.empty());
    // A refused call must not occupy its request id. If it did, a corrected retry under that id
    // would be answered from the record and not posted.
    EXPECT_EQ(one("select count(*) from JX_RequestLog"), "0") << "a refusal was recorded";
  }


  // A number another kind's voucher holds (the return TH1) refuses a gift under it, naming it.
  reset();
  // Books TH1 as a return (LeiXing 1), so the number now belongs to a voucher of another kind.
  EXPECT_EQ(call("SW_KuCunXiuGai", {"1", "", "TH1", "CP000001", "1", "10", "10", ""}), json(true));
  // The full argument list, leading four included, because callMethod is called directly to
  // receive the refusal. LeiXing 0 makes this a gift under the same TH1.
  Args gift{"YP000001", "GS000001", "CZ001", "admin", "0", "", "TH1", "CP000002", "1", "50", "50", ""};
  jx::server::MethodContext ctx{*conn_, jx::schema::Catalog::instance(), settings};
  jx::posting::Refusal taken;
  // A new request id, so the refusal comes from the number check and not from a remembered answer.
  EXPECT_EQ(jx::server::callMethod("SW_KuCunXiuGai", gift, ctx, "taken-number-request", &taken), json(false));
  // The reason must be NumberTaken, not a stock or input check. The CP000002 stock would have
  // allowed the single gift.
  EXPECT_EQ(taken.reason, jx::posting::Reason::NumberTaken) << taken.detail;
  // The refusal names the number already taken.
  EXPECT_EQ(taken.key, "TH1");
  // Still "3", the seed's own text. Had the gift been posted, the stock would read 2.00 in the
  // two-decimal form that postings write.
  EXPECT_EQ(one(stockOf("CP000002")), "3");
}

// Values beyond the amount, quantity and points ranges are refused as OutOfRange with nothing
// written. Quantities add at their typed precision and are rounded only when stored.
TEST_P(BusinessMethodsTest, AmountsThatWouldLeaveTheRangeAreRefusedAndQuantitiesAddExactly) {
  // Writes straight through the connection, so a case can store values no method would accept.
  auto set = [&](const std::string& sql) { conn_->execute(sql, {}); };
  // Each: the stored values it starts from, the call, and it must be refused with nothing written.
  struct Beyond {
    const char* name;
    // SQL run before the call; it sets the balance, till, stock or points total that the call
    // would push out of range.
    std::vector<std::string> setUp;
    const char* method;
    // The method's own arguments; the four caller arguments are put in front of them in the loop.
    Args args;
  } cases[] = {
      {"a recharge past the largest balance (it wrapped to -921337203685486.17)",
       {"UPDATE KHZL_KeHuZiLiaoXiangXi_SJB SET KH_DangQianYuCun='99999999999990.00' WHERE KH_BianHao='HY000001'"},
       "SW_HuiYuanChongZhi", {"CZ1", "HY000001", "现金结算", "100", "0", "100.00", "100", ""}},
      {"a balance stored beyond the range",
       {"UPDATE KHZL_KeHuZiLiaoXiangXi_SJB SET KH_DangQianYuCun='922337203685469.99' WHERE KH_BianHao='HY000001'"},
       "SW_HuiYuanChongZhi", {"CZ1", "HY000001", "现金结算", "1", "0", "1.00", "1", ""}},
      {"cash into a till at the largest amount",
       {"UPDATE CZY_CaoZuoYuanGong_SJB SET CZY_JinE='99999999999999.99' WHERE CZY_CaoZuoYuanID='CZ001'"},
       "SW_XianJinShouZhi", {"XJ1", "收入", "房租", "", "0.01"}},
      {"a return onto a stock at the largest quantity",
       {"UPDATE XSYW_ChanPinKuCunQingKuang_SJB SET KC_ShuLiang='99999999999999.99' WHERE KC_BianHaoID='CP000001' AND "
        "KC_GongSiID='GS000001'"},
       "SW_KuCunXiuGai", {"1", "", "TH1", "CP000001", "0.01", "1", "1", ""}},
      {"points past the largest total",
       {"UPDATE KHZL_KeHuZiLiaoXiangXi_SJB SET KH_ZongJiFen='99999999999999' WHERE KH_BianHao='HY000001'"},
       "SW_JiFenBianDong", {"JF1", "增加", "HY000001", "1", ""}},
  };
  // Worked example of the first case: 99999999999990.00 + 100 is 100000000000090.00, above
  // 99999999999999.99, the till amount the third case calls the largest.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh seed; its setUp then overwrites one stored value.
    reset();
    // Runs before the snapshot, so the overwritten value is part of what must stay unchanged.
    for (const auto& sql : c.setUp) set(sql);
    // Taken after the setUp, so the comparison shows that the refused call itself wrote nothing.
    const std::string before = state();
    Args args = c.args;
    args.insert(args.begin(), {"YP000001", "GS000001", "CZ001", "admin"});
    jx::server::ServerSettings settings;
    jx::server::MethodContext ctx{*conn_, jx::schema::Catalog::instance(), settings};
    jx::posting::Refusal r;
    // callMethod is used directly so the refusal can be inspected.
    EXPECT_EQ(jx::server::callMethod(c.method, args, ctx, "range-case-request", &r), json(false));
    // The refusal must be OutOfRange and not, for example, a malformed number; the detail is
    // printed when it is not.
    EXPECT_EQ(r.reason, jx::posting::Reason::OutOfRange) << r.detail;
    // The operator's text must contain 超出范围, the words for out of range.
    EXPECT_NE(jx::posting::valueRefusalText(r).find("超出范围"), std::string::npos) << jx::posting::valueRefusalText(r);
    // The out-of-range value must not have been written in part.
    EXPECT_EQ(state(), before);
  }
  // A stored value beyond the range says so, naming the row and the value (not "no number").
  reset();
  set("UPDATE KHZL_KeHuZiLiaoXiangXi_SJB SET KH_DangQianYuCun='922337203685469.99' WHERE KH_BianHao='HY000001'");
  // Declared outside the block so it can be read after the context inside the block is gone.
  jx::posting::Refusal stored;
  {
    jx::server::ServerSettings settings;
    jx::server::MethodContext ctx{*conn_, jx::schema::Catalog::instance(), settings};
    // Withdrawing 1 would otherwise pass, since the stored balance is far above it. So the refusal
    // can only come from reading the stored value.
    Args args{"YP000001", "GS000001", "CZ001", "admin", "TX1", "HY000001", "1", ""};
    EXPECT_EQ(jx::server::callMethod("SW_HuiYuanTiXian", args, ctx, "stored-range-request", &stored), json(false));
  }
  // The text names the member and shows the stored value in full, so the operator can find the row
  // at fault.
  EXPECT_EQ(jx::posting::valueRefusalText(stored), "金额超出范围（HY000001的会员余额：922337203685469.99）");
  // The administrator's log names the range in plain words.
  const struct {
    const char* method;
    Args args;
    const char* detail;
  } typed[] = {
      {"SW_XianJinShouZhi", {"XJ1", "收入", "房租", "", "123456789012345"}, "JinE \"123456789012345\" is beyond the range of amounts"},
      {"SW_KuCunXiuGai", {"1", "", "TH1", "CP000001", "123456789012345", "1", "1", ""},
       "ShuLiang \"123456789012345\" is beyond the range of quantities"},
      {"SW_JiFenBianDong", {"JF1", "增加", "HY000001", "123456789012345", ""},
       "JiFen \"123456789012345\" is beyond the range of points"},
  };
  // All three values have fifteen whole digits. The cash case with fourteen whole digits near the
  // end of the next test is accepted.
  for (const auto& c : typed) EXPECT_EQ(refusal(c.method, c.args).detail, c.detail);

  // Quantities are added as typed and rounded once: 1.255 + 1.255 is 2.51, not 1.26 + 1.26.
  reset();
  // CP000003 has no stock row, so the return creates one holding "1.255" as typed.
  EXPECT_EQ(call("SW_KuCunXiuGai", {"1", "", "TH1", "CP000003", "1.255", "9", "11.30", ""}), json(true));
  EXPECT_EQ(one(stockOf("CP000003")), "1.255");
  // The second line goes to the existing row. Adding the typed 1.255 to the stored 1.255 gives
  // 2.51; rounding each to 1.26 first would have given 2.52.
  EXPECT_EQ(call("SW_KuCunXiuGai", {"1", "", "TH1", "CP000003", "1.255", "9", "11.30", ""}), json(true));
  EXPECT_EQ(one(stockOf("CP000003")), "2.51");
  // The voucher's header keeps the decimals its lines add up to.
  EXPECT_EQ(one("select BD_HeJiShuLiAng from XSYW_KuCunBianDing_SJB where BD_DanHao='TH1'"), "2.51");
  // LeiXing 0 takes stock out, under a new number LP1 so the check on TH1's kind does not refuse
  // it.
  EXPECT_EQ(call("SW_KuCunXiuGai", {"0", "", "LP1", "CP000003", "1.255", "9", "11.30", ""}), json(true));
  EXPECT_EQ(one(stockOf("CP000003")), "1.26");  // 2.51 - 1.255 = 1.255, rounded once
}

// A value refused names its argument, what was given and why, in the words the windows show,
// whichever check refused it (an amount, a kind, an empty or malformed text, a document's
// shape); a long amount within the range is taken.
TEST_P(BusinessMethodsTest, ARefusedValueNamesItsFieldAndWhy) {
  // The sale document shared by the cases below: one cup at 2.50. The lines are left as the
  // placeholder LINES, for sale() to fill in.
  const std::string danJu = R"({"sale": {"memberId": "", "memberName": "", "rate": "10", "discount": "0", "fees": "0",
      "tax": "0", "quantity": "1", "total": "2.50", "payable": "2.50", "staffId": "", "remark": "", "lines": LINES}})";
  // Replaces the five characters of LINES with the lines given. Only the first occurrence is
  // replaced, and the template holds just one.
  auto sale = [&](const std::string& lines) {
    std::string d = danJu;
    return d.replace(d.find("LINES"), 5, lines);
  };
  // One line that is valid on its own, so only the number of lines can be at fault in the long
  // case.
  const std::string cup = R"({"code": "CP000001", "name": "茶杯", "quantity": "1", "price": "2.50", "amount": "2.50", "note": ""})";
  std::string thousandAndOne = "[";
  // 1001 copies, one past the 1000-line limit that the operator's text names. The first copy gets
  // no leading comma.
  for (int i = 0; i < 1001; ++i) thousandAndOne += (i ? "," : "") + cup;
  thousandAndOne += "]";
  // ShiJian, DanHao, LeiXing, FangShi, member, name, due, payable, debt, cost, reason, note, document
  auto pay = [](const std::string& time, const std::string& kind, const std::string& document) {
    // A product sale with no member, 2.50 due and paid. The time and payment kind vary, so each
    // case can break just the field it tests.
    return Args{time, "XF1", "商品消费", kind, "", "", "2.50", "2.50", "0", "0", "", "", document};
  };
  auto repay = [](const std::string& document) {
    // A debt settlement in cash at a valid time; only the document varies.
    return Args{"2026-12-13 09:30:00", "XF1", "欠款结算", "现金结算", "", "", "2.50", "2.50", "0", "0", "", "", document};
  };
  auto stockIn = [](const std::string& leiXing, const std::string& document) {
    // A stock document's arguments: time, number RK1, kind and document.
    return Args{"2026-12-13 09:30:00", "RK1", leiXing, document};
  };
  // A stock-in header in which DATE and LINES are replaced per case, so a case can break only the
  // date or only the lines.
  const std::string inHead = R"({"quantity": "1", "total": "1", "supplier": "", "payment": "", "summary": "", "rate": "",
      "discount": "", "fees": "", "tax": "", "afterDiscount": "", "paid": "", "date": "DATE", "lines": LINES})";
  // Replaces the four characters of DATE first, then the five of LINES.
  auto inDoc = [&](const std::string& date, const std::string& lines) {
    std::string d = inHead;
    d.replace(d.find("DATE"), 4, date);
    return d.replace(d.find("LINES"), 5, lines);
  };
  // One stock-in line of quantity 1 at price 1, with its product code left as the placeholder
  // CODE.
  const std::string inLine = R"([{"code": "CODE", "quantity": "1", "price": "1", "amount": "1", "remark": ""}])";
  // Replaces the four characters of CODE. An empty code gives the case for a blank product number.
  auto inLines = [&](const std::string& code) {
    std::string l = inLine;
    return l.replace(l.find("CODE"), 4, code);
  };
  // Forty-one characters, one past the 40 the message names as the limit for a document number.
  const std::string longNumber(41, '9');
  // A value case: the method, its own arguments, the field the refusal must name, and its text.
  const struct {
    const char* method;
    Args args;
    // The argument or document key named in the refusal, such as JinE or lines.
    const char* field;
    const char* text;  // the operator's words for it
    // Left empty for the default caller; set when the caller arguments themselves are the field at
    // fault.
    Args lead = {};    // the four leading arguments, when not CZ001's of GS000001
  } cases[] = {
      {"SW_HuiYuanChongZhi", {"CZ1", "HY000001", "现金结算", "1.2.3", "0", "1.00", "1", ""}, "ChongZhiJinE",
       "充值金额“1.2.3”不是数字"},
      {"SW_HuiYuanChongZhi", {"CZ1", "HY000001", "现金结算", "100", "20", "100.00", "100", ""}, "ChongZhiHeJi",
       "充值合计“100.00”应为120.00"},
      {"SW_HuiYuanTiXian", {"TX1", "HY000001", "-1", ""}, "JinE", "金额“-1”不能为负数"},
      {"SW_HuiYuanTiXian", {"TX1", "HY000001", " ", ""}, "JinE", "金额不能为空"},
      {"SW_XianJinShouZhi", {"XJ1", "收入", "房租", "", "123456789012345"}, "JinE", "金额超出范围（金额：123456789012345）"},
      {"SW_JiFenBianDong", {"JF1", "增加", "HY000001", "0", ""}, "JiFen", "积分不能为0"},
      {"SW_JiFenBianDong", {"JF1", "增加", "HY000001", "1.5", ""}, "JiFen", "积分“1.5”不是整数"},
      {"SW_KuCunXiuGai", {"1", "", "TH1", "CP000001", "1.23456", "1", "1", ""}, "ShuLiang", "数量“1.23456”超过四位小数"},
      {"SW_ShangPinTuiHuoJinE", {"TH1", "", "0", "1", "10", "10.01", ""}, "ZhiFuJinE", "退款金额“10.01”大于10.00"},
      // The caller and the document number.
      {"SW_HuiYuanTiXian", {"TX1", "HY000001", "1", ""}, "GongSi", "公司编号不能为空", {"YP000001", " ", "CZ001", "admin"}},
      {"SW_FuFeiJieSuan", pay("2026-12-13 09:30:00", "现金结算", ""), "CaoZuoYuanID", "操作员编号不能为空",
       {"YP000001", "GS000001", "", "admin"}},
      {"SW_FuFeiJieSuan", pay("2026-12-13T09:30:00", "现金结算", ""), "ShiJian", "时间“2026-12-13T09:30:00”格式不正确"},
      {"SW_HuiYuanTiXian", {" ", "HY000001", "1", ""}, "DanHao", "单号不能为空"},
      {"SW_HuiYuanTiXian", {longNumber, "HY000001", "1", ""}, "DanHao",
       "单号“99999999999999999999999999999999999999999”超过40个字符"},
      {"SW_YuanGongJiaoBan", {"", "1", "CZ002", ""}, "BianHao", "单号不能为空"},
      // A kind, a name or an account the method does not take.
      {"SW_HuiYuanChongZhi", {"CZ1", "HY000001", "账户结算", "5", "0", "5.00", "5", ""}, "FangShi", "支付方式“账户结算”不正确"},
      {"SW_FuFeiJieSuan", pay("2026-12-13 09:30:00", "现金", ""), "FangShi", "支付方式“现金”不正确"},
      {"SW_HuiYuanTiXian", {"TX1", " ", "1", ""}, "HuiYuanID", "会员编号不能为空"},
      {"SW_ShangPinTuiHuoJinE", {"TH1", "", "5", "1", "10", "10", ""}, "HuiYuanID", "会员编号不能为空"},
      {"SW_XianJinShouZhi", {"XJ1", "其它", "房租", "", "1"}, "LeiBie", "类别“其它”不正确"},
      {"SW_XianJinShouZhi", {"XJ1", "收入", " ", "", "1"}, "MingCheng", "名称不能为空"},
      {"SW_YuanGongJiaoBan", {"JB1", "1", "", ""}, "JieBanID", "接班员工不能为空"},
      {"SW_YuanGongJiaoBan", {"JB1", "1", "CZ001", ""}, "JieBanID", "接班员工“CZ001”与操作员编号相同"},
      {"SW_YeWuZhuanZhang", {"ZZ1", "7", "GS000001", "GS000002", "1", ""}, "LeiBie", "类别“7”不正确"},
      {"SW_YeWuZhuanZhang", {"ZZ1", "1", "", "GS000002", "1", ""}, "DiaohuID", "调出账户不能为空"},
      {"SW_YeWuZhuanZhang", {"ZZ1", "1", "GS000001", " ", "1", ""}, "DiaoRuID", "调入账户不能为空"},
      {"SW_YeWuZhuanZhang", {"ZZ1", "3", "CZ001", "CZ001", "1", ""}, "DiaoRuID", "调入账户“CZ001”与调出账户相同"},
      {"SW_JiFenBianDong", {"JF1", "加", "HY000001", "1", ""}, "LeiBie", "类别“加”不正确"},
      {"SW_KuCunXiuGai", {"2", "", "TH1", "CP000001", "1", "1", "1", ""}, "LeiXing", "类型“2”不正确"},
      {"SW_KuCunXiuGai", {"1", "GS000002", "TH1", "CP000001", "1", "1", "1", ""}, "CangKu", "仓库“GS000002”不属于GS000001"},
      {"SW_KuCunDanJu", stockIn("产品出库", "{}"), "LeiXing", "类型“产品出库”不正确"},
      // A document that is no document of its kind.
      {"SW_FuFeiJieSuan", pay("2026-12-13 09:30:00", "现金结算", "{\"sale\": ["), "DanJu", "单据格式不正确"},
      {"SW_FuFeiJieSuan", pay("2026-12-13 09:30:00", "现金结算", "[]"), "DanJu", "单据格式不正确"},
      {"SW_FuFeiJieSuan", pay("2026-12-13 09:30:00", "现金结算", R"({"sale": []})"), "sale", "销售单格式不正确"},
      {"SW_FuFeiJieSuan", pay("2026-12-13 09:30:00", "现金结算", sale("{}")), "lines", "明细格式不正确"},
      {"SW_FuFeiJieSuan", pay("2026-12-13 09:30:00", "现金结算", sale("[]")), "lines", "明细不能为空"},
      {"SW_FuFeiJieSuan", pay("2026-12-13 09:30:00", "现金结算", sale("[1]")), "lines", "明细格式不正确"},
      {"SW_FuFeiJieSuan", pay("2026-12-13 09:30:00", "现金结算", sale(thousandAndOne)), "lines", "明细超过1000行"},
      {"SW_FuFeiJieSuan", pay("2026-12-13 09:30:00", "现金结算", sale(R"([{"code": " ", "name": "", "quantity": "1"}])")),
       "code", "商品编号不能为空"},
      {"SW_FuFeiJieSuan", pay("2026-12-13 09:30:00", "现金结算", sale(R"([{"code": "CP000001", "name": "茶杯"}])")),
       "quantity", "数量格式不正确"},
      // A line of nothing, as the grids refuse it; a count of 0 is a shelf counted empty (below).
      {"SW_FuFeiJieSuan",
       pay("2026-12-13 09:30:00", "现金结算", sale(R"([{"code": "CP000001", "name": "茶杯", "quantity": "0.0000"}])")),
       "ShuLiang", "《茶杯》的数量不能为0"},
      {"SW_FuFeiJieSuan", repay(R"({"debts": {}})"), "debts", "欠款明细格式不正确"},
      {"SW_FuFeiJieSuan", repay(R"({"debts": [{"id": "1x", "amount": "1"}]})"), "id", "欠款编号“1x”不是数字"},
      {"SW_ShangPinTuiHuo", {"TH1", "", "0", "1", "10", "10", "", "{}"}, "MingXi", "明细格式不正确"},
      {"SW_ShangPinTuiHuo", {"TH1", "", "0", "1", "10", "10", "", "[]"}, "MingXi", "明细不能为空"},
      {"SW_ShangPinTuiHuo", {"TH1", "", "0", "1", "10", "10", "", "[\"CP000001\"]"}, "MingXi", "明细格式不正确"},
      {"SW_JiFenLiPinDuiHuan", {"DH1", "HY000001", "0", "1", "", R"([{"code": "CP000001"}])"}, "JiFen", "积分不能为0"},
      {"SW_KuCunDanJu", stockIn("产品入库", "[]"), "DanJu", "单据格式不正确"},
      {"SW_KuCunDanJu", stockIn("产品入库", inDoc("2026-12-13", "[]")), "lines", "明细不能为空"},
      {"SW_KuCunDanJu", stockIn("产品入库", inDoc("2026-12-13", inLines(""))), "code", "商品编号不能为空"},
      {"SW_KuCunDanJu", stockIn("产品入库", inDoc("2026/12/13", inLines("CP000001"))), "date", "日期“2026/12/13”格式不正确"},
      {"SW_KuCunDanJu",
       stockIn("产品入库",
               inDoc("2026-12-13", R"([{"code": "CP000001", "quantity": "0", "price": "1", "amount": "0", "remark": ""}])")),
       "ShuLiang", "《茶杯》的数量不能为0"},
  };
  // Taken once, not per case: every case must write nothing, so the shop stays as seeded for all
  // of them.
  const std::string before = state();
  // A single settings object serves every case.
  jx::server::ServerSettings settings;
  for (const auto& c : cases) {
    // The operator's text is the trace, because two cases can share a method and a field.
    SCOPED_TRACE(c.text);
    Args args = c.args;
    // Only cases that test the caller supply their own leading four.
    if (c.lead.empty()) args.insert(args.begin(), {"YP000001", "GS000001", "CZ001", "admin"});
    else args.insert(args.begin(), c.lead.begin(), c.lead.end());
    jx::server::MethodContext ctx{*conn_, jx::schema::Catalog::instance(), settings};
    jx::posting::Refusal r;
    // A fixed request id works for all cases because refusals are not recorded.
    EXPECT_EQ(jx::server::callMethod(c.method, args, ctx, "value-case-request", &r), json(false));
    // The field is checked first; a wrong field with the right text would still fail.
    EXPECT_EQ(r.field, c.field) << r.detail;
    // The text is what the operator sees; the detail is printed beside it on failure.
    EXPECT_EQ(jx::posting::valueRefusalText(r), c.text) << r.detail;
    // Every case is checked against the same seeded state.
    EXPECT_EQ(state(), before);
  }
  // Fourteen whole digits are an amount like any other.
  EXPECT_EQ(call("SW_XianJinShouZhi", {"XJ1", "收入", "房租", "", "12345678901234.5"}), json(true));
  // The till held 100.00; adding 12345678901234.50 gives 12345678901334.50, with nothing rounded
  // away.
  EXPECT_EQ(one(cashOf("CZ001")), "12345678901334.50");
}

// A settlement pays the debts listed and no more: money beyond them would be taken and lost.
TEST_P(BusinessMethodsTest, ADebtSettlementAboveTheDebtsListedIsRefused) {
  // A debt of 50.50 owed by HY000001, under the number XF0.
  conn_->execute("INSERT INTO GSCW_GongSiQianKuan_SJB (QK_BianHao, QK_QianKuanRenID, QK_QianKuanJinE) "
                 "VALUES ('XF0', 'HY000001', '50.50')",
                 {});
  // The debt's id is assigned by the database, so it is read back before the document can name it.
  const std::string id = one("select QK_ID from GSCW_GongSiQianKuan_SJB where QK_BianHao='XF0'");
  // The document lists this one debt at its full 50.50.
  const std::string debts = json{{"debts", {{{"id", id}, {"amount", "50.50"}}}}}.dump();
  // The amount is passed as both due and payable, so only the amount paid varies between the two
  // calls.
  auto settle = [&](const char* paid) {
    return Args{"2026-12-13 09:30:00", "XF0", "欠款结算", "现金结算", "HY000001", "张三", paid, paid, "0", "0", "", "",
                debts};
  };
  // Taken before the overpayment, which must leave everything as it was.
  const std::string before = state();
  // 500.00 against 50.50 listed, the overpayment to be refused.
  Args args = settle("500.00");
  args.insert(args.begin(), {"YP000001", "GS000001", "CZ001", "admin"});
  jx::server::ServerSettings settings;
  jx::server::MethodContext ctx{*conn_, jx::schema::Catalog::instance(), settings};
  jx::posting::Refusal r;
  EXPECT_EQ(jx::server::callMethod("SW_FuFeiJieSuan", args, ctx, "overpaid-debt-request", &r), json(false));
  // The refusal's subject is the debt, not the member or the till.
  EXPECT_EQ(r.subject, jx::posting::Subject::Debt);
  // have holds the amount paid and need holds the total of the debts listed.
  EXPECT_EQ(r.have + " " + r.need, "500.00 50.50");
  EXPECT_EQ(jx::posting::valueRefusalText(r), "还款金额大于所选欠款合计，请重新输入");
  // No balance, till or record table changed.
  EXPECT_EQ(state(), before);
  // The debt is checked separately because state() does not cover the debt table.
  EXPECT_EQ(one(count("GSCW_GongSiQianKuan_SJB", "QK_BianHao='XF0'")), "1");

  // Paid in full. The answer carries the points: 50.50 earned 51, as 100.5 earned 101 in the
  // recharge table, so 200 + 51 = 251.
  EXPECT_EQ(call("SW_FuFeiJieSuan", settle("50.50"), "settled-debt-request"), json({{"KH_DangQianJiFen", "251"}, {"JiFen", "51"}}));
  // A debt paid in full is removed.
  EXPECT_EQ(one(count("GSCW_GongSiQianKuan_SJB", "QK_BianHao='XF0'")), "0");
  // The till held 100.00 and the 50.50 came in cash: 150.50.
  EXPECT_EQ(one(cashOf("CZ001")), "150.50");
}

// A settlement repays the paying member's own debts, at a branch only a member of the branch
// (the head company settles every company's), and one payment settles one document: a debt of
// another member, or a sale and debts paid with the same money, are refused naming what is
// wrong, and nothing is written.
TEST_P(BusinessMethodsTest, ASettlementRepaysThePayersOwnDebtsAndOneDocumentAtATime) {
  // HY000001 is placed in the head company.
  conn_->execute("update KHZL_KeHuZiLiaoXiangXi_SJB set KH_GongSiID='GS000001' where KH_BianHao='HY000001'", {});
  // HY000002 is placed in the branch GS000002, for the branch and head-company cases.
  conn_->execute("update KHZL_KeHuZiLiaoXiangXi_SJB set KH_GongSiID='GS000002' where KH_BianHao='HY000002'", {});
  // XS001 is owed by HY000001; XS002 and XS003 are owed by HY000002.
  for (const char* debt : {"('XS001', 'HY000001', '30.00')", "('XS002', 'HY000002', '50.00')", "('XS003', 'HY000002', '30.00')"})
    conn_->execute(std::string("INSERT INTO GSCW_GongSiQianKuan_SJB (QK_BianHao, QK_QianKuanRenID, QK_QianKuanJinE) VALUES ") + debt,
                   {});
  // Debt ids are assigned on insert, so each is looked up by its number.
  auto idOf = [&](const char* number) {
    return one(std::string("select QK_ID from GSCW_GongSiQianKuan_SJB where QK_BianHao='") + number + "'");
  };
  // Builds the debt list of a document from pairs of debt number and amount.
  auto debts = [&](std::vector<std::pair<const char*, const char*>> listed) {
    json list = json::array();
    for (const auto& [number, amount] : listed) list.push_back({{"id", idOf(number)}, {"amount", amount}});
    return list;
  };
  // Under the number of the debt the window selected.
  auto settle = [](const char* memberId, const char* paid, const json& document, const char* kind = "现金结算",
                   const char* number = "XS001") {
    // Paid is given as both due and payable, and the document is sent as JSON text.
    return Args{"2026-12-13 09:30:00", number, "欠款结算", kind, memberId, "", paid, paid, "0", "0", "", "", document.dump()};
  };
  // A valid sale of 12 cups for 30.00 under HY000001. It is used to send a sale and a debt in one
  // document.
  const json sale = {{"memberId", "HY000001"}, {"memberName", "张三"}, {"rate", "10"}, {"discount", "0"}, {"fees", "0"},
                     {"tax", "0"}, {"quantity", "12"}, {"total", "30.00"}, {"payable", "30.00"}, {"staffId", ""},
                     {"remark", ""},
                     {"lines", {{{"code", "CP000001"}, {"name", "茶杯"}, {"quantity", "12"}, {"price", "2.50"},
                                 {"amount", "30.00"}, {"note", ""}}}}};
  // A settlement case: its caller, its own arguments, and the field and text of the refusal.
  const struct {
    const char* name;
    Args lead;
    Args args;
    const char* field;
    const char* text;
  } refused[] = {
      {"another member's debt listed beside one's own", {"YP000001", "GS000001", "CZ001", "admin"},
       settle("HY000001", "80.00", {{"debts", debts({{"XS001", "30.00"}, {"XS002", "50.00"}})}}), "QK_QianKuanRenID",
       "欠款XS002不是会员HY000001的欠款"},
      {"another member's debt alone", {"YP000001", "GS000001", "CZ001", "admin"},
       settle("HY000001", "50.00", {{"debts", debts({{"XS002", "50.00"}})}}), "QK_QianKuanRenID", "欠款XS002不是会员HY000001的欠款"},
      {"debts without the member who owes them", {"YP000001", "GS000001", "CZ001", "admin"},
       settle("", "30.00", {{"debts", debts({{"XS001", "30.00"}})}}), "HuiYuanID", "会员编号不能为空"},
      {"a branch repaying a member of the head company", {"YP000002", "GS000002", "CZ003", "admin"},
       settle("HY000001", "30.00", {{"debts", debts({{"XS001", "30.00"}})}}), "KH_GongSiID", "欠款XS001不是本公司会员的欠款"},
      {"a sale and a debt paid with the same money", {"YP000001", "GS000001", "CZ001", "admin"},
       settle("HY000001", "30.00", {{"sale", sale}, {"debts", debts({{"XS001", "30.00"}})}}), "DanJu", "一次付款只能结算一张单据"},
      {"a document of no known kind", {"YP000001", "GS000001", "CZ001", "admin"},
       settle("HY000001", "30.00", {{"debts", debts({{"XS001", "30.00"}})}, {"sales", sale}}), "DanJu", "单据格式不正确"},
  };
  // The same settings serve every call below.
  jx::server::ServerSettings settings;
  // Covers the debt table as well, since a wrong settlement could remove a debt without touching
  // state().
  const std::string before = state() + one("select count(*) from GSCW_GongSiQianKuan_SJB");
  // No reset between cases: each must write nothing, so they all share the starting point.
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    Args args = c.args;
    // Each case brings its own lead-in, because one of them is the branch's operator CZ003.
    args.insert(args.begin(), c.lead.begin(), c.lead.end());
    jx::server::MethodContext ctx{*conn_, jx::schema::Catalog::instance(), settings};
    jx::posting::Refusal r;
    // One request id serves all cases, as refusals leave no record.
    EXPECT_EQ(jx::server::callMethod("SW_FuFeiJieSuan", args, ctx, "not-theirs-request", &r), json(false));
    EXPECT_EQ(r.field, c.field) << r.detail;
    EXPECT_EQ(jx::posting::valueRefusalText(r), c.text) << r.detail;
    // The debts and everything in state() are unchanged after each case.
    EXPECT_EQ(state() + one("select count(*) from GSCW_GongSiQianKuan_SJB"), before);
  }

  // The head company repays a branch member's debts; the branch its own member's, by WeChat.
  EXPECT_EQ(call("SW_FuFeiJieSuan", settle("HY000002", "50.00", {{"debts", debts({{"XS002", "50.00"}})}}, "现金结算", "XS002"), "head-repays"),
            json({{"KH_DangQianJiFen", "150"}, {"JiFen", "50"}}));
  // Paid by WeChat under the branch's own debt number XS003.
  Args branch = settle("HY000002", "30.00", {{"debts", debts({{"XS003", "30.00"}})}}, "微信结算", "XS003");
  // The branch's shop code, company and operator CZ003.
  branch.insert(branch.begin(), {"YP000002", "GS000002", "CZ003", "admin"});
  jx::server::MethodContext ctx{*conn_, jx::schema::Catalog::instance(), settings};
  // HY000002's points went from 100 to 150 with the head company's settlement, then 180 with this
  // 30.
  EXPECT_EQ(jx::server::callMethod("SW_FuFeiJieSuan", branch, ctx, "branch-repays"), json({{"KH_DangQianJiFen", "180"}, {"JiFen", "30"}}));
  // Both of HY000002's debts are gone, one repaid by each company.
  EXPECT_EQ(one(count("GSCW_GongSiQianKuan_SJB", "QK_QianKuanRenID='HY000002'")), "0");
  // HY000001's debt was never validly paid, so it stays.
  EXPECT_EQ(one(count("GSCW_GongSiQianKuan_SJB", "QK_BianHao='XS001'")), "1");
  // The WeChat settlement writes its operator cash-book row, though the till did not move.
  EXPECT_EQ(one(cashOf("CZ003")), "5.00");
  // GS000002's WeChat account started with nothing and received the 30.00.
  EXPECT_EQ(one(company("GS_WeiXin", "GS000002")), "30.00");
  // The cash-book row records the operator, the kind and the amount, even though the till itself
  // did not move.
  EXPECT_EQ(one(count("CZY_CaoZuoYuanGongShouZhi_SJB", "SH_CaoZuoYuanID='CZ003' and SH_JieSuanFangShi='微信结算' and "
                                                      "SH_ShouRuJinE='30.00'")),
            "1");
}

// The checkout takes the business types the counter sends, each with the document it settles
// and the payment kinds it allows, and books a number once whatever the type. Sent otherwise,
// as a faulty or hostile client would, each payment is refused naming its field, and nothing is
// written: credit that would "settle" a debt by writing a new one, a type the counter never
// sends, a type with another's document, a settlement under a number that is no debt of the
// payer's, a number booked under one type sent again under another.
TEST_P(BusinessMethodsTest, TheCheckoutTakesEachTypeWithItsOwnDocumentAndKindsAndANumberOnce) {
  // A debt of 15.00 owed by HY000001 under the number XS001.
  conn_->execute("INSERT INTO GSCW_GongSiQianKuan_SJB (QK_BianHao, QK_LeiBie, QK_QianKuanRenID, QK_QianKuanJinE) "
                 "VALUES ('XS001', '商品消费', 'HY000001', '15.00')",
                 {});
  // There is only one debt, so the id query needs no condition.
  const json debts = {{"debts", {{{"id", one("select QK_ID from GSCW_GongSiQianKuan_SJB")}, {"amount", "15.00"}}}}};
  // A valid sale of 6 cups for 15.00, sent where the checkout expects a debt list or nothing.
  const json sale = {{"sale", {{"memberId", "HY000001"}, {"memberName", "张三"}, {"rate", "10"}, {"discount", "0"},
                               {"fees", "0"}, {"tax", "0"}, {"quantity", "6"}, {"total", "15.00"}, {"payable", "15.00"},
                               {"staffId", ""}, {"remark", ""},
                               {"lines", {{{"code", "CP000001"}, {"name", "茶杯"}, {"quantity", "6"}, {"price", "2.50"},
                                           {"amount", "15.00"}, {"note", ""}}}}}}};
  // ShiJian, DanHao, LeiXing, FangShi, member, name, due, payable, debt, cost, reason, note, document
  auto pay = [](const char* number, const char* leiXing, const char* kind, const json& document) {
    // HY000001 owes 15.00, with a debt argument of 1.00. An empty document is sent when document
    // is JSON null.
    return Args{"2026-12-13 09:30:00", number, leiXing, kind, "HY000001", "张三", "15.00", "15.00", "1.00", "0", "", "",
                document.is_null() ? "" : document.dump()};
  };
  // state() plus the first debt row's number and amount, which shows whether the one debt was
  // removed or changed. When no debt row is left, one() gives "<no row>".
  auto written = [&] { return state() + one("select QK_BianHao || '|' || QK_QianKuanJinE from GSCW_GongSiQianKuan_SJB"); };
  // A refused checkout: its own arguments, and the field and text of the refusal.
  const struct {
    const char* name;
    Args args;
    const char* field;
    const char* text;
  } refused[] = {
      {"credit settling debts", pay("XS001", "欠款结算", "欠款挂单", debts), "FangShi", "支付方式“欠款挂单”不正确"},
      {"a type the counter never sends", pay("XF1", "abc", "现金结算", nullptr), "LeiXing", "类型“abc”不正确"},
      {"no type", pay("XF1", "", "现金结算", nullptr), "LeiXing", "类型不能为空"},
      {"a type with a blank after it", pay("XF1", "快速消费 ", "现金结算", nullptr), "LeiXing", "类型“快速消费 ”不正确"},
      {"a product sale without its sale", pay("XF1", "商品消费", "现金结算", nullptr), "sale", "销售单不能为空"},
      {"a product sale paying debts", pay("XS001", "商品消费", "现金结算", debts), "DanJu", "单据格式不正确"},
      {"a quick sale with a sale", pay("XF1", "快速消费", "现金结算", sale), "DanJu", "单据格式不正确"},
      {"a quick sale paying debts", pay("XS001", "快速消费", "现金结算", debts), "DanJu", "单据格式不正确"},
      {"a debt settlement without debts", pay("XS001", "欠款结算", "现金结算", nullptr), "debts", "欠款明细不能为空"},
      {"a debt settlement with a sale", pay("XS001", "欠款结算", "现金结算", sale), "DanJu", "单据格式不正确"},
      {"a debt settlement under a number no debt of the payer's has", pay("XF1", "欠款结算", "现金结算", debts), "DanHao",
       "欠款XF1不是会员HY000001的欠款"},
  };
  // Taken once; every case in the table must leave it unchanged.
  const std::string before = written();
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    // Through the helper: the fixed request id, and an expectation that the answer is false.
    const jx::posting::Refusal r = refusal("SW_FuFeiJieSuan", c.args);
    EXPECT_EQ(r.field, c.field) << r.detail;
    EXPECT_EQ(jx::posting::valueRefusalText(r), c.text) << r.detail;
    // Compared after every case, so the case that wrote something is the one traced.
    EXPECT_EQ(written(), before);
  }

  // A quick sale's number, booked, is refused as a product sale and as a debt settlement; a
  // walk-in's product sale number as a member's quick sale.
  ASSERT_NE(call("SW_FuFeiJieSuan", pay("XF1", "快速消费", "现金结算", nullptr), "quick-XF1"), json(false));
  // A product sale under XF2, paid by WeChat, carrying the valid sale.
  Args walkIn = pay("XF2", "商品消费", "微信结算", sale);
  // Argument four of the method's own list is the member. Emptied, it makes the sale a walk-in's.
  walkIn[4] = "";
  // Asserted, because the re-sends below are meaningless if XF2 was never booked.
  ASSERT_NE(call("SW_FuFeiJieSuan", walkIn, "sale-XF2"), json(false));
  // The state after both bookings; the re-sends must leave it as it is.
  const std::string booked = written();
  // XF1 is sent again as a product sale and XF2 as a quick sale. Each is another type under a
  // booked number.
  for (const Args& again : {pay("XF1", "商品消费", "现金结算", sale), pay("XF2", "快速消费", "现金结算", nullptr)}) {
    // The trace reads, for example, "XF1 as 商品消费".
    SCOPED_TRACE(again[1] + " as " + again[2]);
    const jx::posting::Refusal r = refusal("SW_FuFeiJieSuan", again);
    // The refusal names the number already posted as a document, whatever type it was first booked
    // under.
    EXPECT_EQ(std::string(jx::posting::reasonName(r.reason)) + " " + jx::posting::subjectName(r.subject) + " " + r.key,
              "AlreadyPosted Document " + again[1])
        << r.detail;
    // Neither re-send wrote anything.
    EXPECT_EQ(written(), booked);
  }
  // XF1 as a debt settlement fails on DanHao: XF1 is no debt of HY000001's. This check is reached
  // before the number-booked check.
  EXPECT_EQ(refusal("SW_FuFeiJieSuan", pay("XF1", "欠款结算", "现金结算", debts)).field, "DanHao");
  // The refused settlement wrote nothing either.
  EXPECT_EQ(written(), booked);
  // One journal row each for XF1 and XF2.
  EXPECT_EQ(one(count("XTWH_GongSiLiuShuiXiangXi_SJB", "LS_DanHao in ('XF1', 'XF2')")), "2");

  // The debt paid as the window pays it: under its own number, in cash.
  EXPECT_EQ(call("SW_FuFeiJieSuan", pay("XS001", "欠款结算", "现金结算", debts), "repay-XS001"),
            json({{"KH_DangQianJiFen", "230"}, {"JiFen", "15"}}));  // 200, the quick sale's 15 and this 15
  // The one debt, 15.00 paid in full, was removed.
  EXPECT_EQ(one(count("GSCW_GongSiQianKuan_SJB", "1=1")), "0");
}

// A document books its number once: the same document sent again under a new request id (a
// second client, a client that lost its attempt) is refused AlreadyPosted and writes nothing,
// whatever its member or payment. Documents of other kinds may share a number (a recharge and a
// withdrawal made in one second), and so do a return's lines and a debt repaid in parts.
TEST_P(BusinessMethodsTest, ADocumentBooksItsNumberOnceWhereItMayNotRepeat) {
  // The till is raised so that no payout among the documents below is refused for lack of cash.
  conn_->execute("UPDATE CZY_CaoZuoYuanGong_SJB SET CZY_JinE = '1000.00' WHERE CZY_CaoZuoYuanID = 'CZ001'", {});
  // ShiJian, DanHao, LeiXing, FangShi, member, name, due, payable, debt, cost, reason, note, document
  auto quick = [](const char* number, const char* kind, const char* memberId) {
    return Args{"2026-12-13 09:30:00", number, "快速消费", kind, memberId, "", "28.33", "28.33", "28.33", "0", "", "", ""};
  };
  // One cup at 5 points, the gift list for the whole exchange.
  const std::string gifts = R"([{"code": "CP000001", "quantity": "1", "price": "5", "amount": "5", "remark": ""}])";
  // A document that may be booked only once under its number.
  const struct {
    const char* name;
    const char* method;
    Args args;
  } once[] = {
      {"a walk-in quick sale in cash", "SW_FuFeiJieSuan", quick("XF1", "现金结算", "")},
      {"a member's quick sale from stored value", "SW_FuFeiJieSuan", quick("XF2", "账户结算", "HY000001")},
      {"a member's quick sale on credit", "SW_FuFeiJieSuan", quick("XF3", "欠款挂单", "HY000001")},
      {"a recharge", "SW_HuiYuanChongZhi", {"CZ1", "HY000001", "现金结算", "10", "0", "10.00", "10", ""}},
      {"a withdrawal", "SW_HuiYuanTiXian", {"CZ1", "HY000001", "5", ""}},
      {"a return's money side", "SW_ShangPinTuiHuoJinE", {"TH1", "", "0", "1", "10", "10", ""}},
      {"a whole return", "SW_ShangPinTuiHuo",
       {"TH2", "", "0", "1", "10", "0", "", R"([{"code": "CP000001", "quantity": "1", "price": "10", "amount": "10", "remark": ""}])"}},
      {"cash taken in", "SW_XianJinShouZhi", {"XJ1", "收入", "房租", "", "1"}},
      {"a handover", "SW_YuanGongJiaoBan", {"JB1", "1", "CZ002", ""}},
      {"a transfer between operators", "SW_YeWuZhuanZhang", {"ZZ1", "3", "CZ001", "CZ002", "1", ""}},
      {"a transfer between companies", "SW_YeWuZhuanZhang", {"ZZ2", "1", "GS000001", "GS000002", "1", ""}},
      {"a points change", "SW_JiFenBianDong", {"JF1", "增加", "HY000001", "1", ""}},
      {"points for cash", "SW_JiFenXianJinDuiHuan", {"JF2", "HY000001", "10", "0.01", ""}},
      {"points for gifts", "SW_JiFenDuiHuan", {"DH1", "HY000001", "5", "1", ""}},
      {"a whole gift exchange", "SW_JiFenLiPinDuiHuan", {"DH2", "HY000001", "31", "1", "", gifts}},
  };
  // The member is placed in the head company so the member's documents below are accepted for
  // GS000001.
  conn_->execute("update KHZL_KeHuZiLiaoXiangXi_SJB set KH_GongSiID='GS000001' where KH_BianHao='HY000001'", {});
  // Numbers the request ids, so each first call and each repeat has its own id.
  int n = 0;
  for (const auto& c : once) {
    SCOPED_TRACE(c.name);
    ++n;
    // A distinct id, so the repeat below cannot be answered from a remembered request.
    ASSERT_NE(call(c.method, c.args, "once-first-" + std::to_string(n)), json(false));  // a payment answers its counters
    // Covers the debt table too, since the credit quick sale writes a debt.
    const std::string booked = state() + one("select count(*) from GSCW_GongSiQianKuan_SJB");
    Args args = c.args;
    // callMethod is called directly to receive the refusal, so the leading four are added by hand.
    args.insert(args.begin(), {"YP000001", "GS000001", "CZ001", "admin"});
    jx::server::ServerSettings settings;
    jx::server::MethodContext ctx{*conn_, jx::schema::Catalog::instance(), settings};
    jx::posting::Refusal r;
    // Same document, new request id: it must be refused, not answered from the request log.
    EXPECT_EQ(jx::server::callMethod(c.method, args, ctx, "once-again-" + std::to_string(n), &r), json(false));
    // Checkout arguments begin with the time, so the document number is argument 1 there and
    // argument 0 for every other method.
    EXPECT_EQ(std::string(jx::posting::reasonName(r.reason)) + " " + jx::posting::subjectName(r.subject) + " " + r.key,
              "AlreadyPosted Document " + c.args[c.method == std::string("SW_FuFeiJieSuan") ? 1 : 0])
        << r.detail;
    // Nothing was written by the repeat.
    EXPECT_EQ(state() + one("select count(*) from GSCW_GongSiQianKuan_SJB"), booked);
  }
  // The other kind under a number (a recharge's CZ1 taken by a withdrawal above) took effect.
  EXPECT_EQ(one(count("XTWH_GongSiLiuShuiXiangXi_SJB", "LS_DanHao='CZ1'")), "2");

  // A return's lines share its number, each taking effect.
  EXPECT_EQ(call("SW_KuCunXiuGai", {"1", "", "TH9", "CP000001", "2", "10", "20", ""}), true);
  // The second line under the same number is taken too, not refused as already booked.
  EXPECT_EQ(call("SW_KuCunXiuGai", {"1", "", "TH9", "CP000002", "1.5", "4", "6", ""}), true);
  // Both lines sit under one voucher header.
  EXPECT_EQ(one(count("XSYW_KuCunBianDing_SJB", "BD_DanHao='TH9'")), "1");
  // 2 × 10 + 1.5 × 4 = 20 + 6 = 26.00.
  EXPECT_EQ(one("select BD_HeJiJinE from XSYW_KuCunBianDing_SJB where BD_DanHao='TH9'"), "26.00");
  // One detail row per line.
  EXPECT_EQ(one(count("XSYW_ChanPinKuCunBianDingXiangXi_SJB", "BD_DanHao='TH9'")), "2");

  // A debt repaid in parts pays under the debt's number each time.
  const std::string id = one("select QK_ID from GSCW_GongSiQianKuan_SJB where QK_BianHao='XF3'");
  // Repays the debt under its own number XF3, listing what is still owed and what is paid now.
  auto repay = [&](const char* owed, const char* paid) {
    return Args{"2026-12-13 10:00:00", "XF3", "欠款结算", "现金结算", "HY000001", "张三", paid, paid, "0", "0", "", "",
                json{{"debts", {{{"id", id}, {"amount", owed}}}}}.dump()};
  };
  // 10.00 of the 28.33 owed. A payment answers with counters, so the key's presence shows it was
  // booked.
  EXPECT_TRUE(call("SW_FuFeiJieSuan", repay("28.33", "10.00"), "repay-first-part").contains("KH_DangQianJiFen"));
  // 28.33 − 10.00 leaves 18.33, paid in full under the same number.
  EXPECT_TRUE(call("SW_FuFeiJieSuan", repay("18.33", "18.33"), "repay-second-part").contains("KH_DangQianJiFen"));
  // The debt is gone once the second part pays it off.
  EXPECT_EQ(one(count("GSCW_GongSiQianKuan_SJB", "QK_BianHao='XF3'")), "0");
  // Each part left its own consumption record under XF3.
  EXPECT_EQ(one(count("KHZL_KeHuXiaoFeiJiLu_SJB", "XF_DanHao='XF3' and XF_LeiXing='欠款结算'")), "2");
}

// Tills that send the same quick sale at once under their own request ids book it once.
TEST_P(BusinessMethodsTest, AQuickSaleSentByTillsAtOnceBooksOnce) {
  // Six tills post at the same moment.
  std::vector<std::thread> tills;
  // Booked counts accepted calls; already counts refusals for AlreadyPosted. Any other refusal
  // adds to neither, so it shows up as a missing count.
  std::atomic<int> booked{0}, already{0};
  for (int t = 0; t < 6; ++t)
    tills.emplace_back([&, t] {
      // Each thread opens its own connection, so the tills meet in the database and not on one
      // shared connection.
      auto conn = db_->connect();
      // The same walk-in quick sale XF7 of 5.00 in cash, with the caller arguments included.
      Args args{"YP000001", "GS000001", "CZ001", "admin", "2026-12-13 09:30:00", "XF7", "快速消费", "现金结算", "", "", "5.00",
                "5.00", "5.00", "0", "", "", ""};
      jx::server::ServerSettings settings;
      jx::server::MethodContext ctx{*conn, jx::schema::Catalog::instance(), settings};
      jx::posting::Refusal r;
      // Each till uses its own request id, so only the document number can make the copies meet.
      const json answer = jx::server::callMethod("SW_FuFeiJieSuan", args, ctx, "till-at-once-" + std::to_string(t), &r);
      // A booked payment answers with its counters, anything but false.
      if (answer != json(false)) ++booked;
      else if (r.reason == jx::posting::Reason::AlreadyPosted) ++already;
    });
  for (auto& t : tills) t.join();
  // Exactly one till booked the sale.
  EXPECT_EQ(booked.load(), 1);
  // The other five were refused as already posted, not for any other reason.
  EXPECT_EQ(already.load(), 5);
  // The journal holds one row for XF7.
  EXPECT_EQ(one(count("XTWH_GongSiLiuShuiXiangXi_SJB", "LS_DanHao='XF7'")), "1");
  // The till held 100.00 and took 5.00 once.
  EXPECT_EQ(one(cashOf("CZ001")), "105.00");
}

// The counter's documents are one call each: a payment with the sale it settles, a return with
// its lines, a gift exchange with its gifts. Whatever part refuses, nothing of the document is
// written and the reason names it.
TEST_P(BusinessMethodsTest, ACounterDocumentIsOneCallRefusedWholeWithItsReason) {
  // HY000001 is placed in the head company, whose operator makes these calls.
  conn_->execute("update KHZL_KeHuZiLiaoXiangXi_SJB set KH_GongSiID='GS000001' where KH_BianHao='HY000001'", {});
  // HY000002 is placed in the branch, for the case of another company's member.
  conn_->execute("update KHZL_KeHuZiLiaoXiangXi_SJB set KH_GongSiID='GS000002' where KH_BianHao='HY000002'", {});
  // DanHao, member, points due, quantity, remark, gifts: two cups, then `pots` pots.
  auto gifts = [](const char* memberId, const char* points, const char* pots) {
    // For example, with "4" pots: six gifts, two cups and four pots, where GS000001 holds only 3
    // pots.
    return Args{"DH1", memberId, points, std::to_string(2 + std::stoi(pots)), "",
                std::string(R"([{"code": "CP000001", "quantity": "2", "price": "50", "amount": "100", "remark": ""},
                                {"code": "CP000002", "quantity": ")") +
                    pots + R"(", "price": "25", "amount": "25", "remark": "礼"}])"};
  };
  // A walk-in sale of the given product and quantity. The total stays 10.00 whatever the quantity,
  // so only stock can refuse it.
  auto sale = [](const char* code, const char* quantity) {
    return json{{"sale", {{"memberId", ""}, {"memberName", ""}, {"rate", "10"}, {"discount", "0.00"}, {"fees", "0"},
                          {"tax", "0"}, {"quantity", quantity}, {"total", "10.00"}, {"payable", "10.00"}, {"staffId", ""},
                          {"remark", ""},
                          {"lines", {{{"code", code}, {"name", "茶杯"}, {"quantity", quantity}, {"price", "2.50"},
                                      {"amount", "10.00"}, {"note", ""}}}}}}}.dump();
  };
  // ShiJian, DanHao, LeiXing, FangShi, member, name, due, payable, debt, cost, reason, note, document
  auto pay = [](const char* time, const char* kind, const std::string& document) {
    // A walk-in product sale under XF1 of 10.00, with the time, payment kind and document supplied
    // per case.
    return Args{time, "XF1", "商品消费", kind, "", "", "10.00", "10.00", "10.00", "0", "", "", document};
  };
  // Broken JSON: an unclosed array after "sale".
  const std::string bad = "{\"sale\": [";
  // A document case and the reason line its refusal must give.
  const struct {
    const char* name;
    const char* method;
    Args args;
    // Empty subject and key leave two spaces side by side, as in "Invalid  ".
    const char* reason;  // reason subject key
  } cases[] = {
      {"a time of another shape", "SW_FuFeiJieSuan", pay("2026-12-13T09:30:00", "现金结算", ""), "Invalid  "},
      {"an unknown payment kind", "SW_FuFeiJieSuan", pay("2026-12-13 09:30:00", "现金'; --", ""), "Invalid  "},
      {"a document that is no JSON", "SW_FuFeiJieSuan", pay("2026-12-13 09:30:00", "现金结算", bad), "Invalid  "},
      {"a sale beyond the stock", "SW_FuFeiJieSuan", pay("2026-12-13 09:30:00", "现金结算", sale("CP000001", "21")),
       "Shortfall Stock CP000001"},
      {"a sale of a product the company holds none of", "SW_FuFeiJieSuan",
       pay("2026-12-13 09:30:00", "现金结算", sale("CP000003", "1")), "NotFound Stock CP000003"},
      {"a return whose second line names no product", "SW_ShangPinTuiHuo",
       {"TH1", "HY000001", "20", "2", "20", "20", "",
        R"([{"code": "CP000001", "quantity": "1", "price": "10", "amount": "10", "remark": ""},
            {"code": "CP999999", "quantity": "1", "price": "10", "amount": "10", "remark": ""}])"},
       "NotFound Product CP999999"},
      {"a gift exchange whose second gift is beyond the stock", "SW_JiFenLiPinDuiHuan", gifts("HY000001", "125", "4"),
       "Shortfall Stock CP000002"},
      {"a gift exchange of another company's member", "SW_JiFenLiPinDuiHuan", gifts("HY000002", "100", "1"),
       "NotFound Member HY000002"},
      {"a gift exchange of more points than held", "SW_JiFenLiPinDuiHuan", gifts("HY000001", "201", "1"),
       "Shortfall Points HY000001"},
      {"a gift exchange that costs no points", "SW_JiFenLiPinDuiHuan", gifts("HY000001", "0", "1"), "Invalid  "},
      {"a gift exchange charging less than its gifts cost", "SW_JiFenLiPinDuiHuan", gifts("HY000001", "77", "1"),
       "Invalid  "},
  };
  // One settings object for every case.
  jx::server::ServerSettings settings;
  // Taken once; each refused document must leave it unchanged.
  const std::string before = state();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Args args = c.args;
    args.insert(args.begin(), {"YP000001", "GS000001", "CZ001", "admin"});
    jx::server::MethodContext ctx{*conn_, jx::schema::Catalog::instance(), settings};
    jx::posting::Refusal r;
    // The same request id is used for every case, since none of these refusals is recorded.
    EXPECT_EQ(jx::server::callMethod(c.method, args, ctx, "counter-document-request", &r), json(false));
    EXPECT_EQ(std::string(jx::posting::reasonName(r.reason)) + " " + jx::posting::subjectName(r.subject) + " " + r.key, c.reason)
        << r.detail;
    // Nothing of the document was written, not even the parts that passed.
    EXPECT_EQ(state(), before);
  }

  // What gifts cost is the stored points at the member's level, whatever the window said:
  // (2 × 50 + 25) × 6.25 / 10 = 78.125.
  EXPECT_EQ(jx::posting::valueRefusalText(refusal("SW_JiFenLiPinDuiHuan", gifts("HY000001", "77", "1"))),
            "积分“77”应为78");

  // The same return with both lines known: refund, points and both lines; once only.
  const Args ret{"TH1", "HY000001", "20", "2", "20", "20", "",
                 R"([{"code": "CP000001", "quantity": "1", "price": "10", "amount": "10", "remark": ""},
                     {"code": "CP000002", "quantity": "1", "price": "10", "amount": "10", "remark": ""}])"};
  // The return is now valid: a refund of 20 with 20 points taken back.
  EXPECT_EQ(call("SW_ShangPinTuiHuo", ret, "return-TH1"), json(true));
  // Taken after the first return; the replay must leave it as it is.
  const std::string after = state();
  // The till held 100.00 and refunded 20.
  EXPECT_EQ(one(cashOf("CZ001")), "80.00");
  // 200 − 20 points.
  EXPECT_EQ(one(member("KH_DangQianJiFen")), "180");
  // CP000002 held 3 and one came back: 4.00.
  EXPECT_EQ(one(stockOf("CP000002")), "4.00");
  // One detail row per line.
  EXPECT_EQ(one(count("XSYW_ChanPinKuCunBianDingXiangXi_SJB", "BD_DanHao='TH1'")), "2");
  // The same request id is answered true from the record, and nothing is posted twice.
  EXPECT_EQ(call("SW_ShangPinTuiHuo", ret, "return-TH1"), json(true));
  EXPECT_EQ(state(), after);

  // The exchange with every gift in stock: points, both gifts and their voucher; once only.
  EXPECT_EQ(call("SW_JiFenLiPinDuiHuan", gifts("HY000001", "125", "4"), "exchange-DH1"), json(true));
  // Taken after the exchange; the replay must leave it as it is.
  const std::string exchanged = state();
  // 180 − 125 points.
  EXPECT_EQ(one(member("KH_DangQianJiFen")), "55");
  // CP000001 held 20, the return added 1, and the gifts took 2: 19.00.
  EXPECT_EQ(one(stockOf("CP000001")), "19.00");
  // CP000002 held 4 after the return, and four pots left it empty.
  EXPECT_EQ(one(stockOf("CP000002")), "0.00");
  // The voucher total matches the gift amounts: 100 + 25 = 125.00.
  EXPECT_EQ(one(count("XSYW_KuCunBianDing_SJB", "BD_DanHao='DH1' and BD_LeiXing='积分礼品兑换' and BD_HeJiJinE='125.00'")), "1");
  // The points record carries the 125 charged.
  EXPECT_EQ(one(count("KHZL_KeHuJiFenJiLu_SJB", "JF_DanHao='DH1' and JF_JiFen='125'")), "1");
  // The replay under the same request id changes nothing.
  EXPECT_EQ(call("SW_JiFenLiPinDuiHuan", gifts("HY000001", "125", "4"), "exchange-DH1"), json(true));
  EXPECT_EQ(state(), exchanged);
}

// A warning rebuild for one company deletes and rewrites only that company's rows.
TEST_P(BusinessMethodsTest, WarningRebuildReplacesOnlyTheCompanysRows) {
  // A stale warning for a product that has enough stock; the rebuild must drop it.
  conn_->execute("INSERT INTO XSYW_KuCunChanPinYuJing_SJB (YJ_GongSiID, YJ_BianHaoID) VALUES ('GS000001', 'CP000001')",
                 {});
  // A row of the branch, for a product it does not even hold; the rebuild must leave it.
  conn_->execute("INSERT INTO XSYW_KuCunChanPinYuJing_SJB (YJ_GongSiID, YJ_BianHaoID) VALUES ('GS000002', 'CP000009')",
                 {});
  // An empty CangKu means the caller's own company, GS000001.
  EXPECT_EQ(call("SW_YuJingFenXi", {""}), true);
  // CP000001 holds 20 of at least 10, CP000003 has no limit: only CP000002 (3 of 5) warns.
  EXPECT_EQ(one(count("XSYW_KuCunChanPinYuJing_SJB", "YJ_GongSiID='GS000001'")), "1");
  // CP000002 is the only product under its lower limit.
  EXPECT_EQ(one("select YJ_BianHaoID from XSYW_KuCunChanPinYuJing_SJB where YJ_GongSiID='GS000001'"), "CP000002");
  // The branch's row survived the head company's rebuild.
  EXPECT_EQ(one(count("XSYW_KuCunChanPinYuJing_SJB", "YJ_GongSiID='GS000002'")), "1");
  // Rebuilt by several tills at once: still one list.
  std::vector<std::thread> tills;
  // Counts the rebuilds that answered true.
  std::atomic<int> done{0};
  for (int t = 0; t < 4; ++t)
    tills.emplace_back(jx::test::reporting([&] {
      auto conn = db_->connect();
      // No request id, so every till really rebuilds and none is answered from a record.
      if (call("SW_YuJingFenXi", {""}, {}, conn.get()) == json(true)) ++done;
    }));
  for (auto& t : tills) t.join();
  // All four rebuilds were accepted; none failed by running into another.
  EXPECT_EQ(done.load(), 4);
  // Overlapping rebuilds still leave one warning, not a copy per till.
  EXPECT_EQ(one(count("XSYW_KuCunChanPinYuJing_SJB", "YJ_GongSiID='GS000001'")), "1");
}

// Stock taking replaces the held quantity and records the change at the purchase price. It is
// refused when no stock row exists.
TEST_P(BusinessMethodsTest, StockTakingReplacesAHeldQuantityAndRefusesWithoutARow) {
  // The call adds no caller arguments for this method: company, product and quantity are the whole
  // list.
  EXPECT_EQ(call("SW_KuCunPanDian", {"GS000001", "CP000001", "7"}), true);
  // Stored as typed, "7", not reformatted.
  EXPECT_EQ(one(stockOf("CP000001")), "7");
  // The header's total is 7 counted × 2.50 purchase price = 17.50.
  EXPECT_EQ(one(count("XSYW_KuCunBianDing_SJB", "BD_LeiXing='公司库存盘点' and BD_ZhaiYao='修改库存数量' and "
                                                "BD_HeJiJinE='17.50'")),
            "1");
  // The detail row carries the product's purchase price as the unit price.
  EXPECT_EQ(one("select BD_DanJia from XSYW_ChanPinKuCunBianDingXiangXi_SJB where BD_BianHaoID='CP000001'"), "2.50");
  // Taken before the three refused stock takings.
  std::string before = state();
  // A product with no stock row, an unknown company, and a quantity that is no number.
  for (Args refused : {Args{"GS000001", "CP000003", "7"}, Args{"GS999999", "CP000001", "7"},
                       Args{"GS000001", "CP000001", "x"}})
    EXPECT_EQ(call("SW_KuCunPanDian", refused), false) << refused[0] << " " << refused[1] << " " << refused[2];
  // None of the three refusals wrote anything.
  EXPECT_EQ(state(), before);
}

// Four tills return a product that has no stock row at the same moment. Exactly one row must
// result, holding all four.
TEST_P(BusinessMethodsTest, ReturnsAtOnceOfAProductWithoutAStockRowMakeOneRow) {
  std::vector<std::thread> tills;
  std::atomic<int> done{0};
  for (int t = 0; t < 4; ++t)
    tills.emplace_back(jx::test::reporting([&, t] {
      auto conn = db_->connect();
      // LeiXing 1 returns one CP000003 at 9 to the caller's own company.
      Args line{"1", "", "TH" + std::to_string(t), "CP000003", "1", "9", "9", ""};
      // No request id, so each return is posted for itself.
      if (call("SW_KuCunXiuGai", line, {}, conn.get()) == json(true)) ++done;
    }));
  for (auto& t : tills) t.join();
  // All four returns were accepted, including those that raced to create the row.
  EXPECT_EQ(done.load(), 4);
  // One row, not one per till.
  EXPECT_EQ(one(count("XSYW_ChanPinKuCunQingKuang_SJB", "KC_BianHaoID='CP000003'")), "1");
  // Four returns of 1 each; the stored text has two decimals, as postings write them.
  EXPECT_EQ(one(stockOf("CP000003")), "4.00");
}

TEST_P(BusinessMethodsTest, ConcurrentWithdrawalsOnOneMemberNeverOverdraw) {
  // 8 tills, each recharging 1.00 and withdrawing 3.00 in turn, on one member holding 50.00:
  // the final balance is what the accepted postings add up to, and never went below zero.
  conn_->execute("UPDATE CZY_CaoZuoYuanGong_SJB SET CZY_JinE = '100000.00' WHERE CZY_CaoZuoYuanID = 'CZ001'", {});
  // Eight tills of 40 rounds each, half of them recharges.
  constexpr int kTills = 8, kRounds = 40;
  // Every round ends in exactly one of the four counters.
  std::atomic<int> recharged{0}, withdrawn{0}, refused{0}, errors{0};
  std::vector<std::thread> tills;
  for (int t = 0; t < kTills; ++t) {
    // Each till runs on its own connection, so the postings race in the database.
    tills.emplace_back(jx::test::reporting([&, t] {
      auto conn = db_->connect();
      for (int r = 0; r < kRounds; ++r) {
        // A request id unique to each till and round, so no call is answered from another's
        // record.
        std::string id = "race-" + std::to_string(t) + "-" + std::to_string(r) + "-0000000000";
        // A document number unique to each till and round, so no posting is refused as already
        // booked.
        const std::string number = "CZ" + std::to_string(t) + "-" + std::to_string(r);  // each its own document
        try {
          // Even rounds recharge 1.00; odd rounds withdraw 3.00, which may be refused when the
          // balance is short.
          bool ok = r % 2 == 0
                        ? call("SW_HuiYuanChongZhi", {number, "HY000001", "现金结算", "1", "0", "1.00", "1", ""}, id,
                               conn.get()) == json(true)
                        : call("SW_HuiYuanTiXian", {number, "HY000001", "3", ""}, id, conn.get()) == json(true);
          // A refusal is expected only for withdrawals short of balance; a refused recharge fails
          // the check below.
          if (!ok) ++refused;
          else if (r % 2 == 0) ++recharged;
          else ++withdrawn;
        } catch (const std::exception&) {
          // Caught here so an exception is counted and checked rather than escaping the thread.
          ++errors;
        }
      }
    }));
  }
  for (auto& t : tills) t.join();
  EXPECT_EQ(errors.load(), 0);
  // 8 × 40 / 2 = 160 recharges, every one accepted.
  EXPECT_EQ(recharged.load(), kTills * kRounds / 2) << "a recharge can never be refused";
  // Computed in cents from the counts. For example, 160 recharges and 70 withdrawals give 5000 +
  // 16000 − 21000 = 0.
  long cents = 5000 + 100 * recharged.load() - 300 * withdrawn.load();
  // A negative result would mean more was withdrawn than the member ever held.
  EXPECT_GE(cents, 0);
  char expected[32];
  // Formats the cents the way the balance is stored, with two decimals; 5000 cents is "50.00".
  std::snprintf(expected, sizeof expected, "%ld.%02ld", cents / 100, cents % 100);
  // The stored balance equals exactly what the accepted postings add up to.
  EXPECT_EQ(one(member("KH_DangQianYuCun")), expected);
  // One withdrawal record per accepted withdrawal, none for the refused ones.
  EXPECT_EQ(one(count("KHZL_KeHuXiaoFeiJiLu_SJB", "XF_LeiXing='会员提现'")), std::to_string(withdrawn.load()));
}

// The backend kind itself becomes the test name's suffix, so each run names the database it used.
INSTANTIATE_TEST_SUITE_P(Backends, BusinessMethodsTest, ::testing::ValuesIn(jx::test::backendKinds()),
                         [](const auto& info) { return info.param; });

}  // namespace
