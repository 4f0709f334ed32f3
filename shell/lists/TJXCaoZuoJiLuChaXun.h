// "操作记录查询": pages through the operation log of the operator's company, by day, by date
// range or by text; shows the operator of a row, deletes ticked rows, exports and prints them.
// The window is the kit's list window with the description of oplog_query.h; this file holds
// its two special actions.
#pragma once

#include "kit/lists/list_window.h"

class TJXCaoZuoJiLuChaXun : public jx::kit::ListWindow {
  Q_OBJECT

 public:
  // `ctx` must outlive the window.
  explicit TJXCaoZuoJiLuChaXun(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);

  void SpeedButton2Click();  // 员工: the row's operator, view only
  void SpeedButton3Click();  // 删除: the ticked rows and one log row, as one batch
  // The list steps under the names of the window's popup items.
  void SW_SQL_FYClick() { list()->FenYeTongJi(); }
  void SW_SQL_TZClick() { list()->FenYeChaXun(); }
  void SW_XianShi_CZYGGL004Click() { list()->TianChongLieBiao(); }
  void SW_GongNeng_FasleClick() { list()->JinYongAnNiu(); }
};

// Hooks the window into its menu command "操作记录查询" (docked page).
void registerOperationLogWindow();
