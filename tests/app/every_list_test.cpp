// Every paged list the program shows, through the windows the menu opens and the choosers the
// windows open: paged forward and back, and on one page, each shows every row of its count
// exactly once, where joins repeat a key (a product held by several companies, a member with
// many records, an operator with many log rows).
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <algorithm>

#include "kit/lists/chooser_dialog.h"
#include "kit/lists/paged_list.h"
#include "kit/window_registry.h"
#include "members/public/TJKeHuHuiYuanXuanZe.h"
#include "shell/main/menu_commands.h"
#include "staff/public/company_chooser.h"
#include "staff/public/staff_chooser.h"
#include "stock/public/supplier_chooser.h"
#include "tests/app/app_fixture.h"
#include "tests/server/support/test_db.h"
#include "tests/support/signed_in_shell.h"
#include "tests/support/when_modal.h"

namespace {

using jx::kit::PagedList;

class EveryList : public jx::test::SignedInShell, public ::testing::WithParamInterface<std::string> {
 protected:
  void SetUp() override {
    db_ = std::make_unique<jx::test::TestDatabase>(GetParam());
    if (!db_->available()) GTEST_SKIP() << "JX_TEST_PG not set";
    SignedInShell::SetUp();
    jx::test::registerEveryWindow();
    seed();
    // With two rows a page, the nine warnings give five pages with one row on the last, and 215
    // stock rows give 108 pages.
    jx_->Xing_shu = 2;  // many pages from a few rows
    jx::test::showMainWindow(*jx_);
  }
  void TearDown() override {
    if (data_) SignedInShell::TearDown();
  }
  jx::test::InProcessServerOptions serverOptions() override {
    jx::test::InProcessServerOptions o;
    o.database = db_->database();
    return o;
  }

  void seed() {
    // Every dated row carries the fake clock's day, the same date the shell's clock reports.
    const QString today = fake_->clock.date().toString("yyyy-MM-dd");
    for (const char* g : {"GS000001", "GS000002", "GS000003"})
      exec("insert into XTWH_GongSiJiBenXinXi_SJB(GS_GongSiID,GS_MingCheng,GS_JianCheng,GS_ZhuangTai,GS_QiXian) "
           "values(:g,:g,:g,'正常运行','2099-12-31')",
           {{"g", g}});
    // Each entry is operator id and company split at ':'. Two operators belong to GS000001 and one
    // to GS000002.
    for (const char* o : {"CZ001:GS000001", "CZ002:GS000001", "CZ003:GS000002"}) {
      const QStringList p = QString(o).split(':');
      exec("insert into CZY_CaoZuoYuanGong_SJB(CZY_GongSiID,CZY_CaoZuoYuanID,CZY_XingMing) values(:g,:c,:c)",
           {{"g", p[1]}, {"c", p[0]}});
    }
    exec("insert into KHZL_KeHuLeiBieXiangXi_SJB(PID,LB_GongSiID,LB_MingCheng,LB_SheKou) values('0','GS000001','金卡','9')");
    // There is only one member level, so the select needs no filter.
    const QString level = value("select ID from KHZL_KeHuLeiBieXiangXi_SJB");
    for (int i = 1; i <= 9; ++i) {
      const QString n = QString("%1").arg(i);
      // i has one digit, so members run JX000001 to JX000009. Odd i is logged by CZ001 (five
      // times) and even i by CZ002 (four times).
      const QString member = "JX00000" + n, op = i % 2 ? "CZ001" : "CZ002";
      exec("insert into KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao,KH_MingCheng,KH_GongSiID,KH_LeiBieID,KH_RiQi) "
           "values(:b,:b,'GS000001',:l,:d)",
           {{"b", member}, {"l", level}, {"d", today}});
      // Each member and operator on several rows of every kind.
      for (const QString& m : {QString("JX000001"), member}) {
        // Each i writes two consumption rows under the same number, one for JX000001 and one for
        // the i-th member. For i = 1 both rows are JX000001's, so JX000001 sits on ten of the
        // eighteen rows.
        exec("insert into KHZL_KeHuXiaoFeiJiLu_SJB(XF_GongSiID,XF_CaoZuoYuanID,XF_KeHuID,XF_DanHao,XF_LeiXing,"
             "XF_ShiFuJinE,XF_ShiJian,XF_RiQi) values('GS000001',:o,:m,:n,'商品消费','1.00',:t,:d)",
             {{"o", op}, {"m", m}, {"n", "XF" + n}, {"t", today + " 09:00:00"}, {"d", today}});
        exec("insert into KHZL_KeHuJiFenJiLu_SJB(JF_KeHuID,JF_DanHao,JF_LeiXing,JF_JiFen,JF_RiQi) "
             "values(:m,:n,'消费积分','1',:d)",
             {{"m", m}, {"n", "JF" + n}, {"d", today}});
      }
      exec("insert into CZY_CaoZuoYuanGongCaoZuoJiLu_SJB(JL_GongSiID,JL_CaoZuoYuanID,JL_CaoZuoLeiBie,JL_ShiJian,JL_RiQi) "
           "values('GS000001',:o,'登陆',:t,:d)",
           {{"o", op}, {"t", today + " 09:00:00"}, {"d", today}});
      exec("insert into DXPT_KehuLaiDianXiangXi_SJB(LD_GongSiID,LD_LaiDianHaoMa,LD_RiQi) values('GS000001',:n,:d)",
           {{"n", "1380000000" + n}, {"d", today}});
      exec("insert into XTWH_GongSiLiuShuiXiangXi_SJB(LS_GongSiID,LS_YuanGongID,LS_DanHao,LS_LeiBie,LS_ShouRuJinE,"
           "LS_ZhiChuJine,LS_RiQi,LS_ShiJian) values('GS000001',:o,:n,'收入','1.00','0.00',:d,:t)",
           {{"o", op}, {"n", "LS" + n}, {"d", today}, {"t", today + " 09:00:00"}});
      // i = 3, 6 and 9 owe under their own member. Every other i owes under JX000001, which puts
      // JX000001 on six debt rows; the hung orders below follow the same split.
      exec("insert into GSCW_GongSiQianKuan_SJB(QK_GongSiID,QK_BianHao,QK_QianKuanRenID,QK_QianKuanJinE,QK_RiQi) "
           "values('GS000001',:n,:m,'1.00',:d)",
           {{"n", "QK" + n}, {"m", i % 3 ? QString("JX000001") : member}, {"d", today}});
      exec("insert into XSYW_XiaoFeiGuaDan_SJB(GD_DanHao,GD_GongSiID,GD_KeHuID,GD_RiQi) values(:n,'GS000001',:m,:d)",
           {{"n", "GD" + n}, {"m", i % 3 ? QString("JX000001") : member}, {"d", today}});
      exec("insert into XSYW_KuCunBianDing_SJB(BD_GongSiID,BD_DanHao,BD_CaoZuoYuanID,BD_LeiXing,BD_RiQi) "
           "values('GS000001',:n,:o,'产品入库',:d)",
           {{"n", "RK" + n}, {"o", op}, {"d", today}});
      exec("insert into XSYW_ChanPinDiaoBo_SJB(DB_GongSiID,DB_DanHao,DB_LeiXing,DB_ZhuangTai,DB_CaoZuoYuanID,DB_RiQi) "
           "values('GS000001',:n,'其它店调入','未处理',:o,:d)",
           {{"n", "DB" + n}, {"o", op}, {"d", today}});
      exec("insert into SJZL_ShangJiaJiBenXianXi_SJB(SJ_GongSiID,SJ_BianHao,SJ_MingCheng,SJ_RiQi) values('GS000001',:n,:n,:d)",
           {{"n", "SJ00000" + n}, {"d", today}});
      exec("insert into YGJBZL_YuanGongJibenXinXi_SJB(YG_YuanGongID,YG_GongSiID,YG_XingMing,YG_RiQi) "
           "values(:n,'GS000001',:n,:d)",
           {{"n", "YG00000" + n}, {"d", today}});
      // All nine reconciliation rows belong to YG000001, so one employee repeats across the joined
      // rows.
      exec("insert into YGJBZL_YuanGongYeWuDuiZhangXiangXi_SJB(DZ_GongSiID,DZ_YuanGongID,DZ_DanHao,DZ_RiQi) "
           "values('GS000001','YG000001',:n,:d)",
           {{"n", "DZ" + n}, {"d", today}});
      exec("insert into GSCW_YuanGongGongZiFaFangLinShi_SJB(LS_FFQK,LS_YuanGongID,LS_XingMing,LS_YueFen,LS_RiQi) "
           "values('未发放',:y,:y,'2026-12',:d)",
           {{"y", "YG00000" + n}, {"d", today}});
    }
    // One generation row for the month the temporary payroll rows carry.
    exec("insert into GSCW_YuanGongGongZiShengChengQingKuang_SJB(SC_YueFen,SC_QingKuang,SC_RiQi) values('2026-12','未发放',:d)",
         {{"d", today}});
    exec("insert into XSYW_ChanPinLeiBieXiangXi_SJB(PID,LB_GongSiID,LB_MingCheng) values('0','GS000001','饮料')");
    const QString category = value("select ID from XSYW_ChanPinLeiBieXiangXi_SJB");
    // 100 products: the own company holds nine in ten, the second three in four, the third
    // every other one, so a product is on up to three stock rows (215 rows joined).
    for (int i = 1; i <= 100; ++i) {
      // Codes are zero-padded to six digits, CP000001 to CP000100.
      const QString code = QString("CP%1").arg(i, 6, 10, QChar('0'));
      exec("insert into XSYW_ChanPinjiBenZiLiaoXiangXi_SJB(CP_GongSiID,CP_BianHao,CP_LeiBieID,CP_LeiXing,CP_MingCheng,"
           "CP_XiaoShouJia,CP_JinHuoJia,CP_JiFen,CP_XiaXian) values('GS000001',:c,:l,:t,:c,'2.50','1.25','5','3')",
           {{"c", code}, {"l", category}, {"t", i % 4 ? "销售产品" : "公司礼品"}});
      // Holding rules per company: 90 + 75 + 50 stock rows make the 215, and the even products
      // divisible by neither 4 nor 10 sit on all three.
      const std::pair<const char*, bool> holders[] = {
          {"GS000001", i % 10 != 0}, {"GS000002", i % 4 != 0}, {"GS000003", i % 2 == 0}};
      for (const auto& [g, holds] : holders)
        if (holds)
          exec("insert into XSYW_ChanPinKuCunQingKuang_SJB(KC_GongSiID,KC_BianHaoID,KC_ShuLiang) values(:g,:c,'7')",
               {{"g", g}, {"c", code}});
      // The first nine products, each held by GS000001, get the own company's warnings.
      if (i <= 9)
        exec("insert into XSYW_KuCunChanPinYuJing_SJB(YJ_GongSiID,YJ_BianHaoID,YJ_ShuLiang) values('GS000001',:c,'1')",
             {{"c", code}});
    }
  }

  // The texts of the page shown, one line per row: the key and every column (not the ticks
  // nor the running number).
  static QStringList pageRows(const PagedList& l) {
    QStringList rows;
    const int n = l.model()->columnCount();
    for (int r = 0; r < l.rowCount(); ++r) {
      QStringList cells;
      for (int c = 2; c < n; ++c) cells << l.model()->text(r, c);
      rows << cells.join('|');
    }
    return rows;
  }
  // The rows in one text, sorted, so a difference prints as lines.
  static std::string sorted(QStringList rows) {
    std::sort(rows.begin(), rows.end());
    return rows.join('\n').toStdString();
  }

  // The list's current query page by page with 下一页, back with 上一页, then (with a page-size
  // box) on one page of 500 rows: the same rows, each once, as many as counted.
  void walk(PagedList& l, const QString& where) {
    // Unpaged lists and lists hidden in their window are skipped and not counted in walked_.
    if (!l.setup().paged || !l.isVisibleTo(l.window())) return;
    l.firstButton()->click();
    const int total = l.state().rowCount;
    QStringList forward = pageRows(l);
    // Pages are collected until the current page reaches maxPageCount; each click appends that
    // page's rows.
    while (l.state().current < l.state().maxPageCount) {
      l.nextButton()->click();
      forward += pageRows(l);
    }
    // A join that repeated or dropped a key row shows up here as a total unequal to the rows
    // paged.
    EXPECT_EQ(forward.size(), total) << qPrintable(where) << ": rows paged forward";
    // The walk back starts with the last page's rows, already in forward, so both lists hold every
    // page once.
    QStringList backward = pageRows(l);
    while (l.state().current > 1) {
      l.previousButton()->click();
      backward += pageRows(l);
    }
    // Sorting drops the order of pages, leaving only which rows and how many times.
    EXPECT_EQ(sorted(backward), sorted(forward)) << qPrintable(where) << ": back from the last page";
    if (l.pageSizeBox() && l.pageSizeBox()->isVisibleTo(l.window()) && total <= 500) {
      l.pageSizeBox()->selectAll();
      QTest::keyClicks(l.pageSizeBox(), "500");
      // The fake clock is advanced so the typed size is applied before the count and rows are
      // read.
      fake_->advance(500);
      EXPECT_EQ(l.state().rowCount, total) << qPrintable(where);
      EXPECT_EQ(sorted(pageRows(l)), sorted(forward)) << qPrintable(where) << ": on one page";
    }
    walked_ << QString("%1: %2 rows").arg(where).arg(total);
    // Only lists whose from clause holds a join add to joinedRows_, which the test's final check
    // reads.
    if (l.setup().fromStr.contains(" join ")) joinedRows_ += total;
  }
  void walkAll(QWidget* w, const QString& where) {
    const auto lists = w->findChildren<PagedList*>();
    // The index suffix is added only when one window holds more than one list.
    for (int i = 0; i < lists.size(); ++i) walk(*lists[i], where + (lists.size() > 1 ? QString(" #%1").arg(i) : QString()));
  }
  // A chooser a window opens: its list walked while it is up, then given up.
  void walkChooser(const QString& where, const std::function<void()>& open) {
    // The handler walks the chooser while it is modal, then gives it up, which lets open() return.
    auto watcher = jx::test::whenModal<jx::kit::ChooserDialog>([this, where](jx::kit::ChooserDialog* d) {
      fake_->advance(500);
      walkAll(d, where);
      d->giveUpButton()->click();
    });
    open();
    if (watcher) watcher->deleteLater();
  }

  std::unique_ptr<jx::test::TestDatabase> db_;
  QStringList walked_;
  int joinedRows_ = 0;
};

// Each registered menu command is opened the way the menu opens it; commands whose window was
// never registered are passed over.
TEST_P(EveryList, EveryPagedListShowsEachRowOnceWhereJoinsRepeatAKey) {
  for (const jx::shell::MenuCommand& c : jx::shell::menuCommands()) {
    const QString permission = QString::fromUtf8(c.permission);
    if (!jx::kit::windowRegistered(permission)) continue;
    const QString where = QString::fromUtf8(c.caption).trimmed();
    if (c.kind == jx::shell::CommandKind::ActivateOrDock || c.kind == jx::shell::CommandKind::NewPage) {
      jx::shell::runCommand(*jx_, c);
      fake_->advance(1000);  // the start timers and the first page
      QWidget* page = jx_->PageControl1->currentWidget();
      ASSERT_NE(page, nullptr) << qPrintable(where);
      walkAll(page, where);
      // The page is closed so the next command opens its own page fresh.
      jx_->closePage(jx_->PageControl1->currentIndex());
    } else if (c.kind == jx::shell::CommandKind::Modal && !c.addMode) {
      // The QPointer turns null if the window deletes itself during the clock advance, so walking
      // and deleting it stay guarded.
      QPointer<QWidget> w = jx::kit::registeredWindow(permission)(*jx_);
      w->show();
      fake_->advance(1000);
      if (w) walkAll(w, where);
      delete w;
    }
  }
  walkChooser("会员选择", [this] { jx::members::chooseMember(*jx_, jx_.get(), "选择会员"); });
  walkChooser("商家选择", [this] { jx::stock::chooseSupplier(*jx_, jx_.get()); });
  walkChooser("员工选择", [this] { jx::staff::chooseStaff(*jx_, jx_.get(), "员工选择"); });
  walkChooser("公司选择", [this] { jx::staff::openCompanyChooser(*jx_, jx_.get()); });
  walkChooser("操作员工选择", [this] { jx::kit::registeredChooser("操作员工选择")(*jx_, jx_.get()); });
  // The joined lists held rows: the stock-in and return pages alone list 215.
  EXPECT_GT(joinedRows_, 2 * 215) << qPrintable(walked_.join('\n'));
  // The walked lists and their totals are recorded as a test property.
  RecordProperty("lists", walked_.join("; ").toStdString());
}

// Both engines are always listed; postgres is skipped in SetUp when its database is unavailable.
INSTANTIATE_TEST_SUITE_P(Engines, EveryList, ::testing::Values("sqlite", "postgres"));

}  // namespace
