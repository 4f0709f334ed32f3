// "公司员工详细": view, add and edit one staff member (YGJBZL_YuanGongJibenXinXi_SJB) on the
// shared details dialog, with the department chosen from every company's department tree, the
// salary template chosen from every company's templates, the photo and the management
// password (stored as an Argon2id hash, written only when typed). The department chosen here
// is the run's current department (the context's `BuMenID`), shared with the staff list.
#pragma once

#include <QString>

#include "kit/dialogs/details_dialog.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TJGongSiYuanGongXiangXi : public jx::kit::DetailsDialog {
  Q_OBJECT

 public:
  explicit TJGongSiYuanGongXiangXi(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);

  QLineEdit* Edit7 = nullptr;         // 所在部门 (shown, filled by the department choice)
  QPushButton* SpeedButton6 = nullptr;  // the department choice
  QLineEdit* Edit1 = nullptr;         // 员工编号
  QLineEdit* Edit2 = nullptr;         // 员工姓名
  QLineEdit* Edit3 = nullptr;         // 拼音简码
  QLineEdit* Edit4 = nullptr;         // 管理密码
  QComboBox* ComboBox1 = nullptr;     // 性别
  QComboBox* ComboBox2 = nullptr;     // 员工籍贯
  QComboBox* ComboBox3 = nullptr;     // 员工民族
  QComboBox* ComboBox4 = nullptr;     // 身份证号
  QComboBox* ComboBox5 = nullptr;     // 地址
  QComboBox* ComboBox6 = nullptr;     // 在职情况
  QComboBox* ComboBox7 = nullptr;     // 微信
  QComboBox* ComboBox13 = nullptr;    // 电话
  QComboBox* ComboBox14 = nullptr;    // 手机
  QComboBox* ComboBox15 = nullptr;    // QQ
  QComboBox* ComboBox16 = nullptr;    // 信箱
  QPlainTextEdit* Memo1 = nullptr;    // 备注
  QDateEdit* datetimepicker1 = nullptr;  // 创建日期
  QLineEdit* Edit6 = nullptr;         // 工资模板 (shown, filled by the template choice)
  QPushButton* SpeedButton4 = nullptr;  // the template choice

  // The template a save writes into YG_GongZiMoKuai.
  QString templateNumber() const { return template_; }

  // The two choices as the operator makes them: a tree of every company's departments and a
  // list of every company's templates (the chosen row through ShuJuID/LinShi).
  void SpeedButton6Click();
  void SpeedButton4Click();
  // What a choice does with its result: `id` empty empties the department / template.
  void takeDepartment(const QString& id);
  void takeTemplate(const QString& number, const QString& name);

  void QingKongShuJu() override;
  void XianShiXinXi() override;
  void XieRuZiDuan() override;

 protected:
  ~TJGongSiYuanGongXiangXi() override = default;  // opened through jx::kit::execModal, never on the stack
  void fillNewRow(jx::remote::TClientDataSet& ds) override;
  void modeReady(const QString& mode) override;

 private:
  // Table, key ("YG" numbers), captions, texts, log rows and fields.
  static jx::kit::DetailsDialogConfig configFor(TJGongSiYuanGongXiangXi& d);

  QString template_;  // current template number
};
