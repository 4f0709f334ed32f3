// The supplier list: its description for the kit's list window and its own actions.
#include "stock/suppliers/TJShangJiaZiLiaoGuanLi.h"

#include <QMenu>
#include <QToolButton>

#include "platform/plugin/telephony_channel.h"
#include "platform/remote/batch.h"
#include "platform/ui/services.h"
#include "kit/contact_links.h"
#include "kit/data_call.h"
#include "kit/dial_request.h"
#include "kit/lists/list_actions.h"
#include "kit/lists/paged_list.h"
#include "stock/public/category_trees.h"
#include "stock/suppliers/TJShangJiaXiangXiXinXi.h"
#include "kit/texts.h"

namespace {

// The window's name: the list's window name and the window of the delete's log entry.
const QString kWindow = QStringLiteral("商家资料管理");
using jx::kit::kHello;
const QString kTable = QStringLiteral("SJZL_ShangJiaJiBenXianXi_SJB");
// The supplier number column, used both as the key passed to the dialog and to the delete.
const QString kNumber = QStringLiteral("SJ_BianHao");

// Selects the URL builder in openLink; any value other than kQQ and kWeb is treated as e-mail.
enum LinkKind { kQQ, kWeb, kMail };

// The pattern search's items in the order shown; the exact search compares all nine columns.
const std::pair<const char*, const char*> kFuzzy[] = {
    {"按商家编号查询", "SJ_BianHao"}, {"按商家名称查询", "SJ_MingCheng"}, {"按商家电话查询", "SJ_DianHua"},
    {"按商家手机查询", "SJ_ShouJi"},  {"按商家QQ查询", "SJ_QQ"},          {"按商家网址查询", "SJ_WangZhi"},
    {"按法人代表查询", "SJ_FaRen"}};
// Unlike the pattern items, the exact search also compares 传真 and 电子信箱.
const char* const kExact[] = {"SJ_BianHao", "SJ_MingCheng", "SJ_DianHua", "SJ_ShouJi", "SJ_ChuanZhen",
                              "SJ_QQ",      "SJ_Email",     "SJ_WangZhi", "SJ_FaRen"};

// The designated initializers must follow the member order of PagedListSetup, or the code does not
// compile; members not named keep their defaults.
jx::kit::PagedListSetup listSetup(jx::kit::ClientContext& ctx) {
  using jx::kit::ColumnFormat;
  return {
      .windowName = kWindow,
      .countTable = kTable,
      .key = QStringLiteral("SJ_ID"),
      // The key SJ_ID is the list's own hidden column; export and print start at the number.
      .columns = {{kNumber, QStringLiteral("编号"), 78},
                  {"SJ_MingCheng", QStringLiteral("名称"), 158},
                  {"SJ_DianHua", QStringLiteral("电话"), 78},
                  {"SJ_ShouJi", QStringLiteral("手机"), 88},
                  {"SJ_ChuanZhen", QStringLiteral("传真"), 88},
                  {"SJ_QQ", QStringLiteral("QQ"), 88},
                  {"SJ_WangZhi", QStringLiteral("网址"), 128},
                  {"SJ_Email", QStringLiteral("电子信箱"), 128},
                  {"SJ_DiZhi", QStringLiteral("商家地址"), 158},
                  {"SJ_ZuiJinLianXiShiJian", QStringLiteral("最近联系时间"), 118},
                  {"SJ_ShuoMing", QStringLiteral("说明"), 158, ColumnFormat::Text, false, true},
                  {"SJ_RiQi", QStringLiteral("创建日期"), 78}},
      .pageSizeUnbounded = true,
      .scope = [&ctx] { return jx::kit::Condition{"SJ_GongSiID=:g", {{"g", ctx.fields().GongSiID.trimmed()}}}; },
      .startStatus = QStringLiteral("系统提示：共有 {n} 条商家信息，合计：{m} 页，每页{k} 条。 "),
      .printTitle = QStringLiteral("商家资料详细表"),
      .printQuestion = QStringLiteral("是否打印当前选择商家信息"),
      .printTemplate = QStringLiteral("商家资料信息"),
  };
}

}  // namespace

namespace jx::stock {

// Builds the panel's date, day and text queries: one pattern item per kFuzzy entry, each searching
// one column, and one exact item over all of kExact. Dates are limited to a range of 30 days, and
// text containing any of "=,+-?/" is refused.
jx::kit::QueryPanelSetup supplierQueryPanel() {
  jx::kit::QueryPanelSetup s{
      .tabCaption = QStringLiteral("商家查询"),
      .dateColumn = "SJ_RiQi",
      .maxRangeDays = 30,
      .emptyText = QStringLiteral("请输入要查询的信息"),
      .textHint = QStringLiteral("请输入查询信息"),
      .refusedCharacters = QStringLiteral("=,+-?/"),
      .dayStatus = QStringLiteral("系统提示：{day}日共登记 {n} 条商家信息，合计：{m} 页，每页 {k} 条。 "),
      .rangeStatus = QStringLiteral("系统提示：从{from}到{to}日共登记 {n} 条商家信息，合计：{m} 页，每页 {k} 条。 "),
      .exactStatus = QStringLiteral("系统提示：系统共查询到 {n} 条商家信息，合计：{m} 页，每页 {k} 条。 "),
      .fuzzyStatus = QStringLiteral("系统提示：系统共查询到 {n} 条商家信息，合计：{m} 页，每页 {k} 条。 "),
      .dateCaption = QStringLiteral("查询方式"),
  };
  // Captions hold Chinese and are read as UTF-8; column names are plain ASCII and read as Latin-1.
  for (const auto& [caption, column] : kFuzzy) s.fuzzy.push_back({QString::fromUtf8(caption), {QString::fromLatin1(column)}});
  s.fuzzyDefault = 3;  // "按商家手机查询"
  QStringList all;
  for (const char* column : kExact) all << QString::fromLatin1(column);
  // A single exact item, so the operator cannot narrow the exact comparison to fewer columns.
  s.exact = {{QStringLiteral("全精确方式查询"), all}};
  return s;
}

// Matches the category by name, trimmed. andCompany then decides which companies' rows are
// included. scoped is false, so the list's own-company scope is not added on top, and keepPage
// keeps the operator on the current page.
jx::kit::ListQuery supplierCategoryQuery(const QString& company, const QString& category) {
  jx::kit::Condition c{QStringLiteral("SJ_LeiBieID=:c"), {{QStringLiteral("c"), category.trimmed()}}};
  c.andCompany(QStringLiteral("SJ_GongSiID"), company);
  jx::kit::ListQuery q{c, jx::kit::statusFrom(QStringLiteral("系统提示：当前类别共查询到 {n} 条商家信息，合计：{m} 页，每页 {k} 条。 "))};
  q.keepPage = true;
  q.scoped = false;
  return q;
}

// The supplier's number is the only parameter, shared by all six statements. Rows that hang on the
// supplier are deleted before the supplier row, all in the caller's batch, so they are committed
// or fail together.
void addSupplierDeleteSteps(jx::remote::TBatch& batch, const QString& number) {
  jx::remote::TParams p;
  p.set(QStringLiteral("n"), number.trimmed());
  // Table and column names are constants; only the number is a value.
  for (const char* sql : {"Delete from GG_GongGongZiDingXinXi_SJB where ZD_LeiBieID=:n",
                          "Delete from GG_GongGongTuPian_SJB where TP_LeiBieID=:n",
                          "Delete from SJZL_ShangJiaXiangGuanlianXiRen_SJB where I_ShangJiaID=:n",
                          "Delete from SJZL_ShangJiYeWuDuiZhangXiangXi_SJB where DZ_ShangJiaID=:n",
                          "Delete from SJZL_ShangJiaCaiWuDuiZhangXiangXi_SJB where I_ShangJiaID=:n",
                          "Delete from SJZL_ShangJiaJiBenXianXi_SJB where SJ_BianHao=:n"})
    batch.execute(QString::fromUtf8(sql), p);
}

}  // namespace jx::stock

namespace {

// The panel with the category tab: every company's categories, loaded before the list.
jx::kit::QueryPanelSetup queryPanel(jx::kit::ClientContext& ctx) {
  // Adds a category tab to the shared panel, with the tree of every company's supplier categories.
  jx::kit::QueryPanelSetup s = jx::stock::supplierQueryPanel();
  s.trees = {{QStringLiteral("商家类别"), jx::stock::supplierCategoryTree(false), {}, false, {},
              [&ctx](const QString&, const QString& caption) {
                // The node's caption is used, not its id, because a supplier stores its category
                // by name.
                jx::kit::ListQuery q = jx::stock::supplierCategoryQuery(ctx.fields().GongSiID, caption);
                q.failText = QStringLiteral("查询失败");
                // Every node gives a query; none is refused here.
                return std::optional(q);
              }}};
  return s;
}

}  // namespace

TJShangJiaZiLiaoGuanLi::TJShangJiaZiLiaoGuanLi(jx::kit::ClientContext& ctx, QWidget* parent)
    : ListWindow(ctx, {listSetup(ctx), queryPanel(ctx), {}, {}}, parent) {
  setObjectName(QStringLiteral("TJShangJiaZiLiaoGuanLi"));
  // The dialog opener defaults to the kit's details dialog for suppliers.
  openSupplierDialog = jx::kit::openDetails<TJShangJiaXiangXiXinXi>;
  using jx::kit::command;
  auto& l = *list();
  // The second text of each command is the name orderMenu refers to below, so a change to one must
  // be made to the other.
  setActions({
      jx::kit::refreshAction(l, QStringLiteral("更新")),
      command(this, "添加", "商家资料添加", false, &TJShangJiaZiLiaoGuanLi::TianJiaClick),
      command(this, "修改", "客户资料修改", true, &TJShangJiaZiLiaoGuanLi::XiuGaiClick),
      command(this, "删除", "客户资料删除", true, &TJShangJiaZiLiaoGuanLi::ShanChuClick),
      command(this, "详细", "客户资料详细", true, &TJShangJiaZiLiaoGuanLi::XiangXiClick, true),
      command(this, "联系", "", true, &TJShangJiaZiLiaoGuanLi::N19Click),
      command(this, "短信", "发送商家短信", true, &TJShangJiaZiLiaoGuanLi::DuanXinClick),
      jx::kit::exportAction(l, this, QStringLiteral("导出商家信息")),
      jx::kit::printAction(l, this, QStringLiteral("打印选择信息")),
      jx::kit::exitAction(this, QStringLiteral("退出")),
  });
  // The second list maps the entry 发送电子信箱 to the name 发送电子邮件 that orderMenu uses.
  LianXi = contactMenu({{QStringLiteral("拨打商家电话"), [this] { N36Click(); }},
                        {QStringLiteral("拨打商家传真"), [this] { N18Click(); }},
                        {QStringLiteral("拨打商家手机"), [this] { N19Click(); }},
                        {QStringLiteral("联系商家QQ"), [this] { N30Click(); }},
                        {QStringLiteral("发送电子信箱"), [this] { N37Click(); }},
                        {QStringLiteral("访问商家网站"), [this] { N16Click(); }}},
                       {{QStringLiteral("发送电子信箱"), QStringLiteral("发送电子邮件")}});
  // The row menu in the order the operator knows: the ways of contact and the SMS between
  // "客户资料详细" and the export.
  jx::kit::orderMenu(actions()->popup(), {"更新", "商家资料添加", "客户资料修改", "客户资料删除", "客户资料详细",
                                          "拨打商家电话", "拨打商家手机", "拨打商家传真", "发送商家短信", "联系商家QQ",
                                          "访问商家网站", "发送电子邮件", "导出商家信息", "打印选择信息", "退出"});
  // "联系" itself dials the mobile; its arrow drops the other ways of contact down.
  QToolButton* contact = button(QStringLiteral("联系"));
  contact->setMenu(LianXi);
  contact->setPopupMode(QToolButton::MenuButtonPopup);
}

// Mode "1" with no number opens an empty supplier to add. The list is reloaded after every dialog,
// whatever the operator did there.
void TJShangJiaZiLiaoGuanLi::TianJiaClick() {
  openSupplierDialog(context(), this, QStringLiteral("1"), QString());
  list()->GengXin();
}

void TJShangJiaZiLiaoGuanLi::XiuGaiClick() {
  // Mode "2" edits the supplier with the selected row's number.
  openSupplierDialog(context(), this, QStringLiteral("2"), selected(kNumber));
  list()->GengXin();
}

void TJShangJiaZiLiaoGuanLi::XiangXiClick() {
  // Mode "0" only shows the supplier; the dialog then disables its category button.
  openSupplierDialog(context(), this, QStringLiteral("0"), selected(kNumber));
  list()->GengXin();
}

void TJShangJiaZiLiaoGuanLi::ShanChuClick() {
  // Without a selected row nothing happens and nothing is asked.
  const int row = list()->selectedRow();
  if (row < 0) return;
  const QString number = selected(kNumber);
  if (!jx::ui::question(this, kHello,
                        QStringLiteral("是否确定删除编号：《") + number + QStringLiteral("》《") + selected("SJ_MingCheng") +
                            QStringLiteral("》商家信息") + "\r" + QStringLiteral("注意：系统将会自动删除当前商家全部信息")))
    return;
  // One batch for the supplier and every row hanging on it; a failed commit leaves the list as it
  // was and hands the connection to goData.
  jx::remote::TBatch batch(context().connection(), QStringLiteral("SQL"));
  jx::stock::addSupplierDeleteSteps(batch, number);
  const jx::kit::LogEntry log{kWindow, QStringLiteral("删除商家信息"), QStringLiteral("删除成功"), QStringLiteral("删除商家信息")};
  if (!jx::kit::commitWithLog(context(), batch, log, this, QStringLiteral("商家信息删除失败"), false)) {
    context().goData();
    return;
  }
  list()->removeRow(row);  // no reload: the status line stays
  jx::ui::information(this, kHello, QStringLiteral("商家信息删除成功,"));
}

void TJShangJiaZiLiaoGuanLi::DuanXinClick() {
  // The SMS goes to the selected supplier's mobile number.
  context().smsTo(selected(QStringLiteral("SJ_ShouJi")));
}

// kind must be 0, 1 or 2, as passed by N36Click, N18Click and N19Click; it selects both the dial
// target and the column the number is read from.
void TJShangJiaZiLiaoGuanLi::dial(int kind) {
  using jx::plugin::DialTarget;
  static const std::pair<DialTarget, const char*> kinds[] = {
      {DialTarget::SupplierPhone, "SJ_DianHua"}, {DialTarget::SupplierFax, "SJ_ChuanZhen"}, {DialTarget::SupplierMobile, "SJ_ShouJi"}};
  // The supplier's name goes with the number.
  jx::kit::dialRequest(this, kinds[kind].first, selected(QStringLiteral("SJ_MingCheng")), selected(QString::fromLatin1(kinds[kind].second)));
}

void TJShangJiaZiLiaoGuanLi::N36Click() { dial(0); }
void TJShangJiaZiLiaoGuanLi::N18Click() { dial(1); }
void TJShangJiaZiLiaoGuanLi::N19Click() { dial(2); }

void TJShangJiaZiLiaoGuanLi::openLink(const QString& column, const QString& invalidText, int kind) {
  // The raw column value goes to the builder, and ListWindow::openLink receives the built URL with
  // the text for an unusable one.
  const QString value = selected(column);
  ListWindow::openLink(kind == kQQ ? jx::kit::qqChatUrl(value) : kind == kWeb ? jx::kit::webUrl(value) : jx::kit::mailUrl(value),
                       invalidText);
}

void TJShangJiaZiLiaoGuanLi::N30Click() { openLink(QStringLiteral("SJ_QQ"), QStringLiteral("当前商家的QQ号码无效，无法发起聊天"), kQQ); }
void TJShangJiaZiLiaoGuanLi::N16Click() { openLink(QStringLiteral("SJ_WangZhi"), QStringLiteral("当前商家的网址无效，无法访问"), kWeb); }
void TJShangJiaZiLiaoGuanLi::N37Click() { openLink(QStringLiteral("SJ_Email"), QStringLiteral("当前商家的电子信箱无效，无法发送邮件"), kMail); }
