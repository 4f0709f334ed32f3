// "公司库存盘点": the own company's stock rows picked into the line grid, counted quantities
// typed over the stored ones and posted as one stock-taking (rows set, voucher, log row).
#pragma once

#include <QStringList>

#include "kit/document_page.h"

class QPlainTextEdit;

namespace jx::stock {
class ProductPage;
}

class TJGongSiKuCunPanDian : public jx::kit::DocumentPage {
  Q_OBJECT

 public:
  // `ctx` must outlive the window; the window frees itself when closed.
  explicit TJGongSiKuCunPanDian(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);

  jx::stock::ProductPage* page = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QAbstractButton* SpeedButton2 = nullptr;  // 退出

  void SpeedButton1Click();  // 库存修改

 private:
  jx::kit::ClientContext& ctx_;
  // The posting's tail: the rows without stock named, the slip, a new document.
  void posted(const QString& number, const jx::kit::GridTotals& t, const QStringList& missing);
};
