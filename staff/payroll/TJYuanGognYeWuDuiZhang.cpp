// See TJYuanGognYeWuDuiZhang.h. The description is here; the actions of its own are the staff
// tab's query, opening the staff member and the void.
#include "staff/payroll/TJYuanGognYeWuDuiZhang.h"

#include <QColor>
#include <QPushButton>
#include <QWidget>

#include "platform/remote/batch.h"
#include "platform/ui/services.h"
#include "kit/data_call.h"
#include "kit/lists/query_panel.h"
#include "kit/dialogs/required_inputs.h"
#include "kit/window_registry.h"
#include "staff/payroll/staff_seam.h"
#include "kit/texts.h"

namespace {

// kCaption is the list's window name and also the key registerCommissionWindow registers the
// window under.
const QString kCaption = QStringLiteral("员工业务对账");
const QString kTable = QStringLiteral("YGJBZL_YuanGongYeWuDuiZhangXiangXi_SJB");
using jx::kit::kHello;

// `w` is the window still under construction. Only the query form's lambda uses it, and that
// lambda runs later, when a query is made.
jx::kit::ListWindowSetup description(jx::kit::ClientContext& ctx, TJYuanGognYeWuDuiZhang* w) {
  using jx::kit::ColumnFormat;
  jx::kit::ListWindowSetup s;
  s.list.windowName = kCaption;
  s.list.countTable = kTable;
  s.list.key = QStringLiteral("DZ_ID");
  s.list.selectStr = QStringLiteral("*");
  // The last two flags on 说明 are the only non-default ones among the ten columns.
  s.list.columns = {{QStringLiteral("DZ_DanHao"), QStringLiteral("单号"), 118},
                    {QStringLiteral("DZ_YuanGongID"), QStringLiteral("员工编号"), 88},
                    {QStringLiteral("DZ_LeiBie"), QStringLiteral("业务类别"), 98},
                    {QStringLiteral("DZ_MingCheng"), QStringLiteral("业务名称"), 128},
                    {QStringLiteral("DZ_ZongE"), QStringLiteral("业务总额"), 88, ColumnFormat::Money},
                    {QStringLiteral("DZ_TiCheng"), QStringLiteral("提成金额"), 88, ColumnFormat::Money},
                    {QStringLiteral("DZ_JiShanFangShi"), QStringLiteral("计算方式"), 98},
                    {QStringLiteral("DZ_ShuoMing"), QStringLiteral("说明"), 158, ColumnFormat::Text, false, true},
                    {QStringLiteral("DZ_ShiJian"), QStringLiteral("发生时间"), 128},
                    {QStringLiteral("DZ_CaoZuoYuanID"), QStringLiteral("操作员"), 78}};
  s.list.pageSizeUnbounded = true;
  // Counting from 单号 at column 3, each column's number is its place in `columns` plus 2. 发生时间,
  // ninth in the list, is therefore column 11, and highestColoured 12 ends at 操作员, the last
  // column.
  s.list.coloursByColumn = true;  // 序号 is column 1, 单号 column 3
  s.list.highestColoured = 12;
  s.list.colourOverrides = {{11, QColor(0x90EE90)}, {12, QColor(0x87CEEB)}};  // 发生时间 and 操作员 repeat 5 and 6
  // A branch sees its own rows; the head company every company's.
  s.list.scope = [&ctx] { return jx::kit::Condition{}.andCompany(QStringLiteral("DZ_GongSiID"), ctx.fields().GongSiID); };
  // {n}, {m} and {k} are left as placeholders here, to be filled in from the list's count and
  // paging.
  s.list.startStatus = QStringLiteral("系统提示：共有 {n} 条业务对账信息，合计：{m} 页，每页 {k} 条。 ");
  s.list.startFailText = QStringLiteral("数据读取失败，请确定数据连接或更新数据连接");
  s.list.printTitle = QStringLiteral("员工业务详细表");
  s.list.printQuestion = QStringLiteral("是否打印当前选择业务信息");
  s.list.printTemplate = QStringLiteral("员工业务详细表");
  s.list.printFailText = QStringLiteral("打印失败，请确定数据连接或与管理员联系");
  jx::kit::QueryPanelSetup q;
  q.tabCaption = QStringLiteral("业务查询");
  q.dateColumn = QStringLiteral("DZ_RiQi");
  q.maxRangeDays = 30;
  // Each fuzzy search looks at one column. The single exact search matches the typed text against
  // all six columns at once.
  q.fuzzy = {{QStringLiteral("按业务单号查询"), {"DZ_DanHao"}},      {QStringLiteral("按员工编号查询"), {"DZ_YuanGongID"}},
             {QStringLiteral("按业务类别查询"), {"DZ_LeiBie"}},      {QStringLiteral("按业务名称查询"), {"DZ_MingCheng"}},
             {QStringLiteral("按计算方式查询"), {"DZ_JiShanFangShi"}}, {QStringLiteral("按操作员工查询"), {"DZ_CaoZuoYuanID"}}};
  q.exact = {{QStringLiteral("全精确方式查询"),
              {"DZ_YuanGongID", "DZ_DanHao", "DZ_LeiBie", "DZ_MingCheng", "DZ_JiShanFangShi", "DZ_CaoZuoYuanID"}}};
  q.emptyText = QStringLiteral("请输入要查询的信息");
  q.textFailText = q.dateFailText = QStringLiteral("查询失败，请确定数据连接或更新数据连接");
  q.dayStatus = QStringLiteral("系统提示：{day}日共登记 {n} 条业务信息，合计：{m} 页，每页 {k} 条。 ");
  q.rangeStatus = QStringLiteral("系统提示：从{from}到{to}日共登记 {n} 条业务信息，合计：{m} 页，每页 {k} 条。 ");
  q.exactStatus = q.fuzzyStatus = QStringLiteral("系统提示：系统共查询到 {n} 条业务信息，合计：{m} 页，每页 {k} 条。 ");
  // The page 员工业务, shown first: one staff member over at most 30 days.
  using Kind = jx::kit::QueryField::Kind;
  // The staff member is picked through chooseStaff, and the choice comes back through
  // ctx.fields().ShuJuID. The pick counts as made only when that field is non-empty afterwards.
  q.form = jx::kit::QueryForm{QStringLiteral("员工业务"), jx::kit::QueryForm::Place::PageInFront,
                              {{"staff", QStringLiteral("员工"), Kind::Pick, {}, false,
                                [&ctx](QWidget* parent) {
                                  jx::staff::payroll::chooseStaff(ctx, parent, QStringLiteral("业务员工选择"));
                                  return !ctx.fields().ShuJuID.isEmpty();
                                },
                                QStringLiteral("请选择员工")},
                               {"from", QStringLiteral("开始"), Kind::Date},
                               {"to", QStringLiteral("结束"), Kind::Date}},
                              [w](const jx::kit::QueryInputs& in) { return w->staffQuery(in); }, false};
  s.query = q;
  s.noteColumn = QStringLiteral("DZ_ShuoMing");
  return s;
}

}  // namespace

TJYuanGognYeWuDuiZhang::TJYuanGognYeWuDuiZhang(jx::kit::ClientContext& ctx, QWidget* parent)
    : ListWindow(ctx, description(ctx, this), parent), posting_(ctx, this) {
  auto& l = *list();
  // The posting is set up after ListWindow has built the list, so list() is valid here.
  posting_.carries({&l});  // the voided row stays selected while the void's outcome is unknown
  setActions({
      jx::kit::refreshAction(l, QStringLiteral("更新")),
      {QStringLiteral("员工"), QStringLiteral("业务员工"), QStringLiteral("员工"), true, [this] { staffClick(); }, true},
      {QStringLiteral("作废"), QStringLiteral("业务作废"), QStringLiteral("作废"), true, [this] { voidClick(); }},
      jx::kit::exportAction(l, this, QStringLiteral("业务导出")),
      jx::kit::printAction(l, this, QStringLiteral("业务打印")),
      jx::kit::exitAction(this, QStringLiteral("退出")),
  });

}

// There are three refusals, in this order: no staff member, start after end, and a span of more
// than 30 days. For example, 1 March to 31 March gives daysTo 30 and passes; 1 March to 1 April
// gives 31 and is refused.
std::optional<jx::kit::ListQuery> TJYuanGognYeWuDuiZhang::staffQuery(const jx::kit::QueryInputs& in) {
  if (in.id("staff").isEmpty()) {
    jx::ui::warning(this, kHello, QStringLiteral("请选择业务员工"));
    query()->pickButton("staff")->click();
    return std::nullopt;
  }
  const QDate from = in.date("from"), to = in.date("to");
  const QString refusal = from > to ? QStringLiteral("您输入的开始日期大于结束日期")
                          : from.daysTo(to) > 30 ? QStringLiteral("查询日期最多为30天") : QString();
  if (jx::kit::refused(this, refusal)) {
    query()->field("from")->setFocus();
    return std::nullopt;
  }
  // The dates go into the condition and the status as the fields' text, not as QDate values.
  const QString a = in.text("from"), b = in.text("to");
  jx::kit::ListQuery q;
  q.scoped = false;  // one staff member's business wherever it was booked, as payroll counts it
  q.condition = {QStringLiteral("DZ_RiQi>=:a and DZ_RiQi<=:b and DZ_YuanGongID=:s"),
                 {{QStringLiteral("a"), a}, {QStringLiteral("b"), b}, {QStringLiteral("s"), in.id("staff")}}};
  // The staff member's name and both dates are put in now. {n}, {m} and {k} are left for the list
  // to fill in.
  q.status = jx::kit::statusFrom(QStringLiteral("系统提示：员工《") + in.text("staff") +
                                   QStringLiteral("》从{from}到{to}日共登记 {n} 条业务信息，合计：{m} 页，每页 {k} 条。 "),
                                   {{QStringLiteral("from"), a}, {QStringLiteral("to"), b}});
  return q;
}

void TJYuanGognYeWuDuiZhang::staffClick() {
  // The staff member opened is the one in the selected row's DZ_YuanGongID.
  jx::staff::payroll::showStaff(context(), this, selected(QStringLiteral("DZ_YuanGongID")));
}

void TJYuanGognYeWuDuiZhang::voidClick() {
  // A void whose outcome is still unknown is settled before a new one can start.
  if (posting_.settleOpen()) return;
  // The row is taken before the question and captured by the callback, so the callback removes
  // that row even after the dialog has waited on the user.
  const int row = list()->selectedRow();
  if (row < 0) return;
  if (!jx::ui::question(this, kHello, QStringLiteral("是否确定作废编号：《") + selected(QStringLiteral("DZ_YuanGongID")) +
                                          QStringLiteral("》业务信息")))
    return;
  const QString id = selected(QStringLiteral("DZ_ID"));
  jx::remote::TBatch batch(context().connection(), list()->setup().provider);
  jx::remote::TParams p;
  p.set("id", id);
  QString sql = QStringLiteral("Delete from ") + kTable + QStringLiteral(" where DZ_ID=:id");
  // At the head company no company condition is added, so it can void a row of any company.
  if (context().fields().GongSiID != jx::kit::kHeadCompany) {  // a branch voids only its own rows
    sql += QStringLiteral(" and DZ_GongSiID=:g");
    p.set("g", context().fields().GongSiID);
  }
  // As with the whole-payslip case of addPayout, the 1 makes a delete that touches no row fail the
  // batch. That happens when the row is already gone or belongs to another company.
  batch.execute(sql, p, 1);
  const jx::kit::LogEntry log{QStringLiteral("业务对账管理"), QStringLiteral("作废员工业务"), QStringLiteral("作废成功"),
                              QStringLiteral("作废员工业对账信息")};
  posting_.post(batch, log, {QStringLiteral("员工业务作废失败"), QStringLiteral("员工业务作废")}, [this, row](const jx::posting::Outcome&) {
    list()->removeRow(row);
    jx::ui::information(this, kHello, QStringLiteral("员工业务作废成功,"));
  });
}

void registerCommissionWindow() {
  jx::kit::registerWindow(kCaption, [](jx::kit::ClientContext& ctx) { return new TJYuanGognYeWuDuiZhang(ctx); });
}
