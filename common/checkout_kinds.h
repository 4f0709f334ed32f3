// The checkout's vocabulary, one table each: the business types a payment is made for (the
// texts sent as LeiXing, with the document each settles) and the payment kinds (the texts sent
// as FangShi, with the account each moves and the words each writes into the rows). The server
// takes a payment only of a type and a kind listed here, and only a kind its type allows; the
// counter offers the same. Plain data, so the client and the server read one list.
#pragma once

#include <span>
#include <string_view>

namespace jx::checkout {

// The document a payment of a type settles, sent with it (SW_FuFeiJieSuan's DanJu).
enum class Settles {
  Sale,     // {"sale": ...}: the product sale the payment pays
  Nothing,  // empty or {}: the payment is the whole document (a quick sale)
  Debts,    // {"debts": [...]}: debts the paying member owes
};

struct BusinessType {
  const char* leiXing;  // as sent and written as the rows' type
  Settles settles;
  bool onCredit;  // may be put on credit: a debt is never repaid by a new debt
};

// Where a kind's money goes.
enum class Account {
  Till,     // the operator's cash
  Balance,  // the member's stored value pays
  Channel,  // a company account (`channelColumn`)
  Credit,   // none: a debt is written
};

struct PaymentKind {
  const char* method;         // as sent and written into the rows' method columns
  Account account;
  const char* channelColumn;  // Channel: the company's column credited; otherwise null
  const char* logAction;      // the operation log's action
  const char* fangShi;        // what the receipt and the sale's voucher call it
};

// In the order the counter lists them.
std::span<const BusinessType> businessTypes();
std::span<const PaymentKind> paymentKinds();

// The entry of exactly this text (no trimming: a type or kind is sent as listed); null for any
// other text.
const BusinessType* businessType(std::string_view leiXing);
const PaymentKind* paymentKind(std::string_view method);

// Whether `kind` may pay a payment of `type`.
bool pays(const BusinessType& type, const PaymentKind& kind);

}  // namespace jx::checkout
