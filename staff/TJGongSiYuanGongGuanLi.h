// "公司员工管理": the staff of the signed-in company, not paged (each query loads every match),
// with the day, range and text queries, a tree of every company's departments (choosing one
// lists its staff and makes it the run's current department), the staff dialog, dialling, SMS,
// QQ chat and e-mail, export and print. The window is the kit's list window; this file holds
// its description and its actions.
#pragma once

#include <QString>

#include <optional>

#include "kit/lists/list_window.h"

class QMenu;

namespace jx::staff {
// The query panel: calendar day, range and the six text searches (an empty text lists all).
jx::kit::QueryPanelSetup staffQueryPanel();
// The department query: the department's staff, of the own company unless the head company.
jx::kit::ListQuery departmentQuery(const QString& company, const QString& departmentId, const QString& name);
}  // namespace jx::staff

class TJGongSiYuanGongGuanLi : public jx::kit::ListWindow {
  Q_OBJECT

 public:
  // `ctx` must outlive the window.
  explicit TJGongSiYuanGongGuanLi(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);

  QMenu* LianXi = nullptr;                   // the contact menu
  QMenu* DaYin = nullptr;                    // the print menu
  QString staffNumber() const { return number_; }  // the remembered staff number

  // A node of the department tree (tab 部门查询): the department's staff, once it is read
  // again (it may be gone) and made the run's current department.
  std::optional<jx::kit::ListQuery> departmentChosen(const QString& id);
  void TianJiaClick();
  void XiuGaiClick();
  void XiangXiClick();
  void DuanXinClick();
  void GengXinRow();    // row refresh from the remembered staff number
  // The contact menu's items.
  void MenuItem1Click();  // 拨打员工电话
  void MenuItem2Click();  // 拨打员工手机
  void N24Click();        // 联系员工QQ
  void N21Click();        // 发送电子邮件

 private:
  void dial(bool mobile);

  QString number_;
};

// Hooks the staff list into the menu command "公司员工管理".
void registerStaffListWindow();
