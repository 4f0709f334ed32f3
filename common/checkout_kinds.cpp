/*
 * Holds the checkout's two tables as constant arrays and answers lookups over them. The span
 * functions hand each table back whole, in listed order. The finders scan for an exact text match
 * and answer null otherwise, and pays() joins a type to a kind.
 */
#include "common/checkout_kinds.h"

namespace jx::checkout {
namespace {

constexpr BusinessType kTypes[] = {
    {"商品消费", Settles::Sale, true},     // the product sale's settle
    {"快速消费", Settles::Nothing, true},  // the quick sale
    {"欠款结算", Settles::Debts, false},   // the debt settlement, which hides the credit option
};

constexpr PaymentKind kKinds[] = {
    {"现金结算", Account::Till, nullptr, "现金收入", "现金支付"},
    {"账户结算", Account::Balance, nullptr, "账户收入", "账户支付"},
    {"微信结算", Account::Channel, "GS_WeiXin", "微信结算", "微信结算"},
    {"支付宝结算", Account::Channel, "GS_ZhiFuBao", "支付宝结算", "支付宝结算"},
    {"银联结算", Account::Channel, "GS_YinLian", "银联结算", "银联结算"},
    {"欠款挂单", Account::Credit, nullptr, "欠款挂单", "欠款挂单"},
};

}  // namespace

std::span<const BusinessType> businessTypes() { return kTypes; }
std::span<const PaymentKind> paymentKinds() { return kKinds; }

const BusinessType* businessType(std::string_view leiXing) {
  for (const BusinessType& t : kTypes)
    if (leiXing == t.leiXing) return &t;
  return nullptr;
}

const PaymentKind* paymentKind(std::string_view method) {
  for (const PaymentKind& k : kKinds)
    if (method == k.method) return &k;
  return nullptr;
}

// Only the credit kind is restricted: every other kind pays any type, while credit needs a type
// whose onCredit is set, so a debt settlement cannot go on credit.
bool pays(const BusinessType& type, const PaymentKind& kind) { return kind.account != Account::Credit || type.onCredit; }

}  // namespace jx::checkout
