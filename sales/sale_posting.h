// The postings of a product sale besides the payment: the settle (movement voucher and its
// lines, stock decrease, commission row, removal of the suspended order), which the checkout
// sends with the payment as one server posting; suspending an order and voiding
// one, each one batch with its log row; reading a suspended order back; and the two receipts.
#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "sales/public/checkout_posting.h"
#include "sales/sale_document.h"
#include "kit/print_staging.h"

namespace jx::kit {
class ClientContext;
struct LogEntry;
}
namespace jx::remote {
class TBatch;
class TSQLConnection;
}

namespace jx::sales {

// The settle's stock check: every complete line's quantity (summed per product) against the
// company's stock row. Throws RemoteError.
std::optional<LineRefusal> checkStock(jx::remote::TSQLConnection& conn, const QString& company, const SaleDocument& doc);

// The stock a typed quantity is capped at: the company's quantity of the product as stored;
// nullopt when it has no stock row. Throws RemoteError.
std::optional<QString> heldStock(jx::remote::TSQLConnection& conn, const QString& company, const QString& code);

// The settle as the checkout sends it with the payment (the document's figures and complete
// lines). The server refuses it when a voucher holds the number (the sale is posted already)
// or a product's stock is missing or short, checked inside the posting, with the product's
// name for the operator's text.
SettledDocument saleSettlement(const SaleDocument& doc);

// Opens the checkout for the document ("商品消费") with saleSettlement. `posting`: the document's
// posting (its window's), which keeps an attempt whose answer is missing for the next press of
// "结算", and whose onBooked() step hears of the payment booked.
void settleThroughCheckout(jx::kit::ClientContext& ctx, const SaleDocument& doc, QWidget* parent,
                           CheckoutPosting* posting = nullptr);

// "挂单": the header and its lines, steps of `batch` (the page posts it with suspendLog() as
// one transaction). A new document's order is created (a number another order holds fails the
// batch: Constraint); with `resumed` the order of the own company this page resumed is
// replaced, header and lines (gone meanwhile: Conflict).
void suspendSteps(jx::kit::ClientContext& ctx, const SaleDocument& doc, bool resumed, jx::remote::TBatch& batch);
jx::kit::LogEntry suspendLog(const QString& danHao);

// "作废": deletes the order of the own company and its lines with the log row, one batch.
// False when no such order exists any more (settled or voided meanwhile): nothing written.
// Throws RemoteError on other failures.
bool voidOrder(jx::kit::ClientContext& ctx, const QString& danHao);

// A suspended order read back for resuming: header fields and lines (names from the product
// table). nullopt when it no longer exists. Throws RemoteError.
std::optional<SaleDocument> loadSuspended(jx::remote::TSQLConnection& conn, const QString& danHao);

// The receipts: "商品消费单" with 内容1–12 and the lines, and "快速消费单" (子标题 "消费单").
jx::kit::DanJu saleReceipt(const SaleDocument& doc, const CheckoutFacts& paid);
struct QuickSale {
  QString DanHao, amount, discount, remark;
};
jx::kit::DanJu quickSaleReceipt(const QuickSale& sale, const CheckoutFacts& paid);

}  // namespace jx::sales
