// "客户会员详细": the member details dialog, the only window that registers members and edits their
// personal data (view "0", add "1", edit "2"). A details dialog of the kit; this file holds the
// member's controls, the level/region/staff/referrer choices and the member's own save rules.
//
// Decisions: a member number is unique over all companies (every look-up by number searches
// every company), checked in the insert's own transaction. The balance, points and totals are
// never written here (they belong to the postings), so an edit and a till posting to the same
// member never undo each other. "连续添加" keeps the level, region and staff of the previous
// member (shown and stored alike) and clears everything personal, the referrer included.
#pragma once

#include "kit/dialogs/details_dialog.h"
#include "members/address_builder.h"
#include "members/member_names.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

class TJKeHuHuiYuanXiangXi : public jx::kit::DetailsDialog {
  Q_OBJECT
  Q_PROPERTY(QString Var_GongNeng MEMBER Var_GongNeng)

 public:
  // `ctx` must outlive the dialog; set Var_GongNeng and, for "0"/"2", Edit1 before exec().
  explicit TJKeHuHuiYuanXiangXi(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);

  // The chosen ids (set by the dialog from the record or the pickers).
  QString QuYuID, C_LeiBieID, TuiJianRenID, GuanLiYuanID;

  QLineEdit* Edit1 = nullptr;   // 编号
  QLineEdit* Edit9 = nullptr;   // 卡号
  QLineEdit* Edit2 = nullptr;   // 姓名
  QLineEdit* Edit5 = nullptr;   // 业务主管 (name)
  QLineEdit* ComboBox2 = nullptr;  // 推荐人 (name)
  QComboBox* ComboBox17 = nullptr;  // 性别
  QComboBox *ComboBox3 = nullptr, *ComboBox4 = nullptr, *ComboBox5 = nullptr, *ComboBox6 = nullptr;
  QComboBox *ComboBox7 = nullptr, *ComboBox8 = nullptr, *ComboBox10 = nullptr, *ComboBox11 = nullptr;
  QComboBox* ComboBox12 = nullptr;  // 详细地址
  QLineEdit* ComboBox9 = nullptr;   // 所在区域 (name)
  QLineEdit* ComboBox1 = nullptr;   // 会员等级 (name)
  QDateEdit* DateTimePicker2 = nullptr;  // 会员生日
  QPlainTextEdit* Memo1 = nullptr;
  QLineEdit* Edit6 = nullptr;       // 初始密码
  QLineEdit* Edit7 = nullptr;       // 会员状态
  QComboBox* ComboBox19 = nullptr;  // the status selector
  QDateEdit* DateTimePicker3 = nullptr;  // 有效期限
  QLineEdit* Edit3 = nullptr;       // 会员积分 (shown only)
  QLineEdit* Edit4 = nullptr;       // 预存金额 (shown only)
  QDateEdit* DateTimePicker1 = nullptr;  // 建卡日期
  QPushButton* staffButton = nullptr;
  QPushButton* referrerButton = nullptr;
  QPushButton* regionButton = nullptr;
  QPushButton* levelButton = nullptr;
  QPushButton* addressButton = nullptr;  // shows the address builder
  jx::members::AddressBuilder* addressGroup = nullptr;

  // The pickers and choosers, as their buttons run them.
  void chooseLevel();
  void chooseRegion();
  void chooseStaff();
  void chooseReferrer();

  void QingKongShuJu() override;
  bool ChaXunXinXi() override;
  void XianShiXinXi() override;
  void XieRuZiDuan() override;
  void ShengChengBianHao() override;

 protected:
  ~TJKeHuHuiYuanXiangXi() override = default;  // opened through jx::kit::execModal, never on the stack
  void fillNewRow(jx::remote::TClientDataSet& ds) override;
  void modeReady(const QString& mode) override;

 private:
  // Table, key ("JX" numbers), captions, texts, log rows and fields.
  static jx::kit::DetailsDialogConfig configFor(TJKeHuHuiYuanXiangXi& d);
  jx::kit::InputCell statusCell(QWidget* group);

  jx::members::MemberNames names_;  // read with the record
  // The chosen region node's texts from the top level down, once picked here: the address builder's.
  QString regionPath_;
};
