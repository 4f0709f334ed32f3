// "公司流水管理": the company cash journal of the own company, page by page, with the quick and
// the condition query of the records panel. Reads only.
#pragma once

#include "kit/lists/list_window.h"

namespace jx::sales {
class RecordsPanel;
}

class TJGongsiLiuShuiGuanLi : public jx::kit::ListWindow {
  Q_OBJECT

 public:
  explicit TJGongsiLiuShuiGuanLi(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);
  jx::sales::RecordsPanel* panel() const { return panel_; }

 private:
  jx::sales::RecordsPanel* panel_;
};
