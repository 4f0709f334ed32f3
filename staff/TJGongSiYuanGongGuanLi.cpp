// The staff list: its description for the kit's list window and its own actions.
#include "staff/TJGongSiYuanGongGuanLi.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

#include "platform/plugin/telephony_channel.h"
#include "platform/remote/dataset.h"
#include "platform/ui/services.h"
#include "kit/data_call.h"
#include "kit/dial_request.h"
#include "kit/lists/list_print.h"
#include "kit/window_registry.h"
#include "staff/TJGongSiYuanGongXiangXi.h"
#include "kit/contact_links.h"
#include "kit/texts.h"

namespace {

// Used as the list's window name, as the registry key, and as the window in the 联系 permission
// check on the 短信 menu item.
const QString kWindow = QStringLiteral("公司员工管理");
using jx::kit::kHello;
const QString kTable = QStringLiteral("YGJBZL_YuanGongJibenXinXi_SJB");
const QString kNumber = QStringLiteral("YG_YuanGongID");

// Because paging is off, every query loads all its matches into the list at once.
jx::kit::PagedListSetup listSetup(jx::kit::ClientContext& ctx) {
  return {
      .windowName = kWindow,
      .paged = false,
      .countTable = kTable,
      .key = QStringLiteral("YG_ID"),
      .columns = {{kNumber, QStringLiteral("编号"), 88},
                  {"YG_XingMing", QStringLiteral("姓名"), 68},
                  {"YG_XingBie", QStringLiteral("性别"), 36},
                  {"YG_MinZu", QStringLiteral("民族"), 36},
                  {"YG_DianHua", QStringLiteral("电话"), 88},
                  {"YG_ShouJi", QStringLiteral("手机"), 98},
                  {"YG_QQ", QStringLiteral("QQ"), 68},
                  {"YG_Email", QStringLiteral("信箱"), 98},
                  {"YG_ShenFenZheng", QStringLiteral("身份证号"), 118},
                  {"YG_DiZhi", QStringLiteral("地址"), 158, jx::kit::ColumnFormat::Text, false, true},
                  {"YG_ZaiZhiQingKuang", QStringLiteral("在职情况"), 68},
                  {"YG_RiQi", QStringLiteral("创建日期"), 98}},
      .alternateOnly = true,
      .scope = [&ctx] { return jx::kit::Condition{"YG_GongSiID=:g", {{"g", ctx.fields().GongSiID.trimmed()}}}; },
      .startStatus = QStringLiteral("系统提示：当前共有 {n} 位员工信息。"),
      .printTitle = QStringLiteral("公司员工详细表"),
      .printQuestion = QStringLiteral("是否打印当前选择公司员工信息"),
      .printTemplate = QStringLiteral("公司员工详细"),
  };
}

}  // namespace

namespace jx::staff {

// There is no exact search here: each of the six fuzzy searches covers one column, and
// emptyListsAll makes an empty text list all staff.
jx::kit::QueryPanelSetup staffQueryPanel() {
  return {
      .tabCaption = QStringLiteral("员工查询"),
      .dateColumn = "YG_RiQi",
      .fuzzy = {{QStringLiteral("按员工编号查询"), {kNumber}},
                {QStringLiteral("按员工姓名查询"), {"YG_XingMing"}},
                {QStringLiteral("按员工简码查询"), {"YG_JianMa"}},
                {QStringLiteral("按员工手机查询"), {"YG_ShouJi"}},
                {QStringLiteral("按员工电话查询"), {"YG_DianHua"}},
                {QStringLiteral("按身份证号查询"), {"YG_ShenFenZheng"}}},
      .emptyListsAll = true,
      .dayStatus = QStringLiteral("系统提示：{day}日共登记 {n} 位公司员工信息。"),
      .rangeStatus = QStringLiteral("系统提示：从{from}到{to}日共登记 {n} 位员工信息。"),
      .fuzzyStatus = QStringLiteral("系统提示：系统共查询到 {n} 位员工信息。"),
  };
}

// `scoped` is switched off so the list's own YG_GongSiID scope is not added; the only company
// limit is the one andCompany applies.
jx::kit::ListQuery departmentQuery(const QString& company, const QString& departmentId, const QString& name) {
  jx::kit::Condition c{QStringLiteral("YG_BuMenID=:b"), {{QStringLiteral("b"), departmentId}}};
  // The head company sees a department's staff of every company.
  c.andCompany(QStringLiteral("YG_GongSiID"), company);
  // The department name goes straight into the status text; for example, 销售部 gives "系统提示：销售部共有 {n}
  // 位公司员工信息。".
  jx::kit::ListQuery q{c, jx::kit::statusFrom(QStringLiteral("系统提示：") + name + QStringLiteral("共有 {n} 位公司员工信息。"))};
  q.scoped = false;
  q.failText = jx::kit::kGeneralFailureText;
  return q;
}

}  // namespace jx::staff

namespace {

// `w` is `this` while the window is still being constructed; the tree callback only stores the
// pointer and calls departmentChosen later, when a node is chosen.
jx::kit::ListWindowSetup description(jx::kit::ClientContext& ctx, TJGongSiYuanGongGuanLi* w) {
  jx::kit::QueryPanelSetup query = jx::staff::staffQueryPanel();
  // Every company's departments; a branch choosing another company's finds none of its staff.
  query.trees = {{QStringLiteral("部门查询"),
                  {QStringLiteral("YGJBZL_GongSiBuMenXiangXi_SJB"), QStringLiteral("ID"), QStringLiteral("PID"),
                   QStringLiteral("BM_MingCheng"), {}},
                  {}, false, {},
                  [w](const QString& id, const QString&) { return w->departmentChosen(id); }}};
  return {listSetup(ctx), std::move(query), {}, {}};
}

}  // namespace

TJGongSiYuanGongGuanLi::TJGongSiYuanGongGuanLi(jx::kit::ClientContext& ctx, QWidget* parent)
    : ListWindow(ctx, description(ctx, this), parent) {
  setObjectName(QStringLiteral("TJGongSiYuanGongGuanLi"));
  using jx::kit::command;
  auto& l = *list();
  setActions({
      jx::kit::refreshAction(l),
      command(this, "添加", "公司员工添加", false, &TJGongSiYuanGongGuanLi::TianJiaClick),
      command(this, "修改", "公司员工修改", true, &TJGongSiYuanGongGuanLi::XiuGaiClick),
      // Offered with a selection as the rights name it, but staff records are not deleted here.
      {QStringLiteral("删除"), QStringLiteral("公司员工删除"), {}, true, [] {}},
      command(this, "详细", "公司员工详细", true, &TJGongSiYuanGongGuanLi::XiangXiClick, true),
      {QStringLiteral("联系"), {}, QStringLiteral("联系"), true, [this] { LianXi->popup(QCursor::pos()); }},
      // The row menu's item asks (联系) before the button asks its own (短信).
      {QStringLiteral("短信"), QStringLiteral("发送员工短信"), QStringLiteral("短信"), true, [this] { DuanXinClick(); },
       false,
       [this] {
         if (context().functionGranted(kWindow, QStringLiteral("联系"))) button(QStringLiteral("短信"))->click();
       }},
      jx::kit::exportAction(l, this, QStringLiteral("员工信息导出")),
      // 打印 opens the print menu after its permission; the row menu's item prints at once.
      {QStringLiteral("打印"), QStringLiteral("打印选择信息"), QStringLiteral("打印"), true,
       [this] { DaYin->popup(QCursor::pos()); }, false, [this] { jx::kit::DaYinLieBiao(*list(), this); }},
      jx::kit::exitAction(this, QStringLiteral("退出")),
  });
  DaYin = new QMenu(this);
  connect(DaYin->addAction(QStringLiteral("打印选择员工信息")), &QAction::triggered, this,
          [this] { jx::kit::DaYinLieBiao(*list(), this); });
  // The row menu also carries the row refresh and the contact items, each after (联系).
  auto* refresh = new QAction(QStringLiteral("更新"), actions()->popup());  // always enabled; no row: nothing
  actions()->popup()->insertAction(actions()->popup()->actions().value(0), refresh);
  connect(refresh, &QAction::triggered, this, &TJGongSiYuanGongGuanLi::GengXinRow);
  LianXi = contactMenu({{QStringLiteral("拨打员工电话"), [this] { MenuItem1Click(); }},
                        {QStringLiteral("拨打员工手机"), [this] { MenuItem2Click(); }},
                        {QStringLiteral("联系员工QQ"), [this] { N24Click(); }},
                        {QStringLiteral("发送电子邮件"), [this] { N21Click(); }}});
  // The row menu in its operator's order: the contact items beside the SMS item.
  jx::kit::orderMenu(actions()->popup(), {"更新", "公司员工添加", "公司员工修改", "公司员工删除", "公司员工详细",
                                          "拨打员工电话", "拨打员工手机", "发送员工短信", "联系员工QQ", "发送电子邮件",
                                          "员工信息导出", "打印选择信息", "退出"});
  connect(&l, &jx::kit::PagedList::rowSelected, this, [this](int row) {
    // Selecting a row updates number_, but clearing the selection leaves it unchanged, so 修改, 详细
    // and the row refresh still use the last selected staff member.
    if (row >= 0) number_ = list()->cell(row, kNumber).trimmed();  // kept when the selection goes
  });
}

std::optional<jx::kit::ListQuery> TJGongSiYuanGongGuanLi::departmentChosen(const QString& id) {
  // The chosen node is read again so that a department deleted meanwhile gives a warning and no
  // query instead of an empty list.
  jx::remote::TClientDataSet ds(context().connection(), QStringLiteral("SQL"));
  ds.CommandText = QStringLiteral("select top 1 ID,BM_MingCheng from YGJBZL_GongSiBuMenXiangXi_SJB where ID=:i");
  ds.Params.set(QStringLiteral("i"), id);
  // The department query handles no failure of its own: the general failure, no reconnection.
  if (!jx::kit::openOrReport(context(), ds, this, jx::kit::kGeneralFailureText)) return std::nullopt;
  if (ds.IsEmpty()) {
    jx::ui::warning(this, kHello, QStringLiteral("当前部门不存在或已删除"));
    return std::nullopt;
  }
  const QString found = ds.FieldByName(QStringLiteral("ID")).AsString().trimmed();
  context().fields().BuMenID = found;  // also the staff dialog's department from now on
  // The query uses the trimmed ID read from the table, not the tree's `id`, together with the
  // department's current name.
  return jx::staff::departmentQuery(context().fields().GongSiID, found, ds.FieldByName(QStringLiteral("BM_MingCheng")).AsString().trimmed());
}

void TJGongSiYuanGongGuanLi::TianJiaClick() {
  jx::kit::openDetails<TJGongSiYuanGongXiangXi>(context(), this, QStringLiteral("1"), QString());
  // After an add the whole list is reloaded, since the new staff member has no row yet.
  list()->GengXin();
}

void TJGongSiYuanGongGuanLi::XiuGaiClick() {
  jx::kit::openDetails<TJGongSiYuanGongXiangXi>(context(), this, QStringLiteral("2"), number_);
  // After a change only the remembered staff member's row is read again, by YG_YuanGongID.
  GengXinRow();
}

// Mode "0" opens the dialog view-only; nothing is written, so nothing is refreshed.
void TJGongSiYuanGongGuanLi::XiangXiClick() { jx::kit::openDetails<TJGongSiYuanGongXiangXi>(context(), this, QStringLiteral("0"), number_); }

void TJGongSiYuanGongGuanLi::GengXinRow() {
  // number_ is empty until a row has been selected, so 更新 does nothing before the first selection.
  if (!number_.isEmpty()) list()->refreshRow(list()->selectedRow(), kNumber, number_, {}, {}, true);
}

void TJGongSiYuanGongGuanLi::DuanXinClick() {
  // The SMS goes to the selected row's mobile number as it appears in the list.
  context().smsTo(selected(QStringLiteral("YG_ShouJi")));
}

void TJGongSiYuanGongGuanLi::dial(bool mobile) {
  const QString name = selected(QStringLiteral("YG_XingMing"));
  // `mobile` chooses both the column read and the dial target, so the telephone and the mobile
  // item share the same path.
  const QString number = selected(mobile ? QStringLiteral("YG_ShouJi") : QStringLiteral("YG_DianHua"));
  jx::kit::dialRequest(this, mobile ? jx::plugin::DialTarget::StaffMobile : jx::plugin::DialTarget::StaffPhone, name,
                       number);
}

void TJGongSiYuanGongGuanLi::MenuItem1Click() { dial(false); }
void TJGongSiYuanGongGuanLi::MenuItem2Click() { dial(true); }

void TJGongSiYuanGongGuanLi::N24Click() {
  // The QQ link is built from the selected row's YG_QQ, and openLink is given the warning text for
  // a number that cannot be used.
  openLink(jx::kit::qqChatUrl(selected(QStringLiteral("YG_QQ"))), QStringLiteral("当前员工的QQ号码无效，无法发起聊天"));
}

void TJGongSiYuanGongGuanLi::N21Click() {
  // The mail link is built from the selected row's YG_Email, with its own warning text for an
  // unusable address.
  openLink(jx::kit::mailUrl(selected(QStringLiteral("YG_Email"))), QStringLiteral("当前员工的电子信箱无效，无法发送邮件"));
}

void registerStaffListWindow() {
  // As with the company list, the registry creates the window with only the context and no parent.
  jx::kit::registerWindow(kWindow, [](jx::kit::ClientContext& ctx) { return new TJGongSiYuanGongGuanLi(ctx); });
}
