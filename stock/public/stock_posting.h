// The one way the client changes stock: a stock document (stock-in, stock-taking, transfer
// processing) sent whole to the server method SW_KuCunDanJu (docs/server-methods.md), which
// locks the company's stock rows, moves or writes them and writes the movement voucher and
// its lines in one transaction. The client computes no stock quantity and writes no stock
// row. The sale, returns and gift exchanges post their stock through their own server
// methods (SW_FuFeiJieSuan, SW_ShangPinTuiHuo, SW_KuCunXiuGai).
//
// A window posts the document as its posting attempt (kit/postings/window_posting.h): a lost answer
// leaves the attempt open, and the next press resends it under the same request id, so it
// never posts twice.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

#include "common/posting_outcome.h"
#include "kit/postings/posting_methods.h"

namespace jx::stock {

// How each line of a document changes the company's stock row of its product.
enum class StockEffect {
  Add,   // stock-in: stored + quantity; a missing row is created holding the quantity as typed
  Set,   // stock-taking: the counted quantity as typed; a missing row stays missing
  Move,  // transfer: − at the request's source company, + at its destination; both rows required
};

// One document line as the voucher stores it (all texts as the document shows them).
struct VoucherLine {
  QString code;      // BD_BianHaoID: the product's CP_BianHao
  QString quantity;  // BD_ShuLiang
  QString price;     // BD_DanJia
  QString amount;    // BD_HeJi
  QString remark;    // BD_ShuoMing; the stock-in also writes it to the row's KC_ShuoMing
  // A transfer: the request's quantity of the line as it was loaded; the server refuses the
  // processing when the request no longer holds the lines shown, one for one.
  QString requested = {};
};

struct StockDocument {
  StockEffect effect = StockEffect::Add;
  QString number;  // BD_DanHao; a transfer: the request's number
  QString time;    // "yyyy-MM-dd hh:mm:ss": when the operator confirmed; every row carries it
  QString totalQuantity;  // BD_HeJiShuLiAng
  QString totalAmount;    // stock-in and stock-taking: BD_HeJiJinE; stock-taking and transfer: BD_ShiShouJinE
  // The stock-in's header as the window shows it.
  QString supplier, payment, summary, rate, discount, fees, tax, afterDiscount, paid;
  QString date;  // "yyyy-MM-dd": the stock-in's BD_RiQi as chosen (the others: the day of `time`)
  std::vector<VoucherLine> lines;
};

// The document as one posting step, with the caller's four arguments (kit::callerArgs).
jx::kit::PostingStep stockStep(const jx::kit::CallerArgs& caller, const StockDocument& doc);

// A posted stock-taking's lines whose product the company holds no stock row of.
QStringList uncountedProducts(const jx::posting::Outcome& posted);

}  // namespace jx::stock
