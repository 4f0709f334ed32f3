// "客户会员管理": the member list of the operator's company. A list window of the kit: the quick
// query (number, name, mobile), the advanced query, the card-date range, the level and region
// trees as filters, and the commands 更新 添加 修改 删除 详细 联系 短信 导出 打印 退出; below the
// list the selected member's contacts, searchable, with their own commands. The delete removes
// the member with the rows keyed by its number as one batch, and refuses a member who still
// holds stored value (the rules in member_list.h).
#pragma once

#include <QString>

#include "kit/lists/list_window.h"

class QMenu;

namespace jx::members {
struct AdvancedQuery;
}

class TJKeHuHuiYuanGuanLi : public jx::kit::ListWindow {
  Q_OBJECT

 public:
  // `ctx` must outlive the window.
  explicit TJKeHuHuiYuanGuanLi(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);

  QMenu* LianXi = nullptr;     // 联系: 拨打会员电话, 拨打会员手机
  QMenu* LianXiRen = nullptr;  // the contacts' 联系: 拨打联系人电话, 拨打联系人手机

  bool advancedQuery(const jx::members::AdvancedQuery& q);  // the advanced page's 查询
  void TianJiaClick();
  void XiuGaiClick();
  void ShanChuClick();
  void XiangXiClick();
  void dialMember(bool mobile);    // after (联系): the dial request with the telephone or mobile
  void refreshRow();  // the selected member's row read again (the row menu's 更新, after an edit)
  // The contacts pane ("会员联系人") of the selected member.
  void contactAdd();
  void contactEdit();
  void contactView();
  void contactDelete();
  void dialContact(bool mobile);
};
