// The about box "关于": the system's title, version and product number, the provider's contact
// lines (web, e-mail and chat open when clicked) and the licence agreement.
#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QTabWidget;

class TJXGuanYu : public QDialog {
  Q_OBJECT

 public:
  explicit TJXGuanYu(QWidget* parent = nullptr);

  QTabWidget* PageControl1 = nullptr;
  QLabel* Label1 = nullptr;   // title
  QLabel* Label11 = nullptr;  // "版本：" + BanBen
  QLabel* Label12 = nullptr;  // "编号：" + BianHao
  QPlainTextEdit* Memo1 = nullptr;  // licence agreement

  static QString licenceText();
};
