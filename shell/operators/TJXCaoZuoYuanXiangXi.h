// "操作员工详细": view, add and edit one operator (CZY_CaoZuoYuanGong_SJB) on the shared
// details dialog. The password is stored as an Argon2id hash and written only when typed.
#pragma once

#include "kit/dialogs/details_dialog.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

class TJXCaoZuoYuanXiangXi : public jx::kit::DetailsDialog {
  Q_OBJECT

 public:
  explicit TJXCaoZuoYuanXiangXi(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);

  QLineEdit* Edit1 = nullptr;          // 员工编号
  QLineEdit* Edit2 = nullptr;          // 员工姓名
  QLineEdit* Edit3 = nullptr;          // 简码
  QLineEdit* Edit4 = nullptr;          // 管理密码
  QComboBox* ComboBox1 = nullptr;      // 性别
  QComboBox* ComboBox2 = nullptr;      // 员工籍贯
  QComboBox* ComboBox3 = nullptr;      // 员工民族
  QLineEdit* Edit5 = nullptr;          // 联系方式
  QLineEdit* Edit6 = nullptr;          // 身份证
  QLineEdit* Edit7 = nullptr;          // 地址
  QPlainTextEdit* Memo1 = nullptr;     // 备注
  QDateEdit* DateTimePicker1 = nullptr;  // 创建日期
  QLabel* Label13 = nullptr;           // 账户现金 caption
  QLabel* JinE = nullptr;              // the cash as read
  QLabel* Label14 = nullptr;           // 元

  // The popup-item handlers the family steps are known by in this dialog.
  void SJ_QingKongClick() { QingKongShuJu(); }
  void SJ_ChaXun_CZYGGL001Click() { ChaXunXinXi(); }
  void SJ_XianShi_CZYGGL001Click() { XianShiXinXi(); }
  void SJ_TianJia_CZYGGL001Click() { XieRuZiDuan(); }
  void SJ_BianHaoClick() { ShengChengBianHao(); }

  void QingKongShuJu() override;
  void XianShiXinXi() override;
  void XieRuZiDuan() override;

 protected:
  ~TJXCaoZuoYuanXiangXi() override = default;  // opened through jx::kit::execModal, never on the stack
  void fillNewRow(jx::remote::TClientDataSet& ds) override;
  void modeReady(const QString& mode) override;

 private:
  // The dialog's description: table, key, captions, texts, log rows and the field table.
  static jx::kit::DetailsDialogConfig configFor(TJXCaoZuoYuanXiangXi& d);
  jx::kit::InputCell cashCell(QWidget* group);
};
