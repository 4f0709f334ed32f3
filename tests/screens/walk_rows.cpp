// The walk's rows: a shop's first weeks in a few rows of every kind a list, picker or document
// grid shows, so each is seen with rows in it. Texts are as long as an operator's own and every
// number has its real shape (a product name of 38 characters beside ones of twelve, a supplier's
// full address, document and template numbers of prefix and date-time, a department's full
// name), so a cut column or text shows.
#include "tests/screens/walk_rows.h"

#include <QStringList>
#include <QVariantMap>

#include <initializer_list>

#include "tests/support/sql_rows.h"

namespace jx::test {

namespace {

// One row into `table`: its columns are the map's keys, each bound as a parameter.
void add(jx::remote::TSQLConnection& c, const char* table, const QVariantMap& row) {
  // Names and placeholders are built in one pass over the map, so the nth column always pairs with
  // the nth placeholder. A QVariantMap yields its keys sorted, so {{"B",1},{"A",2}} into table T
  // becomes "insert into T(A,B) values(:A,:B)".
  QStringList names, values;
  for (auto it = row.begin(); it != row.end(); ++it) {
    names << it.key();
    values << QLatin1Char(':') + it.key();
  }
  // Only the values travel as parameters. The table name and the keys are spliced into the
  // statement text, so each must be spelled exactly as the table's column is.
  execSql(c, QStringLiteral("insert into %1(%2) values(%3)").arg(QString::fromLatin1(table), names.join(','), values.join(',')),
          row);
}

// The company every row here belongs to, written into each table's company column.
const QString kCompany = QStringLiteral("GS000001");
// It is stored as the template's own number, as the number of its two item rows, and in every
// staff row, which ties all of them to that one template.
const QString kTemplate = QStringLiteral("MB20261101093000");  // a salary template's number as the window makes it

// One company cash-journal row; `amount` is income or expense by `kind`.
void journal(jx::remote::TSQLConnection& c, const char* number, const char* kind, const char* name, const char* method,
             const char* amount, const char* cost, const char* time, const char* remark) {
  // Only the exact income text counts as income. Any other kind, such as the expense row in
  // money(), puts the amount in LS_ZhiChuJine and 0.00 in LS_ShouRuJinE.
  const bool in = QString::fromUtf8(kind) == QStringLiteral("收入");
  // `time` must be shaped YYYY-MM-DD hh:mm:ss: left(4) gives YYYY, mid(5,2) gives MM, mid(8,2)
  // gives DD and left(10) gives YYYY-MM-DD, each stored beside the whole text.
  const QString t = QString::fromLatin1(time);
  // LS_MingCheng and LS_JSMingCheng both receive `name`, and LS_YuanGongID is the same operator on
  // every journal row.
  add(c, "XTWH_GongSiLiuShuiXiangXi_SJB",
      {{"LS_GongSiID", kCompany}, {"LS_YuanGongID", "CZ001"}, {"LS_DanHao", number}, {"LS_LeiBie", QString::fromUtf8(kind)},
       {"LS_MingCheng", QString::fromUtf8(name)}, {"LS_JSMingCheng", QString::fromUtf8(name)},
       {"LS_ShouRuJinE", in ? amount : "0.00"}, {"LS_ZhiChuJine", in ? "0.00" : amount}, {"LS_ChengBenJinE", cost},
       {"LS_JSFangShi", QString::fromUtf8(method)}, {"LS_ShuoMing", QString::fromUtf8(remark)},
       {"LS_NianFen", t.left(4)}, {"LS_YueDu", t.mid(5, 2)}, {"LS_LRiQi", t.mid(8, 2)}, {"LS_ShiJian", t}, {"LS_RiQi", t.left(10)}});
}

// Adds a second company, customer categories, regions, departments, a salary template with its
// items, staff and one member contact. Read against the comments here, PID '0' is the top level
// and '1' the first row added, so the order of these adds matters.
void people(jx::remote::TSQLConnection& c) {
  // A second company, which the transfer in documents() names as its receiving side.
  add(c, "XTWH_GongSiJiBenXinXi_SJB",
      {{"GS_GongSiID", "GS000002"}, {"GS_MingCheng", "玑星商行东城分店"}, {"GS_JianCheng", "东城分店"},
       {"GS_DianHua", "010-84561234"}, {"GS_DiZhi", "北京市东城区和平里东街十八号院三号楼一层"}, {"GS_LianXiRen", "王建国"},
       {"GS_ZhuangTai", "正常运行"}, {"GS_RiQi", "2026-11-01"}});
  // Two customer categories at the top level, both with an LB_SheKou of 0.95.
  for (const char* name : {"银卡", "普通会员"})
    add(c, "KHZL_KeHuLeiBieXiangXi_SJB", {{"PID", "0"}, {"LB_GongSiID", kCompany}, {"LB_MingCheng", name}, {"LB_SheKou", "0.95"}});
  // Regions: two cities, a district under the first.
  add(c, "KHZL_KeHuQuYuXinangXi_SJB",
      {{"PID", "0"}, {"QY_GongSiID", kCompany}, {"QY_MingCheng", "北京市"}, {"QY_TongJI", "1"}, {"QY_RiQi", "2026-11-01"}});
  // A second top-level region, so the region tree shows siblings and not only one chain.
  add(c, "KHZL_KeHuQuYuXinangXi_SJB",
      {{"PID", "0"}, {"QY_GongSiID", kCompany}, {"QY_MingCheng", "天津市"}, {"QY_TongJI", "1"}, {"QY_RiQi", "2026-11-01"}});
  // The district: PID '1' hangs it under the first region, giving the tree a second level with its
  // own remark.
  add(c, "KHZL_KeHuQuYuXinangXi_SJB",
      {{"PID", "1"}, {"QY_GongSiID", kCompany}, {"QY_MingCheng", "朝阳区望京街道"}, {"QY_TongJI", "0"},
       {"QY_BeiZhu", "望京一带的老会员"}, {"QY_RiQi", "2026-11-02"}});
  // With no where clause this sets every member row at once, so all members get the long address,
  // the e-mail and KH_QuYuID '3', the third region added above.
  execSql(c, QStringLiteral("update KHZL_KeHuZiLiaoXiangXi_SJB set KH_QuYuID='3',KH_DiZhi=:d,KH_XingBie='小姐',"
                            "KH_ShenFenZheng='11010519880605123X',KH_Email=:e"),
          {{"d", "北京市朝阳区望京街道阜通东大街六号院二号楼"}, {"e", "huiyuan.zhang@example.com"}});
  // Departments: two at the top, one below the first.
  add(c, "YGJBZL_GongSiBuMenXiangXi_SJB",
      {{"PID", "0"}, {"BM_GongSiID", kCompany}, {"BM_MingCheng", "销售部"}, {"BM_DianHua", "010-84561235"}, {"BM_RiQi", "2026-11-01"}});
  // The second top-level department has no phone, so that column shows an empty cell beside a
  // filled one.
  add(c, "YGJBZL_GongSiBuMenXiangXi_SJB",
      {{"PID", "0"}, {"BM_GongSiID", kCompany}, {"BM_MingCheng", "财务部"}, {"BM_RiQi", "2026-11-01"}});
  // A long-named department under the first one; the template's MB_LeiBie repeats this same name.
  add(c, "YGJBZL_GongSiBuMenXiangXi_SJB",
      {{"PID", "1"}, {"BM_GongSiID", kCompany}, {"BM_MingCheng", "东城分店会员售后服务部"}, {"BM_DiZhi", "北京市东城区和平里东街十八号院"},
       {"BM_RiQi", "2026-11-02"}});
  // One salary template numbered kTemplate for the long-named department. The two rows after it
  // are its items, joined to it by PZ_BianHao.
  add(c, "GSCW_YuanGongGongZiMoBan_SJB",
      {{"MB_BianHao", kTemplate}, {"MB_GongSiID", kCompany}, {"MB_LeiBie", "东城分店会员售后服务部"},
       {"MB_MingCheng", "售后服务人员标准工资"}, {"MB_ShuoMing", "底薪加百分之五的销售提成"}, {"MB_JSFS1", "0.05"},
       {"MB_RiQi", "2026-11-01"}, {"MB_ShiJian", "2026-12-11 17:41:52"}});
  // Two items of different PZ_LeiXing, 3500.00 and 300.00. The payroll slips in money() carry
  // these same sums in LS_GZZE and LS_JTZE.
  add(c, "GSCW_GongZiMoBanPeiZhi_SJB", {{"PZ_BianHao", kTemplate}, {"PZ_LeiXing", "工资项目"}, {"PZ_XiangMu", "基本工资"}, {"PZ_JinE", "3500.00"}});
  add(c, "GSCW_GongZiMoBanPeiZhi_SJB", {{"PZ_BianHao", kTemplate}, {"PZ_LeiXing", "补贴项目"}, {"PZ_XiangMu", "交通补贴"}, {"PZ_JinE", "300.00"}});
  // Columns: staff id, name, YG_BuMenID, mobile, state. Department ids 1, 1, 3, 2 give every
  // department at least one person, and the last row's state differs from the rest, so both states
  // show.
  const char* staff[][5] = {{"YG0001", "王建国", "1", "13911112222", "在职"},
                            {"YG0002", "欧阳晓燕", "1", "13911113333", "在职"},
                            {"YG0003", "陈思远", "3", "13911114444", "在职"},
                            {"YG0004", "刘芳", "2", "13911115555", "离职"}};
  // Each staff row takes its name and state as UTF-8 and shares every other column, including
  // kTemplate as YG_GongZiMoKuai.
  for (const auto& s : staff)
    add(c, "YGJBZL_YuanGongJibenXinXi_SJB",
        {{"YG_YuanGongID", s[0]}, {"YG_GongSiID", kCompany}, {"YG_XingMing", QString::fromUtf8(s[1])}, {"YG_BuMenID", s[2]},
         {"YG_ShouJi", s[3]}, {"YG_ZaiZhiQingKuang", QString::fromUtf8(s[4])}, {"YG_XingBie", "男"}, {"YG_MinZu", "汉族"},
         {"YG_JiGuan", "河北省保定市"}, {"YG_ShenFenZheng", "110101199001011234"},
         {"YG_DiZhi", "北京市东城区和平里东街十八号院五号楼"}, {"YG_GongZiMoKuai", kTemplate}, {"YG_RiQi", "2026-11-01"}});
  // One contact row, for member JX000012.
  add(c, "KHZL_KehuLianXiRenXiangXi_SJB",
      {{"LXR_KeHuID", "JX000012"}, {"LXR_XingMing", "张丽华"}, {"LXR_GuanXi", "配偶"}, {"LXR_XingBie", "女"},
       {"LXR_ShouJi", "13600001111"}, {"LXR_DiZhi", "北京市朝阳区望京街道阜通东大街六号院"}, {"LXR_RiQi", "2026-12-01"}});
}

// Adds product and supplier categories, suppliers, six products each with one stock row, and three
// stock warnings. Products name their category by number and their supplier by code.
void products(jx::remote::TSQLConnection& c) {
  // Categories: two at the top, one below the first.
  for (const auto& [pid, name] : {std::pair{"0", "食品饮料"}, std::pair{"0", "日用百货"}, std::pair{"1", "进口休闲零食"}})
    add(c, "XSYW_ChanPinLeiBieXiangXi_SJB", {{"PID", pid}, {"LB_GongSiID", kCompany}, {"LB_MingCheng", QString::fromUtf8(name)}});
  // Supplier categories. The suppliers below store one of these names, not a number, in
  // SJ_LeiBieID.
  add(c, "SJZL_ShangJiaLeiBieXiangXi_SJB", {{"PID", "0"}, {"LB_GongSiID", kCompany}, {"LB_MingCheng", "食品批发商"}, {"LB_RiQi", "2026-11-01"}});
  add(c, "SJZL_ShangJiaLeiBieXiangXi_SJB", {{"PID", "0"}, {"LB_GongSiID", kCompany}, {"LB_MingCheng", "日用品厂家"}, {"LB_RiQi", "2026-11-01"}});
  // Columns: code, category name, name, phone, address. Every name and address is long, so the
  // supplier list and picker each show a long cell.
  const char* suppliers[][5] = {{"SJ0001", "食品批发商", "北京华联食品批发有限责任公司", "010-65432100", "北京市丰台区新发地农产品批发市场东区十二号库"},
                                {"SJ0002", "日用品厂家", "天津市洁美日化用品制造有限公司", "022-23456789", "天津市西青经济技术开发区赛达工业园八号"},
                                {"SJ0003", "食品批发商", "上海万家进口食品贸易有限公司", "021-58887777", "上海市浦东新区外高桥保税区富特北路二百号"}};
  for (const auto& s : suppliers)
    add(c, "SJZL_ShangJiaJiBenXianXi_SJB",
        {{"SJ_GongSiID", kCompany}, {"SJ_BianHao", s[0]}, {"SJ_LeiBieID", QString::fromUtf8(s[1])}, {"SJ_MingCheng", QString::fromUtf8(s[2])},
         {"SJ_DianHua", s[3]}, {"SJ_ShouJi", "13800138000"}, {"SJ_FaRen", "赵德明"}, {"SJ_DiZhi", QString::fromUtf8(s[4])},
         {"SJ_JiangYingFanWei", "预包装食品、日用百货批发与零售"}, {"SJ_RiQi", "2026-11-01"}});
  // Code, category, kind, name, size, unit, sale price, cost, lower limit, supplier, stock.
  const char* items[][11] = {
      {"CP000001", "3", "销售产品", "西班牙原装进口特级初榨橄榄油家庭分享装礼盒（冷压榨工艺，750毫升×2瓶装）", "750毫升×2瓶", "盒",
       "268.00", "198.00", "5", "SJ0003", "24"},
      {"CP000002", "3", "销售产品", "德国小麦啤酒", "500毫升", "听", "12.50", "8.00", "48", "SJ0003", "240"},
      {"CP000003", "1", "销售产品", "东北五常稻花香大米", "5千克", "袋", "89.90", "62.00", "10", "SJ0001", "6"},
      {"CP000004", "2", "销售产品", "洁美无香型洗衣液", "2升", "瓶", "39.80", "25.00", "12", "SJ0002", "36"},
      {"CP000005", "2", "服务项目", "会员生日蛋糕定制服务", "八英寸", "次", "168.00", "90.00", "0", "SJ0001", "0"},
      {"CP000006", "1", "公司礼品", "积分兑换保温杯", "500毫升", "个", "59.00", "35.00", "10", "SJ0002", "3"}};
  // Every product gets its basic row and its stock row. CP_JianMa repeats the code, and
  // KC_BianHaoID ties the stock row to the product.
  for (const auto& p : items) {
    add(c, "XSYW_ChanPinjiBenZiLiaoXiangXi_SJB",
        {{"CP_GongSiID", kCompany}, {"CP_BianHao", p[0]}, {"CP_LeiBieID", p[1]}, {"CP_LeiXing", QString::fromUtf8(p[2])},
         {"CP_MingCheng", QString::fromUtf8(p[3])}, {"CP_JianMa", p[0]}, {"CP_GuiGe", QString::fromUtf8(p[4])},
         {"CP_DanWei", QString::fromUtf8(p[5])}, {"CP_XiaoShouJia", p[6]}, {"CP_JinHuoJia", p[7]}, {"CP_XiaXian", p[8]},
         {"CP_JiFen", "1"}, {"CP_ShangJiaID", p[9]}, {"CP_ShuoMing", "常年热销，节假日备足库存"}, {"CP_RiQi", "2026-11-01"}});
    add(c, "XSYW_ChanPinKuCunQingKuang_SJB",
        {{"KC_GongSiID", kCompany}, {"KC_BianHaoID", p[0]}, {"KC_ShuLiang", p[10]}, {"KC_ShuoMing", "首次入库"},
         {"KC_ShiJian", "2026-12-01 10:00:00"}, {"KC_RiQi", "2026-12-01"}});
  }
  // The long-named product's stock row has a remark as long as an operator writes one.
  execSql(c, QStringLiteral("update XSYW_ChanPinKuCunQingKuang_SJB set KC_ShuoMing=:s where KC_BianHaoID='CP000001'"),
          {{"s", "很受欢迎，节前备足二十盒，外箱轻放"}});
  // Three warning rows, each with a YJ_ShuLiang of 3 and the same remark.
  for (const char* code : {"CP000001", "CP000003", "CP000006"})
    add(c, "XSYW_KuCunChanPinYuJing_SJB",
        {{"YJ_GongSiID", kCompany}, {"YJ_BianHaoID", code}, {"YJ_ShuLiang", "3"}, {"YJ_ShuoMing", "库存低于下限，请及时补货"},
         {"YJ_ShiJian", "2026-12-12 08:00:00"}});
}

// A document's lines: code, quantity, price, amount. Every line table names its columns the
// same way after its own two-letter prefix ("BD_", "DB_", "GD_").
using Lines = std::initializer_list<std::initializer_list<const char*>>;

// Writes one row per line, reading each inner list as f[0] to f[3] with no size check, so every
// line must hold four texts. With prefix "DB_", a line goes into DB_DanHao, DB_BianHaoID,
// DB_ShuLiang, DB_DanJia, DB_HeJi and DB_ShuoMing, and every line gets the same remark.
void addLines(jx::remote::TSQLConnection& c, const char* table, const QString& prefix, const QString& number,
              Lines lines, const QString& remark) {
  for (const auto& l : lines) {
    const auto* f = l.begin();
    add(c, table,
        {{prefix + "DanHao", number}, {prefix + "BianHaoID", f[0]}, {prefix + "ShuLiang", f[1]}, {prefix + "DanJia", f[2]},
         {prefix + "HeJi", f[3]}, {prefix + "ShuoMing", remark}});
  }
}

// Writes two stock vouchers, a transfer, a suspended order and a debt. Each document's header
// totals match its lines.
void documents(jx::remote::TSQLConnection& c) {
  // Quantities 12+120+6+24 = 162 and amounts 2376+960+372+600 = 4308.00: the count and sum both
  // vouchers below carry in their headers.
  const Lines in = {{"CP000001", "12", "198.00", "2376.00"}, {"CP000002", "120", "8.00", "960.00"},
                    {"CP000003", "6", "62.00", "372.00"},    {"CP000004", "24", "25.00", "600.00"}};
  // The header fields that differ between the two vouchers; the rest are shared.
  struct Voucher {
    const char *number, *kind, *count, *sum, *summary;
  };
  // Both vouchers reuse the same four lines and totals and differ only in number, kind and
  // summary. Both also keep the same BD_ShiJian and BD_RiQi.
  for (const Voucher& v : {Voucher{"RK20261201100000", "产品入库", "162", "4308.00", "北京华联食品批发有限责任公司十二月第一批到货"},
                           Voucher{"PD20261210180000", "公司库存盘点", "162", "4308.00", "月中盘点，洗衣液破损两瓶"}}) {
    // BD_HeJiJinE, BD_YouHuiHouJinE and BD_ShiShouJinE all get the same sum, so no discount shows.
    add(c, "XSYW_KuCunBianDing_SJB",
        {{"BD_GongSiID", kCompany}, {"BD_DanHao", v.number}, {"BD_YeWuID", "SJ0001"}, {"BD_CaoZuoYuanID", "CZ001"},
         {"BD_ZhiFuFangShi", "现金"}, {"BD_ZhaiYao", QString::fromUtf8(v.summary)}, {"BD_HeJiShuLiAng", v.count},
         {"BD_HeJiJinE", v.sum}, {"BD_YouHuiHouJinE", v.sum}, {"BD_ShiShouJinE", v.sum}, {"BD_LeiXing", QString::fromUtf8(v.kind)},
         {"BD_ShiJian", "2026-12-01 10:00:00"}, {"BD_RiQi", "2026-12-01"}});
    // Each voucher's lines are keyed by its own number, so the two sets stay apart.
    addLines(c, "XSYW_ChanPinKuCunBianDingXiangXi_SJB", "BD_", v.number, in, "外箱完好");
  }
  // The transfer's DB_ShuLiang of 36 is 6+24+6, and its DB_JinE of 2556.00 is 1188+192+1176, taken
  // from the lines added next.
  add(c, "XSYW_ChanPinDiaoBo_SJB",
      {{"DB_GongSiID", kCompany}, {"DB_DanHao", "DB20261211093000"}, {"DB_LeiXing", "本店调出"}, {"DB_ZhuangTai", "等待审核"},
       {"DB_DiaoChu", kCompany}, {"DB_DiaoRu", "GS000002"}, {"DB_CaoZuoYuanID", "CZ001"}, {"DB_ShuLiang", "36"},
       {"DB_JinE", "2556.00"}, {"DB_ShuoMing", "东城分店节前备货，请尽快审核"}, {"DB_ShiJian", "2026-12-11 09:30:00"},
       {"DB_RiQi", "2026-12-11"}});
  // The third line's 6 × 196.00 = 1176.00 keeps each line's amount equal to quantity times price.
  addLines(c, "XSYW_ChanPinDiaoBoXiangXi_SJB", "DB_", "DB20261211093000",
           {{"CP000001", "6", "198.00", "1188.00"}, {"CP000002", "24", "8.00", "192.00"}, {"CP000003", "6", "196.00", "1176.00"}},
           "节前备货");
  // The suspended order: 268.00 + 89.90 = 357.90 before the 0.8 rate, and 357.90 × 0.8 = 286.32
  // after it, so 71.58 comes off.
  add(c, "XSYW_XiaoFeiGuaDan_SJB",
      {{"GD_DanHao", "XF20261212153000"}, {"GD_GongSiID", kCompany}, {"GD_KeHuID", "JX000001"}, {"GD_YouHuiLu", "0.8"},
       {"GD_YouHuiJinE", "71.58"}, {"GD_ShuLiang", "3"}, {"GD_JinE", "357.90"}, {"GD_YouHuiHouJine", "286.32"},
       {"GD_YuanGongID", "YG0002"}, {"GD_ShuoMing", "顾客回家取会员卡，稍后结算"}, {"GD_ShiJian", "2026-12-12 15:30:00"},
       {"GD_RiQi", "2026-12-12"}});
  addLines(c, "XSYW_XiaoFeiGuaDanXiangXi_SJB", "GD_", "XF20261212153000",
           {{"CP000001", "1", "268.00", "268.00"}, {"CP000003", "1", "89.90", "89.90"}}, "礼盒包装");
  // A debt row whose QK_BianHao matches the stored-value sale's number in money(), for the same
  // 536.00.
  add(c, "GSCW_GongSiQianKuan_SJB",
      {{"QK_GongSiID", kCompany}, {"QK_BianHao", "XF20261205110000"}, {"QK_LeiBie", "商品消费"}, {"QK_QianKuanRenID", "JX000002"},
       {"QK_HaiKuanFangShi", "现金"}, {"QK_HaiKuanQiXian", "2027-01-31"}, {"QK_FaPiaoHaoMa", "XS20261201000001"},
       {"QK_JingShouRen", "超级管理员"}, {"QK_QianKuanJinE", "536.00"}, {"QK_ShiYou", "公司团购，月底统一结算"},
       {"QK_ShiJian", "2026-12-05 11:00:00"}, {"QK_RiQi", "2026-12-05"}});
}

// Writes a sale with its points, journal rows, staff business and reward records, two payroll runs
// with slips, a call record and message texts.
void money(jx::remote::TSQLConnection& c) {
  // The sale pays 428.80, which is 0.8 × 536.00. XF_JiFen of 428 is that paid sum without its
  // fraction.
  add(c, "KHZL_KeHuXiaoFeiJiLu_SJB",
      {{"XF_GongSiID", kCompany}, {"XF_CaoZuoYuanID", "CZ001"}, {"XF_KeHuID", "JX000001"}, {"XF_DanHao", "XF20261205110000"},
       {"XF_MingCheng", "商品消费"}, {"XF_LeiXing", "商品消费"}, {"XF_FangShi", "会员储值"}, {"XF_YingFuJinE", "536.00"},
       {"XF_ShiFuJinE", "428.80"}, {"XF_JiFen", "428"}, {"XF_ShuoMing", "进口特级初榨橄榄油礼盒装两盒"},
       {"XF_ShiJian", "2026-12-05 11:00:00"}, {"XF_RiQi", "2026-12-05"}});
  // The points row repeats the sale's number and its 428 points.
  add(c, "KHZL_KeHuJiFenJiLu_SJB",
      {{"JF_KeHuID", "JX000001"}, {"JF_DanHao", "XF20261205110000"}, {"JF_LeiXing", "增加"}, {"JF_LeiBie", "商品消费"},
       {"JF_JiFen", "428"}, {"JF_ShuoMing", "商品消费赠送积分"}, {"JF_ShiJian", "2026-12-05 11:00:00"}, {"JF_RiQi", "2026-12-05"}});
  // The stored-value sale moves no money in; a cash recharge, a card sale and a cash expense do,
  // so the finance charts draw bars.
  journal(c, "XF20261205110000", "收入", "商品消费", "会员储值", "428.80", "396.00", "2026-12-05 11:00:00",
          "会员1购买进口特级初榨橄榄油礼盒装");
  // A cash recharge: income with a cost of 0.00.
  journal(c, "CZ20261205100000", "收入", "会员充值", "现金结算", "1000.00", "0.00", "2026-12-05 10:00:00", "会员2充值");
  // A sale paid by another method, for 357.90, the same sum as the suspended order.
  journal(c, "XF20261208143000", "收入", "商品消费", "微信结算", "357.90", "281.00", "2026-12-08 14:30:00", "散客购买礼盒");
  // The one expense row. Its kind is not the income text, so journal() puts 420.00 in
  // LS_ZhiChuJine.
  journal(c, "XJ20261206090000", "支出", "现金支出", "现金结算", "420.00", "0.00", "2026-12-06 09:00:00", "十一月门店水电费");
  // A sale of the walk's own day too: the staff's business list opens on that day.
  for (const auto& [number, time] : {std::pair{"XF20261205110000", "2026-12-05 11:00:00"},
                                     std::pair{"XF20261213091500", "2026-12-13 09:15:00"}})
    add(c, "YGJBZL_YuanGongYeWuDuiZhangXiangXi_SJB",
        {{"DZ_GongSiID", kCompany}, {"DZ_YuanGongID", "YG0002"}, {"DZ_DanHao", number}, {"DZ_LeiBie", "商品销售"},
         {"DZ_MingCheng", "会员1"}, {"DZ_ZongE", "428.80"}, {"DZ_TiCheng", "21.44"}, {"DZ_ShuLiang", "2"},
         {"DZ_JiShanFangShi", "百分比"}, {"DZ_ShuoMing", "进口特级初榨橄榄油礼盒装两盒，节日礼品包装"}, {"DZ_CaoZuoYuanID", "CZ001"},
         {"DZ_ShiJian", time}, {"DZ_RiQi", QString::fromLatin1(time).left(10)}});
  // A reward for YG0002, the same staff member who has the business rows and the 21.44 commission.
  add(c, "YGJBZL_YuanGongJiangFaXiangXi_SJB",
      {{"JF_GongSiID", kCompany}, {"JF_BianHao", "JF20261206090000"}, {"JF_LeiBie", "奖励"}, {"JF_JinE", "200.00"},
       {"JF_ShuoMing", "十一月销售冠军"}, {"JF_YuanGongID", "YG0002"}, {"JF_CaoZuoYuanID", "CZ001"}, {"JF_RiQi", "2026-12-06"},
       {"JF_ShiJian", "2026-12-06 09:00:00"}});
  // Payroll runs with their slips: last month's waiting for its audit, this month's audited
  // (the window queries this month, and pays out the slips of an audited run).
  for (const auto& [month, state] : {std::pair{"2026年11月", "等待审核"}, std::pair{"2026年12月", "已审核"}}) {
    // SC_ZongE of 8042.88 is two slips of 4021.44. Like the slips' amounts, it is padded with
    // leading spaces to eleven characters, and both runs share one SC_ShiJian.
    add(c, "GSCW_YuanGongGongZiShengChengQingKuang_SJB",
        {{"SC_YueFen", QString::fromUtf8(month)}, {"SC_QingKuang", QString::fromUtf8(state)}, {"SC_ZongE", "    8042.88"},
         {"SC_ShiJian", "2026-12-01 09:00:00"}, {"SC_CaoZuoYuanID", "CZ001"}, {"SC_RiQi", "2026-12-01"},
         {"SC_ShuoMing", "月度工资，含销售提成"}});
    // Two slips per run, so four in all, each in the same unpaid state. LS_YFGZ of 4021.44 is
    // 3500.00 + 300.00 + 200.00 + 21.44, from LS_GZZE, LS_JTZE, LS_JLZE and LS_YWTC1.
    for (const auto& [id, name] : {std::pair{"YG0001", "王建国"}, std::pair{"YG0002", "欧阳晓燕"}})
      add(c, "GSCW_YuanGongGongZiFaFangLinShi_SJB",
          {{"LS_FFQK", "未发放"}, {"LS_YuanGongID", id}, {"LS_XingMing", QString::fromUtf8(name)}, {"LS_YueFen", QString::fromUtf8(month)},
           {"LS_GZZE", "    3500.00"}, {"LS_JTZE", "     300.00"}, {"LS_BTZE", "       0.00"}, {"LS_KCXE", "       0.00"},
           {"LS_KGZE", "       0.00"}, {"LS_JKZE", "       0.00"}, {"LS_JLZE", "     200.00"}, {"LS_FKZE", "       0.00"},
           {"LS_YWTC1", "      21.44"}, {"LS_YFGZ", "    4021.44"}, {"LS_SFGZ", "    4021.44"}, {"LS_QSRQ", "2026-11-30"},
           {"LS_RiQi", "2026-12-01"}, {"LS_ShuoMing", "月度工资"}});
  }
  // One incoming call record.
  add(c, "DXPT_KehuLaiDianXiangXi_SJB",
      {{"LD_GongSiID", kCompany}, {"LD_DianHuaLeiXing", "来电"}, {"LD_LaiDianHaoMa", "13800000001"},
       {"LD_ShiJian", "2026-12-12 10:15:00"}, {"LD_ZhongYaoDengJi", "一般"}, {"LD_YeWuShiXiang", "咨询会员积分"},
       {"LD_ZhaiYao", "询问积分兑换保温杯的规则"}, {"LD_RiQi", "2026-12-12"}});
  // A message group at the top level and one message text under it, by PID '1'.
  for (const auto& [pid, text] : {std::pair{"0", "节日问候"}, std::pair{"1", "尊敬的会员，元旦快乐！本店全场八折，欢迎光临。"}})
    add(c, "DXPT_DuanXinYuSheNeiRong_SJB", {{"PID", pid}, {"DX_MingCheng", QString::fromUtf8(text)}});
}

}  // namespace

// Runs the four groups in a fixed order on the given connection.
void addWalkRows(jx::remote::TSQLConnection& c) {
  people(c);
  products(c);
  documents(c);
  money(c);
}

}  // namespace jx::test
