// The product list's description, its search panel and its special actions.
#include "stock/products/TJChanPinXinXiGuanLi.h"

#include <QAction>
#include <QMenu>

#include "platform/remote/batch.h"
#include "platform/remote/connection.h"
#include "platform/ui/services.h"
#include "kit/client_context.h"
#include "kit/data_call.h"
#include "kit/print_staging.h"
#include "kit/trees/tree_editor.h"
#include "kit/trees/tree_view.h"
#include "stock/products/TJChanPinXiangXiXinXi.h"
#include "stock/public/product_search.h"
#include "kit/texts.h"
#include "stock/public/category_trees.h"

namespace {

// The window's name, used both as the list's window name and as the window of the delete command's
// log entry.
const QString kWindow = QStringLiteral("产品信息管理");
// The product table: the list counts its rows, and the delete command removes a product from it by
// CP_BianHao.
const QString kTable = QStringLiteral("XSYW_ChanPinjiBenZiLiaoXiangXi_SJB");
using jx::kit::kHello;
// The status shared by the quick and the advanced search; statusFrom fills in its {n}, {m} and {k}
// placeholders.
const QString kFound = QStringLiteral("系统提示：系统共查询到 {n} 条产品信息，合计：{m} 页，每页{k} 条。 ");

}  // namespace

namespace jx::stock {

// The product list's description; `company` is stored in the scope and called every time a
// condition is built, so the list follows the current company value, not the one at construction.
jx::kit::PagedListSetup productListSetup(std::function<QString()> company) {
  using jx::kit::ColumnFormat;
  jx::kit::PagedListSetup s;
  s.windowName = kWindow;
  s.countTable = kTable;
  // CP_ID is the list's key, while the record commands find a product by its CP_BianHao.
  s.key = QStringLiteral("CP_ID");
  s.pageSizeUnbounded = true;
  s.selectStr = QStringLiteral("CP_ID,CP_BianHao,CP_MingCheng,CP_LeiXing,CP_GuiGe,CP_DanWei,CP_XiaoShouJia,CP_ShangJiaID,CP_ShuoMing,CP_ShuLiang");
  // The stock quantity is in selectStr and shown with the Count format.
  jx::kit::ListColumn stock{"CP_ShuLiang", QStringLiteral("库存数量"), 68, ColumnFormat::Count};
  stock.exported = false;  // printed, not exported
  stock.printed = true;
  // A long name gives way at the list's width: the price, stock and 说明 after it stay in view.
  s.columns = {{"CP_BianHao", QStringLiteral("编号"), 98},
               {"CP_MingCheng", QStringLiteral("名称"), 158, ColumnFormat::Text, false, true},
               {"CP_LeiXing", QStringLiteral("类型"), 88},
               {"CP_GuiGe", QStringLiteral("规格"), 58},
               {"CP_DanWei", QStringLiteral("单位"), 58},
               {"CP_XiaoShouJia", QStringLiteral("单价"), 88, ColumnFormat::Money},
               stock,
               {"CP_ShuoMing", QStringLiteral("说明"), 168}};
  // The scope limits every query to rows whose CP_GongSiID equals the company text at the moment
  // of the query.
  s.scope = [company = std::move(company)] {
    return jx::kit::Condition{QStringLiteral("CP_GongSiID=:g"), {{QStringLiteral("g"), company()}}};
  };
  s.startStatus = QStringLiteral("系统提示：共有 {n} 条产品信息，合计：{m} 页，每页 {k} 条。 ");
  s.printTitle = QStringLiteral("产品信息详细表");
  s.printQuestion = QStringLiteral("是否打印当前选择产品信息");
  s.printTemplate = QStringLiteral("公司产品信息");
  return s;
}

}  // namespace jx::stock

namespace {

const QString kCategoryEmpty = QStringLiteral("类别为空，请添加产品类别信息");

// The search panel: the quick search and the advanced search on the first page, the
// categories on the second (loaded when it is shown).
jx::kit::QueryPanelSetup queryPanel() {
  using Kind = jx::kit::QueryField::Kind;
  jx::kit::QueryPanelSetup s;
  s.tabCaption = QStringLiteral("产品查询");
  s.width = 268;
  s.doubleClickClears = true;
  s.quick = jx::kit::QuickSearch{QStringLiteral("快速查询"), QStringLiteral("请输入编号、名称、简码查询"),
                                 QStringLiteral("提示：双击可清除输入信息"), [](const QString& typed) {
                                   jx::kit::QueryOutcome q;
                                   // The typed text is trimmed before every check: blank input
                                   // gives only an error, a refused character gives a warning
                                   // titled 警告, and "  A01 " searches for "A01".
                                   if (typed.trimmed().isEmpty()) q.error = QStringLiteral("请输入查询信息");
                                   else if (jx::stock::hasRefusedCharacter(typed.trimmed()))
                                     q = {{}, QStringLiteral("输入有非法字符"), QStringLiteral("警告")};
                                   else q.query = {jx::stock::productTextCondition(typed.trimmed()), jx::kit::statusFrom(kFound), true};
                                   return q;
                                 }};
  s.form = jx::kit::QueryForm{
      QStringLiteral("高级查询"), jx::kit::QueryForm::Place::Group,
      // The categories in a panel under the box.
      {{"category", QStringLiteral("类别"), Kind::Pick, {}, false, {}, {}, jx::stock::productCategoryTree(), kCategoryEmpty},
       {"type", QStringLiteral("类型"), Kind::Choice, jx::stock::productTypes(), true},
       {"name", QStringLiteral("名称"), Kind::Text},
       {"price", QStringLiteral("单价"), Kind::Digits}},
      [](const jx::kit::QueryInputs& in) {
        jx::kit::Condition c;
        // Each filled field adds one clause with andAlso, so every filled field must match: type
        // 服务 and name 螺丝 list only rows with both. The name is compared whole, not as a part.
        if (!in.id("category").isEmpty()) c.andAlso("CP_LeiBieID=:c", {{"c", in.id("category")}});
        if (!in.text("type").isEmpty()) c.andAlso("CP_LeiXing=:t", {{"t", in.text("type")}});
        if (!in.text("name").isEmpty()) c.andAlso("CP_MingCheng=:n", {{"n", in.text("name")}});
        // Prices are stored as text: compared as numbers, so 12.50 is above 4 (a blank matches none).
        if (!in.text("price").isEmpty())
          c.andAlso("CAST(NULLIF(TRIM(CP_XiaoShouJia),'') AS NUMERIC)>=:price", {{"price", in.text("price")}});
        // The advanced search always returns a query; blank fields only leave their clause out.
        return std::optional(jx::kit::ListQuery{c, jx::kit::statusFrom(kFound), true});
      }};
  // The category tab's status puts the clicked node's caption into the sentence, so the operator
  // sees which category was counted.
  s.trees = {{QStringLiteral("产品类别"), jx::stock::productCategoryTree(), {}, true, kCategoryEmpty,
              [](const QString& id, const QString& caption) {
                return std::optional(jx::kit::ListQuery{
                    jx::stock::productCategoryCondition(id),
                    jx::kit::statusFrom(QStringLiteral("系统提示：当前共") + caption + QStringLiteral("查询到 {n} 条产品信息，合计：{m} 页，每页 {k} 条。 ")),
                    true});
              }}};
  return s;
}

}  // namespace

// The company lambda captures `ctx` by reference and trims GongSiID on each call, so `ctx` must
// outlive the window.
TJChanPinXinXiGuanLi::TJChanPinXinXiGuanLi(jx::kit::ClientContext& ctx, QWidget* parent)
    : ListWindow(ctx, {jx::stock::productListSetup([&ctx] { return ctx.fields().GongSiID.trimmed(); }), queryPanel(), {}, {}},
                 parent) {
  setObjectName("TJChanPinXinXiGuanLi");
  // The default opener shows the product dialog. The handlers pass mode "1" to add, "2" to change
  // and "0" to view, with the selected CP_BianHao except when adding.
  openDetails = [this](const QString& mode, const QString& number) { jx::kit::openDetails<TJChanPinXiangXiXinXi>(context(), this, mode, number); };
  using jx::kit::command;
  auto& l = *list();
  setActions({
      jx::kit::refreshAction(l),
      command(this, "添加", "产品信息添加", false, &TJChanPinXinXiGuanLi::ToolButton2Click),
      command(this, "修改", "产品信息修改", true, &TJChanPinXinXiGuanLi::ToolButton3Click),
      command(this, "详细", "产品信息详细", true, &TJChanPinXinXiGuanLi::ToolButton4Click, true),
      command(this, "删除", "产品信息删除", true, &TJChanPinXinXiGuanLi::ToolButton5Click),
      command(this, "标签", "", true, &TJChanPinXinXiGuanLi::ToolButton10Click),
      jx::kit::exportAction(l, this, QStringLiteral("产品信息导出")),
      jx::kit::printAction(l, this, QStringLiteral("产品信息打印")),
      jx::kit::exitAction(this, QStringLiteral("退出")),
  });
  // The popup's own "更新" refreshes the selected row only.
  QAction* GengXin = actions()->popup()->addAction(QStringLiteral("更新"));
  // The popup's 更新 re-reads the selected row through the same path the change command uses after
  // its dialog.
  connect(GengXin, &QAction::triggered, this, &TJChanPinXinXiGuanLi::GengXinClick);
}

// The record commands' permissions are asked by the command bar before these run.
void TJChanPinXinXiGuanLi::ToolButton2Click() {
  // A new product has no row in the list yet, so the whole list is reloaded instead of one row.
  openDetails(QStringLiteral("1"), {});
  list()->GengXin();
}

void TJChanPinXinXiGuanLi::ToolButton3Click() {
  const QString number = selected("CP_BianHao");
  // With no row selected there is no code, and the command does nothing.
  if (number.isEmpty()) return;
  openDetails(QStringLiteral("2"), number);
  // After a change only the selected row is re-read, which keeps the page and the selection in
  // place.
  GengXinClick();
}

void TJChanPinXinXiGuanLi::ToolButton4Click() {
  const QString number = selected("CP_BianHao");
  if (!number.isEmpty()) openDetails(QStringLiteral("0"), number);
}

void TJChanPinXinXiGuanLi::GengXinClick() {
  const QString number = selected("CP_BianHao");
  if (!number.isEmpty()) list()->refreshRow(list()->selectedRow(), "CP_BianHao", number, {"CP_ShuLiang"}, {}, true);  // 库存数量 stays
}

void TJChanPinXinXiGuanLi::ToolButton5Click() {
  // The row is taken before any dialog, and removeRow later uses this same index.
  const int row = list()->selectedRow();
  const QString number = selected("CP_BianHao");
  // No selection: nothing is counted or deleted.
  if (row < 0) return;
  jx::remote::TClientDataSet gosql(context().connection(), "GOSQL");
  // Any stock row that still points at the product's code blocks the delete.
  gosql.CommandText = "select count(KC_ID) from XSYW_ChanPinKuCunQingKuang_SJB where KC_BianHaoID=:n";
  gosql.Params.set("n", number);
  try {
    gosql.Open();
  } catch (const jx::remote::RemoteError&) {
    jx::ui::warning(this, kHello, QStringLiteral("产品信息删除失败"));
    return;
  }
  // IsEmpty guards the read of the first field; a count above zero refuses the delete.
  if (!gosql.IsEmpty() && gosql.Fields(0).AsInteger() > 0) {
    jx::ui::warning(this, kHello, QStringLiteral("当前产品还有库存，不能进行删除操作"));
    return;
  }
  if (!jx::ui::question(this, kHello, QStringLiteral("是否确定删除：《") + selected("CP_MingCheng") +
                                          QStringLiteral("》产品信息\n注意：系统将会自动删除当前产品全部信息")))
    return;
  // One batch: the custom fields, the pictures, the product and its log row, and only while no
  // stock row has appeared for it since the count.
  jx::remote::TBatch batch(context().connection(), "GOSQL");
  const auto n = jx::remote::TParams().set("n", number);
  batch.execute("update XSYW_ChanPinKuCunQingKuang_SJB set KC_BianHaoID=KC_BianHaoID where KC_BianHaoID=:n", n, 0);
  batch.execute("Delete from GG_GongGongZiDingXinXi_SJB where ZD_LeiBieID=:n", n);
  batch.execute("Delete from GG_GongGongTuPian_SJB where TP_LeiBieID=:n", n);
  // The product row is deleted by its code, the same value that the custom-field and picture rows
  // carry in their LeiBieID columns.
  batch.execute("Delete from " + kTable + " where CP_BianHao=:n", n);
  const jx::kit::LogEntry log{kWindow, QStringLiteral("删除产品信息"), QStringLiteral("删除成功"), QStringLiteral("删除产品信息")};
  // If the batch or its log entry fails, the row stays in the list and no success message is
  // shown.
  if (!jx::kit::commitWithLog(context(), batch, log, this, QStringLiteral("产品信息删除失败"), false)) {
    context().goData();
    return;
  }
  // The row is removed locally from the index taken at the start, without reloading the page.
  list()->removeRow(row);
  jx::ui::information(this, kHello, QStringLiteral("产品信息删除成功"));
}

void TJChanPinXinXiGuanLi::ToolButton10Click() {
  const int row = list()->selectedRow();
  if (row < 0) return;
  jx::kit::DanJu label;
  label.BiaoTi = QStringLiteral("产品信息详细表");
  label.BianHao = selected("CP_BianHao");
  // The label's NeiRong slots start at 1 and follow the list below in order: slot 1 holds the code
  // and slot 7 the stock quantity.
  int n = 1;
  for (const char* source : {"CP_BianHao", "CP_MingCheng", "CP_LeiXing", "CP_GuiGe", "CP_DanWei", "CP_XiaoShouJia", "CP_ShuLiang"})
    label.NeiRong[n++] = selected(source);
  label.TiShi = QStringLiteral("是否打印当前产品标签");
  label.MoBan = QStringLiteral("公司产品标签");
  // The label goes to the print staging with its template 公司产品标签 and the confirmation text set
  // above.
  jx::kit::DaYinDanJu(context(), label, this);
}
