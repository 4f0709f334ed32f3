// "操作记录查询": pages through the operation log of the operator's company, by day, by date
// range or by text; shows the operator of a row, deletes ticked rows, exports and prints them.
// The list itself is the shared PagedList; this file holds the query panel and the actions.
#pragma once

#include <QWidget>

#include "shell/kit/paged_list.h"

class QCalendarWidget;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;

class TJXCaoZuoJiLuChaXun : public QWidget {
  Q_OBJECT

 public:
  // `connection` defaults to the data module's; `host` to the main window.
  explicit TJXCaoZuoJiLuChaXun(QWidget* parent = nullptr);
  TJXCaoZuoJiLuChaXun(jx::remote::TSQLConnection& connection, jx::kit::ClientContext& host, QWidget* parent = nullptr);

  jx::lists::PagedList* list() const { return list_; }

  // Query panel
  QTabWidget* PageControl1 = nullptr;     // tab "记录查询"
  QCalendarWidget* MonthCalendar1 = nullptr;
  QDateEdit* DateTimePicker1 = nullptr;   // 开始
  QDateEdit* DateTimePicker2 = nullptr;   // 结束
  QPushButton* Button1 = nullptr;         // 查询 (dates)
  QRadioButton* RadioButton1 = nullptr;   // 精确查询
  QRadioButton* RadioButton2 = nullptr;   // 模糊查询
  QComboBox* ComboBox1 = nullptr;         // the choice
  QLineEdit* Edit1 = nullptr;             // search text
  QPushButton* Button2 = nullptr;         // 查询 (text)
  // Tool bar
  QToolButton* SpeedButton1 = nullptr;    // 更新
  QToolButton* SpeedButton2 = nullptr;    // 员工
  QToolButton* SpeedButton3 = nullptr;    // 删除
  QToolButton* SpeedButton4 = nullptr;    // 导出
  QToolButton* SpeedButton5 = nullptr;    // 打印
  QToolButton* SpeedButton6 = nullptr;    // 退出
  QLineEdit* Edit2 = nullptr;             // the selected row's 说明

  void MonthCalendar1Click(const QDate& day);  // day query
  void Button1Click();                         // range query
  void Button2Click();                         // text query
  void RadioButtonClick();                     // refills the choices
  void SpeedButton1Click();                    // 更新
  void SpeedButton2Click();                    // 员工
  void SpeedButton3Click();                    // 删除
  void SpeedButton4Click();                    // 导出
  void SpeedButton5Click();                    // 打印
  void SpeedButton6Click();                    // 退出
  // The list steps under the names of the window's popup items.
  void SW_SQL_FYClick() { list_->FenYeTongJi(); }
  void SW_SQL_TZClick() { list_->FenYeChaXun(); }
  void SW_XianShi_CZYGGL004Click() { list_->TianChongLieBiao(); }
  void SW_GongNeng_FasleClick() { list_->JinYongAnNiu(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;  // Enter in the choice list queries

 private:
  void build(jx::remote::TSQLConnection& connection, jx::kit::ClientContext& host);
  QString G() const;

  jx::lists::PagedList* list_ = nullptr;
  jx::remote::TSQLConnection* connection_ = nullptr;  // the data module's, or a test's
};

// Hooks the window into its menu command "操作记录查询" (docked page). Also done at start-up
// when this file is linked in; the main program should call it so a static link keeps it.
void registerOperationLogWindow();
