// The basic settings window "系统基本配置": the system title, list colouring and rows per page,
// saved in one transaction on the local settings row and applied to the main window at once.
// The opener owns it: `TJXiTongJiBenPeiZhi w(JX); w.exec();` (closing only ends exec()).
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabWidget;
class QToolButton;

class TJXiTongJiBenPeiZhi : public QDialog {
  Q_OBJECT

 public:
  explicit TJXiTongJiBenPeiZhi(QWidget* parent = nullptr);

  QTabWidget* PageControl1 = nullptr;
  QWidget* TabSheet1 = nullptr;      // 系统名称配置
  QWidget* TabSheet2 = nullptr;      // 我的配置
  QComboBox* ComboBox1 = nullptr;    // system title, free text
  QCheckBox* CheckBox1 = nullptr;    // 开启数据条美化
  QLineEdit* Edit1 = nullptr;        // rows per page: digits only
  QToolButton* SpeedButton1 = nullptr;  // 确定
  QToolButton* SpeedButton2 = nullptr;  // 关闭

  void FormShow();           // reads the settings row into the controls
  void SpeedButton1Click();  // save
  void SpeedButton2Click();  // close

 private:
};
