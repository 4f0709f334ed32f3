// "公司库存盘点": the own company's stock rows picked into the line grid, counted quantities
// typed over the stored ones and posted as one stock-taking (rows set, voucher, log row).
#pragma once

#include <QStringList>
#include <QWidget>

#include "kit/form_posting.h"

class QLabel;
class QPlainTextEdit;
class QToolButton;

namespace jx::kit {
class ClientContext;
class LineGrid;
struct GridTotals;
}  // namespace jx::kit
namespace jx::stock {
class ProductPage;
}

class TJGongSiKuCunPanDian : public QWidget {
  Q_OBJECT

 public:
  // `ctx` must outlive the window; the window frees itself when closed.
  explicit TJGongSiKuCunPanDian(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);

  jx::stock::ProductPage* page = nullptr;
  jx::kit::LineGrid* StringGrid1 = nullptr;
  QLabel* Label2 = nullptr;   // the document number
  QLabel* Label10 = nullptr;  // 合计数量
  QLabel* Label12 = nullptr;  // 合计金额
  QPlainTextEdit* Memo1 = nullptr;
  QToolButton* SpeedButton1 = nullptr;  // 库存修改
  QToolButton* SpeedButton2 = nullptr;  // 退出

  void SpeedButton1Click();
  void SpeedButton2Click();

 private:
  void ChuShiTimer();  // the product page, then a new number
  jx::kit::ClientContext& ctx_;
  // The posting's tail: the rows without stock named, the slip, a new document.
  void posted(const QString& number, const jx::kit::GridTotals& t, const QStringList& missing);
  jx::kit::FormPosting posting_;  // the document's posting, open while its outcome is unknown
};
