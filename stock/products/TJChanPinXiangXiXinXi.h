// "产品详细信息": view, add and change one product (XSYW_ChanPinjiBenZiLiaoXiangXi_SJB) on the
// shared details dialog. Its own parts: the category picked from the product category tree,
// the short code proposed from the name, prices and limits written in their number formats.
#pragma once

#include "kit/dialogs/details_dialog.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace jx::kit {
class IdTreeView;
class TreePanel;
}  // namespace jx::kit

namespace jx::stock {

// The saved texts of the number boxes: prices "%10.2f", limit and points "%10.0f", trimmed;
// nothing when the text is not a number (the save stops).
std::optional<QString> productPrice(const QString& typed);
std::optional<QString> productWhole(const QString& typed);

}  // namespace jx::stock

class TJChanPinXiangXiXinXi : public jx::kit::DetailsDialog {
  Q_OBJECT
  Q_PROPERTY(QString Var_GongNeng MEMBER Var_GongNeng)

 public:
  explicit TJChanPinXiangXiXinXi(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);

  QLineEdit* Edit8 = nullptr;         // 类别 (read-only)
  QToolButton* SpeedButton3 = nullptr;  // the category chooser
  QComboBox* ComboBox2 = nullptr;     // 类型
  QLineEdit* Edit1 = nullptr;         // 编号
  QLineEdit* Edit2 = nullptr;         // 名称
  QLineEdit* Edit3 = nullptr;         // 简码
  QComboBox* ComboBox3 = nullptr;     // 规格
  QComboBox* ComboBox4 = nullptr;     // 单位
  QLineEdit* Edit4 = nullptr;         // 零售价
  QLineEdit* Edit5 = nullptr;         // 进货价
  QLineEdit* Edit6 = nullptr;         // 下限
  QLineEdit* Edit7 = nullptr;         // 积分
  QPlainTextEdit* Memo1 = nullptr;    // 简介
  QPlainTextEdit* Memo2 = nullptr;    // 备注
  QLineEdit* Edit9 = nullptr;         // 数量
  QDateEdit* DateTimePicker1 = nullptr;  // 登记时间
  jx::kit::TreePanel* Panel3 = nullptr;  // the category chooser, hidden until 类别's button
  jx::kit::IdTreeView* TreeView1 = nullptr;  // its tree
  QPushButton* SpeedButton7 = nullptr;   // its 选择
  QPushButton* SpeedButton8 = nullptr;   // its 放弃

  const QString& categoryId() const { return categoryId_; }
  // The category chooser: the panel of the own company's product categories opens.
  void SpeedButton3Click();

  void QingKongShuJu() override;
  void XianShiXinXi() override;
  void XieRuZiDuan() override;
  void ShengChengBianHao() override;

 protected:
  ~TJChanPinXiangXiXinXi() override = default;  // opened through jx::kit::execModal, never on the stack
  bool checkInputs(bool adding) override;
  void fillNewRow(jx::remote::TClientDataSet& ds) override;
  void modeReady(const QString& mode) override;

 private:
  static jx::kit::DetailsDialogConfig configFor(TJChanPinXiangXiXinXi& d);

  QString categoryId_;  // written to CP_LeiBieID by every save
};
