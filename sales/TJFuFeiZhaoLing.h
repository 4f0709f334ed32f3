// The checkout dialog "付费找零": the amounts, the payment kind, the amount received and the
// change; "确定结算" asks, checks the member's password for stored value, and hands the
// payment to CheckoutPosting. Callers open it through openCheckout (sales/public/checkout.h).
#pragma once

#include <QDialog>
#include <QString>

#include <memory>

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
  // `posting`: the document's posting, which outlives the dialog (null: the dialog's own).
  explicit TJFuFeiZhaoLing(jx::kit::ClientContext& ctx, QWidget* parent = nullptr,
                           jx::sales::CheckoutPosting* posting = nullptr);
  ~TJFuFeiZhaoLing() override;

  QString I_DanHao, C_LeiXing, M_ChengBenJinE, ShiYou, ShuoMing;
  jx::sales::SettledDocument document;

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
  // An open attempt of the document: its payment is shown as it was sent.
  void showPending();

 protected:
  void reject() override;  // a system close is "放弃"

 private:
  void paid(const jx::sales::CheckoutFacts& facts);

  jx::kit::ClientContext& ctx_;
  std::unique_ptr<jx::sales::CheckoutPosting> own_;
  jx::sales::CheckoutPosting& posting_;
  jx::sales::CheckoutPosting::Settled before_;  // the document's handler, given back on closing
};
