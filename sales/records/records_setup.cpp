// The descriptions of the two record windows and the few lines that wire the records panel.
#include "sales/records/records_setup.h"

#include "platform/remote/dataset.h"
#include "platform/ui/services.h"
#include "sales/records/TJGongsiLiuShuiGuanLi.h"
#include "sales/records/TJXiaoFeiJiLuGuanLi.h"
#include "sales/records/record_choosers.h"
#include "sales/records/records_panel.h"
#include "kit/client_context.h"
#include "kit/data_call.h"

namespace jx::sales {

namespace {

using jx::kit::ColumnFormat;
using jx::kit::ListColumn;

// The condition is built on each call, so the company id is read from ctx when a query runs, not
// when the window is set up; ctx is held by reference and must outlive the list.
std::function<jx::kit::Condition()> ownCompany(jx::kit::ClientContext& ctx, const QString& column) {
  return [&ctx, column] {
    return jx::kit::Condition{column + QStringLiteral("=:g"), {{QStringLiteral("g"), ctx.fields().GongSiID}}};
  };
}

}  // namespace

jx::kit::ListWindowSetup journal(jx::kit::ClientContext& ctx) {
  // A statusFrom pattern, captured by the start query and reused as startStatus so both show the
  // same text.
  const QString status = QStringLiteral("系统提示：当前共有 {n} 条流水记录，合计：{m} 页，每页{k} 条。 ");
  // Built apart from the other columns so its export caption can be set before it joins them.
  ListColumn remark{"LS_ShuoMing", QStringLiteral("说明 "), 120, ColumnFormat::Text, false, true};
  remark.exportCaption = QStringLiteral("说明");  // the workbook's heading has no trailing blank
  jx::kit::ListWindowSetup s;
  // Unlike records(), no fromStr is given: the journal reads the one table countTable names, and
  // scope supplies the own-company condition.
  s.list = {
      .windowName = QStringLiteral("公司流水管理"),
      .countTable = QStringLiteral("XTWH_GongSiLiuShuiXiangXi_SJB"),
      .key = QStringLiteral("LS_ID"),
      .selectStr = QStringLiteral("LS_ID,LS_LeiBie,LS_DanHao,LS_MingCheng,LS_JSMingCheng,LS_JSFangShi,LS_ShouRuJinE,"
                                  "LS_ZhiChuJine,LS_ShuoMing,LS_YuanGongID,LS_ShiJian"),
      .columns = {{"LS_LeiBie", QStringLiteral("类别"), 60},
                  {"LS_DanHao", QStringLiteral("单号"), 130},
                  {"LS_MingCheng", QStringLiteral("名称"), 90},
                  {"LS_JSMingCheng", QStringLiteral("类型"), 80},
                  {"LS_JSFangShi", QStringLiteral("结算方式"), 80},
                  {"LS_ShouRuJinE", QStringLiteral("收入金额"), 80, ColumnFormat::Money},
                  {"LS_ZhiChuJine", QStringLiteral("支出金额"), 80, ColumnFormat::Money},
                  remark,
                  {"LS_YuanGongID", QStringLiteral("操作员"), 70},
                  {"LS_ShiJian", QStringLiteral("发生时间"), 140}},
      .scope = ownCompany(ctx, QStringLiteral("LS_GongSiID")),
      // The company's rows are counted from the day totals the server keeps with every journal
      // write (a few thousand rows where the journal holds millions); searches count the journal.
      .startQuery =
          [status] {
            // The start query carries no condition of its own.
            jx::kit::ListQuery q{{}, jx::kit::statusFrom(status)};
            q.countTable = QStringLiteral("JX_JournalDayTotals");
            q.countExpression = QStringLiteral("SUM(LS_RowCount)");
            q.failText = jx::kit::kGeneralFailureText;  // the count is not the window's to catch
            // A failure reading the rows gets the journal's own text, unlike a failure of the
            // count.
            q.fetchFailText = QStringLiteral("公司流水数据读取失败，请确定数据连接或关闭本窗口从新进入");
            return q;
          },
      .startStatus = status,
      .pageFailText = QStringLiteral("公司流水数据读取失败，请确定数据连接或关闭本窗口从新进入"),
      .printTitle = QStringLiteral("公司流水详细表"),
      .printQuestion = QStringLiteral("是否打印当前选择的公司流水记录"),
      .printTemplate = QStringLiteral("公司流水详细"),
  };
  s.enterMovesOn = true;
  return s;
}

// The choices are compared exactly against LS_JSFangShi; with no memberColumn the journal panel
// builds no 会员 button and memberStatus stays empty.
jx::sales::RecordsPanelSetup journalPanel() {
  return {
      .quickHint = QStringLiteral("请输入单号、名称或类型"),
      .quickColumns = {"LS_DanHao", "LS_MingCheng", "LS_JSMingCheng"},
      .operatorColumn = "LS_YuanGongID",
      .choiceColumn = "LS_JSFangShi",
      .choiceLabel = QStringLiteral("结算方式"),
      .choiceHint = QStringLiteral("请选择结算方式"),
      .choices = {QStringLiteral("现金结算"), QStringLiteral("微信结算"), QStringLiteral("银联结算"),
                  QStringLiteral("账户结算"), QStringLiteral("支付宝结算")},
      .dateColumn = "LS_RiQi",
      .quickStatus = QStringLiteral("系统提示：系统共查询到 {n} 条流水信息，合计：{m} 页，每页 {k} 条。 "),
      .conditionStatus = QStringLiteral("系统提示：系统共查询到 {n} 条公司流水信息，合计：{m} 页，每页 {k} 条。 "),
  };
}

// Records of members deleted since still count, so the records join their member with a left
// join: the count and the pages then agree.
static const QString kRecordsFrom = QStringLiteral(
    "KHZL_KeHuXiaoFeiJiLu_SJB left join KHZL_KeHuZiLiaoXiangXi_SJB on "
    "KHZL_KeHuXiaoFeiJiLu_SJB.XF_KeHuID=KHZL_KeHuZiLiaoXiangXi_SJB.KH_BianHao left join CZY_CaoZuoYuanGong_SJB on "
    "KHZL_KeHuXiaoFeiJiLu_SJB.XF_CaoZuoYuanID=CZY_CaoZuoYuanGong_SJB.CZY_CaoZuoYuanID");

// KH_MingCheng and CZY_XingMing come from the left-joined member and operator tables of
// kRecordsFrom, so a record whose member is gone still lists, without a customer name, while the
// count reads the records table alone.
jx::kit::ListWindowSetup records(jx::kit::ClientContext& ctx) {
  jx::kit::ListWindowSetup s;
  s.list = {
      .windowName = QStringLiteral("消费记录管理"),
      .countTable = QStringLiteral("KHZL_KeHuXiaoFeiJiLu_SJB"),
      .fromStr = kRecordsFrom,
      .key = QStringLiteral("XF_ID"),
      .selectStr = QStringLiteral("XF_ID,XF_LeiXing,XF_DanHao,KH_MingCheng,XF_FangShi,XF_YingFuJinE,XF_ShiFuJinE,"
                                  "XF_JiFen,XF_ShuoMing,CZY_XingMing,XF_ShiJian"),
      .columns = {{"XF_LeiXing", QStringLiteral("类型"), 70},
                  {"XF_DanHao", QStringLiteral("单号"), 130},
                  {"KH_MingCheng", QStringLiteral("客户"), 80},
                  {"XF_FangShi", QStringLiteral("结算方式"), 80},
                  {"XF_YingFuJinE", QStringLiteral("应付金额"), 80, ColumnFormat::Money},
                  {"XF_ShiFuJinE", QStringLiteral("实付金额"), 80, ColumnFormat::Money},
                  {"XF_JiFen", QStringLiteral("产生积分"), 70, ColumnFormat::Number},
                  {"XF_ShuoMing", QStringLiteral("说明"), 120, ColumnFormat::Text, false, true},
                  {"CZY_XingMing", QStringLiteral("操作员"), 70},
                  {"XF_ShiJian", QStringLiteral("发生时间"), 140}},
      .scope = ownCompany(ctx, QStringLiteral("XF_GongSiID")),
      .startQuery =
          [] {
            // The same text is repeated in startStatus below; changing one means changing the
            // other.
            jx::kit::ListQuery q{{}, jx::kit::statusFrom(QStringLiteral("系统提示：当前共有 {n} 消费信息，合计：{m} 页，每页 {k} 条。 "))};
            q.failText = QStringLiteral("数据读取失败，请确定数据连接或更新数据连接");
            return q;
          },
      .startStatus = QStringLiteral("系统提示：当前共有 {n} 消费信息，合计：{m} 页，每页 {k} 条。 "),
      .pageFailText = jx::kit::kGeneralFailureText,  // a page button's failure is not the window's to catch
      .printTitle = QStringLiteral("会员消费记录表"),
      .printQuestion = QStringLiteral("是否打印当前选择的会员消费记录"),
      .printTemplate = QStringLiteral("会员消费记录"),
  };
  s.enterMovesOn = true;
  return s;
}

// The choices are compared exactly against XF_LeiXing; memberColumn gives the panel its 会员 button
// and lets memberQuery filter on XF_KeHuID.
jx::sales::RecordsPanelSetup recordsPanel() {
  return {
      .quickHint = QStringLiteral("请输入单号、类型"),
      .quickColumns = {"XF_DanHao", "XF_LeiXing"},
      .operatorColumn = "XF_CaoZuoYuanID",
      .choiceColumn = "XF_LeiXing",
      .choiceLabel = QStringLiteral("类型"),
      .choiceHint = QStringLiteral("请选择类型"),
      .choices = {QStringLiteral("快速消费"), QStringLiteral("会员充值")},
      .dateColumn = "XF_RiQi",
      .memberColumn = "XF_KeHuID",
      .quickStatus = QStringLiteral("系统提示：系统共查询到 {n} 条消费记录，合计：{m} 页，每页 {k} 条。 "),
      .conditionStatus = QStringLiteral("系统提示：系统共查询到 {n} 条消费记录信息，合计：{m} 页，每页 {k} 条。 "),
      .memberStatus = QStringLiteral("系统提示：系统共查询到 {n} 条消费信息，合计：{m} 页，每页 {k} 条。 "),
  };
}

// The panel on the left of `w`, its queries run by the list, its choosers opened over `w`.
jx::sales::RecordsPanel* attachPanel(jx::kit::ListWindow* w, jx::sales::RecordsPanelSetup setup) {
  // The panel starts both date pickers on today's date as ctx.ui() reports it, and is parented to
  // w, which deletes it with itself.
  auto& ctx = w->context();
  auto* p = new jx::sales::RecordsPanel(std::move(setup), ctx.ui().now().date(), w);
  // Both choosers open over w and answer (id, name) from the context fields they leave, an empty
  // id when given up.
  p->chooseOperator = [w, &ctx] { return jx::sales::chooseOperator(ctx, w); };
  p->chooseMember = [w, &ctx] { return jx::sales::chooseMember(ctx, w, QStringLiteral("选择会员")); };
  // Connected with w as the context object, so these handlers are disconnected once w is
  // destroyed.
  QObject::connect(p, &jx::sales::RecordsPanel::starting, w, [w, &ctx] {
    ctx.goData();
    w->list()->JinYongAnNiu();
  });
  // Each panel query, quick or condition, goes to the window's list as built.
  QObject::connect(p, &jx::sales::RecordsPanel::queried, w, [w](const jx::kit::ListQuery& q) { w->list()->run(q); });
  return p;
}

// `what` is appended to the export and print captions: 流水 gives 导出流水 and 打印流水.
std::vector<jx::kit::ListAction> commands(jx::kit::ListWindow* w, const QString& what) {
  auto& l = *w->list();
  // Both act on the ticked rows, so neither waits for a selected row.
  auto exportRows = jx::kit::exportAction(l, w, QStringLiteral("导出") + what);
  exportRows.needsRow = false;
  auto printRows = jx::kit::printAction(l, w, QStringLiteral("打印") + what);
  printRows.needsRow = false;
  return {jx::kit::refreshAction(l, QStringLiteral("更新")), exportRows, printRows,
          jx::kit::exitAction(w, QStringLiteral("退出"))};
}

}  // namespace jx::sales
