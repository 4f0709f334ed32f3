// "会员联系人详细": a member's contact person (family, relatives, friends) to view, add or edit. A
// details dialog of the kit keyed by the contact's identity; the member number is fixed by the
// opener and shown read-only.
#pragma once

#include "kit/dialogs/details_dialog.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;

class TJKeHuLianXiRenXiangXi : public jx::kit::DetailsDialog {
  Q_OBJECT

 public:
  // `ctx` must outlive the dialog. Set Var_GongNeng and either the member number (add) or the
  // contact's LXR_ID (view, edit) through openContactDetails.
  explicit TJKeHuLianXiRenXiangXi(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);

  QLineEdit* Edit1 = nullptr;  // the member number (LXR_KeHuID)
  QComboBox *ComboBox1 = nullptr, *ComboBox2 = nullptr, *ComboBox3 = nullptr, *ComboBox4 = nullptr,
            *ComboBox5 = nullptr, *ComboBox6 = nullptr, *ComboBox7 = nullptr, *ComboBox8 = nullptr,
            *ComboBox9 = nullptr, *ComboBox10 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QDateEdit* DateTimePicker2 = nullptr;

  void XianShiXinXi() override;
  void QingKongShuJu() override;  // the birthday stays for the next contact of the member

 protected:
  ~TJKeHuLianXiRenXiangXi() override = default;  // opened through jx::kit::execModal, never on the stack
  bool checkInputs(bool adding) override;
  void fillNewRow(jx::remote::TClientDataSet& ds) override;
  void modeReady(const QString& mode) override;

 private:
  static jx::kit::DetailsDialogConfig configFor(TJKeHuLianXiRenXiangXi& d);
};

namespace jx::members {
// `mode` "0"/"2" with the contact's `contactId`, "1" with the member's `bianHao`. Modal.
void openContactDetails(jx::kit::ClientContext& ctx, QWidget* parent, const QString& mode, const QString& bianHao,
                        const QString& contactId);
}  // namespace jx::members
