// The stock-in's rules without widgets: the discount pass over rate, discount amount, fees and
// tax; the refusals before posting; the posting built from the document; its print. The window
// (TJChanPinRuKuGuanLi) only reads its inputs into StockInDocument and shows the answers.
#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

#include "kit/postings/line_grid.h"
#include "kit/print_staging.h"
#include "stock/public/stock_posting.h"

namespace jx::stock {

// The discount boxes as typed and the grid's total amount ("" until the grid computed one).
struct DiscountInputs {
  QString rate, amount, fees, tax;  // Edit2 … Edit5
  QString total;
};
struct DiscountOutcome {
  std::optional<QString> amount;  // the new discount amount; none: the operator's stays
  QString paid;                   // amount paid and amount after discount
};
// JiSuanYouHui: nothing while the rate or the total is empty, or a box is not a number. A rate
// of n tenths pays (1 − n × 0.1) rounded to two decimals of the total; rate "0" keeps the typed
// discount amount. Paid = total − discount + fees + tax, "%10.2f" trimmed.
std::optional<DiscountOutcome> computeDiscount(const DiscountInputs& in);

enum class Payment { Cash, Card, Debt };
QString storedPayment(Payment p);   // BD_ZhiFuFangShi: "现金付款", "银联付款", "产品欠款"
QString printedPayment(Payment p);  // "现金", "银联", "欠款"

// Everything of one stock-in document as the window shows it.
struct StockInDocument {
  QString company, operatorId;   // GongSiID, CaoZuoYuanID
  QString number;                // Label2
  QString supplierCode, supplierName;
  QDate date;                    // CalendarPicker1
  QString rate, discount, fees, tax, summary;  // Edit2 … Edit5, Memo1
  QString totalQuantity, totalAmount, afterDiscount, paid;  // Label10, Label12, Label19, Edit7
  Payment payment = Payment::Cash;
  const jx::kit::LineGridModel* grid = nullptr;
};

// The refusal of steps 2 to 4 before anything is written, empty when the document may post.
QString stockInRefusal(const StockInDocument& doc);
// The posting: stock rows raised or created, header and lines of "产品入库", confirmed at `now`.
StockDocument stockInPosting(const StockInDocument& doc, const QDateTime& now);
// The print of a posted document ("产品入库详细", its number as the QR).
jx::kit::DanJu stockInPrint(const StockInDocument& doc);

}  // namespace jx::stock
