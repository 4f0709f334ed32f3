// "公司库存盘点": the own company's stock rows picked into the line grid, counted quantities
// typed over the stored ones and posted as one stock-taking (rows set, voucher, log row).
#pragma once

#include <QStringList>

#include "stock/public/product_page.h"

class QPlainTextEdit;

class TJGongSiKuCunPanDian : public jx::stock::StockDocumentPage {
  Q_OBJECT

 public:
  // `ctx` must outlive the window; the window frees itself when closed.
  explicit TJGongSiKuCunPanDian(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);

  QPlainTextEdit* Memo1 = nullptr;

  void SpeedButton1Click();  // 库存修改

 private:
  jx::kit::ClientContext& ctx_;
  // The posting's tail: the rows without stock named, the slip, a new document.
  void posted(const QString& number, const jx::kit::GridTotals& t, const QStringList& missing);
};
