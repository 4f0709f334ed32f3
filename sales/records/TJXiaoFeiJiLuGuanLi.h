// "消费记录管理": the members' consumption records of the own company with the member's and the
// operator's names, page by page; the records panel's queries and the member query. Reads only.
#pragma once

#include "kit/lists/list_window.h"

namespace jx::sales {
class RecordsPanel;
}

class TJXiaoFeiJiLuGuanLi : public jx::kit::ListWindow {
  Q_OBJECT

 public:
  explicit TJXiaoFeiJiLuGuanLi(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);
  jx::sales::RecordsPanel* panel() const { return panel_; }
  void memberChosen(const QString& member);  // the member query

 private:
  jx::sales::RecordsPanel* panel_;
};
