// "工资项目详细": one item of a salary template (kind, name, monthly amount, note), viewed, added
// or changed; opened only by the template window, which sets the mode, the item's id, its kind
// and, when adding, the template number.
#pragma once

#include <QString>

#include "kit/postings/counter_form.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

class TJGongZiXiangMuXiangXi : public jx::kit::CounterForm {
  Q_OBJECT

 public:
  // `ctx` must outlive the dialog; it frees itself when closed.
  explicit TJGongZiXiangMuXiangXi(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);

  QString Var_GongNeng;  // "0" view, "1" add, "2" edit
  QString ID;            // PZ_ID of the item (view and edit)
  QString LeiXing;       // the kind: 工资项目, 补贴项目 or 扣款项目

  QLineEdit* Edit1 = nullptr;       // 编号 (the template number)
  QComboBox* ComboBox1 = nullptr;   // 项目
  QLineEdit* Edit2 = nullptr;       // 金额
  QPlainTextEdit* Memo1 = nullptr;  // 说明
  QCheckBox* CheckBox1 = nullptr;   // 连续添加
  QPushButton* SpeedButton1 = nullptr;  // 确定
  QPushButton* SpeedButton2 = nullptr;  // 关闭

  void FormShow();  // the kind's presets, then the start on the clock
  void ChuShiTimer();

 protected:
  ~TJGongZiXiangMuXiangXi() override = default;  // opened through jx::kit::execModal, never on the stack
  void post() override;  // 确定: the item written under its template's guard

 private:
  bool ChaXunXinXi();  // reads the item; false when it is gone
  void closeLater();
};
