// "商家详细信息": view, add and edit one supplier (SJZL_ShangJiaJiBenXianXi_SJB) on the shared
// details dialog. The number is proposed as "SJ" + six digits and checked free over every
// company inside the add's batch; company, number and date are written on add only. The
// category is held by its name, picked from the own company's category tree.
#pragma once

#include "kit/dialogs/details_dialog.h"
#include "kit/trees/tree_editor.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QPlainTextEdit;
class QToolButton;

class TJShangJiaXiangXiXinXi : public jx::kit::DetailsDialog {
  Q_OBJECT

 public:
  explicit TJShangJiaXiangXiXinXi(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);

  QLineEdit* Edit1 = nullptr;          // 编号
  QLineEdit* Edit2 = nullptr;          // 类别 (filled only by the category tree)
  QToolButton* SpeedButton3 = nullptr; // the category tree
  QComboBox* ComboBox2 = nullptr;      // 名称
  QComboBox* ComboBox3 = nullptr;      // 电话
  QComboBox* ComboBox4 = nullptr;      // 手机
  QComboBox* ComboBox5 = nullptr;      // 传真
  QComboBox* ComboBox6 = nullptr;      // QQ
  QComboBox* ComboBox7 = nullptr;      // 网址
  QComboBox* ComboBox8 = nullptr;      // 信箱
  QPlainTextEdit* Memo1 = nullptr;     // 银行账户
  QComboBox* ComboBox9 = nullptr;      // 法人代表
  QComboBox* ComboBox10 = nullptr;     // 邮政编码
  QPlainTextEdit* Memo2 = nullptr;     // 商家地址
  QPlainTextEdit* Memo3 = nullptr;     // 经营范围
  QPlainTextEdit* Memo4 = nullptr;     // 备注
  jx::kit::TreePanel* Panel1 = nullptr;  // the category panel, hidden until 类别's button opens it
  jx::kit::IdTreeView* TreeView1 = nullptr;
  QPushButton* SpeedButton7 = nullptr;  // 选择
  QPushButton* SpeedButton8 = nullptr;  // 放弃

  void SpeedButton1Click() { save(); }
  void SpeedButton2Click() { exitClicked(); }
  void SpeedButton3Click();

 protected:
  ~TJShangJiaXiangXiXinXi() override = default;  // opened through jx::kit::execModal, never on the stack
  void fillNewRow(jx::remote::TClientDataSet& ds) override;
  void modeReady(const QString& mode) override;

 private:
  // The dialog's description: table, key, number proposal, captions, texts, log rows and fields.
  static jx::kit::DetailsDialogConfig configFor(TJShangJiaXiangXiXinXi& d);
};
