// Opening the checkout "付费找零": every window that takes a payment (product sale, quick sale,
// debt settlement) fills a request and calls openCheckout. The checkout posts the payment and,
// with `document`, what it settles in the same posting, and leaves its result in JX
// (ShouFei_True, XiaoFei, ShiFu, FangShi, JiFen).
#pragma once

#include <QString>

#include "sales/public/checkout_posting.h"

class QWidget;

namespace jx::kit {
class ClientContext;
}

namespace jx::sales {

struct CheckoutRequest {
  QString I_DanHao, C_LeiXing, M_ChengBenJinE, ShiYou;
  QString memberId;     // 账户编号 (empty: a walk-in customer)
  QString memberName;   // 账户名称
  QString balance;      // 账户余额
  QString consumption;  // 消费金额
  QString discount;     // 优惠金额
  QString fees;         // 相关费用
  QString tax;          // 税收费用
  QString payable;      // 实际应付, two decimals
  QString note;         // 说明
  SettledDocument document;  // what the payment settles, posted with it
  // The document's posting, held by its window so that an attempt whose answer is missing
  // outlives the dialog. Required.
  CheckoutPosting* posting = nullptr;
};

// Shows the checkout modally. A payment it books reaches the window through its CheckoutPosting's
// onBooked() step (and JX.ShouFei_True is "1" afterwards).
void openCheckout(jx::kit::ClientContext& ctx, const CheckoutRequest& request, QWidget* parent = nullptr);

}  // namespace jx::sales
