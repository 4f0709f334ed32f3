// The member list: its description for the kit's list window and its own actions.
#include "members/TJKeHuHuiYuanGuanLi.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

#include "kit/texts.h"
#include "members/TJKeHuLianXiRenXiangXi.h"
#include "members/member_list.h"
#include "members/member_query.h"
#include "members/public/member_details.h"
#include "members/public/member_trees.h"
#include "platform/remote/batch.h"
#include "platform/remote/dataset.h"
#include "platform/ui/services.h"
#include "kit/data_call.h"
#include "kit/dial_request.h"
#include "kit/dialogs/required_inputs.h"

namespace {

// Names the window for permission checks on member dialling and for the log rows of both deletes.
const QString kWindow = QStringLiteral("客户会员管理");
// Names the permission window of the contacts pane and of contact dialling.
const QString kContacts = QStringLiteral("会员联系人");
// The member number field is passed to the detail windows and shown in the delete question.
const QString kNumber = QStringLiteral("KH_BianHao");
const QString kPageSize = jx::members::kMemberPages;

}  // namespace

namespace {

// Runs in the base-class initializer, before the window is fully built. The lambdas therefore only
// keep w and call it later. The company id is read again each time the list asks for it, not fixed
// at construction.
jx::kit::ListWindowSetup description(jx::kit::ClientContext& ctx, TJKeHuHuiYuanGuanLi* w) {
  jx::kit::ListWindowSetup s;
  s.list = jx::members::memberListSetup([&ctx] { return ctx.fields().GongSiID.trimmed(); });
  s.query = jx::members::memberQueryPanel(ctx, [w](const jx::members::AdvancedQuery& q) { w->advancedQuery(q); });
  // Below the list: the selected member's contact persons, with the window's commands.
  jx::kit::RelatedRows contacts = jx::members::memberContactsPane();
  contacts.permissionWindow = kContacts;
  // The four pane commands 添加 to 详细 end with their permission function, checked against kContacts.
  // 联系 opens the contact dial menu at the cursor.
  contacts.actions = {{QStringLiteral("添加"), QStringLiteral("添加"), false, [w] { w->contactAdd(); }, false, QStringLiteral("联系人添加")},
                      {QStringLiteral("修改"), QStringLiteral("修改"), true, [w] { w->contactEdit(); }, false, QStringLiteral("联系人修改")},
                      {QStringLiteral("删除"), QStringLiteral("删除"), true, [w] { w->contactDelete(); }, false, QStringLiteral("联系人删除")},
                      {QStringLiteral("详细"), QStringLiteral("详细"), true, [w] { w->contactView(); }, true, QStringLiteral("联系人详细")},
                      {QStringLiteral("联系"), QStringLiteral("联系"), true, [w] { w->LianXiRen->popup(QCursor::pos()); }},
                      {QStringLiteral("短信"), QStringLiteral("短信"), true,
                       [w, &ctx] { ctx.smsTo(w->related()->selected(0, QStringLiteral("LXR_ShouJi"))); }},
                      {QStringLiteral("更新"), {}, false, [w] { w->related()->TongJiTimer(); }, false, QStringLiteral("更新")}};
  s.related = {std::move(contacts)};
  s.relatedOpenHeight = 288;  // the bar on top folds the contacts away and brings them back
  return s;
}

}  // namespace

// Sets the tool actions first, then adds the row menu's 更新 and the dial items. The popup must
// already hold 发送会员短信 for the dial items to be placed before it.
TJKeHuHuiYuanGuanLi::TJKeHuHuiYuanGuanLi(jx::kit::ClientContext& ctx, QWidget* parent)
    : ListWindow(ctx, description(ctx, this), parent) {
  setObjectName(QStringLiteral("TJKeHuHuiYuanGuanLi"));
  using jx::kit::command;
  auto& l = *list();
  setActions({
      jx::kit::refreshAction(l),
      command(this, "添加", "公司会员添加", false, &TJKeHuHuiYuanGuanLi::TianJiaClick),
      command(this, "修改", "公司会员修改", true, &TJKeHuHuiYuanGuanLi::XiuGaiClick),
      command(this, "删除", "公司会员删除", true, &TJKeHuHuiYuanGuanLi::ShanChuClick),
      command(this, "详细", "公司会员详细", true, &TJKeHuHuiYuanGuanLi::XiangXiClick, true),
      {QStringLiteral("联系"), {}, QStringLiteral("联系"), true, [this] { LianXi->popup(QCursor::pos()); }},
      {QStringLiteral("短信"), QStringLiteral("发送会员短信"), QStringLiteral("短信"), true,
       [this] { context().smsTo(selected(QStringLiteral("KH_ShouJi"))); }},
      jx::kit::exportAction(l, this, QStringLiteral("会员信息导出")),
      jx::kit::printAction(l, this, QStringLiteral("打印选择信息")),
      jx::kit::exitAction(this, QStringLiteral("退出")),
  });
  // The row menu's "更新" reads the selected member again; the tool button reloads the list.
  QMenu* popup = actions()->popup();
  auto* refreshItem = new QAction(QStringLiteral("更新"), popup);
  // Inserted before the popup's first action. On an empty popup, value(0) gives null and the item
  // is appended.
  popup->insertAction(popup->actions().value(0), refreshItem);
  l.addRowAction(refreshItem);
  connect(refreshItem, &QAction::triggered, this, &TJKeHuHuiYuanGuanLi::refreshRow);
  // Dialling, for the member and for a contact: each item asks (联系) itself, so the member's
  // two also sit in the row menu as they are, after 公司会员详细 where the menu lists them.
  LianXi = new QMenu(this);
  LianXiRen = new QMenu(this);
  QAction* sms = nullptr;
  // If 发送会员短信 is not found, sms stays null and the dial items are appended at the end of the
  // popup.
  for (QAction* a : popup->actions())
    if (a->text() == QStringLiteral("发送会员短信")) sms = a;
  // Two rounds, phone first and mobile second. Each round adds a member item to LianXi, a copy of
  // it to the row menu, and a contact item to LianXiRen.
  for (const bool mobile : {false, true}) {
    const QString memberItem = mobile ? QStringLiteral("拨打会员手机") : QStringLiteral("拨打会员电话");
    connect(LianXi->addAction(memberItem), &QAction::triggered, this, [this, mobile] { dialMember(mobile); });
    auto* item = new QAction(memberItem, popup);
    popup->insertAction(sms, item);
    connect(item, &QAction::triggered, this, [this, mobile] { dialMember(mobile); });
    l.addRowAction(item);
    connect(LianXiRen->addAction(mobile ? QStringLiteral("拨打联系人手机") : QStringLiteral("拨打联系人电话")), &QAction::triggered,
            this, [this, mobile] { dialContact(mobile); });
  }
}

bool TJKeHuHuiYuanGuanLi::advancedQuery(const jx::members::AdvancedQuery& q) {
  context().goData();
  // The condition is built with today's date from the client UI.
  return runQuery({jx::members::advancedCondition(q, context().ui().now().date()),
                   jx::kit::statusFrom(QStringLiteral("系统提示：系统共查询到 {n} 位客户会员信息，") + kPageSize), false, {}, true, {},
                   QStringLiteral("查询失败，请确定数据连接或与管理员联系")});
}

void TJKeHuHuiYuanGuanLi::TianJiaClick() {
  // The strings "1", "2" and "0" are the modes passed by add, edit and view. After an add, the
  // whole list is reloaded, because the new member's row is not yet in it.
  jx::members::openMemberDetails(context(), this, QStringLiteral("1"), QString());
  list()->GengXin();
}

void TJKeHuHuiYuanGuanLi::XiuGaiClick() {
  jx::members::openMemberDetails(context(), this, QStringLiteral("2"), selected(kNumber));
  // After an edit, only the selected row is read again.
  refreshRow();
}

void TJKeHuHuiYuanGuanLi::refreshRow() {
  // With no row selected, nothing is read.
  if (list()->selectedRow() < 0) return;
  context().goData();
  list()->refreshRow(list()->selectedRow(), QStringLiteral("KH_ID"), selected(QStringLiteral("KH_ID")), {},
                     QStringLiteral("更新失败，请确定数据连接或更新数据连接"));
}

void TJKeHuHuiYuanGuanLi::XiangXiClick() {
  jx::members::openMemberDetails(context(), this, QStringLiteral("0"), selected(kNumber));
}

void TJKeHuHuiYuanGuanLi::ShanChuClick() {
  const int row = list()->selectedRow();
  if (row < 0) return;
  const QString number = selected(kNumber);
  // The "\r" starts the warning about deleting everything of the member on its own line.
  if (!jx::ui::question(this, jx::kit::kHello,
                        QStringLiteral("是否确定删除卡号：《") + number + QStringLiteral("》《") + selected(QStringLiteral("KH_MingCheng")) +
                            QStringLiteral("》会员信息") + "\r" + QStringLiteral("注意：系统将会自动删除当前会员全部信息")))
    return;
  // The balance as it stands now, not as the list showed it.
  jx::remote::TClientDataSet ds(context().connection(), QStringLiteral("GOSQL"));
  ds.CommandText = QStringLiteral("select KH_ID,KH_DangQianYuCun from KHZL_KeHuZiLiaoXiangXi_SJB where KH_ID=:i");
  ds.Params.set(QStringLiteral("i"), selected(QStringLiteral("KH_ID")));
  // A failed read is reported and nothing is deleted.
  if (!jx::kit::openOrReport(context(), ds, this, QStringLiteral("公司客户会员删除失败"))) {
    context().goData();
    return;
  }
  const QString balance = ds.IsEmpty() ? QString() : ds.FieldByName(QStringLiteral("KH_DangQianYuCun")).AsString();
  // A member no longer found is refused outright. Otherwise the balance read just now decides,
  // through deleteRefusal, whether the delete may go on.
  if (jx::kit::refused(this, ds.IsEmpty() ? QStringLiteral("当前会员不存在或已删除") : jx::members::deleteRefusal(balance))) return;
  jx::remote::TBatch batch(context().connection(), QStringLiteral("GOSQL"));
  // The delete steps get the number, the id as read now, and the balance. commitWithLog then
  // writes them together with the log row.
  jx::members::addDeleteSteps(batch, number, ds.FieldByName(QStringLiteral("KH_ID")).AsString(), balance);
  const jx::kit::LogEntry log{kWindow, QStringLiteral("删除客户会员信息"), QStringLiteral("删除成功"),
                              QStringLiteral("删除客户会员信息")};
  // Nothing of the delete is written on failure; the row stays in the list.
  if (!jx::kit::commitWithLog(context(), batch, log, this, QStringLiteral("公司客户会员删除失败"), false)) {
    context().goData();
    return;
  }
  // Only the deleted row leaves the list, without a reload.
  list()->removeRow(row);
  jx::ui::information(this, jx::kit::kHello, QStringLiteral("公司客户会员删除成功,"));
}

void TJKeHuHuiYuanGuanLi::dialMember(bool mobile) {
  // Without the 联系 permission on this window, the call returns silently.
  if (!context().functionGranted(kWindow, QStringLiteral("联系"))) return;
  if (list()->selectedRow() < 0) {
    jx::ui::warning(this, jx::kit::kHello, QStringLiteral("请选择会员"));
    return;
  }
  jx::kit::dialRequest(this, mobile ? jx::plugin::DialTarget::MemberMobile : jx::plugin::DialTarget::MemberPhone,
                       selected(QStringLiteral("KH_MingCheng")),
                       selected(mobile ? QStringLiteral("KH_ShouJi") : QStringLiteral("KH_DianHua")));
}

// ---- Contacts: the pane's commands have asked their permission and checked the selections.

void TJKeHuHuiYuanGuanLi::contactAdd() {
  // Every contact command passes the selected member's number, so a new contact is attached to
  // that member. The contacts are reloaded after an add or edit.
  jx::members::openContactDetails(context(), this, QStringLiteral("1"), selected(kNumber), QString());
  related()->TongJiTimer();
}

void TJKeHuHuiYuanGuanLi::contactEdit() {
  jx::members::openContactDetails(context(), this, QStringLiteral("2"), selected(kNumber),
                                  related()->selected(0, QStringLiteral("LXR_ID")));
  related()->TongJiTimer();
}

void TJKeHuHuiYuanGuanLi::contactView() {
  jx::members::openContactDetails(context(), this, QStringLiteral("0"), selected(kNumber),
                                  related()->selected(0, QStringLiteral("LXR_ID")));
}

void TJKeHuHuiYuanGuanLi::contactDelete() {
  const QString id = related()->selected(0, QStringLiteral("LXR_ID"));
  // With no contact selected, nothing is asked or deleted.
  if (id.isEmpty()) return;
  if (!jx::ui::question(this, jx::kit::kHello,
                        QStringLiteral("是否确定删除联系人：《") + related()->selected(0, QStringLiteral("LXR_XingMing")) +
                            QStringLiteral("》信息")))
    return;
  jx::remote::TBatch batch(context().connection(), QStringLiteral("GOSQL"));
  jx::remote::TParams p;
  p.set(QStringLiteral("i"), id);
  // One delete by LXR_ID, written in the same batch as its log row.
  batch.execute(QStringLiteral("Delete from KHZL_KehuLianXiRenXiangXi_SJB where LXR_ID=:i"), p, 1);
  const jx::kit::LogEntry log{kWindow, QStringLiteral("删除会员联系人信息"), QStringLiteral("删除成功"),
                              QStringLiteral("删除会员联系人信息")};
  if (!jx::kit::commitWithLog(context(), batch, log, this, QStringLiteral("会员联系人删除失败"), false)) {
    context().goData();
    return;
  }
  // Only the selected row leaves the first pane, without a reload.
  related()->pane(0)->rows()->removeRow(related()->pane(0)->selectedRow());
  jx::ui::information(this, jx::kit::kHello, QStringLiteral("会员联系人删除成功,"));
}

void TJKeHuHuiYuanGuanLi::dialContact(bool mobile) {
  // Checked against the contacts' window, not the member window, and silent when refused.
  if (!context().functionGranted(kContacts, QStringLiteral("联系"))) return;
  if (related()->selected(0, QStringLiteral("LXR_ID")).isEmpty()) {
    jx::ui::warning(this, jx::kit::kHello, QStringLiteral("请选择联系人"));
    return;
  }
  jx::kit::dialRequest(this, mobile ? jx::plugin::DialTarget::ContactMobile : jx::plugin::DialTarget::ContactPhone,
                       related()->selected(0, QStringLiteral("LXR_XingMing")),
                       related()->selected(0, mobile ? QStringLiteral("LXR_ShouJi") : QStringLiteral("LXR_DianHua")));
}
