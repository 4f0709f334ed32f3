// "客户会员管理": the member list of the operator's company. A list window of the kit: the quick
// query (number, name, mobile), the advanced query, the card-date range, the level and region trees as filters, and
// the commands 更新 添加 修改 删除 详细 联系 短信 导出 打印 退出; below the list the selected member's
// contacts, searchable, with their own commands. The delete removes the member with the rows
// keyed by its number as one batch, and refuses a member who still holds stored value.
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "kit/list_window.h"

class QMenu;
class QToolButton;

namespace jx::kit {
class IdTreeView;
}
namespace jx::remote {
class TBatch;
}

namespace jx::members {
class AdvancedQueryPanel;
struct AdvancedQuery;
// The refusal of deleting a member whose balance (as stored) is `balance`; empty when it may go.
QString deleteRefusal(const QString& balance);
// The delete of member `number` (identity `id`, balance as read `balance`): the rows keyed by the
// number, then the member row itself, which must still hold that balance.
void addDeleteSteps(jx::remote::TBatch& batch, const QString& number, const QString& id, const QString& balance);
}  // namespace jx::members

class TJKeHuHuiYuanGuanLi : public jx::kit::ListWindow {
  Q_OBJECT

 public:
  // `ctx` must outlive the window.
  explicit TJKeHuHuiYuanGuanLi(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);

  jx::members::AdvancedQueryPanel* GaoJi = nullptr;  // 高级查询
  jx::kit::IdTreeView* TreeView1 = nullptr;  // 会员等级
  jx::kit::IdTreeView* TreeView2 = nullptr;  // 会员区域
  QMenu* LianXi = nullptr;     // 联系: 拨打会员电话, 拨打会员手机
  QMenu* LianXiRen = nullptr;  // the contacts' 联系: 拨打联系人电话, 拨打联系人手机

  void advancedQuery(const jx::members::AdvancedQuery& q);
  void TianJiaClick();
  void XiuGaiClick();
  void ShanChuClick();
  void XiangXiClick();
  void LianXiClick();              // the dial menu at the mouse
  void dialMember(bool mobile);    // after (联系) again: the dial request with the telephone or mobile
  void DuanXinClick();             // SMS to the member's mobile
  void refreshRow();  // the selected member's row read again (after an edit)
  void loadTrees();
  // A node of the level (region) tree lists that node's members.
  void levelChosen(const QString& id);
  void regionChosen(const QString& id);
  // The contacts pane ("会员联系人") of the selected member.
  void contactAdd();
  void contactEdit();
  void contactView();
  void contactDelete();
  void contactDialMenu();
  void dialContact(bool mobile);
  void contactSms();
  void reloadContacts();  // 更新: the selected member's contacts anew, without the search

 private:
  // The list's start query calls `onStart` (made before the base, filled in the body).
  TJKeHuHuiYuanGuanLi(jx::kit::ClientContext& ctx, std::shared_ptr<std::function<void()>> onStart, QWidget* parent);
  void byNode(const QString& column, const QString& id, const QString& what);
  QString selectedContact(const QString& column) const;  // LXR_ID or LXR_XingMing
  bool contactGranted(const QString& action);
  void enableContactCommands();

  std::shared_ptr<std::function<void()>> onStart_;  // the full load's tree reload
  std::vector<QToolButton*> contactButtons_;
};
