// "公司信息详细": view, add and edit one company (XTWH_GongSiJiBenXinXi_SJB) on the shared
// details dialog. The number and the registration date are written on add only; the five
// account balances are never in an edit's update, so a till's posting made meanwhile stands.
#pragma once

#include "kit/dialogs/details_dialog.h"

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QWidget;

class TJGongSijiBenXinXi : public jx::kit::DetailsDialog {
  Q_OBJECT

 public:
  explicit TJGongSijiBenXinXi(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);

  QLineEdit* Edit2 = nullptr;               // 公司编号
  QDateEdit* CalendarPicker1 = nullptr;     // 登记日期
  QLineEdit* Edit1 = nullptr;               // 公司名称
  QComboBox* ComboBox1 = nullptr;           // 公司简称
  QComboBox* ComboBox2 = nullptr;           // 公司电话
  QComboBox* ComboBox3 = nullptr;           // 公司传真
  QComboBox* ComboBox4 = nullptr;           // QQ
  QComboBox* ComboBox5 = nullptr;           // 电子信箱
  QComboBox* ComboBox6 = nullptr;           // 公司地址
  QPlainTextEdit* Memo1 = nullptr;          // 公司简介
  QComboBox* ComboBox7 = nullptr;           // 联系人
  QGroupBox* YunXingGuanLi = nullptr;       // "运行管理"
  QRadioButton* RadioButton1 = nullptr;     // 正常运行
  QRadioButton* RadioButton2 = nullptr;     // 停止运行
  QDateEdit* CalendarPicker2 = nullptr;     // 到期日期
  QPlainTextEdit* Memo2 = nullptr;          // 说明

  void SpeedButton2Click() { save(); }
  void SpeedButton3Click() { exitClicked(); }

  void QingKongShuJu() override;
  void XianShiXinXi() override;
  void XieRuZiDuan() override;

 protected:
  ~TJGongSijiBenXinXi() override = default;  // opened through jx::kit::execModal, never on the stack
  void fillNewRow(jx::remote::TClientDataSet& ds) override;
  void modeReady(const QString& mode) override;

 private:
  // The dialog's description: table, key, number proposal, captions, texts, log rows and fields.
  static jx::kit::DetailsDialogConfig configFor(TJGongSijiBenXinXi& d);
  QGroupBox* runGroup(QWidget* group);
};
