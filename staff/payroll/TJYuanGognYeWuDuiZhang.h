// The staff commissions window "员工业务对账": the paged list of the commission rows the sale
// writes, the kit's query panel plus a tab of its own (one staff member over a date range),
// open the staff member, void a row, export and print.
#pragma once

#include <optional>

#include "kit/postings/window_posting.h"

#include "kit/lists/list_window.h"

class TJYuanGognYeWuDuiZhang : public jx::kit::ListWindow {
  Q_OBJECT

 public:
  explicit TJYuanGognYeWuDuiZhang(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);

  // The page 员工业务's 查询: the staff member chosen, over a range of at most 30 days.
  std::optional<jx::kit::ListQuery> staffQuery(const jx::kit::QueryInputs& in);
  void staffClick();  // 员工
  void voidClick();   // 作废

 private:
  jx::kit::WindowPosting posting_;  // the void, open while its outcome is unknown
};

void registerCommissionWindow();
