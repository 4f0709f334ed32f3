// "操作员工管理": the operators of the signed-in company, not paged (each query loads every
// match), with the day, range and text queries, the row commands (add, edit, view, delete,
// rights, dial, export, print) and, below, the selected operator's latest log and cash rows.
// The window is the kit's list window; this file holds its description and its actions.
#pragma once

#include <QString>

#include "kit/lists/list_window.h"

namespace jx::remote { class TBatch; }

namespace jx::shell::operators {

jx::kit::QueryPanelSetup queryPanel();

// "超级管理员不能删除" for the first administrator, else empty.
QString deleteRefusal(const QString& number);
// The delete as one batch: the operator's custom fields, pictures, rights and cash rows and the
// operator row itself (expected to exist). The log rows of the operator stay.
void addDeleteSteps(jx::remote::TBatch& batch, const QString& number, const QString& id);

}  // namespace jx::shell::operators

class TJXCaoZuoYuanGongGuanLi : public jx::kit::ListWindow {
  Q_OBJECT

 public:
  // `ctx` must outlive the window.
  explicit TJXCaoZuoYuanGongGuanLi(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);

  void TianJiaClick();
  void XiuGaiClick();
  void XiangXiClick();
  void ShanChuClick();
  void QuanXianClick();
  void LianXiClick();
};

// Hooks the operator list into the main menu's command N9 ("操作员工管理", activate or dock).
// Called at start-up; registering twice is harmless.
void registerOperatorWindows();
