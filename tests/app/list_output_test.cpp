// What the lists write when exported and printed, through their buttons: the workbook read
// back by openpyxl (header, the columns of each ticked row, the sheet rows they land on), the
// print's staged lines (which rows, in which order, which columns), the request's ShuJu1 and
// the closing message. One table row per list; the stock movement slip prints a voucher's lines.
#include <gtest/gtest.h>

#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>

#include "kit/lists/list_window.h"
#include "kit/lists/paged_list.h"
#include "kit/print_staging.h"
#include "kit/window_registry.h"
#include "platform/localdb/local_database.h"
#include "tests/app/app_fixture.h"
#include "tests/kit/kit_fixture.h"
#include "tests/support/list_rows.h"

namespace {

using jx::kit::ListWindow;
using jx::kit::PagedList;

// One list: what its export and print must write. Rows are named by list position (0 is the
// newest); rows 0 and 2 of three are ticked.
struct ListCase {
  QString window;
  QString exportButton = {}, printButton = {};  // bar buttons (popup items with `inPopup`); empty: not checked here
  bool selectFirst = true;            // false: export and print work without a selected row
  QString permission = "导出";        // the export's function check
  QStringList header = {};            // sheet row 1; empty: no title row, rows from sheet row 1
  QString firstExported = {}, lastExported = {};  // sources of a row's first and last workbook cells
  QString question = "数据导出成功，是否打开当前数据";  // empty: no question asked
  QString doneText = {};                // the information shown instead of the question
  std::vector<std::pair<int, QString>> printed = {};  // 内容n and the source it shows
  int printedCount = 0;                               // 内容 values a line has
  bool lastFirst = false;               // ticked rows printed from the last to the first
  bool allRows = false;                 // every row printed, ticked or not
  QString shuJu1Prefix = {};
  bool inPopup = false;  // export and print are items of the list's popup, not bar buttons
};

class ListOutput : public jx::kit::testing::KitServerTest {
 protected:
  void SetUp() override {
    KitServerTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(dir_.isValid());
    staging_.open(dir_.filePath("LSsjdb.sqlite"), jx::kit::stagingTables());
    ctx_.staging = &staging_;
    ctx_.jx.GongSiID = "GS000001";
    ctx_.jx.CaoZuoYuan = "管理员";
    jx::test::registerEveryWindow();
    seed();
  }

  void seed() {
    const QString day = "2026-12-13";
    for (int i = 1; i <= 3; ++i) {
      const QString n = QString::number(i);
      const QVariantMap p{{"g", "GS00000" + n}, {"m", "JX00000" + n}, {"c", "CP00" + n}, {"n", n},
                          {"x", "名" + n}, {"q", "1" + n}, {"d", day}, {"t", day + " 09:0" + n + ":00"}};
      exec("insert into XTWH_GongSiJiBenXinXi_SJB(GS_GongSiID,GS_MingCheng,GS_JianCheng,GS_RiQi) values(:g,:x,:x,:d)", p);
      exec("insert into KHZL_KeHuZiLiaoXiangXi_SJB(KH_LaiYuan,KH_BianHao,KH_MingCheng,KH_XingBie,KH_GongSiID,"
           "KH_ZuiJinLianXiShiJian,KH_RiQi) values('门店',:m,:x,'男','GS000001',:t,:d)", p);
      exec("insert into DXPT_KehuLaiDianXiangXi_SJB(LD_GongSiID,LD_DianHuaLeiXing,LD_LaiDianHaoMa,LD_LuYinDiZhi,LD_RiQi) "
           "values('GS000001','拨入',:q,'/rec/a.wav',:d)", p);
      exec("insert into XSYW_ChanPinjiBenZiLiaoXiangXi_SJB(CP_GongSiID,CP_BianHao,CP_LeiBieID,CP_MingCheng,CP_ShuLiang,"
           "CP_ShuoMing) values('GS000001',:c,'1',:x,:q,:x)", p);
      exec("insert into XSYW_ChanPinKuCunQingKuang_SJB(KC_GongSiID,KC_BianHaoID,KC_ShuLiang,KC_ShiJian) "
           "values('GS000001',:c,:q,:t)", p);
      exec("insert into XTWH_GongSiLiuShuiXiangXi_SJB(LS_GongSiID,LS_LeiBie,LS_DanHao,LS_ShiJian,LS_RiQi) "
           "values('GS000001','收入',:q,:t,:d)", p);
      exec("insert into KHZL_KeHuXiaoFeiJiLu_SJB(XF_GongSiID,XF_LeiXing,XF_DanHao,XF_KeHuID,XF_ShiJian,XF_RiQi) "
           "values('GS000001','快速消费',:q,:m,:t,:d)", p);
      exec("insert into XSYW_ChanPinDiaoBo_SJB(DB_GongSiID,DB_DanHao,DB_LeiXing,DB_ShiJian,DB_RiQi) "
           "values('GS000001',:q,'本店调出',:t,:d)", p);
      exec("insert into KHZL_KeHuJiFenJiLu_SJB(JF_DanHao,JF_LeiXing,JF_KeHuID,JF_ShiJian,JF_RiQi) "
           "values(:q,'消费积分',:m,:t,:d)", p);
      exec("insert into GSCW_GongSiQianKuan_SJB(QK_GongSiID,QK_BianHao,QK_QianKuanRenID,QK_QianKuanJinE,QK_RiQi) "
           "values('GS000001',:q,:m,'1.00',:d)", p);
      exec("insert into XSYW_KuCunBianDing_SJB(BD_GongSiID,BD_DanHao,BD_LeiXing,BD_ShiJian,BD_RiQi) "
           "values('GS000001',:q,'产品入库',:t,:d)", p);
      exec("insert into XSYW_ChanPinKuCunBianDingXiangXi_SJB(BD_DanHao,BD_BianHaoID,BD_ShuLiang,BD_DanJia,BD_HeJi,"
           "BD_ShuoMing) values('13',:c,:n,'2.00','4.00',:x)", p);
    }
  }

  ListWindow* open(const QString& name) {
    auto* w = dynamic_cast<ListWindow*>(jx::kit::registeredWindow(name)(ctx_));
    if (!w) return nullptr;
    w->show();
    ctx_.clock.advance(1000);
    ui_->advance(1000);
    return w;
  }

  // What `script` prints about the workbook `file` as openpyxl reads it, line by line: the script
  // has the workbook as `wb` and its sheet "数据库数据" as `ws`.
  QStringList openpyxl(const QString& file, const QString& script) {
    QProcess py;
    // The system's python carries openpyxl; a user's python first on PATH may not.
    py.start(QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3",
             {"-c",
              "import sys, openpyxl\n"
              "wb = openpyxl.load_workbook(sys.argv[1])\n"
              "ws = wb['数据库数据']\n" +
                  script,
              file});
    if (!py.waitForFinished(30000) || py.exitCode() != 0) {
      ADD_FAILURE() << py.readAllStandardError().toStdString();
      return {};
    }
    QStringList lines = QString::fromUtf8(py.readAllStandardOutput()).split('\n');
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    return lines;
  }
  // The sheet's names, then each row's cells up to the last column used, joined by "|".
  QStringList sheet(const QString& file) {
    return openpyxl(file,
                    "print('|'.join(wb.sheetnames))\n"
                    "for r in range(1, ws.max_row + 1):\n"
                    "    print('|'.join('' if ws.cell(r, c).value is None else str(ws.cell(r, c).value)"
                    " for c in range(1, ws.max_column + 1)))\n");
  }

  QTemporaryDir dir_;
  jx::localdb::LocalDatabase staging_;
};

std::vector<ListCase> listCases() {
  std::vector<ListCase> v;
  {
    ListCase c{"客户会员管理", "导出", "打印"};
    c.header = {"来源", "编号", "姓名", "姓别", "电话", "手机", "生日", "预存金额", "会员积分", "消费总额", "最近联系时间",
                "会员等级", "所属店铺", "办卡日期"};
    c.firstExported = "KH_LaiYuan", c.lastExported = "KH_RiQi";
    c.printed = {{1, "KH_BianHao"}, {13, "KH_RiQi"}}, c.printedCount = 13, c.lastFirst = true;
    v.push_back(c);
  }
  {
    ListCase c{"通话记录管理", "导出", "打印"};
    c.header = {"类型", "通话号码", "通话时间", "重要等级", "业务事项", "摘要", "处理说明", "处理", "录音", "登记日期"};
    c.firstExported = "LD_DianHuaLeiXing", c.lastExported = "LD_RiQi";
    c.printed = {{1, "LD_DianHuaLeiXing"}, {10, "LD_RiQi"}}, c.printedCount = 10, c.lastFirst = true;
    v.push_back(c);
  }
  {
    ListCase c{"公司信息管理", "导出", "打印"};
    c.header = {"公司编号", "公司名称", "公司简称", "公司电话", "公司传真", "联系人", "公司地址", "状态", "期限", "创建日期"};
    c.firstExported = "GS_GongSiID", c.lastExported = "GS_RiQi";
    c.printed = {{1, "GS_GongSiID"}, {10, "GS_RiQi"}}, c.printedCount = 10, c.lastFirst = true;
    v.push_back(c);
  }
  {
    ListCase c{"产品信息管理", "导出", "打印"};
    c.header = {"编号", "名称", "类型", "规格", "单位", "单价", "说明"};
    c.firstExported = "CP_BianHao", c.lastExported = "CP_ShuoMing";
    c.printed = {{1, "CP_BianHao"}, {7, "CP_ShuLiang"}, {8, "CP_ShuoMing"}}, c.printedCount = 8;
    v.push_back(c);
  }
  {
    ListCase c{"公司流水管理", "导出", "打印", false};
    c.header = {"类别", "单号", "名称", "类型", "结算方式", "收入金额", "支出金额", "说明", "操作员", "发生时间"};
    c.firstExported = "LS_LeiBie", c.lastExported = "LS_ShiJian";
    c.printed = {{1, "LS_LeiBie"}, {10, "LS_ShiJian"}}, c.printedCount = 10;
    v.push_back(c);
  }
  {
    ListCase c{"消费记录管理", "导出", "打印", false};
    c.header = {"类型", "单号", "客户", "结算方式", "应付金额", "实付金额", "产生积分", "说明", "操作员", "发生时间"};
    c.firstExported = "XF_LeiXing", c.lastExported = "XF_ShiJian";
    c.printed = {{1, "XF_LeiXing"}, {10, "XF_ShiJian"}}, c.printedCount = 10;
    v.push_back(c);
  }
  {
    ListCase c{"公司库存管理", "导出库存", "打印库存"};
    c.header = {"类别", "类型", "编号", "名称", "规格", "单位", "成本价", "库存情况", "小计", "说明", "更改时间"};
    c.firstExported = "CP_LeiBieID", c.lastExported = "KC_ShiJian";
    c.printed = {{1, "CP_LeiBieID"}, {11, "KC_ShiJian"}}, c.printedCount = 11;
    v.push_back(c);
  }
  {
    ListCase c{"产品调拨清单", "导出"};
    c.permission = "调拨导出";
    c.firstExported = "DB_DanHao", c.lastExported = "DB_ShiJian";
    c.question.clear(), c.doneText = "数据导出完成";
    v.push_back(c);
  }
  {
    ListCase c{"积分变动记录", "导出", "打印"};
    c.header = {"编号", "类型", "会员卡号", "类别", "积分", "说明", "发生时间"};
    c.firstExported = "JF_DanHao", c.lastExported = "JF_ShiJian";
    c.printed = {{1, "JF_DanHao"}, {7, "JF_ShiJian"}}, c.printedCount = 7, c.shuJu1Prefix = "单号";
    v.push_back(c);
  }
  {
    ListCase c{"会员欠款结算", "导出欠款会员", "打印欠款会员"};
    c.inPopup = true;
    c.header = {"编号", "名称", "电话", "手机", "地址", "欠款总额", "最近联系时间"};
    c.firstExported = "KH_BianHao", c.lastExported = "KH_ZuiJinLianXiShiJian";
    c.question = "数据导出成功，是否打开当前数据，";
    c.printed = {{1, "KH_BianHao"}, {7, "KH_ZuiJinLianXiShiJian"}}, c.printedCount = 7, c.allRows = true;
    v.push_back(c);
  }
  return v;
}

TEST_P(ListOutput, ExportAndPrintWriteTheirColumnsRowsAndOrder) {
  for (const ListCase& c : listCases()) {
    SCOPED_TRACE(c.window.toStdString());
    QPointer<ListWindow> w = open(c.window);
    ASSERT_TRUE(w);
    PagedList& l = *w->list();
    ASSERT_EQ(l.rowCount(), 3);
    l.setTicked(0, true);
    l.setTicked(2, true);
    if (c.selectFirst) l.selectRow(0);
    const auto at = [&l](int row, const QString& source) { return l.cell(row, source).trimmed(); };

    // Export: the bar's button, or the popup's item on the selected row.
    const auto press = [&](const QString& command) {
      if (c.inPopup) return jx::test::clickPopupItem(l.view(), w->actions()->popup(), l.selectedRow(), command);
      QToolButton* button = w->button(command);
      ASSERT_TRUE(button && button->isEnabled()) << command.toStdString();
      button->click();
    };
    const QString file = dir_.filePath(c.window + ".xlsx");
    ui_->nextSaveFile = file;
    ui_->answers = {jx::ui::Answer::No};
    ctx_.checks.clear();
    ui_->shown.clear();
    press(c.exportButton);
    EXPECT_EQ(ctx_.checks.value(0), c.window + "/" + c.permission);
    ASSERT_EQ(ui_->shown.size(), 1);
    EXPECT_EQ(ui_->lastText(), c.question.isEmpty() ? c.doneText : c.question);
    EXPECT_EQ(ui_->shown[0].buttons == jx::ui::Buttons::Ok, c.question.isEmpty());
    const QStringList rows = sheet(file);
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows[0], "数据库数据");
    const int first = c.header.isEmpty() ? 1 : 2;  // the sheet row of list row 0 (1-based)
    if (!c.header.isEmpty()) {
      EXPECT_EQ(rows.value(1), c.header.join('|'));
    }
    ASSERT_EQ(rows.size(), 1 + first + 2);  // through the sheet row of list row 2
    const QStringList row0 = rows[first].split('|'), row2 = rows[first + 2].split('|');
    EXPECT_EQ(row0.value(0).trimmed(), at(0, c.firstExported));
    EXPECT_EQ(row2.value(0).trimmed(), at(2, c.firstExported));
    EXPECT_FALSE(row0.value(0).isEmpty());
    if (!c.header.isEmpty()) {
      EXPECT_EQ(row0.size(), c.header.size());
    }
    EXPECT_EQ(row0.back().trimmed(), at(0, c.lastExported));
    EXPECT_EQ(QString(rows[first + 1]).remove(QChar('|')), "");  // the unticked row's sheet row stays empty

    // Print.
    if (c.printButton.isEmpty()) continue;
    ctx_.printed.clear();
    press(c.printButton);
    ASSERT_EQ(ctx_.printed.size(), 1);
    const auto staged = jx::kit::readStaging(staging_);
    EXPECT_TRUE(staged.NeiRong.at("编号").startsWith("2026121309"));
    EXPECT_EQ(ctx_.printed[0], c.shuJu1Prefix + staged.NeiRong.at("编号"));
    const auto& lines = staged.XiangXi;
    std::vector<int> expected = c.allRows ? std::vector<int>{0, 1, 2} : std::vector<int>{0, 2};
    if (c.lastFirst) std::reverse(expected.begin(), expected.end());
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i) {
      for (const auto& [n, source] : c.printed)
        EXPECT_EQ(lines[i].at(QString("内容%1").arg(n)).trimmed(), at(expected[i], source)) << "line " << i << " 内容" << n;
      EXPECT_EQ(lines[i].at(QString("内容%1").arg(c.printedCount + 1)), "") << "line " << i;
    }
    w->close();
    delete w;
  }
}

// The slip of a stock movement voucher: its lines, number first, ticked or not.
TEST_P(ListOutput, MovementSlipPrintsEveryLineFromItsNumber) {
  QPointer<ListWindow> w = open("库存变动情况");
  ASSERT_TRUE(w);
  PagedList& l = *w->list();
  ASSERT_EQ(l.cell(0, "BD_DanHao").trimmed(), "13");  // the newest voucher, which has the lines
  l.selectRow(0);
  ctx_.clock.advance(1000);  // the lines load a moment after the selection
  ui_->advance(1000);
  w->button("打印")->click();
  ASSERT_EQ(ctx_.printed, QStringList{"13"});
  const auto lines = jx::kit::readStaging(staging_).XiangXi;
  ASSERT_EQ(lines.size(), 3u);
  const QStringList expected{"13", "名1", "", "", "1", "2.00", "4.00", "名1"};
  for (int i = 0; i < expected.size(); ++i)
    EXPECT_EQ(lines[0].at(QString("内容%1").arg(i + 1)).trimmed(), expected[i]) << "内容" << i + 1;
  EXPECT_EQ(lines[0].at("内容9"), "");
  delete w;
}

// A spreadsheet adds up what the list holds as amounts and counts: those cells are numbers with
// the decimals the list shows; codes and phone numbers stay text, leading zeros and all, and so
// does an amount no number would hold to the digit.
TEST_P(ListOutput, ExportWritesAmountsAndCountsAsNumbersAndCodesAsText) {
  exec("update KHZL_KeHuZiLiaoXiangXi_SJB set KH_DianHua='01084561234',KH_ShouJi='13800138000',"
       "KH_DangQianYuCun='1234.50',KH_DangQianJiFen='30',KH_XiaoFeiZongE='250.5' where KH_BianHao='JX000003'");
  exec("update KHZL_KeHuZiLiaoXiangXi_SJB set KH_DangQianYuCun='12345678901234.56',KH_DangQianJiFen='-7',"
       "KH_XiaoFeiZongE='0' where KH_BianHao='JX000002'");
  QPointer<ListWindow> w = open("客户会员管理");
  ASSERT_TRUE(w);
  PagedList& l = *w->list();
  ASSERT_EQ(l.cell(0, "KH_BianHao").trimmed(), "JX000003");
  l.setTicked(0, true);
  l.setTicked(1, true);
  l.selectRow(0);
  const QString file = dir_.filePath("会员.xlsx");
  ui_->nextSaveFile = file;
  ui_->answers = {jx::ui::Answer::No};
  w->button("导出")->click();
  // Each cell of 编号, 电话, 手机, 预存金额, 会员积分, 消费总额: its type, value and number format.
  const QStringList rows = openpyxl(file,
                                    "for r in (2, 3):\n"
                                    "    print('|'.join('%s %s %s' % (type(ws.cell(r, c).value).__name__, ws.cell(r, c).value,"
                                    " ws.cell(r, c).number_format) for c in (2, 5, 6, 8, 9, 10)))\n");
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0].toStdString(), "str JX000003 General|str 01084561234 General|str 13800138000 General|"
                     "float 1234.5 0.00|int 30 0|float 250.5 0.00");
  EXPECT_EQ(rows[1].section('|', 3).toStdString(), "str 12345678901234.56 General|int -7 0|int 0 0.00");
  delete w;
}

// 是 to the export's question opens the file with the desktop's program; where none does, the
// operator is told so and where the file lies.
TEST_P(ListOutput, ExportSaysWhereTheFileIsWhenNoProgramOpensIt) {
  QPointer<ListWindow> w = open("客户会员管理");
  ASSERT_TRUE(w);
  w->list()->setTicked(0, true);
  w->list()->selectRow(0);
  const QString file = dir_.filePath("会员.xlsx");
  for (const bool opens : {true, false}) {
    SCOPED_TRACE(opens);
    ui_->urlsOpen = opens;
    ui_->nextSaveFile = file;
    ui_->answers = {jx::ui::Answer::Yes};
    ui_->shown.clear();
    ui_->opened.clear();
    w->button("导出")->click();
    ASSERT_EQ(ui_->opened.size(), 1);
    EXPECT_EQ(ui_->opened[0].toLocalFile(), file);
    ASSERT_EQ(ui_->shown.size(), opens ? 1 : 2);  // the question, then the warning
    if (opens) continue;
    EXPECT_EQ(ui_->shown[1].title, "提示");
    EXPECT_EQ(ui_->shown[1].icon, jx::ui::Icon::Warning);
    EXPECT_EQ(ui_->lastText(), "没有能打开该文件的程序，数据已导出到：" + file);
  }
  delete w;
}

INSTANTIATE_TEST_SUITE_P(Engines, ListOutput, ::testing::ValuesIn(jx::test::backendKinds()));

}  // namespace
