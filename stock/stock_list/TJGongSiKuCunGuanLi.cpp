// The company stock list's description, its filters and its delete.
#include "stock/stock_list/TJGongSiKuCunGuanLi.h"

#include <QAction>
#include <QMenu>

#include "platform/remote/batch.h"
#include "platform/ui/services.h"
#include "kit/client_context.h"
#include "kit/data_call.h"
#include "kit/postings/line_grid.h"
#include "stock/public/product_search.h"
#include "kit/texts.h"
#include "stock/public/category_trees.h"

namespace {

// The window's name: the list's window name, the right the delete is checked under, and the window
// of the delete's log entry.
const QString kWindow = QStringLiteral("公司库存管理");
using jx::kit::kHello;
// The right join keeps every stock row even when no product details row matches its KC_BianHaoID;
// such a row shows empty product columns. The listing reads from this join, while startQuery
// counts the stock table alone.
const QString kJoin = QStringLiteral(
    "XSYW_ChanPinjiBenZiLiaoXiangXi_SJB right join XSYW_ChanPinKuCunQingKuang_SJB on "
    "XSYW_ChanPinjiBenZiLiaoXiangXi_SJB.CP_BianHao=XSYW_ChanPinKuCunQingKuang_SJB.KC_BianHaoID");

}  // namespace

namespace jx::stock {

// A blank price or quantity becomes "0" before the multiplication, and a value lineAmount cannot
// read gives "0.00". The result is trimmed to drop the padding of the fixed width, so "12.5" × "3"
// shows "37.50" and a blank price shows "0.00".
QString stockSubtotal(const QString& price, const QString& quantity) {
  return jx::kit::lineAmount(price.trimmed().isEmpty() ? "0" : price, quantity.trimmed().isEmpty() ? "0" : quantity)
      .value_or(QStringLiteral("0.00"))
      .trimmed();
}

// The company and its name are passed as functions and called each time the scope or the start
// query is built, so they are read when the query runs rather than when the setup is made.
jx::kit::PagedListSetup companyStockSetup(std::function<QString()> company, std::function<QString()> companyName) {
  jx::kit::PagedListSetup s;
  s.windowName = kWindow;
  s.countTable = kJoin;
  s.fromStr = kJoin;
  s.key = QStringLiteral("KC_ID");
  s.pageSizeUnbounded = true;
  // 说明 and 更改时间 in colours of their own.
  s.highestColoured = 12;
  s.colourOverrides = {{11, QColor(0xF5F5F5)}, {12, QColor(0xFFC0CB)}};
  // XiJi is not among the selected columns; it and the price shown are derived per row from
  // CP_JinHuoJia and KC_ShuLiang.
  s.selectStr = QStringLiteral("KC_ID,KC_BianHaoID,KC_ShuLiang,CP_JinHuoJia,CP_LeiBieID,CP_LeiXing,CP_MingCheng,CP_GuiGe,CP_DanWei,KC_ShuoMing,KC_ShiJian");
  jx::kit::ListColumn price{"CP_JinHuoJia", QStringLiteral("成本价"), 68, jx::kit::ColumnFormat::Number};
  // The cost price is shown with two decimals, and "0.00" when the stored value is not a number.
  price.derive = [](const auto& field) { return jx::kit::format2(field("CP_JinHuoJia")).value_or(QStringLiteral("0.00")); };
  jx::kit::ListColumn quantity{"KC_ShuLiang", QStringLiteral("库存数量"), 68, jx::kit::ColumnFormat::Number};
  // The exported sheet heads this column with a caption of its own instead of the screen's 库存数量.
  quantity.exportCaption = QStringLiteral("库存情况");
  jx::kit::ListColumn subtotal{"XiaoJi", QStringLiteral("小计"), 88, jx::kit::ColumnFormat::Number};
  subtotal.derive = [](const auto& field) { return stockSubtotal(field("CP_JinHuoJia"), field("KC_ShuLiang")); };
  s.columns = {{"CP_LeiBieID", QStringLiteral("类别"), 88},
               {"CP_LeiXing", QStringLiteral("类型"), 68},
               {"KC_BianHaoID", QStringLiteral("编号"), 98},
               {"CP_MingCheng", QStringLiteral("名称"), 128},
               {"CP_GuiGe", QStringLiteral("规格"), 68},
               {"CP_DanWei", QStringLiteral("单位"), 58},
               price,
               quantity,
               subtotal,
               {"KC_ShuoMing", QStringLiteral("说明"), 158, jx::kit::ColumnFormat::Text, false, true},
               {"KC_ShiJian", QStringLiteral("更改时间"), 118}};
  // Every query is limited to the stock rows of the company that company() returns at that moment,
  // passed as a bound parameter.
  s.scope = [company = std::move(company)] {
    return jx::kit::Condition{QStringLiteral("KC_GongSiID=:g"), {{QStringLiteral("g"), company()}}};
  };
  // The {n}, {m} and {k} placeholders stay in the text for statusFrom; only the company name is
  // put in here.
  s.startQuery = [companyName = std::move(companyName)] {
    jx::kit::ListQuery q{{}, jx::kit::statusFrom(QStringLiteral("系统提示：当前《") + companyName() +
                                                     QStringLiteral("》共有 {n} 产品库存信息，合计：{m} 页，每页{k} 条。 "))};
    q.countTable = QStringLiteral("XSYW_ChanPinKuCunQingKuang_SJB");  // the own rows without the join
    q.failText = QStringLiteral("数据读取失败，请确定数据连接或更新数据连接");
    return q;
  };
  s.printTitle = QStringLiteral("公司库存详细表");
  s.printQuestion = QStringLiteral("是否打印当前选择库存信息");
  s.printTemplate = QStringLiteral("公司库存详细");
  return s;
}

}  // namespace jx::stock

namespace {
// Both functions capture ctx by reference, so the context must outlive this window and its list.
jx::kit::ListWindowSetup description(jx::kit::ClientContext& ctx) {
  jx::kit::ListWindowSetup s;
  s.list = jx::stock::companyStockSetup([&ctx] { return ctx.fields().GongSiID.trimmed(); },
                                        [&ctx] { return ctx.fields().GS_MingCheng.trimmed(); });
  return s;
}
}  // namespace

// The filters narrow the list by category (every company's, as a stock row's product may come from
// any company), type or text.
TJGongSiKuCunGuanLi::TJGongSiKuCunGuanLi(jx::kit::ClientContext& ctx, QWidget* parent)
    : ProductFilteredList(ctx, description(ctx), jx::stock::productCategoryTree(false),
                          {QStringLiteral("请输入查询信息"),
                           QStringLiteral("系统提示：系统共查询到 {n} 条产品库存信息，合计：{m} 页，每页 {k} 条。 "),
                           QStringLiteral("系统提示：当前共有 {n} 条产品信息，合计：{m} 页，每页{k} 条。 "),
                           [](const QString& category) {
                             // The category's name is put into the status text; the placeholders
                             // are left for the list to fill.
                             return QStringLiteral("系统提示：当前") + category +
                                    QStringLiteral("共有 {n} 条产品信息，合计：{m} 页，每页 {k} 条。 ");
                           }},
                          parent) {
  setObjectName("TJGongSiKuCunGuanLi");
  auto& l = *list();

  // Commands
  auto exportStock = jx::kit::exportAction(l, this, QStringLiteral("导出产品库存"));
  // The toolbar caption replaces the one passed to exportAction; printStock's caption is replaced
  // the same way.
  exportStock.text = QStringLiteral("导出库存");
  auto printStock = jx::kit::printAction(l, this, QStringLiteral("打印库存信息"));
  printStock.text = QStringLiteral("打印库存");
  setActions({jx::kit::refreshAction(l, QStringLiteral("更新")), exportStock, printStock,
              jx::kit::exitAction(this, QStringLiteral("退出"))});
  // Delete exists only in the row popup and as a row action, not on the toolbar. With fewer than
  // two popup actions, value(1) is null and Qt appends it at the end.
  QMenu* popup = actions()->popup();
  ShanChu = new QAction(QStringLiteral("删除产品库存"), popup);
  popup->insertAction(popup->actions().value(1), ShanChu);
  l.addRowAction(ShanChu);
  connect(ShanChu, &QAction::triggered, this, &TJGongSiKuCunGuanLi::deleteStock);
}

// Checks the right, the selection and the operator's answer, then deletes in one logged batch. On
// failure the row stays and the data connection is handed to goData; on success the row is removed
// locally without a reload.
void TJGongSiKuCunGuanLi::deleteStock() {
  // Without the 删除 right of this window the method returns here and writes nothing.
  if (!context().functionGranted(kWindow, QStringLiteral("删除"))) return;
  const int row = list()->selectedRow();
  if (row < 0) return;
  if (!jx::ui::question(this, kHello, QStringLiteral("是否确定删除产品库存《") + selected("CP_MingCheng") + QStringLiteral("》信息")))
    return;
  // Only the own company's row of the product: another company's stock is not this list's to delete.
  jx::remote::TBatch batch(context().connection(), "GOSQL");
  // The row is matched by product number and company rather than by the list's KC_ID, so every row
  // of that product for this company goes.
  batch.execute("Delete from XSYW_ChanPinKuCunQingKuang_SJB where KC_BianHaoID=:b and KC_GongSiID=:g",
                jx::remote::TParams().set("b", selected("KC_BianHaoID")).set("g", context().fields().GongSiID.trimmed()));
  const jx::kit::LogEntry log{kWindow, QStringLiteral("删除库存信息"), QStringLiteral("删除成功"), QStringLiteral("删除库存信息")};
  if (!jx::kit::commitWithLog(context(), batch, log, this, QStringLiteral("库存信息删除失败"), false)) {
    context().goData();
    return;
  }
  // The list is not reloaded, so the page and the status line stay as they were.
  list()->removeRow(row);
  jx::ui::information(this, kHello, QStringLiteral("库存信息删除成功,"));
}
