// The checkout dialog "付费找零": the request it was opened with (shown in disabled boxes, read
// from the request itself), the payment kind, the amount received and the change; "确定结算"
// asks, checks the member's password for stored value, and hands the payment to the window's
// CheckoutPosting. Callers open it through openCheckout (sales/public/checkout.h).
#pragma once

#include <QDialog>
#include <QString>

#include "sales/public/checkout.h"
#include "sales/public/checkout_posting.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace jx::kit {
class ClientContext;
}

class TJFuFeiZhaoLing : public QDialog {
 public:
  // `request.posting`: the document's posting, held by its window, which outlives the dialog
  // (required: std::invalid_argument without it).
  TJFuFeiZhaoLing(jx::kit::ClientContext& ctx, jx::sales::CheckoutRequest request, QWidget* parent = nullptr);
  ~TJFuFeiZhaoLing() override;

  const jx::sales::CheckoutRequest& request() const { return request_; }
  jx::sales::CheckoutPosting& posting() { return posting_; }

  QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit14, *Edit15, *Edit8, *Edit7, *Edit10;
  QPlainTextEdit* Memo1;
  QLabel *Label15, *Label11, *Label18;
  QRadioButton *RadioButton2, *RadioButton5, *RadioButton3, *RadioButton4, *RadioButton1, *RadioButton6;
  QPushButton *SpeedButton1, *SpeedButton2;  // "确定结算", "放弃"

  void Edit15Change();
  void Edit8Change();
  void SpeedButton1Click();
  void SpeedButton2Click();
  jx::sales::PayKind checkedKind() const;

 protected:
  void reject() override;  // a system close is "放弃"

 private:
  // An open attempt of the document: its payment is shown as it was sent.
  void showPending();

  jx::kit::ClientContext& ctx_;
  jx::sales::CheckoutRequest request_;
  jx::sales::CheckoutPosting& posting_;
};
