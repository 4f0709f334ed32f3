// The movement list's description, its two searches, the choosers, delete and print.
#include "stock/movements/TJKuCunBianDongQingKuang.h"

#include <QComboBox>

#include "platform/remote/batch.h"
#include "platform/ui/services.h"
#include "kit/client_context.h"
#include "kit/data_call.h"
#include "kit/lists/lookup_text.h"
#include "kit/print_staging.h"
#include "kit/window_registry.h"
#include "staff/public/company_chooser.h"
#include "kit/texts.h"

namespace {

// The window's name serves twice: as the list's window name and as the first field of the delete's
// log entry.
const QString kWindow = QStringLiteral("库存变动情况");
using jx::kit::kHello;

// The head company sees every company's vouchers.
jx::kit::Condition ownScope(jx::kit::ClientContext& ctx) {
  // deleteVoucher reads this same condition's where text and its parameter g directly, so listing
  // and deleting are narrowed by one rule.
  return jx::kit::Condition{}.andCompany(QStringLiteral("BD_GongSiID"), ctx.fields().GongSiID);
}

// The panel: the number search, and the search by type, operator, company and dates.
jx::kit::QueryPanelSetup queryPanel(jx::kit::ClientContext& ctx) {
  using Kind = jx::kit::QueryField::Kind;
  // Status template for the form search; statusFrom fills {n}, {m} and {k}, as it does for the
  // quick search's own text below.
  const QString found = QStringLiteral("系统提示：系统共查询到 {n} 条库存变动信息，合计：{m} 页，每页{k} 条。 ");
  jx::kit::QueryPanelSetup s;
  s.width = 218;
  // Each typed text becomes a new query whose only test is a containment match on BD_DanHao; the
  // type, operator, company and date inputs of the form play no part in it.
  s.quick = jx::kit::QuickSearch{QStringLiteral("快速查询"), QStringLiteral("请输入单号"), {}, [](const QString& typed) {
                                   jx::kit::QueryOutcome q;
                                   q.query = {jx::kit::containsText({QStringLiteral("BD_DanHao")}, typed),
                                              jx::kit::statusFrom(QStringLiteral("系统提示：系统共查询到 {n} 条变动信息，合计：{m} 页，每页{k} 条。 ")),
                                              true};
                                   q.query.failText = QStringLiteral("查询失败，请确定数据连接或更新数据连接");
                                   return q;
                                 }};
  s.form = jx::kit::QueryForm{
      QStringLiteral("条件查询"), jx::kit::QueryForm::Place::Group,
      {{"type", QStringLiteral("类型"), Kind::Choice, {QStringLiteral("产品调拨"), QStringLiteral("产品出库"), QStringLiteral("产品入库")}},
       // The shell's operator chooser, as the counter-money windows open it.
       {"operator", QStringLiteral("操作员"), Kind::Pick, {}, false,
        [&ctx](QWidget* parent) {
          // The chooser is looked up by its registered name at every pick. When none is
          // registered, the pick reports false instead of calling an empty function.
          const auto choose = jx::kit::registeredChooser(QStringLiteral("操作员工选择"));
          return choose && choose(ctx, parent);
        }},
       {"company", QStringLiteral("店铺"), Kind::Pick, {}, false,
        [&ctx](QWidget* parent) { return jx::staff::openCompanyChooser(ctx, parent); }},
       {"from", QStringLiteral("时间"), Kind::Date},
       {"to", QStringLiteral("至"), Kind::Date}},
      [found](const jx::kit::QueryInputs& in) {
        jx::kit::Condition c;
        // Company, operator and type each narrow the search only when given. For example, type
        // 产品入库 with no company or operator yields just the type test plus the date range.
        if (!in.id("company").isEmpty()) c.andAlso(QStringLiteral("BD_GongSiID=:cg"), {{QStringLiteral("cg"), in.id("company")}});
        if (!in.id("operator").isEmpty()) c.andAlso(QStringLiteral("BD_CaoZuoYuanID=:co"), {{QStringLiteral("co"), in.id("operator")}});
        if (!in.text("type").isEmpty()) c.andAlso(QStringLiteral("BD_LeiXing=:ct"), {{QStringLiteral("ct"), in.text("type")}});
        // The date range is always applied, both bounds inclusive, using the two date inputs' text
        // as the bound values.
        c.andAlso(QStringLiteral("BD_RiQi>=:d1 and BD_RiQi<=:d2"), {{QStringLiteral("d1"), in.text("from")}, {QStringLiteral("d2"), in.text("to")}});
        jx::kit::ListQuery q{c, jx::kit::statusFrom(found), true};
        q.failText = QStringLiteral("查询失败，请确定数据连接或与管理员联系");
        // This builder never declines: every submitted form yields a query.
        return std::optional(q);
      }};
  return s;
}

jx::kit::ListWindowSetup description(jx::kit::ClientContext& ctx) {
  jx::kit::ListWindowSetup s;
  auto& l = s.list;
  l.windowName = kWindow;
  // Rows are counted on the voucher table alone but fetched through a left join, so a voucher
  // whose operator row is gone still lists, with an empty operator name.
  l.countTable = QStringLiteral("XSYW_KuCunBianDing_SJB");
  l.fromStr = QStringLiteral(
      "XSYW_KuCunBianDing_SJB left join CZY_CaoZuoYuanGong_SJB on "
      "XSYW_KuCunBianDing_SJB.BD_CaoZuoYuanID=CZY_CaoZuoYuanGong_SJB.CZY_CaoZuoYuanID");
  l.key = QStringLiteral("BD_ID");
  l.pageSizeUnbounded = true;
  // BD_ID is fetched for the list's key but has no column of its own among those shown.
  l.selectStr = QStringLiteral("BD_ID,BD_DanHao,BD_LeiXing,BD_HeJiShuLiAng,BD_HeJiJinE,BD_ZhaiYao,CZY_XingMing,BD_ShiJian");
  l.columns = {{"BD_DanHao", QStringLiteral("单号"), 118},
               // Kind and count as wide as their contents: the totals stay in view beside the lines.
               {"BD_LeiXing", QStringLiteral("类型"), 0},
               {"BD_HeJiShuLiAng", QStringLiteral("数量"), 0, jx::kit::ColumnFormat::Number},
               {"BD_HeJiJinE", QStringLiteral("总价"), 78, jx::kit::ColumnFormat::Money},
               {"BD_ZhaiYao", QStringLiteral("摘要"), 158, jx::kit::ColumnFormat::Text, false, true},
               {"CZY_XingMing", QStringLiteral("操作员"), 78},
               {"BD_ShiJian", QStringLiteral("发生时间"), 120}};
  // The scope is rebuilt each time the list asks for it, reading the company id from the context
  // at that moment. Because ctx is captured by reference, it must outlive the window.
  l.scope = [&ctx] { return ownScope(ctx); };
  l.startStatus = QStringLiteral("系统提示：共有 {n} 条库存变动信息，合计：{m} 页，每页{k} 条。 ");
  l.startFailText = QStringLiteral("数据读取失败，请确定数据连接或更新数据连接");
  l.printTitle = QStringLiteral("库存变动详细表");
  l.exportQuestion = QStringLiteral("数据导出成功，是否打开当前数据，");
  // The lines of the selected voucher; a line whose product is gone still shows.
  s.related = {{QStringLiteral("产品信息"),
                QStringLiteral("select BD_DanHao,CP_MingCheng,CP_GuiGe,CP_DanWei,BD_ShuLiang,BD_DanJia,BD_HeJi,BD_ShuoMing "
                               "from XSYW_ChanPinKuCunBianDingXiangXi_SJB left join XSYW_ChanPinjiBenZiLiaoXiangXi_SJB on "
                               "XSYW_ChanPinKuCunBianDingXiangXi_SJB.BD_BianHaoID=XSYW_ChanPinjiBenZiLiaoXiangXi_SJB.CP_BianHao "
                               "where BD_DanHao=:n"),
                QStringLiteral("BD_DanHao"),
                // A long name gives way at the pane's width, unit and count are as wide as their
                // contents: the amounts after them stay in view.
                {{"BD_DanHao", QStringLiteral("编号"), 118},
                 {"CP_MingCheng", QStringLiteral("名称"), 64, jx::kit::ColumnFormat::Text, false, true},
                 {"CP_GuiGe", QStringLiteral("规格"), 68},
                 {"CP_DanWei", QStringLiteral("单位"), 0},
                 {"BD_ShuLiang", QStringLiteral("数量"), 0, jx::kit::ColumnFormat::Number},
                 {"BD_DanJia", QStringLiteral("单价"), 68, jx::kit::ColumnFormat::Money},
                 {"BD_HeJi", QStringLiteral("合计"), 68, jx::kit::ColumnFormat::Money},
                 {"BD_ShuoMing", QStringLiteral("说明"), 158}},
                QStringLiteral("系统提示：当前单共有 0 条产品信息。")}};
  // Before any voucher's lines are loaded, the pane shows the zero-count text given above; after a
  // load, {n} is that voucher's line count.
  s.related[0].loadedStatus = QStringLiteral("系统提示：当前单共有 {n} 条产品信息。");
  s.related[0].quietLoad = true;
  // The lines under the vouchers: beside them at 1,366 pixels neither list kept its numbers,
  // amounts and times in view.
  s.relatedDelayMs = 300;
  s.query = queryPanel(ctx);
  return s;
}

}  // namespace

TJKuCunBianDongQingKuang::TJKuCunBianDongQingKuang(jx::kit::ClientContext& ctx, QWidget* parent)
    : ListWindow(ctx, description(ctx), parent), posting_(ctx, this) {
  setObjectName("TJKuCunBianDongQingKuang");
  auto& l = *list();
  posting_.carries({&l});  // the deleted voucher stays selected while the delete's outcome is unknown
  // Nothing is chosen at first; the box says what it asks for.
  qobject_cast<QComboBox*>(query()->field(QStringLiteral("type")))->setPlaceholderText(QStringLiteral("请选择类型"));

  // Commands
  setActions({jx::kit::refreshAction(l, QStringLiteral("更新")),
              {QStringLiteral("删除"), QStringLiteral("记录删除"), QStringLiteral("删除"), true, [this] { deleteVoucher(); }},
              jx::kit::exportAction(l, this, QStringLiteral("记录导出")),
              {QStringLiteral("打印"), QStringLiteral("记录打印"), QStringLiteral("打印"), true, [this] { printVoucher(); }},
              jx::kit::exitAction(this, QStringLiteral("退出"))});
}

void TJKuCunBianDongQingKuang::deleteVoucher() {
  // A true from settleOpen ends this delete before the operator is asked anything, so two deletes
  // never overlap.
  if (posting_.settleOpen()) return;
  const int row = list()->selectedRow();
  // Without a selected row there is no voucher number to delete, and nothing happens.
  if (row < 0) return;
  const QString number = selected("BD_DanHao");
  if (!jx::ui::question(this, kHello, QStringLiteral("是否确定删除单号：《") + number + QStringLiteral("》库存变动信息\n注意：系统将会自动删除当前全部信息")))
    return;
  // Lines, header and log row as one batch: never lines without their header or the reverse.
  // A company other than the head deletes only its own voucher of that number.
  jx::remote::TBatch batch(context().connection(), "GOSQL");
  const auto scope = ownScope(context());
  jx::remote::TParams header;
  header.set("n", number);
  // Both statements share these parameters. n is always set; g is set only when the scope adds a
  // company test. Without one, every voucher of that number matches.
  QString where = QStringLiteral("BD_DanHao=:n");
  if (!scope.where.isEmpty()) {
    where += QStringLiteral(" and ") + scope.where;
    header.set("g", scope.params.value("g"));
  }
  // Lines go first, while their header still exists for the exists test. Reversed, the subquery
  // would find no header and the lines would stay behind. The test also limits the line delete to
  // a header inside the company scope.
  batch.execute("Delete from XSYW_ChanPinKuCunBianDingXiangXi_SJB where BD_DanHao=:n and exists (select 1 from XSYW_KuCunBianDing_SJB where " +
                    where + ")",
                header);
  // The header delete uses the same where text and parameters as the exists test above, so it
  // removes exactly the header that test matched.
  batch.execute("Delete from XSYW_KuCunBianDing_SJB where " + where, header);
  const jx::kit::LogEntry log{kWindow, QStringLiteral("删除库存变动信息"), QStringLiteral("删除成功"), QStringLiteral("删除库变动信息")};
  // The callback removes the row index taken before the question, then confirms the delete to the
  // operator.
  posting_.post(batch, log, {QStringLiteral("库存变动信息删除失败"), QStringLiteral("库存变动信息删除")},
                [this, row](const jx::posting::Outcome&) {
                  list()->removeRow(row);
                  jx::ui::information(this, kHello, QStringLiteral("库存变动信息删除成功,"));
                });
}

void TJKuCunBianDongQingKuang::printVoucher() {
  // Printing needs a selected voucher; without one it does nothing.
  if (list()->selectedRow() < 0) return;
  jx::kit::DanJu d;
  d.BiaoTi = QStringLiteral("库存变动详细表");
  d.BianHao = selected("BD_DanHao");
  // The header fields fill numbered slots 1 to 6 of the print template, and the total amount gets
  // the currency sign appended.
  d.NeiRong = {{1, selected("BD_LeiXing")}, {2, selected("BD_HeJiShuLiAng")}, {3, selected("BD_HeJiJinE") + QStringLiteral("元")},
               {4, selected("BD_ZhaiYao")}, {5, selected("CZY_XingMing")}, {6, selected("BD_ShiJian")}};
  // The lines come from the pane as it is shown, not read again, so the print carries exactly the
  // rows on screen for the selected voucher.
  const jx::kit::ListView* lines = related()->pane(0);
  for (int r = 0; r < lines->rowCount(); ++r) {
    QStringList cells;
    // The cell order here follows the pane's column order, and each cell is trimmed before it goes
    // into the print.
    for (const char* source :
         {"BD_DanHao", "CP_MingCheng", "CP_GuiGe", "CP_DanWei", "BD_ShuLiang", "BD_DanJia", "BD_HeJi", "BD_ShuoMing"})
      cells << lines->cell(r, QString::fromLatin1(source)).trimmed();
    d.XiangXi.push_back(cells);
  }
  d.TiShi = QStringLiteral("入库成功，是否打印当前库存变动情况信息");
  d.MoBan = QStringLiteral("库存变动详细");
  jx::kit::DaYinDanJu(context(), d, this);
}
