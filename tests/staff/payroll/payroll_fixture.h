// Payroll tests: jx-server in-process (SQLite; PostgreSQL too when JX_TEST_PG is set), rows of
// staff, templates, rewards, commissions and debts written directly, and a generation run to
// its end as the window runs it.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QApplication>
#include <QObject>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <optional>

#include "platform/remote/batch.h"
#include "staff/payroll/payroll_generation.h"
#include "kit/lists/list_view.h"
#include "tests/kit/kit_fixture.h"
#include "tests/support/list_rows.h"
#include "tests/support/wait_until.h"
#include "tests/support/when_modal.h"

namespace jx::staff::payroll::fixture {

using jx::test::whenModal;

// Processes events until `done` or a minute has passed.
inline bool waitFor(const std::function<bool()>& done) { return jx::test::waitUntil(done, 60000); }

// Gives the payroll tests helpers that write source rows straight into the server's tables through
// exec, and generate, which runs one PayrollJob to its end while collecting its progress lines in
// lines_ and counting the hand-overs in handOvers_.
class PayrollServerTest : public jx::kit::testing::KitServerTest {
 protected:
  // The company defaults to GS000001, and tmpl goes into YG_GongZiMoKuai as given, so an empty or
  // unknown template number is stored as well.
  void staff(const QString& id, const QString& name, const QString& tmpl, const QString& company = "GS000001") {
    exec("insert into YGJBZL_YuanGongJibenXinXi_SJB(YG_YuanGongID,YG_GongSiID,YG_XingMing,YG_GongZiMoKuai) "
         "values(:i,:g,:n,:t)",
         {{"i", id}, {"g", company}, {"n", name}, {"t", tmpl}});
  }
  void templ(const QString& no, const QString& fraction) {
    // The template number doubles as its name, and the fraction is stored in MB_JSFS1 as text
    // without any check, so a test can write a value such as "0.1.2".
    exec("insert into GSCW_YuanGongGongZiMoBan_SJB(MB_BianHao,MB_GongSiID,MB_MingCheng,MB_JSFS1) values(:b,'GS000001',:b,:f)",
         {{"b", no}, {"f", fraction}});
  }
  void item(const QString& no, const QString& kind, const QString& amount) {
    exec("insert into GSCW_GongZiMoBanPeiZhi_SJB(PZ_BianHao,PZ_LeiXing,PZ_XiangMu,PZ_JinE) values(:b,:k,'x',:a)",
         {{"b", no}, {"k", kind}, {"a", amount}});
  }
  void rewardOrFine(const QString& staffId, const QString& kind, const QString& amount, const QString& day) {
    // Each call numbers its row from rewards_ (JF1, JF2, ...), so rows written within one test
    // never share JF_BianHao.
    exec("insert into YGJBZL_YuanGongJiangFaXiangXi_SJB(JF_GongSiID,JF_BianHao,JF_LeiBie,JF_JinE,JF_YuanGongID,JF_RiQi) "
         "values('GS000001',:b,:k,:a,:s,:d)",
         {{"b", QString("JF%1").arg(++rewards_)}, {"k", kind}, {"a", amount}, {"s", staffId}, {"d", day}});
  }
  int rewards_ = 0;  // a reward's number is its own
  void sale(const QString& staffId, const QString& amount, const QString& day, const QString& kind = "商品销售",
            const QString& company = "GS000001") {
    // Every sale carries the same document number and operator CZ001, and DZ_ShiJian is the day at
    // noon: "2026-11-20" becomes "2026-11-20 12:00:00".
    exec("insert into YGJBZL_YuanGongYeWuDuiZhangXiangXi_SJB(DZ_GongSiID,DZ_YuanGongID,DZ_DanHao,DZ_LeiBie,DZ_MingCheng,"
         "DZ_ZongE,DZ_TiCheng,DZ_JiShanFangShi,DZ_ShuoMing,DZ_CaoZuoYuanID,DZ_ShiJian,DZ_RiQi) "
         "values(:g,:s,'XF20190101120000',:k,'会员甲',:a,'0.00','百分比','',:o,:t,:d)",
         {{"g", company}, {"s", staffId}, {"k", kind}, {"a", amount}, {"o", "CZ001"}, {"t", day + " 12:00:00"}, {"d", day}});
  }
  void debt(const QString& number, const QString& amount, const QString& day) {
    // The number lands in QK_BianHao unchanged, so it can be a staff id or a document number.
    exec("insert into GSCW_GongSiQianKuan_SJB(QK_GongSiID,QK_BianHao,QK_QianKuanJinE,QK_RiQi) values('GS000001',:b,:a,:d)",
         {{"b", number}, {"a", amount}, {"d", day}});
  }

  // Runs one generation to its end; the outcome, with the progress lines in `lines_`.
  JobOutcome generate(int year, int month, bool cancelFirst = false, int flushMs = 200) {
    QObject receiver;
    std::optional<JobOutcome> out;
    // A fixed operator, date and time let the tests compare the written rows with literal strings.
    Stamp stamp{monthText(year, month), "CZ001", "2026-12-13", "2026-12-13 09:30:00"};
    PayrollJob job(conn_, year, month, stamp, &receiver,
                   {[this](const QStringList& l) {
                      lines_ << l;
                      ++handOvers_;
                    },
                    [&out](const JobOutcome& o) { out = o; }},
                   flushMs);
    // The log row is queued on the job's own batch before the job starts.
    ctx_.addLog(job.batch(), {"工资发放管理", "自动生成员工工资", "生成成功", "自动生成员工工资，月份：" + stamp.month});
    // Cancelling before start is how a test reaches the Cancelled outcome.
    if (cancelFirst) job.cancel();
    job.start();
    // Events are processed in 20 ms slices until the outcome callback fills out or 60 s pass; on a
    // timeout a default JobOutcome is returned.
    QDeadlineTimer deadline(60000);
    while (!out && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return out.value_or(JobOutcome{});
  }

  // Nothing here clears it, so the lines of every generate call in one test pile up together.
  QStringList lines_;
  int handOvers_ = 0;
};

}  // namespace jx::staff::payroll::fixture
