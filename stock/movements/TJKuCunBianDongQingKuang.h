// "库存变动情况": the movement vouchers page by page, newest first (the head company sees every
// company's), the selected voucher's lines beside them; searches by number or by company,
// operator, type and dates; delete (stock untouched), export, print.
#pragma once

#include "kit/postings/window_posting.h"
#include "kit/lists/list_window.h"

class TJKuCunBianDongQingKuang : public jx::kit::ListWindow {
  Q_OBJECT

 public:
  explicit TJKuCunBianDongQingKuang(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);

  void deleteVoucher();  // 记录删除
  void printVoucher();   // 记录打印

 private:
  jx::kit::WindowPosting posting_;  // the delete, open while its outcome is unknown
};
