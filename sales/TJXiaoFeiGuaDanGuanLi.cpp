/*
 * Describes and drives the suspended-orders list window. suspendedOrdersSetup fills a
 * ListWindowSetup with the order table joined to the member table, a company scope, the columns, a
 * date and text query tab and a related tab with the clicked order's lines. The constructor adds a
 * totals corner kept in step with the selected row, and the five actions. Resume checks that the
 * order still exists, then hands its number and member name to the sale page through the context
 * fields GongNeng, ShuJu1 and ShuJu2 and docks that page. Void calls voidOrder; after either,
 * removeSelected drops the row from the list.
 */
#include "sales/TJXiaoFeiGuaDanGuanLi.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "members/public/TJKeHuHuiYuanXuanZe.h"
#include "platform/remote/connection.h"
#include "platform/ui/services.h"
#include "sales/posting_rows.h"
#include "sales/sale_posting.h"
#include "kit/client_context.h"
#include "kit/data_call.h"
#include "kit/lists/list_actions.h"
#include "kit/lists/paged_list.h"
#include "kit/lists/query_panel.h"
#include "kit/lists/related_rows.h"
#include "kit/window_registry.h"
#include "kit/texts.h"

namespace {

// Serves as the list's window name and as its print title.
const QString kWindow = QStringLiteral("消费挂单管理");
using jx::kit::kHello;
// Shown both when a resume finds the order gone and when a void reports that nothing was voided.
const QString kGone = QStringLiteral("当前挂单信息已不存在或已处理,");
const QString kQueryFailed = QStringLiteral("查询失败，请确定数据连接或与管理员联系");

}  // namespace

namespace jx::sales {

// The scope lambda keeps a reference to ctx, so the context must outlive every list that runs this
// setup.
jx::kit::ListWindowSetup suspendedOrdersSetup(jx::kit::ClientContext& ctx) {
  using jx::kit::ColumnFormat;
  jx::kit::ListWindowSetup s;
  s.list.windowName = kWindow;
  s.list.countTable = QStringLiteral("XSYW_XiaoFeiGuaDan_SJB");
  // A left join keeps an order whose GD_KeHuID matches no member; its KH_MingCheng comes back
  // empty and the column's formatter shows it as "散客".
  s.list.fromStr = QStringLiteral(
      "XSYW_XiaoFeiGuaDan_SJB left join KHZL_KeHuZiLiaoXiangXi_SJB on XSYW_XiaoFeiGuaDan_SJB.GD_KeHuID=KHZL_KeHuZiLiaoXiangXi_SJB.KH_BianHao");
  s.list.key = QStringLiteral("GD_ID");
  s.list.selectStr = QStringLiteral("GD_ID,GD_DanHao,KH_MingCheng,GD_YouHuiLu,GD_YouHuiJinE,GD_ShuLiang,GD_JinE,GD_YouHuiHouJine,GD_ShuoMing,GD_ShiJian");
  s.list.columns = {{QStringLiteral("GD_DanHao"), QStringLiteral("单号"), 128},
                    // An order without a member is a walk-in's.
                    {QStringLiteral("KH_MingCheng"), QStringLiteral("会员"), 88, ColumnFormat::Text, false, false, true,
                     [](const QString& v) { return v.trimmed().isEmpty() ? QStringLiteral("散客") : v; }},
                    {QStringLiteral("GD_YouHuiLu"), QStringLiteral("优惠率"), 58, ColumnFormat::Number},
                    {QStringLiteral("GD_YouHuiJinE"), QStringLiteral("优惠金额"), 78, ColumnFormat::Money},
                    {QStringLiteral("GD_ShuLiang"), QStringLiteral("数量"), 58, ColumnFormat::Number},
                    {QStringLiteral("GD_JinE"), QStringLiteral("消费总额"), 78, ColumnFormat::Money},
                    {QStringLiteral("GD_YouHuiHouJine"), QStringLiteral("折后总额"), 78, ColumnFormat::Money},
                    {QStringLiteral("GD_ShuoMing"), QStringLiteral("说明"), 158, ColumnFormat::Text, false, true},
                    {QStringLiteral("GD_ShiJian"), QStringLiteral("发生时间"), 138}};
  // GongSiID is read from the context each time the scope is evaluated, not once while the setup
  // is built.
  s.list.scope = [&ctx] {
    return jx::kit::Condition{QStringLiteral("GD_GongSiID=:g"), {{QStringLiteral("g"), ctx.fields().GongSiID}}};
  };
  s.list.startQuery = [] {
    jx::kit::ListQuery q{{}, jx::kit::statusFrom(QStringLiteral("系统提示：共有 {n} 条消费挂单信息，合计：{m} 页，每页 {k} 条。 "))};
    q.failText = QStringLiteral("数据读取失败，请确定数据连接或更新数据连接");
    return q;
  };
  s.list.printTitle = kWindow;
  s.list.pageFailText = jx::kit::kGeneralFailureText;  // a page button's failure is not the window's to catch

  jx::kit::QueryPanelSetup q;
  q.tabCaption = QStringLiteral("挂单查询");
  // Date queries filter on GD_RiQi, while the list shows GD_ShiJian as the time.
  q.dateColumn = QStringLiteral("GD_RiQi");
  q.maxRangeDays = 10;
  // A part of the order number or of the member number finds the order.
  q.fuzzy = {{QStringLiteral("快速查询"), {QStringLiteral("GD_DanHao+GD_KeHuID")}}};
  q.emptyText = QStringLiteral("请输入查询信息");
  q.textHint = QStringLiteral("请输入单号或会员卡号");
  q.fuzzyStatus = QStringLiteral("系统提示：系统共查询到 {n} 条挂单信息，合计：{m} 页，每页 {k} 条。 ");
  q.rangeStatus = QStringLiteral("系统提示：从{from}到{to}日共登记 {n} 条挂单记录，合计：{m} 页，每页 {k} 条。 ");
  q.dayStatus = QStringLiteral("系统提示：{day}日共登记 {n} 条挂单记录，合计：{m} 页，每页 {k} 条。 ");
  q.textFailText = kQueryFailed;
  q.dateFailText = QStringLiteral("查询失败，请确定数据连接或更新数据连接");
  s.query = q;
  s.noteColumn = QStringLiteral("GD_ShuoMing");
  s.enterMovesOn = true;
  // The lines are read with :n bound from the clicked order's GD_DanHao and ordered by GD_ID, so
  // they appear in the order they were stored; the left join keeps a line whose product row is
  // gone, with empty name, size and unit.
  s.related = {{QStringLiteral("挂单商品"),
                QStringLiteral("select GD_BianHaoID,CP_MingCheng,CP_GuiGe,CP_DanWei,GD_ShuLiang,GD_DanJia,GD_HeJi,GD_ShuoMing from "
                               "XSYW_XiaoFeiGuaDanXiangXi_SJB left join XSYW_ChanPinjiBenZiLiaoXiangXi_SJB on "
                               "XSYW_XiaoFeiGuaDanXiangXi_SJB.GD_BianHaoID=XSYW_ChanPinjiBenZiLiaoXiangXi_SJB.CP_BianHao "
                               "where GD_DanHao=:n order by GD_ID"),
                QStringLiteral("GD_DanHao"),
                {{QStringLiteral("GD_BianHaoID"), QStringLiteral("编号"), 88},
                 {QStringLiteral("CP_MingCheng"), QStringLiteral("名称"), 128},
                 {QStringLiteral("CP_GuiGe"), QStringLiteral("规格"), 58},
                 {QStringLiteral("CP_DanWei"), QStringLiteral("单位"), 58},
                 {QStringLiteral("GD_ShuLiang"), QStringLiteral("数量"), 68, ColumnFormat::Number},
                 {QStringLiteral("GD_DanJia"), QStringLiteral("价格"), 78, ColumnFormat::Money},
                 {QStringLiteral("GD_HeJi"), QStringLiteral("合计"), 78, ColumnFormat::Money},
                 {QStringLiteral("GD_ShuoMing"), QStringLiteral("说明"), 188, ColumnFormat::Text, false, true}},
                QStringLiteral("系统提示：单击挂单显示挂单商品。")}};
  // Set after the brace list, whose entry does not include the load-failure text.
  s.related[0].loadFailed = kQueryFailed;
  s.relatedDelayMs = 200;
  return s;
}

}  // namespace jx::sales

TJXiaoFeiGuaDanGuanLi::TJXiaoFeiGuaDanGuanLi(jx::kit::ClientContext& ctx, QWidget* parent)
    : ListWindow(ctx, jx::sales::suspendedOrdersSetup(ctx), parent) {
  auto& l = *list();
  // Widgets: the selected order's totals beside its lines' tab (the list keeps its eight rows);
  // the lines as the order's grid shows them (no running number).
  Label10 = new QLabel(QStringLiteral("0"));
  // These starting texts equal the values the selection handler writes when no row is selected.
  Label12 = new QLabel(QStringLiteral("0.00"));
  auto* totals = new QWidget;
  auto* row = new QHBoxLayout(totals);
  row->setContentsMargins(4, 0, 4, 0);
  row->addWidget(new QLabel(QStringLiteral("合计数量：")));
  row->addWidget(Label10);
  row->addSpacing(24);
  row->addWidget(new QLabel(QStringLiteral("合计金额：")));
  row->addWidget(Label12);
  row->addStretch(1);
  related()->setCornerWidget(totals, Qt::TopRightCorner);
  related()->pane(0)->setColumnHidden(0, true);

  setActions({
      jx::kit::refreshAction(l, QStringLiteral("更新")),
      {QStringLiteral("会员"), {}, {}, false, [this] { SpeedButton7Click(); }},
      {QStringLiteral("消费结算"), QStringLiteral("消费结算"), QStringLiteral("结算"), true, [this] { SpeedButton11Click(); }},
      {QStringLiteral("作废"), QStringLiteral("挂单作废"), QStringLiteral("作废"), true, [this] { SpeedButton12Click(); }},
      {QStringLiteral("退出"), QStringLiteral("退出"), {}, false, [this] { SpeedButton14Click(); }},
  });
  // A row below 0 means nothing is selected, as after removeSelected, and the totals go back to 0
  // and 0.00; otherwise they copy GD_ShuLiang and GD_JinE, the total before the discount, from
  // that row.
  connect(&l, &jx::kit::PagedList::rowSelected, this, [this](int row) {
    Label10->setText(row < 0 ? QStringLiteral("0") : list()->cell(row, QStringLiteral("GD_ShuLiang")).trimmed());
    Label12->setText(row < 0 ? QStringLiteral("0.00") : list()->cell(row, QStringLiteral("GD_JinE")).trimmed());
  });
}

void TJXiaoFeiGuaDanGuanLi::SpeedButton14Click() {
  if (jx::ui::question(this, kHello, QStringLiteral("是否退出当前消费挂单管理"))) close();
}

// The row and the remark are captured first because selectRow(-1) changes the selection they are
// read from; the remark is written back after the removal.
void TJXiaoFeiGuaDanGuanLi::removeSelected() {
  // Gone from the list with nothing selected after it: the totals read 0 and the lines empty,
  // while the remark box still shows the order just handled.
  const int row = list()->selectedRow();
  const QString remark = note()->text();
  list()->selectRow(-1);
  list()->removeRow(row);
  note()->setText(remark);
}

void TJXiaoFeiGuaDanGuanLi::SpeedButton7Click() {
  // A cancelled choice, or a choice that leaves ShuJuID blank, keeps the current list.
  if (!jx::members::chooseMember(context(), this, QStringLiteral("选择会员"))) return;
  const QString chosen = context().fields().ShuJuID.trimmed();
  if (chosen.isEmpty()) return;
  context().goData();
  // The list reruns with only this member's orders, using the same status text as the fuzzy query.
  jx::kit::ListQuery q{jx::kit::Condition{QStringLiteral("GD_KeHuID=:b"), {{QStringLiteral("b"), chosen}}},
                      jx::kit::statusFrom(QStringLiteral("系统提示：系统共查询到 {n} 条挂单信息，合计：{m} 页，每页 {k} 条。 "))};
  q.failText = kQueryFailed;
  list()->run(q);
}

// The existence check reads the table again because the list can be stale: another window may
// already have settled or voided the order, and then kGone is shown and no sale page opens.
void TJXiaoFeiGuaDanGuanLi::SpeedButton11Click() {
  const QString number = selected(QStringLiteral("GD_DanHao"));
  if (number.isEmpty()) return;
  try {
    context().goData();
    if (!jx::sales::readRow(context().connection(), QStringLiteral("select top 1 GD_ID from XSYW_XiaoFeiGuaDan_SJB where GD_DanHao=:n"),
                            {{QStringLiteral("n"), number}})) {
      jx::ui::warning(this, kHello, kGone);
      return;
    }
  } catch (const jx::remote::RemoteError&) {
    jx::ui::warning(this, kHello, QStringLiteral("消费结算失败，请确定数据连接或与管理员联系"));
    return;
  }
  // Without a registered "商品消费管理" window, the fields are left untouched and the order stays in the
  // list.
  const auto open = jx::kit::registeredWindow(QStringLiteral("商品消费管理"));
  if (!open) {
    jx::ui::information(this, kHello, jx::kit::kWindowMissingText);
    return;
  }
  auto& jx = context().fields();
  // These fields must be set before open runs: GongNeng "2" makes the sale page resume order
  // ShuJu1 under the caption ShuJu2 + "挂单结算".
  jx.GongNeng = QStringLiteral("2");
  jx.ShuJu1 = number;
  jx.ShuJu2 = selected(QStringLiteral("KH_MingCheng"));  // "散客" for a walk-in's order
  context().dock(open(context()));
  // The row leaves this list as soon as the sale page is docked, even though the stored order
  // remains until that page settles it.
  removeSelected();
}

void TJXiaoFeiGuaDanGuanLi::SpeedButton12Click() {
  const QString number = selected(QStringLiteral("GD_DanHao"));
  if (number.isEmpty()) return;
  if (!jx::ui::question(this, kHello, QStringLiteral("是否确定作废单号：《") + number + QStringLiteral("》挂单信息\r注意：系统将会自动删除当前全部消费信息")))
    return;
  bool voided = false;
  try {
    context().goData();
    // voidOrder returns false when the order is no longer there to void; a RemoteError skips
    // removeSelected, so the row stays in place.
    voided = jx::sales::voidOrder(context(), number);
  } catch (const jx::remote::RemoteError&) {
    jx::ui::warning(this, kHello, QStringLiteral("挂单信息作废失败，请确定数据连接或与管理员联系"));
    context().goData();
    return;
  }
  // Both results drop the row, since in either case the order is no longer pending.
  removeSelected();
  // An order settled or voided meanwhile is told, not reported as voided.
  if (voided) jx::ui::information(this, kHello, QStringLiteral("挂单信息作废成功,"));
  else jx::ui::warning(this, kHello, kGone);
}
