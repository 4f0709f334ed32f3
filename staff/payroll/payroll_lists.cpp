// See payroll_lists.h.
#include "staff/payroll/payroll_lists.h"

#include <QColor>

#include "kit/colour_box.h"
#include "platform/remote/batch.h"
#include "platform/remote/dataset.h"
#include "kit/client_context.h"
#include "kit/data_call.h"
#include "kit/lists/export_xlsx.h"
#include "kit/texts.h"
#include "staff/payroll/payroll_rules.h"

namespace jx::staff::payroll {

namespace {

using jx::kit::ColumnFormat;

// A list of every row of `table` at once, in `orderBy`, without the page-size box.
jx::kit::PagedListSetup wholeList(const QString& table, const QString& key, const QString& orderBy) {
  jx::kit::PagedListSetup s;
  s.windowName = kWindow;
  // With paging off and no page-size box, the list fetches every row the query selects; countTable
  // and fromStr both name the same table, so the count and the rows come from one source.
  s.paged = false;
  s.countTable = s.fromStr = table;
  s.key = key;
  s.orderBy = orderBy;
  s.pageSizeBox = false;
  return s;
}

}  // namespace

jx::kit::PagedListSetup runList() {
  // Ordering by SC_ID descending, together with the "top 12" in the select text, keeps the twelve
  // rows with the highest SC_ID, highest first.
  auto s = wholeList(kRuns, QStringLiteral("SC_ID"), QStringLiteral("SC_ID desc"));
  s.selectStr = QStringLiteral("top 12 SC_ID,SC_YueFen,SC_ShiJian,SC_ZongE,SC_QingKuang,SC_CaoZuoYuanID,SC_ShuoMing");
  s.columns = {{QStringLiteral("SC_YueFen"), QStringLiteral("月份"), 90},
               {QStringLiteral("SC_ShiJian"), QStringLiteral("生成时间"), 140},
               {QStringLiteral("SC_ZongE"), QStringLiteral("工资总额"), 90, ColumnFormat::Money},
               {QStringLiteral("SC_QingKuang"), QStringLiteral("发放情况"), 150},
               {QStringLiteral("SC_CaoZuoYuanID"), QStringLiteral("操作员"), 70},
               {QStringLiteral("SC_ShuoMing"), QStringLiteral("说明"), 120, ColumnFormat::Text, false, true}};
  // With colours by column, only columns 1 to highestColoured take the row colour.
  s.coloursByColumn = true;  // 序号 (column 1) to 说明 (column 8)
  s.highestColoured = 8;
  return s;
}

jx::kit::PagedListSetup slipList(const jx::kit::ColourBox* paid, const jx::kit::ColourBox* waiting) {
  auto s = wholeList(kSlips, QStringLiteral("LS_ID"), QStringLiteral("LS_ID"));
  // The source name is Latin-1, but the caption is read as UTF-8 because every caption passed here
  // is Chinese text.
  const auto money = [](const char* src, const char* caption) {
    return jx::kit::ListColumn{QString::fromLatin1(src), QString::fromUtf8(caption), 70, ColumnFormat::Money};
  };
  s.columns = {{QStringLiteral("LS_FFQK"), QStringLiteral("发放情况"), 70},
               {QStringLiteral("LS_YuanGongID"), QStringLiteral("员工编号"), 80},
               {QStringLiteral("LS_XingMing"), QStringLiteral("员工姓名"), 70},
               {QStringLiteral("LS_YueFen"), QStringLiteral("工资月份"), 80},
               money("LS_YFGZ", "应发工资"), money("LS_SFGZ", "实发工资"),
               {QStringLiteral("LS_QSRQ"), QStringLiteral("签收时间"), 80},
               money("LS_GZZE", "工资总额"), money("LS_JTZE", "津贴总额"), money("LS_BTZE", "补贴总额"),
               money("LS_KCXE", "扣除总额"), money("LS_KGZE", "旷工扣款"), money("LS_JKZE", "欠款总额"),
               money("LS_JLZE", "奖励总额"), money("LS_FKZE", "罚款总额"), money("LS_YWTC1", "销售提成"),
               {QStringLiteral("LS_ShuoMing"), QStringLiteral("说明"), 120, ColumnFormat::Text, false, true}};
  // Only the exported workbook heading changes; the list itself still heads the column 旷工扣款.
  for (auto& c : s.columns)  // the workbook names it as the payslip does
    if (c.source == QStringLiteral("LS_KGZE")) c.exportCaption = QStringLiteral("旷工扣额");
  s.exportQuestion = QStringLiteral("数据导出成功，是否打开当前数据，");
  // The select is built from the key followed by every column source, so LS_ID is always fetched
  // even though no column shows it, and a column added above is queried with no other change.
  QStringList select{s.key};
  for (const auto& c : s.columns) select << c.source;
  s.selectStr = select.join(QLatin1Char(','));
  // The lambda keeps the two box pointers and asks for their colour on each call, so the boxes
  // must outlive the list. A trimmed LS_FFQK equal to kSlipPaid gets paid's colour; any other
  // text, empty included, gets waiting's.
  s.rowColour = [paid, waiting](const jx::kit::PagedList& l, int row) {
    return (l.cell(row, QStringLiteral("LS_FFQK")).trimmed() == kSlipPaid ? paid : waiting)->colour();
  };
  return s;
}

std::optional<QString> firstValue(jx::kit::ClientContext& ctx, QWidget* parent, const QString& sql,
                                  const QVariantMap& params) {
  jx::remote::TClientDataSet ds(ctx.connection(), QStringLiteral("SQL"));
  ds.CommandText = sql;
  // Each map entry becomes a parameter of the same name, so the keys must match the :names used in
  // `sql`.
  for (auto it = params.begin(); it != params.end(); ++it) ds.Params.set(it.key(), it.value());
  if (!jx::kit::openOrReport(ctx, ds, parent, jx::kit::kGeneralFailureText)) return std::nullopt;
  // An empty result gives an empty string, which differs from the nullopt of a failed open.
  return ds.IsEmpty() ? QString() : ds.Fields(0).AsString();
}

void addAudit(jx::remote::TBatch& batch, const QString& runId, const QDateTime& now) {
  // SC_QingKuang<>:a is unknown for a NULL state in SQL, so the separate "is null" test is what
  // lets a never-set run be audited; a run already holding kRunAudited is left untouched.
  batch.execute(QStringLiteral("update ") + kRuns +
                    QStringLiteral(" set SC_QingKuang=:a,SC_ShiJian=:t where SC_ID=:id and "
                                   "(SC_QingKuang is null or SC_QingKuang<>:a)"),
                jx::remote::TParams()
                    .set("a", kRunAudited)
                    .set("t", now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")))
                    .set("id", runId),
                1);
}

void addVoid(jx::remote::TBatch& batch, const QString& month) {
  jx::remote::TParams p;
  p.set("m", month);
  // Payslips go first, then the run, both matched on the same month text and whatever their payout
  // state.
  batch.execute(QStringLiteral("delete from ") + kSlips + QStringLiteral(" where LS_YueFen=:m"), p);
  batch.execute(QStringLiteral("delete from ") + kRuns + QStringLiteral(" where SC_YueFen=:m"), p);
}

jx::kit::DanJu payrollSheet(const jx::kit::PagedList& runs, int run, const jx::kit::PagedList& slips,
                            const QDateTime& now) {
  jx::kit::DanJu d;
  d.BiaoTi = QStringLiteral("工资发放详细表");
  d.BianHao = jx::kit::documentNumber({}, now);
  const auto cell = [&runs, run](const char* source) { return runs.cell(run, QString::fromLatin1(source)).trimmed(); };
  d.NeiRong[1] = cell("SC_YueFen");
  d.NeiRong[2] = cell("SC_ShiJian");
  // The total is passed through shownAmount, so a stored "   1234.50" prints as "1234.50元", while
  // text that is not a number prints trimmed.
  d.NeiRong[3] = shownAmount(runs.cell(run, QStringLiteral("SC_ZongE"))) + QStringLiteral("元");
  d.NeiRong[4] = cell("SC_QingKuang");
  d.NeiRong[5] = cell("SC_CaoZuoYuanID");
  d.NeiRong[6] = cell("SC_ShuoMing");
  // Rows that tickedRows answers empty are skipped, so the sheet holds only rows that could be
  // read.
  for (const auto& row : jx::kit::tickedRows(slips)) {
    if (!row) continue;
    QStringList line = *row;
    // A row of five cells or fewer goes onto the sheet unchanged.
    if (line.size() > 5 && line[5].trimmed() == QStringLiteral("0.00")) line[5].clear();  // 实发工资 not paid yet
    d.XiangXi.push_back(line);
  }
  d.ShuJu1 = cell("SC_YueFen");  // the sheet is the month's
  d.TiShi = QStringLiteral("是否打印当前选择工资发放详细表");
  d.MoBan = QStringLiteral("工资批量发放详细表");
  return d;
}

}  // namespace jx::staff::payroll
